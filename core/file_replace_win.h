#pragma once
// Files that appear whole or not at all: the content is made under a
// temporary name in the target's folder, flushed, and moved to the target's
// name with write-through. A reader never meets a half-written file under
// the target's name, and a failure (full disk, a source that cannot be read
// to its end) leaves the target as it was and no temporary file behind.

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

// What happens to a file that already has the target's name.
enum class ExistingTarget {
  // Replaced. The temporary name is "<target>.new": the writers of replaced
  // files (logs, the distribution table) hold a lock of their own while they
  // write, so the name is theirs.
  kReplace,
  // Kept: the move fails with ERROR_FILE_EXISTS, as CopyFileW does. The temporary file gets a
  // name of its own that the system picks ("~cp*.tmp"), so that no file of
  // the folder is touched.
  kKeep,
};

// The temporary name of a replacement of the target: "<target>.new".
std::wstring TemporaryPathOfReplacement(const std::wstring& target);

// Makes the file under its temporary name through write (which gets the
// temporary path and returns 0 or a Win32 error code), then moves it to the
// target. A move that a reader of the target blocks for a moment is tried
// again for about a second. Returns 0 or the Win32 error code of the failing
// step.
DWORD WriteThenMove(const std::wstring& target, ExistingTarget existing,
                    const std::function<DWORD(const std::wstring& temporary)>& write);

// The bytes as the whole new file.
DWORD WriteBytesThenMove(const std::wstring& target, std::string_view bytes,
                         ExistingTarget existing = ExistingTarget::kReplace);

// A copy of the source file. The copy is never read-only (a file from
// read-only media keeps that mark otherwise, and could then be neither
// replaced nor deleted by the client).
DWORD CopyFileThenMove(const std::wstring& source, const std::wstring& target,
                       ExistingTarget existing);

// Whether an error means that another program has the file open at the moment.
bool IsSharingError(DWORD error);

// CreateFileW without sharing, tried again for about a second while another
// program has the file open. lastError receives the code of the last try.
HANDLE CreateFileWithRetry(const std::wstring& path, DWORD access, DWORD disposition,
                           DWORD* lastError);
