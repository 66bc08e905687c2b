#include "service/update_service_win.h"

#include <wtsapi32.h>

#include <string>

#include "core/base/files/path_text.h"
#include "core/base/process/module_path_win.h"
#include "core/base/win/scoped_handle_win.h"

namespace service {

using namespace core;

namespace {

constexpr DWORD kAcceptedControls = SERVICE_ACCEPT_STOP | SERVICE_ACCEPT_SESSIONCHANGE;

void ReportStatus(DWORD state, DWORD waitHint) {
  CServiceState& service = ServiceState();
  service.status.dwCurrentState = state;
  service.status.dwWaitHint = waitHint;
  service.setServiceStatus(service.statusHandle, &service.status);
}

}  // namespace

CServiceState& ServiceState() {
  static CServiceState state;
  return state;
}

int RunUpdateService(HINSTANCE module) {
  CServiceState& service = ServiceState();
  service.module = module;
  service.statusHandle = nullptr;
  service.status = {};
  service.status.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
  service.status.dwCurrentState = SERVICE_START_PENDING;
  service.status.dwControlsAccepted = kAcceptedControls;
  service.logonEvent = nullptr;
  service.stopEvent = nullptr;

  const SERVICE_TABLE_ENTRYW table[] = {{const_cast<LPWSTR>(kServiceName), ServiceMain},
                                         {nullptr, nullptr}};
  return ::StartServiceCtrlDispatcherW(table) ? 0 : 1;
}

void WINAPI ServiceMain(DWORD, LPWSTR*) {
  CServiceState& service = ServiceState();
  service.statusHandle =
      ::RegisterServiceCtrlHandlerExW(kServiceName, ServiceControlHandler, nullptr);
  if (!service.statusHandle) return;
  ReportStatus(SERVICE_START_PENDING, 0);

  ScopedHandle logonEvent(::CreateEventW(nullptr, FALSE, FALSE, nullptr));
  ScopedHandle stopEvent(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!logonEvent || !stopEvent) return;
  service.logonEvent = logonEvent.Get();
  service.stopEvent = stopEvent.Get();
  ReportStatus(SERVICE_RUNNING, 0);

  StartUpdater();
  const HANDLE events[] = {logonEvent.Get(), stopEvent.Get()};
  while (::WaitForMultipleObjects(2, events, FALSE, INFINITE) == WAIT_OBJECT_0) StartUpdater();

  service.logonEvent = nullptr;
  service.stopEvent = nullptr;
  logonEvent.Reset();
  stopEvent.Reset();
  ReportStatus(SERVICE_STOPPED, 0);
}

DWORD WINAPI ServiceControlHandler(DWORD control, DWORD eventType, LPVOID, LPVOID) {
  CServiceState& service = ServiceState();
  switch (control) {
    case SERVICE_CONTROL_STOP:
      if (service.statusHandle) ReportStatus(SERVICE_STOP_PENDING, kStopWaitHintMs);
      if (service.stopEvent) ::SetEvent(service.stopEvent);
      break;
    case SERVICE_CONTROL_INTERROGATE:
      if (service.statusHandle) service.setServiceStatus(service.statusHandle, &service.status);
      break;
    case SERVICE_CONTROL_SESSIONCHANGE:
      if (eventType == WTS_SESSION_LOGON && service.logonEvent) ::SetEvent(service.logonEvent);
      break;
    default:
      break;
  }
  return NO_ERROR;
}

void StartUpdater() {
  // The updater is started only from a path shorter than MAX_PATH (below),
  // and its file name is as long as the service's: so the service's own
  // path is read into a buffer of MAX_PATH characters, no longer.
  std::wstring path = GetModuleFilePath(ServiceState().module, MAX_PATH);
  const std::size_t separator = path.rfind(L'\\');
  if (separator == std::wstring::npos) return;
  path = CombinePath(path.substr(0, separator), kUpdaterFileName);
  if (path.size() >= MAX_PATH) return;

  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  // The program by its full path, and a quoted command line: a folder name
  // with a space must never make the system run "C:\Program.exe" instead.
  std::wstring commandLine = L"\"" + path + L"\"";
  PROCESS_INFORMATION created = {};
  if (!::CreateProcessW(path.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &created)) {
    return;
  }
  const ScopedHandle thread(created.hThread);
  const ScopedHandle process(created.hProcess);
}

}  // namespace service
