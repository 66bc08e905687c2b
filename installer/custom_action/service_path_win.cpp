#include "installer/custom_action/service_path_win.h"

#include <vector>

#include "core/base/win/service_handle_win.h"

namespace installer {

using namespace core;

DWORD QuoteServiceImagePath(const wchar_t* serviceName, std::wstring& imagePath) {
  const ScopedServiceHandle manager(::OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
  if (!manager) return ::GetLastError();
  const ScopedServiceHandle service(
      ::OpenServiceW(manager.Get(), serviceName, SERVICE_QUERY_CONFIG | SERVICE_CHANGE_CONFIG));
  if (!service) return ::GetLastError();

  DWORD needed = 0;
  ::QueryServiceConfigW(service.Get(), nullptr, 0, &needed);
  if (needed == 0) return ::GetLastError();
  std::vector<unsigned char> buffer(needed);
  auto* config = reinterpret_cast<QUERY_SERVICE_CONFIGW*>(buffer.data());
  if (!::QueryServiceConfigW(service.Get(), config, needed, &needed)) return ::GetLastError();
  imagePath = config->lpBinaryPathName ? config->lpBinaryPathName : L"";
  if (imagePath.empty() || imagePath.front() == L'"') return ERROR_SUCCESS;

  const std::wstring quoted = L"\"" + imagePath + L"\"";
  if (!::ChangeServiceConfigW(service.Get(), SERVICE_NO_CHANGE, SERVICE_NO_CHANGE,
                              SERVICE_NO_CHANGE, quoted.c_str(), nullptr, nullptr, nullptr,
                              nullptr, nullptr, nullptr)) {
    return ::GetLastError();
  }
  imagePath = quoted;
  return ERROR_SUCCESS;
}

}  // namespace installer
