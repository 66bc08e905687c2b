#pragma once
// A file held open for reading from before its signature check until the
// caller is done with it (has started the program or unpacked the package),
// so that nobody can change, replace or delete it in between. Others may
// still read it, and a held program can be started.
//
// A program is started by its path, so the folders above the file are held
// too: none of them can be renamed or removed meanwhile, and the path keeps
// leading to the file that was checked. (NTFS refuses to rename a folder that
// holds an open file in any case; Wine, among others, does not.)

#include <windows.h>

#include <string>
#include <vector>

#include "core/base/win/scoped_handle_win.h"

namespace core {

class CHeldFile {
 public:
  // Opens the file for reading, sharing it for reading only, and each folder
  // above it (up to the drive) for listing, sharing it for everything but
  // deletion. A null path or a file that cannot be opened so (it is missing,
  // or someone else has it open for writing or deleting) is not held; a
  // folder that cannot be opened (no right to list it) is left as it is.
  explicit CHeldFile(const wchar_t* path);
  explicit CHeldFile(const std::wstring& path) : CHeldFile(path.c_str()) {}

  CHeldFile(const CHeldFile&) = delete;
  CHeldFile& operator=(const CHeldFile&) = delete;

  bool IsHeld() const { return file_.IsValid(); }
  // Lets go of the file and its folders: from now on others may change or
  // delete them.
  void Release();
  const std::wstring& GetPath() const { return path_; }
  // The open file, for reading what is held (from its start after opening).
  HANDLE GetHandle() const { return file_.Get(); }

 private:
  std::wstring path_;
  ScopedHandle file_;
  std::vector<ScopedHandle> folders_;
};

}  // namespace core
