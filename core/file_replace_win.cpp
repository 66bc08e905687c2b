#include "core/file_replace_win.h"

#include "core/scoped_handle_win.h"

namespace {

// How often and how far apart a file that another program holds is tried.
constexpr int kAttempts = 20;
constexpr DWORD kRetryDelayMs = 50;

constexpr wchar_t kUniqueTemporaryPrefix[] = L"~cp";

// A new empty file with a name of the system's choosing in the target's
// folder; empty when none can be made (the error is in lastError).
std::wstring UniqueTemporaryFor(const std::wstring& target, DWORD* lastError) {
  const std::size_t separator = target.find_last_of(L"\\/");
  const std::wstring folder = separator == std::wstring::npos ? L"." : target.substr(0, separator);
  wchar_t name[MAX_PATH] = {};
  if (::GetTempFileNameW(folder.c_str(), kUniqueTemporaryPrefix, 0, name) == 0) {
    *lastError = ::GetLastError();
    return std::wstring();
  }
  return name;
}

DWORD MoveToTarget(const std::wstring& temporary, const std::wstring& target,
                   ExistingTarget existing) {
  const DWORD flags = MOVEFILE_WRITE_THROUGH |
                      (existing == ExistingTarget::kReplace ? MOVEFILE_REPLACE_EXISTING : 0);
  for (int attempt = 1;; ++attempt) {
    if (::MoveFileExW(temporary.c_str(), target.c_str(), flags)) return ERROR_SUCCESS;
    const DWORD error = ::GetLastError();
    // As CopyFileW says it when it must not replace a file.
    if (error == ERROR_ALREADY_EXISTS) return ERROR_FILE_EXISTS;
    if (!IsSharingError(error) || attempt == kAttempts) return error;
    ::Sleep(kRetryDelayMs);
  }
}

// Flushes the file's data to the disk before it gets its final name.
DWORD FlushFile(const std::wstring& path) {
  const ScopedHandle file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return ::GetLastError();
  return ::FlushFileBuffers(file.Get()) ? ERROR_SUCCESS : ::GetLastError();
}

}  // namespace

bool IsSharingError(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
         error == ERROR_ACCESS_DENIED;
}

HANDLE CreateFileWithRetry(const std::wstring& path, DWORD access, DWORD disposition,
                           DWORD* lastError) {
  for (int attempt = 1;; ++attempt) {
    const HANDLE file = ::CreateFileW(path.c_str(), access, 0, nullptr, disposition,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    *lastError = file != INVALID_HANDLE_VALUE ? ERROR_SUCCESS : ::GetLastError();
    if (file != INVALID_HANDLE_VALUE || !IsSharingError(*lastError) || attempt == kAttempts) {
      return file;
    }
    ::Sleep(kRetryDelayMs);
  }
}

std::wstring TemporaryPathOfReplacement(const std::wstring& target) { return target + L".new"; }

DWORD WriteThenMove(const std::wstring& target, ExistingTarget existing,
                    const std::function<DWORD(const std::wstring& temporary)>& write) {
  DWORD error = ERROR_SUCCESS;
  const std::wstring temporary = existing == ExistingTarget::kReplace
                                     ? TemporaryPathOfReplacement(target)
                                     : UniqueTemporaryFor(target, &error);
  if (temporary.empty()) return error;
  error = write(temporary);
  if (error == ERROR_SUCCESS) error = MoveToTarget(temporary, target, existing);
  if (error != ERROR_SUCCESS) ::DeleteFileW(temporary.c_str());
  return error;
}

DWORD WriteBytesThenMove(const std::wstring& target, std::string_view bytes,
                         ExistingTarget existing) {
  return WriteThenMove(target, existing, [bytes](const std::wstring& temporary) -> DWORD {
    if (bytes.size() > MAXDWORD) return ERROR_FILE_TOO_LARGE;
    DWORD error = ERROR_SUCCESS;
    const ScopedHandle file(CreateFileWithRetry(temporary, GENERIC_WRITE, CREATE_ALWAYS, &error));
    if (!file) return error;
    DWORD written = 0;
    if (!::WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr)) {
      return ::GetLastError();
    }
    if (written != bytes.size()) return ERROR_WRITE_FAULT;
    return ::FlushFileBuffers(file.Get()) ? ERROR_SUCCESS : ::GetLastError();
  });
}

DWORD CopyFileThenMove(const std::wstring& source, const std::wstring& target,
                       ExistingTarget existing) {
  return WriteThenMove(target, existing, [&source](const std::wstring& temporary) -> DWORD {
    if (!::CopyFileW(source.c_str(), temporary.c_str(), FALSE)) return ::GetLastError();
    const DWORD attributes = ::GetFileAttributesW(temporary.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
      ::SetFileAttributesW(temporary.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    }
    return FlushFile(temporary);
  });
}
