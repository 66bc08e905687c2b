#include "core/log_file_win.h"

#include "core/client_security_win.h"
#include "core/code_page_win.h"
#include "core/file_replace_win.h"

namespace {

constexpr DWORD kLogLockWaitMs = 5000;
// A longer line cannot come from a client program; the rest of it is dropped
// so that a damaged file cannot make every writer hold it all in memory.
constexpr std::size_t kMaxLineBytes = 64 * 1024;

void AddLine(std::string& bytes, std::vector<std::wstring>& lines) {
  if (!bytes.empty() && bytes.back() == '\r') bytes.pop_back();
  lines.push_back(CodePageToWide(kJapaneseCodePage, bytes));
  bytes.clear();
}

}  // namespace

CLogFileLock::CLogFileLock(const std::wstring& logFileName) {
  const std::wstring name = L"Global\\NV_ONLINE_UPDATE_LI_LOG_LOCK_" + logFileName;
  CClientSecurity security(ClientSecurity::kLogLock);
  mutex_.Reset(::CreateMutexExW(security.Attributes(), name.c_str(), 0,
                                SYNCHRONIZE | MUTEX_MODIFY_STATE));
  if (!mutex_) return;
  const DWORD result = ::WaitForSingleObject(mutex_.Get(), kLogLockWaitMs);
  // An abandoned lock is ours now; the writer that died left a whole file
  // behind, because logs are replaced in one move.
  held_ = result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
}

CLogFileLock::~CLogFileLock() {
  if (held_) ::ReleaseMutex(mutex_.Get());
}

LogReadResult ReadLogLines(const std::wstring& path, std::size_t maxLines,
                           std::vector<std::wstring>& lines) {
  lines.clear();
  DWORD error = ERROR_SUCCESS;
  const ScopedHandle file(CreateFileWithRetry(path, GENERIC_READ, OPEN_EXISTING, &error));
  if (!file) {
    return (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
               ? LogReadResult::kMissing
               : LogReadResult::kUnreadable;
  }

  std::string line;
  char buffer[64 * 1024];
  while (lines.size() < maxLines) {
    DWORD read = 0;
    if (!::ReadFile(file.Get(), buffer, sizeof buffer, &read, nullptr)) {
      lines.clear();
      return LogReadResult::kUnreadable;
    }
    if (read == 0) break;
    for (DWORD i = 0; i < read && lines.size() < maxLines; ++i) {
      if (buffer[i] == '\n') {
        AddLine(line, lines);
      } else if (line.size() < kMaxLineBytes) {
        line.push_back(buffer[i]);
      }
    }
  }
  if (!line.empty() && lines.size() < maxLines) AddLine(line, lines);
  return LogReadResult::kRead;
}

bool ReplaceLogFile(const std::wstring& path, const std::vector<std::wstring>& lines) {
  std::string text;
  for (const auto& line : lines) {
    text += WideToCodePage(kJapaneseCodePage, line);
    text += "\r\n";
  }

  return WriteBytesThenMove(path, text) == ERROR_SUCCESS;
}
