#include "core/base/files/folders_win.h"

#include <windows.h>
#include <shlobj.h>

#include "core/base/files/path_text.h"
#include "core/base/win/object_trust_win.h"
#include "core/base/win/scoped_handle_win.h"

namespace core {

namespace {

// Suppresses the "insert a disk" style boxes for this thread while alive.
class CriticalErrorBoxesOff {
 public:
  CriticalErrorBoxesOff() { ::SetThreadErrorMode(SEM_FAILCRITICALERRORS, &previous_); }
  ~CriticalErrorBoxesOff() { ::SetThreadErrorMode(previous_, nullptr); }
  CriticalErrorBoxesOff(const CriticalErrorBoxesOff&) = delete;
  CriticalErrorBoxesOff& operator=(const CriticalErrorBoxesOff&) = delete;

 private:
  DWORD previous_ = 0;
};

bool IsDotEntry(const wchar_t* name) {
  return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

}  // namespace

bool FolderExists(const wchar_t* path) {
  if (!path) return false;
  if (IsDriveRoot(path)) {
    std::wstring root = path;
    AddTrailingBackslash(root);
    CriticalErrorBoxesOff boxesOff;
    return ::GetVolumeInformationW(root.c_str(), nullptr, 0, nullptr, nullptr, nullptr, nullptr,
                                   0) != FALSE;
  }
  std::wstring folder = path;
  RemoveTrailingBackslash(folder);
  const DWORD attributes = ::GetFileAttributesW(folder.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool FileExists(const wchar_t* path) {
  if (!path) return false;
  const DWORD attributes = ::GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool CreateFolderTree(const wchar_t* path) {
  if (!path) return false;
  return CreateFolderTree(std::wstring(path), nullptr, nullptr);
}

bool CreateFolderTree(const std::wstring& path, SECURITY_ATTRIBUTES* upperLevels,
                      SECURITY_ATTRIBUTES* lastLevel) {
  std::wstring target = path;
  RemoveTrailingBackslash(target);
  const std::vector<std::wstring> components = SplitPath(target);
  if (components.empty()) return false;

  std::wstring folder = components[0] + L'\\';
  if (!FolderExists(folder)) return false;
  folder = components[0];
  for (std::size_t i = 1; i < components.size(); ++i) {
    folder += L'\\';
    folder += components[i];
    SECURITY_ATTRIBUTES* attributes = i + 1 == components.size() ? lastLevel : upperLevels;
    // Another program may create the same level at the same moment.
    if (!FolderExists(folder) && !::CreateDirectoryW(folder.c_str(), attributes) &&
        !FolderExists(folder)) {
      return false;
    }
  }
  return true;
}

bool OpensAsLink(const std::wstring& path) {
  const ScopedHandle object(::CreateFileW(
      path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  ObjectShape shape;
  return object && ReadObjectShape(object.Get(), shape) &&
         (shape.attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

void DeleteFolderTree(const wchar_t* path) {
  if (!FolderExists(path)) return;
  const std::wstring folder = path;
  if (!IsDriveRoot(path) && (::GetFileAttributesW(path) & FILE_ATTRIBUTE_REPARSE_POINT)) {
    if (OpensAsLink(folder)) ::RemoveDirectoryW(path);
    return;
  }
  WIN32_FIND_DATAW entry;
  ScopedFindHandle search(::FindFirstFileW(CombinePath(folder, L"*.*").c_str(), &entry));
  if (search) {
    do {
      if (IsDotEntry(entry.cFileName)) continue;
      const std::wstring child = CombinePath(folder, entry.cFileName);
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        // A junction or directory link is removed as a link: following it
        // would delete a folder that lies elsewhere.
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
          if (OpensAsLink(child)) ::RemoveDirectoryW(child.c_str());
        } else {
          DeleteFolderTree(child.c_str());
        }
      } else {
        ::DeleteFileW(child.c_str());
      }
    } while (::FindNextFileW(search.Get(), &entry));
  }
  search.Reset();
  if (!IsDriveRoot(path)) ::RemoveDirectoryW(path);
}

std::wstring GetCommonAppDataFolder() {
  wchar_t folder[MAX_PATH] = {};
  if (!::SHGetSpecialFolderPathW(nullptr, folder, CSIDL_COMMON_APPDATA, FALSE)) return std::wstring();
  return folder;
}

}  // namespace core
