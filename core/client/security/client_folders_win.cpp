#include "core/client/security/client_folders_win.h"

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <cwchar>
#include <vector>

#include "core/base/files/file_replace_win.h"
#include "core/base/files/folders_win.h"
#include "core/base/files/path_text.h"
#include "core/base/win/object_trust_win.h"
#include "core/base/win/scoped_handle_win.h"
#include "core/client/paths/client_paths.h"
#include "core/client/security/security_messages_win.h"

namespace core {

namespace {

constexpr int kMoveAwayAttempts = 16;

// Other products of the maker may keep folders beside the client's: users
// may create entries in the maker's folders, as long as they can neither
// remove nor rename what is there, nor change the folder's list or owner.
constexpr DWORD kMakerFolderUserRights = FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY;

// The privileges that let SYSTEM and administrators take back an object
// whose owner shut them out, enabled while this object lives.
class CTakeOverPrivileges {
 public:
  CTakeOverPrivileges() {
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) {
      return;
    }
    token_.Reset(token);
    for (const wchar_t* name : {SE_TAKE_OWNERSHIP_NAME, SE_RESTORE_NAME, SE_BACKUP_NAME}) {
      TOKEN_PRIVILEGES wanted = {1, {{{0, 0}, SE_PRIVILEGE_ENABLED}}};
      if (!::LookupPrivilegeValueW(nullptr, name, &wanted.Privileges[0].Luid)) continue;
      TOKEN_PRIVILEGES before = {};
      DWORD size = sizeof before;
      if (::AdjustTokenPrivileges(token_.Get(), FALSE, &wanted, sizeof before, &before, &size) &&
          ::GetLastError() == ERROR_SUCCESS && before.PrivilegeCount == 1) {
        previous_.push_back(before);
      }
    }
  }
  ~CTakeOverPrivileges() {
    for (TOKEN_PRIVILEGES& before : previous_) {
      ::AdjustTokenPrivileges(token_.Get(), FALSE, &before, 0, nullptr, nullptr);
    }
  }
  CTakeOverPrivileges(const CTakeOverPrivileges&) = delete;
  CTakeOverPrivileges& operator=(const CTakeOverPrivileges&) = delete;

