#pragma once
// The Authenticode check of one file as the client asks for it: the generic
// verify action, no user interface (the window INVALID_HANDLE_VALUE), no
// revocation check, the given UI context (execute for programs, install for
// packages and cabinets), the verification's state released again. Both
// baselines that check signatures use it, each with its own way to the
// system's WinVerifyTrust.
#include <windows.h>
#include <softpub.h>
#include <wintrust.h>

#include <string>

template <class WinVerifyTrustFunction>
bool BareSignatureAccepted(WinVerifyTrustFunction winVerifyTrust, const std::wstring& path,
                           DWORD uiContext) {
  WINTRUST_FILE_INFO file = {};
  file.cbStruct = sizeof file;
  file.pcwszFilePath = path.c_str();
  WINTRUST_DATA data = {};
  data.cbStruct = sizeof data;
  data.dwUIChoice = WTD_UI_NONE;
  data.fdwRevocationChecks = WTD_REVOKE_NONE;
  data.dwUnionChoice = WTD_CHOICE_FILE;
  data.pFile = &file;
  data.dwStateAction = WTD_STATEACTION_VERIFY;
  data.dwUIContext = uiContext;
  GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
  const HWND noWindow = static_cast<HWND>(INVALID_HANDLE_VALUE);
  const LONG status = winVerifyTrust(noWindow, &action, &data);
  data.dwStateAction = WTD_STATEACTION_CLOSE;
  winVerifyTrust(noWindow, &action, &data);
  return status == 0;
}
