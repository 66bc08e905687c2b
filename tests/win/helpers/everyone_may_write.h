#pragma once
// Gives a file or folder a list that lets everyone do everything, through the
// security API, as a user who owns it (or a careless administrator) could.
// For the tests of what the client does with what another account may
// change. True on success.

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <string>

inline bool LetEveryoneWrite(const std::wstring& path) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:(A;OICI;FA;;;WD)", SDDL_REVISION_1,
                                                              &descriptor, nullptr)) {
    return false;
  }
  BOOL present = FALSE;
  BOOL defaulted = FALSE;
  PACL list = nullptr;
  ::GetSecurityDescriptorDacl(descriptor, &present, &list, &defaulted);
  const DWORD result = ::SetNamedSecurityInfoW(const_cast<wchar_t*>(path.c_str()), SE_FILE_OBJECT,
                                               DACL_SECURITY_INFORMATION, nullptr, nullptr, list,
                                               nullptr);
  ::LocalFree(descriptor);
  return result == ERROR_SUCCESS;
}