 private:
  ScopedHandle token_;
  std::vector<TOKEN_PRIVILEGES> previous_;  // the state each enabled privilege had
};

// The object's owner (the running account) and list set anew, on the object
// alone: what lies inside keeps its own.
DWORD ResetSecurity(const std::wstring& path, ClientSecurity security) {
  const CClientSecurity owned(security, true);
  if (!owned.IsValid()) return ERROR_INVALID_SECURITY_DESCR;
  const ScopedHandle object(OpenObjectForCheck(path, WRITE_DAC | WRITE_OWNER));
  if (!object) return ::GetLastError();
  return ::SetKernelObjectSecurity(object.Get(),
                                   OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                                   owned.Descriptor())
             ? ERROR_SUCCESS
             : ::GetLastError();
}

// Renames the object itself (a link as a link) to a free name beside it;
// the new path, or empty.
std::wstring MoveAway(const std::wstring& path, DWORD* error) {
  const ScopedHandle object(OpenObjectForCheck(path, DELETE));
  if (!object) {
    *error = ::GetLastError();
    return std::wstring();
  }
  const DWORD seed = ::GetTickCount() ^ ::GetCurrentProcessId();
  for (int attempt = 0; attempt < kMoveAwayAttempts; ++attempt) {
    wchar_t suffix[24];
    _snwprintf(suffix, 24, L".%08lx.old", static_cast<unsigned long>(seed + attempt));
    const std::wstring aside = path + suffix;
    *error = RenameOpenFile(object.Get(), aside, ExistingTarget::kKeep);
    if (*error == ERROR_SUCCESS) return aside;
    if (*error != ERROR_FILE_EXISTS) break;
  }
  return std::wstring();
}

bool Exists(const std::wstring& path) {
  return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Removes what has the name: a link as a link, a file, a folder with what
// it holds. What cannot be removed is moved away, so that the name is free.
// The path it was moved to, when something of it stayed; nothing is done to
// a link that the system would only open through.
std::wstring Remove(const std::wstring& path, DWORD* error) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return std::wstring();
  const bool folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  const bool link = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  if (link && !OpensAsLink(path)) {
    *error = ERROR_NOT_A_REPARSE_POINT;
    return std::wstring();
  }
  if (folder ? link && ::RemoveDirectoryW(path.c_str()) : ::DeleteFileW(path.c_str())) {
    return std::wstring();
  }
  const std::wstring aside = MoveAway(path, error);
  if (aside.empty()) return std::wstring();
  // What a link leads to is not the client's; a folder of the client's
  // loses what it holds as far as possible.
  if (folder && !link) DeleteFolderTree(aside);
  return Exists(aside) ? aside : std::wstring();
}

// A maker's folder or the data folder: made when missing, otherwise kept
// and set right in place. A link or file in its place is removed.
bool SecureFolderInPlace(const std::wstring& path, DWORD othersMayHave) {
  const ObjectTrust trust = CheckObjectTrust(path, ObjectType::kFolder, othersMayHave);
  if (trust.IsTrusted()) return true;
  if (trust.problem == TrustProblem::kMissing) return CreateClientFolder(path);

  DWORD error = ERROR_SUCCESS;
  if (trust.problem == TrustProblem::kLink || trust.problem == TrustProblem::kWrongType) {
    const std::wstring movedTo = Remove(path, &error);
    if (!Exists(path) && CreateClientFolder(path)) {
      ReportMovedAway(path, movedTo, trust);
      return true;
    }
    ReportNotTakenOver(path, trust, error != ERROR_SUCCESS ? error : ::GetLastError());
    return false;
  }
  error = ResetSecurity(path, ClientSecurity::kSharedFolder);
  if (error == ERROR_SUCCESS &&
      CheckObjectTrust(path, ObjectType::kFolder, othersMayHave).IsTrusted()) {
    ReportTakenOver(path, trust);
    return true;
  }
  ReportNotTakenOver(path, trust, error);
  return false;
}

// "updates", "temp" or "logs": anything that another account could have
// reached is not used again. Nothing is created here.
void ReplaceUntrustedFolder(const std::wstring& path) {
  const ObjectTrust trust = CheckObjectTrust(path, ObjectType::kFolder);
  if (trust.IsTrusted() || trust.problem == TrustProblem::kMissing) return;
  DWORD error = ERROR_SUCCESS;
  const std::wstring movedTo = Remove(path, &error);
  if (Exists(path)) {
    ReportNotTakenOver(path, trust, error);
  } else {
    ReportMovedAway(path, movedTo, trust);
  }
}

DWORD CreateLogFile(const std::wstring& path) {
  CClientSecurity security(ClientSecurity::kLogFile);
  if (!security.IsValid()) return ERROR_INVALID_SECURITY_DESCR;
  const ScopedHandle file(::CreateFileW(path.c_str(), GENERIC_READ, 0, security.Attributes(),
                                        CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT,
                                        nullptr));
  return file ? ERROR_SUCCESS : ::GetLastError();
}

void PrepareLogFile(const std::wstring& path) {
  const ObjectTrust trust = CheckObjectTrust(path, ObjectType::kFile, kLogFileUserRights);
  if (trust.IsTrusted()) return;
  if (trust.problem == TrustProblem::kMissing) {
    CreateLogFile(path);
    return;
  }
  DWORD error = ERROR_SUCCESS;
  // A link or a second name leads to another file: its lines are not ours.
  if (trust.problem == TrustProblem::kLink || trust.problem == TrustProblem::kManyLinks ||
      trust.problem == TrustProblem::kWrongType) {
    const std::wstring movedTo = Remove(path, &error);
    error = Exists(path) ? error : CreateLogFile(path);
    if (error == ERROR_SUCCESS) {
      ReportMovedAway(path, movedTo, trust);
    } else {
      ReportNotTakenOver(path, trust, error);
    }
    return;
  }
  error = ResetSecurity(path, ClientSecurity::kLogFile);
  if (error == ERROR_SUCCESS &&
      CheckObjectTrust(path, ObjectType::kFile, kLogFileUserRights).IsTrusted()) {
    ReportTakenOver(path, trust);
  } else {
    ReportNotTakenOver(path, trust, error);
  }
}

// The object's owner set to the running account and its own list emptied,
// so that only what its folder passes on applies. Not for links.
DWORD ResetToInheritedList(const std::wstring& path) {
  const std::wstring account = CurrentAccountSidText();
  PSID owner = nullptr;
  if (account.empty() || !::ConvertStringSidToSidW(account.c_str(), &owner)) {
    return ERROR_INVALID_SID;
  }
  const ScopedLocalMemory ownerMemory(owner);
  ACL empty = {};
  if (!::InitializeAcl(&empty, sizeof empty, ACL_REVISION)) return ::GetLastError();
  return ::SetNamedSecurityInfoW(const_cast<wchar_t*>(path.c_str()), SE_FILE_OBJECT,
                                 OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION |
                                     UNPROTECTED_DACL_SECURITY_INFORMATION,
                                 owner, nullptr, &empty, nullptr);
}

// Every file and folder below the folder: owner and list reset, links
// removed as links (or left, where the system only opens through them), the
// three logs left to PrepareLogFile. Returns how many could not be reset.
int ResetTreeBelow(const std::wstring& folder, bool isDataFolder) {
  int failed = 0;
  WIN32_FIND_DATAW entry;
  ScopedFindHandle search(::FindFirstFileW(CombinePath(folder, L"*").c_str(), &entry));
  if (!search) return failed;
  do {
    const std::wstring name = entry.cFileName;
    if (name == L"." || name == L"..") continue;
    if (isDataFolder && (_wcsicmp(name.c_str(), kErrorLogFileName) == 0 ||
                         _wcsicmp(name.c_str(), kStepLogFileName) == 0 ||
                         _wcsicmp(name.c_str(), kUpdateLogFileName) == 0)) {
      continue;
    }
    const std::wstring path = CombinePath(folder, name);
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
      DWORD error = ERROR_SUCCESS;
      Remove(path, &error);
      if (Exists(path)) ++failed;
      continue;
    }
    if (ResetToInheritedList(path) != ERROR_SUCCESS) ++failed;
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) failed += ResetTreeBelow(path, false);
  } while (::FindNextFileW(search.Get(), &entry));
  return failed;
}

}  // namespace

