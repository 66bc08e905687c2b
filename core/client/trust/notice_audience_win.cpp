#include "core/client/trust/notice_audience_win.h"

#include <windows.h>

#include "core/base/win/object_trust_win.h"

namespace core {

namespace {

constexpr wchar_t kLocalSystemSid[] = L"S-1-5-18";

}  // namespace

DesktopFacts CurrentDesktopFacts() {
  DesktopFacts facts;
  const std::wstring account = CurrentAccountSidText();
  facts.runsAsSystem = account.empty() || account == kLocalSystemSid;
  DWORD session = 0;
  facts.sessionId = ::ProcessIdToSessionId(::GetCurrentProcessId(), &session) ? session : 0;
  USEROBJECTFLAGS flags = {};
  const HWINSTA station = ::GetProcessWindowStation();
  facts.interactiveWindowStation =
      station != nullptr &&
      ::GetUserObjectInformationW(station, UOI_FLAGS, &flags, sizeof flags, nullptr) &&
      (flags.dwFlags & WSF_VISIBLE) != 0;
  return facts;
}

}  // namespace core
