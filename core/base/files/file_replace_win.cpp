#include "core/base/files/file_replace_win.h"

#include <cwctype>
#include <vector>

#include "core/base/files/path_text.h"
#include "core/base/win/scoped_handle_win.h"

namespace core {

namespace {

constexpr wchar_t kUniqueTemporaryPrefix[] = L"~cp";
constexpr wchar_t kUniqueTemporarySuffix[] = L".tmp";
constexpr int kUniqueNameAttempts = 100;
constexpr DWORD kCopyChunkBytes = 64 * 1024;

// Never follows a link at the name, and fails when the name exists.
constexpr DWORD kNewFileFlags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT;
// Writing, and DELETE for the rename through the handle.
constexpr DWORD kTemporaryAccess = GENERIC_WRITE | DELETE;

HANDLE CreateNewFile(const std::wstring& path) {
  return ::CreateFileW(path.c_str(), kTemporaryAccess, 0, nullptr, CREATE_NEW, kNewFileFlags,
                       nullptr);
}

// "<target>.new", created new: what had that name is removed first.
HANDLE CreateReplacementTemporary(const std::wstring& target, std::wstring& temporary,
                                  DWORD* error) {
  temporary = TemporaryPathOfReplacement(target);
  if (!::DeleteFileW(temporary.c_str())) {
    const DWORD deleteError = ::GetLastError();
    if (deleteError != ERROR_FILE_NOT_FOUND && deleteError != ERROR_PATH_NOT_FOUND) {
      *error = deleteError;
      return INVALID_HANDLE_VALUE;
    }
  }
  const HANDLE file = CreateNewFile(temporary);
  if (file == INVALID_HANDLE_VALUE) *error = ::GetLastError();
  return file;
}

// A new file "~cpXXXX.tmp" in the target's folder, under a name that was free.
HANDLE CreateUniqueTemporary(const std::wstring& target, std::wstring& temporary, DWORD* error) {
  std::wstring folder = FolderOfPath(target);
  if (folder.empty()) folder = L".";
  DWORD seed = ::GetTickCount() ^ (::GetCurrentProcessId() << 16);
  for (int attempt = 0; attempt < kUniqueNameAttempts; ++attempt) {
    wchar_t name[16];
    _snwprintf(name, 16, L"%s%04X%s", kUniqueTemporaryPrefix, (seed + attempt) & 0xFFFF,
               kUniqueTemporarySuffix);
    temporary = folder + L"\\" + name;
    const HANDLE file = CreateNewFile(temporary);
    if (file != INVALID_HANDLE_VALUE) return file;
    *error = ::GetLastError();
    if (*error != ERROR_FILE_EXISTS && *error != ERROR_ALREADY_EXISTS) break;
  }
  temporary.clear();
  return INVALID_HANDLE_VALUE;
}

// The target as the file system names it ("\??\C:\..."): the rename
// through a handle takes no other form on every system.
std::wstring SystemPathOf(const std::wstring& path) {
  const bool drivePath = path.size() > 2 && path[1] == L':' && path[2] == L'\\';
  return drivePath ? L"\\??\\" + path : path;
}

// Marks the open file for deletion when its handle closes.
void DeleteOnClose(HANDLE file) {
  FILE_DISPOSITION_INFO disposition = {TRUE};
  ::SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition);
}

}  // namespace

bool IsSharingError(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
         error == ERROR_ACCESS_DENIED;
}

std::wstring TemporaryPathOfReplacement(const std::wstring& target) { return target + L".new"; }

bool IsUniqueTemporaryName(std::wstring_view name) {
  const std::wstring_view prefix = kUniqueTemporaryPrefix;
  const std::wstring_view suffix = kUniqueTemporarySuffix;
  if (name.size() != prefix.size() + 4 + suffix.size()) return false;
  const auto sameText = [](std::wstring_view a, std::wstring_view b) {
    return ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                  static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
  };
  if (!sameText(name.substr(0, prefix.size()), prefix) ||
      !sameText(name.substr(name.size() - suffix.size()), suffix)) {
    return false;
  }
  for (const wchar_t c : name.substr(prefix.size(), 4)) {
    if (!iswxdigit(c)) return false;
  }
  return true;
}

DWORD RenameOpenFile(HANDLE file, const std::wstring& targetPath, ExistingTarget existing) {
  const std::wstring target = SystemPathOf(targetPath);
  const std::size_t nameBytes = target.size() * sizeof(wchar_t);
  std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + nameBytes);
  auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  rename->ReplaceIfExists = existing == ExistingTarget::kReplace;
  rename->RootDirectory = nullptr;
  rename->FileNameLength = static_cast<DWORD>(nameBytes);
  std::copy(target.begin(), target.end(), rename->FileName);
  for (int attempt = 1;; ++attempt) {
    if (::SetFileInformationByHandle(file, FileRenameInfo, rename,
                                     static_cast<DWORD>(buffer.size()))) {
      return ERROR_SUCCESS;
    }
    const DWORD error = ::GetLastError();
    // As CopyFileW says it when it must not replace a file.
    if (error == ERROR_ALREADY_EXISTS) return ERROR_FILE_EXISTS;
    if (!IsSharingError(error) || attempt == kSharingAttempts) return error;
    ::Sleep(kSharingRetryDelayMs);
  }
}

DWORD WriteAllBytes(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD chunk = bytes.size() > MAXDWORD ? MAXDWORD : static_cast<DWORD>(bytes.size());
    DWORD written = 0;
    if (!::WriteFile(file, bytes.data(), chunk, &written, nullptr)) return ::GetLastError();
    if (written == 0) return ERROR_WRITE_FAULT;
    bytes.remove_prefix(written);
  }
  return ERROR_SUCCESS;
}

DWORD WriteThenMove(const std::wstring& target, ExistingTarget existing,
                    const std::function<DWORD(HANDLE temporary)>& write) {
  DWORD error = ERROR_SUCCESS;
  std::wstring temporary;
  const ScopedHandle file(existing == ExistingTarget::kReplace
                              ? CreateReplacementTemporary(target, temporary, &error)
                              : CreateUniqueTemporary(target, temporary, &error));
  if (!file) return error;
  error = write(file.Get());
  if (error == ERROR_SUCCESS && !::FlushFileBuffers(file.Get())) error = ::GetLastError();
  if (error == ERROR_SUCCESS) error = RenameOpenFile(file.Get(), target, existing);
  if (error != ERROR_SUCCESS) DeleteOnClose(file.Get());
  return error;
}

DWORD WriteBytesThenMove(const std::wstring& target, std::string_view bytes,
                         ExistingTarget existing) {
  return WriteThenMove(target, existing,
                       [bytes](HANDLE temporary) { return WriteAllBytes(temporary, bytes); });
}

DWORD CopyFileThenMove(const std::wstring& source, const std::wstring& target,
                       ExistingTarget existing) {
  const ScopedHandle from(::CreateFileW(source.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!from) return ::GetLastError();
  return WriteThenMove(target, existing, [&from](HANDLE temporary) -> DWORD {
    std::vector<char> buffer(kCopyChunkBytes);
    for (;;) {
      DWORD read = 0;
      if (!::ReadFile(from.Get(), buffer.data(), kCopyChunkBytes, &read, nullptr)) {
        return ::GetLastError();
      }
      if (read == 0) return ERROR_SUCCESS;
      const DWORD error = WriteAllBytes(temporary, std::string_view(buffer.data(), read));
      if (error != ERROR_SUCCESS) return error;
    }
  });
}

}  // namespace core