bool CreateClientFolder(const std::wstring& path, ClientSecurity security) {
  CClientSecurity shared(ClientSecurity::kSharedFolder);
  CClientSecurity own(security);
  if (!shared.IsValid() || !own.IsValid()) return false;
  return CreateFolderTree(path, shared.Attributes(), own.Attributes());
}

bool CreateTrustedClientFolder(const std::wstring& path, ClientSecurity security) {
  if (!CreateClientFolder(path, security)) return false;
  const ObjectTrust trust = CheckObjectTrust(path, ObjectType::kFolder);
  if (!trust.IsTrusted()) ReportFolderNotTrusted(path, trust);
  return trust.IsTrusted();
}

bool TakeOverClientFolders(const std::wstring& commonAppDataFolder) {
  const std::wstring dataFolder = ClientDataFolderUnder(commonAppDataFolder);
  if (dataFolder.empty()) return false;
  const CTakeOverPrivileges privileges;

  // From the top: a level is only as safe as the one that holds it.
  std::wstring level = commonAppDataFolder;
  RemoveTrailingBackslash(level);
  for (const std::wstring& name : SplitPath(kClientDataRelativePath)) {
    level = CombinePath(level, name);
    const bool makerFolder = level.size() < dataFolder.size();
    if (!SecureFolderInPlace(level, makerFolder ? kMakerFolderUserRights : 0)) return false;
  }
  for (const wchar_t* name : {kUpdatesFolderName, kUpdaterTempFolderName, kSetupLogsFolderName}) {
    ReplaceUntrustedFolder(CombinePath(dataFolder, name));
  }
  return true;
}

