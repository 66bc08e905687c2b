#include "core/client/security/client_security_win.h"

#include "core/base/win/object_trust_win.h"

#include <sddl.h>

#include <vector>

namespace core {

namespace {

std::wstring RightsText(DWORD rights) {
  wchar_t text[16];
  _snwprintf(text, 16, L"0x%08lx", rights);
  return text;
}

// Wait for a mutex and release it (SYNCHRONIZE | MUTEX_MODIFY_STATE).
constexpr wchar_t kWaitAndRelease[] = L"0x00100001";

// The kind's descriptor in the security descriptor definition language, with
// accountSid (SID text) standing for the running account where one appears.
std::wstring ClientSecurityText(ClientSecurity kind, const std::wstring& accountSid) {
  // P: protected, nothing inherited. OICI: what is created inside gets the
  // same entries. FA: full control; FRFX: read and run.
  switch (kind) {
    case ClientSecurity::kSharedFolder:
      return L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;FRFX;;;BU)";
    case ClientSecurity::kSystemFolder:
      return L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)";
    case ClientSecurity::kLogFile:
      return L"D:P(A;;FA;;;SY)(A;;FA;;;BA)(A;;" + RightsText(kLogFileUserRights) + L";;;BU)";
    case ClientSecurity::kPrivateFolder:
      return L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;FA;;;" + accountSid + L")";
    case ClientSecurity::kPipe:
      return L"D:P(A;;FA;;;SY)(A;;FA;;;" + accountSid + L")";
    case ClientSecurity::kLogLock:
      return std::wstring(L"D:P(A;;GA;;;SY)(A;;GA;;;BA)(A;;") + kWaitAndRelease + L";;;WD)";
  }
  return std::wstring();
}

}  // namespace

CClientSecurity::CClientSecurity(ClientSecurity kind) : CClientSecurity(kind, false) {}

CClientSecurity::CClientSecurity(ClientSecurity kind, bool ownedByRunningAccount) {
  const bool namesAccount = ownedByRunningAccount || kind == ClientSecurity::kPrivateFolder ||
                            kind == ClientSecurity::kPipe;
  const std::wstring account = namesAccount ? CurrentAccountSidText() : std::wstring();
  if (namesAccount && account.empty()) return;
  const std::wstring text = ownedByRunningAccount
                                ? L"O:" + account + ClientSecurityText(kind, account)
                                : ClientSecurityText(kind, account);
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(text.c_str(), SDDL_REVISION_1,
                                                              &descriptor, nullptr)) {
    return;
  }
  descriptor_.Reset(descriptor);
  attributes_.nLength = sizeof attributes_;
  attributes_.lpSecurityDescriptor = descriptor;
  attributes_.bInheritHandle = FALSE;
}

}  // namespace core
