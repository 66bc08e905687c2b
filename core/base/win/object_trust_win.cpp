#include "core/base/win/object_trust_win.h"

#include <aclapi.h>
#include <sddl.h>

#include <vector>

#include "core/base/win/scoped_handle_win.h"

namespace core {

namespace {

constexpr wchar_t kSystemSid[] = L"S-1-5-18";
constexpr wchar_t kAdministratorsSid[] = L"S-1-5-32-544";
// Entries for these stand for whoever creates or owns an object; on the
// object itself they give nothing beyond what the owner has.
constexpr wchar_t kCreatorOwnerSid[] = L"S-1-3-0";
constexpr wchar_t kCreatorGroupSid[] = L"S-1-3-1";
constexpr wchar_t kOwnerRightsSid[] = L"S-1-3-4";

std::wstring SidText(PSID sid) {
  LPWSTR text = nullptr;
  if (!::ConvertSidToStringSidW(sid, &text) || !text) return std::wstring();
  const ScopedLocalMemory textMemory(text);
  return text;
}

std::wstring AccountName(PSID sid) {
  wchar_t name[256] = {};
  wchar_t domain[256] = {};
  DWORD nameChars = 256;
  DWORD domainChars = 256;
  SID_NAME_USE use = SidTypeUnknown;
  if (!::LookupAccountSidW(nullptr, sid, name, &nameChars, domain, &domainChars, &use)) {
    return SidText(sid);
  }
  return std::wstring(domain) + L"\\" + name;
}

// The process token's user (a TOKEN_USER in the buffer); false when the
// token cannot be read.
bool ReadTokenUser(std::vector<unsigned char>& buffer) {
  HANDLE rawToken = nullptr;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &rawToken)) return false;
  const ScopedHandle token(rawToken);
  DWORD size = 0;
  ::GetTokenInformation(token.Get(), TokenUser, nullptr, 0, &size);
  if (size == 0) return false;
  buffer.assign(size, 0);
  return ::GetTokenInformation(token.Get(), TokenUser, buffer.data(), size, &size) != FALSE;
}

// SYSTEM, the administrators and the running account.
class CTrustedAccounts {
 public:
  CTrustedAccounts() : account_(CurrentAccountSidText()) {}

  bool Includes(const std::wstring& sid) const {
    return sid == kSystemSid || sid == kAdministratorsSid || (!account_.empty() && sid == account_);
  }

 private:
  std::wstring account_;
};

ObjectTrust Problem(TrustProblem problem, std::wstring account = std::wstring()) {
  return ObjectTrust{problem, std::move(account)};
}

// The same as CheckObjectTrust for an open handle (opened with READ_CONTROL).
ObjectTrust CheckHandleTrust(HANDLE object, ObjectType type, DWORD allowedRights) {
  ObjectShape shape;
  if (!ReadObjectShape(object, shape)) return Problem(TrustProblem::kUnreadable);
  if (shape.attributes & FILE_ATTRIBUTE_REPARSE_POINT) return Problem(TrustProblem::kLink);
  const bool isFolder = (shape.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  if (isFolder != (type == ObjectType::kFolder)) return Problem(TrustProblem::kWrongType);
  if (!isFolder && shape.links > 1) return Problem(TrustProblem::kManyLinks);

  PSID owner = nullptr;
  PACL list = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (::GetSecurityInfo(object, SE_FILE_OBJECT,
                        OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner, nullptr,
                        &list, nullptr, &descriptor) != ERROR_SUCCESS) {
    return Problem(TrustProblem::kUnreadable);
  }
  const ScopedLocalMemory descriptorMemory(descriptor);
  const CTrustedAccounts trusted;
  if (!owner) return Problem(TrustProblem::kUnreadable);
  if (!trusted.Includes(SidText(owner))) return Problem(TrustProblem::kForeignOwner, AccountName(owner));

  // No list at all lets everyone do everything.
  if (!list) return Problem(TrustProblem::kForeignWriter, L"\\Everyone");
  for (DWORD i = 0; i < list->AceCount; ++i) {
    void* entry = nullptr;
    if (!::GetAce(list, i, &entry)) return Problem(TrustProblem::kUnreadable);
    const auto* header = static_cast<const ACE_HEADER*>(entry);
    // Entries that only pass on to what is created inside are not the
    // object's own; denying entries take nothing away that matters here.
    if ((header->AceFlags & INHERIT_ONLY_ACE) || header->AceType != ACCESS_ALLOWED_ACE_TYPE) {
      continue;
    }
    const auto* allowed = static_cast<const ACCESS_ALLOWED_ACE*>(entry);
    if ((allowed->Mask & kChangingRights & ~allowedRights) == 0) continue;
    PSID sid = const_cast<DWORD*>(&allowed->SidStart);
    const std::wstring sidText = SidText(sid);
    if (trusted.Includes(sidText) || sidText == kCreatorOwnerSid || sidText == kCreatorGroupSid ||
        sidText == kOwnerRightsSid) {
      continue;
    }
    return Problem(TrustProblem::kForeignWriter, AccountName(sid));
  }
  return ObjectTrust{};
}

}  // namespace

