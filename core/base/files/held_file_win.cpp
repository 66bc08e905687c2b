#include "core/base/files/held_file_win.h"

#include "core/base/files/path_text.h"

namespace core {

namespace {

// "C:\a\b" and above: every folder of the path, but no drive root.
bool IsHeldFolder(const std::wstring& folder) { return folder.size() > 2 && !IsDriveRoot(folder); }

}  // namespace

CHeldFile::CHeldFile(const wchar_t* path) : path_(path != nullptr ? path : L"") {
  if (path == nullptr) return;
  // No FILE_SHARE_WRITE and no FILE_SHARE_DELETE: while the handle is open
  // the file cannot be written, truncated, renamed, replaced or deleted.
  file_.Reset(::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file_) return;
  // Listing takes part in the sharing of a folder (reading its attributes
  // would not): without FILE_SHARE_DELETE nobody can rename or remove it.
  for (std::wstring folder = FolderOfPath(path_); IsHeldFolder(folder);
       folder = FolderOfPath(folder)) {
    ScopedHandle held(::CreateFileW(folder.c_str(), FILE_LIST_DIRECTORY,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (held) folders_.push_back(std::move(held));
  }
}

void CHeldFile::Release() {
  file_.Reset();
  folders_.clear();
}

}  // namespace core
