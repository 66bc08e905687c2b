#pragma once
// Files that appear whole or not at all: the content is made in a new file
// under a temporary name in the target's folder, flushed, and renamed to the
// target's name through the same handle. A reader never meets a
// half-written file under the target's name, and a failure (full disk, a
// source that cannot be read to its end) leaves the target as it was and no
// temporary file behind.
//
// The temporary file is always one that this call created: an existing file
// of its name (a leftover, or a link that another account put there to make
// this program write elsewhere) is never opened, and no link is followed.

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

namespace core {

// What happens to a file that already has the target's name.
enum class ExistingTarget {
  // Replaced. The temporary name is "<target>.new"; whatever has that name
  // beforehand is removed first (a link is removed as a link).
  kReplace,
  // Kept: the move fails with ERROR_FILE_EXISTS, as CopyFileW does. The
  // temporary file gets a name of its own ("~cp*.tmp"), so that no file of
  // the folder is touched.
  kKeep,
};

// The temporary name of a replacement of the target: "<target>.new".
std::wstring TemporaryPathOfReplacement(const std::wstring& target);

// Whether a file name is one that a kept target's temporary file gets
// ("~cpXXXX.tmp", any letter case): what a copy that was killed on its way
// leaves behind.
bool IsUniqueTemporaryName(std::wstring_view name);

// Makes the file through write, which gets the new temporary file open for
// writing and returns 0 or a Win32 error code, then renames it to the
// target. A rename that a reader of the target blocks for a moment is tried
// again for about a second. Returns 0 or the Win32 error code of the failing
// step.
DWORD WriteThenMove(const std::wstring& target, ExistingTarget existing,
                    const std::function<DWORD(HANDLE temporary)>& write);

// The bytes as the whole new file.
DWORD WriteBytesThenMove(const std::wstring& target, std::string_view bytes,
                         ExistingTarget existing = ExistingTarget::kReplace);

// A copy of the source file's data. The copy has the folder's list and
// normal attributes (a file from read-only media would be read-only
// otherwise, and could then be neither replaced nor deleted by the client).
DWORD CopyFileThenMove(const std::wstring& source, const std::wstring& target,
                       ExistingTarget existing);

// Renames the open file (opened with DELETE access) to target, never over
// an existing file unless existing says so (ERROR_FILE_EXISTS then). A
// rename that another program's open file blocks for a moment is tried again
// for about a second. 0 or the Win32 error code.
DWORD RenameOpenFile(HANDLE file, const std::wstring& target, ExistingTarget existing);

// Writes all the bytes to the file; 0 or the Win32 error code.
DWORD WriteAllBytes(HANDLE file, std::string_view bytes);

// Whether an error means that another program has the file open at the moment.
bool IsSharingError(DWORD error);

// How often and how far apart a step that another program's open file
// blocks is tried.
inline constexpr int kSharingAttempts = 20;
inline constexpr DWORD kSharingRetryDelayMs = 50;

}  // namespace core