std::wstring CurrentAccountSidText() {
  // The process token's user does not change while the process runs, and
  // every trust check asks for it: read once.
  static const std::wstring account = [] {
    std::vector<unsigned char> user;
    if (!ReadTokenUser(user)) return std::wstring();
    return SidText(reinterpret_cast<const TOKEN_USER*>(user.data())->User.Sid);
  }();
  return account;
}

std::wstring CurrentAccountName() {
  std::vector<unsigned char> user;
  if (!ReadTokenUser(user)) return std::wstring();
  return AccountName(reinterpret_cast<const TOKEN_USER*>(user.data())->User.Sid);
}

bool ReadObjectShape(HANDLE object, ObjectShape& shape) {
  FILE_BASIC_INFO basic = {};
  FILE_STANDARD_INFO standard = {};
  if (!::GetFileInformationByHandleEx(object, FileBasicInfo, &basic, sizeof basic) ||
      !::GetFileInformationByHandleEx(object, FileStandardInfo, &standard, sizeof standard)) {
    return false;
  }
  shape.attributes = basic.FileAttributes;
  shape.links = standard.NumberOfLinks;
  return true;
}

HANDLE OpenObjectForCheck(const std::wstring& path, DWORD extraAccess) {
  return ::CreateFileW(path.c_str(), READ_CONTROL | FILE_READ_ATTRIBUTES | extraAccess,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                       nullptr);
}

ObjectTrust CheckObjectTrust(const std::wstring& path, ObjectType type, DWORD allowedRights) {
  // The name's own attributes too: a system that follows a link when it
  // opens one shows the link here alone.
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    return Problem(TrustProblem::kLink);
  }
  const ScopedHandle object(OpenObjectForCheck(path));
  if (!object) {
    const DWORD error = ::GetLastError();
    return Problem(error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
                       ? TrustProblem::kMissing
                       : TrustProblem::kUnreadable);
  }
  return CheckHandleTrust(object.Get(), type, allowedRights);
}

std::wstring DescribeTrustProblem(const ObjectTrust& trust) {
  switch (trust.problem) {
    case TrustProblem::kNone:
      return std::wstring();
    case TrustProblem::kMissing:
      return L"なし";
    case TrustProblem::kUnreadable:
      return L"読めません";
    case TrustProblem::kLink:
      return L"リンク";
    case TrustProblem::kWrongType:
      return L"種類違い";
    case TrustProblem::kManyLinks:
      return L"複数の名前";
    case TrustProblem::kForeignOwner:
      return L"所有者 " + trust.account;
    case TrustProblem::kForeignWriter:
      return L"書込み " + trust.account;
  }
  return std::wstring();
}

}  // namespace core
