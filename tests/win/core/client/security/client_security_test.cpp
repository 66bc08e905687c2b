// The client's access lists as the system reads them back from the
// descriptors it makes: owner, protection, and every entry's account,
// rights and inheritance.
#include "core/client/security/client_security_win.h"
#include "core/base/win/object_trust_win.h"

#include <gtest/gtest.h>
#include <sddl.h>

#include <string>
#include <vector>

using namespace core;

namespace {

constexpr DWORD kFullControl = FILE_ALL_ACCESS;
constexpr DWORD kReadAndRun = FILE_GENERIC_READ | FILE_GENERIC_EXECUTE;
constexpr DWORD kLogData = FILE_GENERIC_READ | FILE_WRITE_DATA | FILE_APPEND_DATA;
constexpr DWORD kWaitAndRelease = SYNCHRONIZE | MUTEX_MODIFY_STATE;
constexpr BYTE kInherited = OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE;

constexpr wchar_t kSystem[] = L"S-1-5-18";
constexpr wchar_t kAdministrators[] = L"S-1-5-32-544";
constexpr wchar_t kUsers[] = L"S-1-5-32-545";
constexpr wchar_t kEveryone[] = L"S-1-1-0";
// Stands for the running account in the table.
constexpr wchar_t kRunningAccount[] = L"running account";

struct Entry {
  std::wstring account;
  DWORD rights;
  BYTE inheritance;

  bool operator==(const Entry& other) const {
    return account == other.account && rights == other.rights && inheritance == other.inheritance;
  }
};

void PrintTo(const Entry& entry, std::ostream* out) {
  *out << std::string(entry.account.begin(), entry.account.end()) << " rights 0x" << std::hex
       << entry.rights << " inheritance 0x" << static_cast<int>(entry.inheritance);
}

std::wstring SidText(PSID sid) {
  LPWSTR text = nullptr;
  if (!::ConvertSidToStringSidW(sid, &text)) return L"?";
  std::wstring result = text;
  ::LocalFree(text);
  return result;
}

struct ReadBack {
  std::wstring owner;  // empty: none
  bool protectedList = false;
  std::vector<Entry> entries;  // access-allowed entries, in order; anything else fails
};

ReadBack Read(PSECURITY_DESCRIPTOR descriptor, const std::wstring& account) {
  ReadBack result;
  PSID owner = nullptr;
  BOOL ownerDefaulted = FALSE;
  EXPECT_TRUE(::GetSecurityDescriptorOwner(descriptor, &owner, &ownerDefaulted));
  if (owner) result.owner = SidText(owner) == account ? kRunningAccount : SidText(owner);
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  EXPECT_TRUE(::GetSecurityDescriptorControl(descriptor, &control, &revision));
  result.protectedList = (control & SE_DACL_PROTECTED) != 0;
  BOOL present = FALSE;
  BOOL defaulted = FALSE;
  PACL list = nullptr;
  EXPECT_TRUE(::GetSecurityDescriptorDacl(descriptor, &present, &list, &defaulted));
  EXPECT_TRUE(present && list) << "a descriptor without a list lets everyone in";
  if (!list) return result;
  for (DWORD i = 0; i < list->AceCount; ++i) {
    void* ace = nullptr;
    EXPECT_TRUE(::GetAce(list, i, &ace));
    const auto* header = static_cast<const ACE_HEADER*>(ace);
    EXPECT_EQ(header->AceType, ACCESS_ALLOWED_ACE_TYPE);
    const auto* allowed = static_cast<const ACCESS_ALLOWED_ACE*>(ace);
    std::wstring sid = SidText(const_cast<DWORD*>(&allowed->SidStart));
    if (sid == account) sid = kRunningAccount;
    result.entries.push_back({sid, allowed->Mask, header->AceFlags});
  }
  return result;
}

struct SecurityCase {
  const char* name;
  ClientSecurity kind;
  std::vector<Entry> entries;
};

const SecurityCase kCases[] = {
    {"shared folder", ClientSecurity::kSharedFolder,
     {{kSystem, kFullControl, kInherited},
      {kAdministrators, kFullControl, kInherited},
      {kUsers, kReadAndRun, kInherited}}},
    {"system folder", ClientSecurity::kSystemFolder,
     {{kSystem, kFullControl, kInherited}, {kAdministrators, kFullControl, kInherited}}},
    {"log file", ClientSecurity::kLogFile,
     {{kSystem, kFullControl, 0}, {kAdministrators, kFullControl, 0}, {kUsers, kLogData, 0}}},
    {"private folder", ClientSecurity::kPrivateFolder,
     {{kSystem, kFullControl, kInherited},
      {kAdministrators, kFullControl, kInherited},
      {kRunningAccount, kFullControl, kInherited}}},
    {"pipe", ClientSecurity::kPipe,
     {{kSystem, kFullControl, 0}, {kRunningAccount, kFullControl, 0}}},
    {"log lock", ClientSecurity::kLogLock,
     {{kSystem, GENERIC_ALL, 0}, {kAdministrators, GENERIC_ALL, 0}, {kEveryone, kWaitAndRelease, 0}}},
};

TEST(ClientSecurityTest, EachKindHasItsProtectedListAndNoOwner) {
  const std::wstring account = CurrentAccountSidText();
  ASSERT_EQ(account.rfind(L"S-1-", 0), 0u) << "the running account's SID";
  for (const SecurityCase& test : kCases) {
    SCOPED_TRACE(test.name);
    CClientSecurity security(test.kind);
    ASSERT_TRUE(security.IsValid());
    const SECURITY_ATTRIBUTES* attributes = security.Attributes();
    ASSERT_NE(attributes, nullptr);
    EXPECT_EQ(attributes->nLength, sizeof(SECURITY_ATTRIBUTES));
    EXPECT_FALSE(attributes->bInheritHandle);
    EXPECT_EQ(attributes->lpSecurityDescriptor, security.Descriptor());

    const ReadBack read = Read(security.Descriptor(), account);
    EXPECT_EQ(read.owner, L"") << "the creator owns what it creates";
    EXPECT_TRUE(read.protectedList) << "nothing may be inherited from above";
    EXPECT_EQ(read.entries, test.entries);
  }
}

TEST(ClientSecurityTest, AnObjectTakenOverBelongsToTheRunningAccountWithTheSameList) {
  const std::wstring account = CurrentAccountSidText();
  for (const SecurityCase& test : kCases) {
    SCOPED_TRACE(test.name);
    CClientSecurity security(test.kind, true);
    ASSERT_TRUE(security.IsValid());
    const ReadBack read = Read(security.Descriptor(), account);
    EXPECT_EQ(read.owner, kRunningAccount);
    EXPECT_TRUE(read.protectedList);
    EXPECT_EQ(read.entries, test.entries);
  }
}

}  // namespace