bool TakeOverClientDataTree(const std::wstring& commonAppDataFolder) {
  const std::wstring dataFolder = ClientDataFolderUnder(commonAppDataFolder);
  if (dataFolder.empty()) return false;
  const ObjectTrust before = CheckObjectTrust(dataFolder, ObjectType::kFolder);
  const bool olderInstallation = !before.IsTrusted() && before.problem != TrustProblem::kMissing;
  if (!TakeOverClientFolders(commonAppDataFolder)) return false;
  if (olderInstallation) {
    const CTakeOverPrivileges privileges;
    // Whatever the older installation's lists let users put into the
    // modules' folder is not kept.
    const std::wstring updates = CombinePath(dataFolder, kUpdatesFolderName);
    if (Exists(updates)) {
      DWORD error = ERROR_SUCCESS;
      const std::wstring movedTo = Remove(updates, &error);
      if (Exists(updates)) {
        ReportNotTakenOver(updates, before, error);
      } else {
        ReportMovedAway(updates, movedTo, before);
      }
    }
    const int failed = ResetTreeBelow(dataFolder, true);
    if (failed != 0) ReportNotTakenOver(dataFolder, before, static_cast<unsigned long>(failed));
    for (const wchar_t* name : {kErrorLogFileName, kStepLogFileName, kUpdateLogFileName}) {
      const std::wstring log = CombinePath(dataFolder, name);
      if (CheckObjectTrust(log, ObjectType::kFile, kLogFileUserRights).IsTrusted()) {
        ResetSecurity(log, ClientSecurity::kLogFile);
      }
    }
  }
  PrepareClientLogs(commonAppDataFolder);
  return true;
}

void PrepareClientLogs(const std::wstring& commonAppDataFolder) {
  const std::wstring dataFolder = ClientDataFolderUnder(commonAppDataFolder);
  if (dataFolder.empty()) return;
  const CTakeOverPrivileges privileges;
  // The error log first: the lines about the others go there.
  for (const wchar_t* name : {kErrorLogFileName, kStepLogFileName, kUpdateLogFileName}) {
    PrepareLogFile(CombinePath(dataFolder, name));
  }
}

std::array<ProgramPlace, 3> CheckProgramPlaces(const std::wstring& program) {
  const std::wstring folder = FolderOfPath(program);
  return {{
      {FolderOfPath(folder), CheckObjectTrust(FolderOfPath(folder), ObjectType::kFolder)},
      {folder, CheckObjectTrust(folder, ObjectType::kFolder)},
      {program, CheckObjectTrust(program, ObjectType::kFile)},
  }};
}

bool IsProgramPlaceTrusted(const std::wstring& program, std::wstring& place, ObjectTrust& trust) {
  for (const ProgramPlace& candidate : CheckProgramPlaces(program)) {
    if (!candidate.trust.IsTrusted()) {
      place = candidate.path;
      trust = candidate.trust;
      return false;
    }
  }
  return true;
}

bool CheckProgramPlace(const std::wstring& program) {
  std::wstring place;
  ObjectTrust trust;
  if (IsProgramPlaceTrusted(program, place, trust)) return true;
  ReportProgramFolderNotTrusted(place, trust);
  return false;
}

bool PreparePrivateFolder(const std::wstring& path) {
  ReplaceUntrustedFolder(path);
  return CreateTrustedClientFolder(path, ClientSecurity::kPrivateFolder);
}

}  // namespace core
