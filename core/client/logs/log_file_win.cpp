#include "core/client/logs/log_file_win.h"

#include "core/base/files/file_replace_win.h"
#include "core/base/strings/code_page_win.h"
#include "core/base/win/object_trust_win.h"
#include "core/client/logs/log_line.h"
#include "core/client/security/client_security_win.h"

namespace core {

namespace {

constexpr DWORD kLogLockWaitMs = 5000;
constexpr DWORD kReadChunkBytes = 64 * 1024;
// Reading and writing the data is all a user may do with a log; the same
// access serves every program.
constexpr DWORD kLogAccess = FILE_GENERIC_READ | FILE_WRITE_DATA | FILE_APPEND_DATA;

bool MoveTo(HANDLE file, LONGLONG offset) {
  LARGE_INTEGER position;
  position.QuadPart = offset;
  return ::SetFilePointerEx(file, position, nullptr, FILE_BEGIN) != FALSE;
}

// kNone for a plain file with one name.
TrustProblem SingleFileProblem(HANDLE file) {
  ObjectShape shape;
  if (!ReadObjectShape(file, shape)) return TrustProblem::kUnreadable;
  if (shape.attributes & FILE_ATTRIBUTE_REPARSE_POINT) return TrustProblem::kLink;
  if (shape.attributes & FILE_ATTRIBUTE_DIRECTORY) return TrustProblem::kWrongType;
  if (shape.links != 1) return TrustProblem::kManyLinks;
  return TrustProblem::kNone;
}

bool IsSingleFile(HANDLE file) { return SingleFileProblem(file) == TrustProblem::kNone; }

// The file's first kMaxLogLines lines, read from its start.
bool ReadLogLines(HANDLE file, std::vector<std::wstring>& lines) {
  lines.clear();
  if (!MoveTo(file, 0)) return false;
  CLogLineSplitter splitter;
  std::string buffer(kReadChunkBytes, '\0');
  while (!splitter.IsFull()) {
    DWORD read = 0;
    if (!::ReadFile(file, &buffer[0], kReadChunkBytes, &read, nullptr)) return false;
    if (read == 0) break;
    splitter.Feed(std::string_view(buffer.data(), read));
  }
  for (const std::string& line : splitter.Finish()) {
    lines.push_back(CodePageToWide(kJapaneseCodePage, line));
  }
  return true;
}

}  // namespace

CLogFileLock::CLogFileLock(const std::wstring& logFileName) {
  const std::wstring name = L"Global\\NV_ONLINE_UPDATE_LI_LOG_LOCK_" + logFileName;
  CClientSecurity security(ClientSecurity::kLogLock);
  mutex_.Reset(::CreateMutexExW(security.Attributes(), name.c_str(), 0,
                                SYNCHRONIZE | MUTEX_MODIFY_STATE));
  if (!mutex_) return;
  const DWORD result = ::WaitForSingleObject(mutex_.Get(), kLogLockWaitMs);
  // An abandoned lock is ours now; the writer that died may have left a torn
  // log, which the next rewrite carries on.
  held_ = result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
}

CLogFileLock::~CLogFileLock() {
  if (held_) ::ReleaseMutex(mutex_.Get());
}

CLogFile::CLogFile(const std::wstring& path) {
  CClientSecurity security(ClientSecurity::kLogFile);
  if (!security.IsValid()) return;
  for (int attempt = 1;; ++attempt) {
    file_.Reset(::CreateFileW(path.c_str(), kLogAccess, 0, security.Attributes(), OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (file_ || !IsSharingError(::GetLastError()) || attempt == kSharingAttempts) break;
    ::Sleep(kSharingRetryDelayMs);
  }
  if (file_ && !IsSingleFile(file_.Get())) file_.Reset();
}

bool CLogFile::ReadLines(std::vector<std::wstring>& lines) {
  lines.clear();
  return file_ && ReadLogLines(file_.Get(), lines);
}

bool CLogFile::Rewrite(const std::vector<std::wstring>& lines) {
  if (!file_) return false;
  std::vector<std::string> encoded;
  encoded.reserve(lines.size());
  for (const std::wstring& line : lines) encoded.push_back(WideToCodePage(kJapaneseCodePage, line));
  const std::string bytes = JoinLogLines(encoded);
  const LONGLONG newSize = static_cast<LONGLONG>(bytes.size());

  LARGE_INTEGER oldSize = {};
  if (!::GetFileSizeEx(file_.Get(), &oldSize)) return false;
  std::string_view front(bytes);
  if (newSize > oldSize.QuadPart) {
    // The part past the old end first: if the disk cannot take it, the old
    // content is still whole and only its length is put back.
    const std::string_view tail = front.substr(static_cast<std::size_t>(oldSize.QuadPart));
    if (!MoveTo(file_.Get(), oldSize.QuadPart) || WriteAllBytes(file_.Get(), tail) != ERROR_SUCCESS) {
      if (MoveTo(file_.Get(), oldSize.QuadPart)) ::SetEndOfFile(file_.Get());
      return false;
    }
    front = front.substr(0, static_cast<std::size_t>(oldSize.QuadPart));
  }
  if (!MoveTo(file_.Get(), 0) || WriteAllBytes(file_.Get(), front) != ERROR_SUCCESS) return false;
  return MoveTo(file_.Get(), newSize) && ::SetEndOfFile(file_.Get());
}

TrustProblem ReadLogLinesToShow(const std::wstring& path, std::vector<std::wstring>& lines) {
  lines.clear();
  // The name's own attributes too: a system that follows a link when it
  // opens one shows the link here alone.
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    return TrustProblem::kLink;
  }
  const ScopedHandle file(::CreateFileW(
      path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file) {
    const DWORD error = ::GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
               ? TrustProblem::kMissing
               : TrustProblem::kUnreadable;
  }
  const TrustProblem problem = SingleFileProblem(file.Get());
  if (problem != TrustProblem::kNone) return problem;
  if (ReadLogLines(file.Get(), lines)) return TrustProblem::kNone;
  lines.clear();
  return TrustProblem::kUnreadable;
}

}  // namespace core
