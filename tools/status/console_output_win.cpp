#include "tools/status/console_output_win.h"

#include <algorithm>

#include "core/base/strings/code_page_win.h"

namespace status {

namespace {

// Console writes in pieces of this many characters.
constexpr std::size_t kConsoleChunkChars = 8192;

bool WriteConsoleText(HANDLE console, const std::wstring& text) {
  for (std::size_t done = 0; done < text.size();) {
    const DWORD want = static_cast<DWORD>(std::min(text.size() - done, kConsoleChunkChars));
    DWORD written = 0;
    if (!::WriteConsoleW(console, text.data() + done, want, &written, nullptr) || written == 0) {
      return false;
    }
    done += written;
  }
  return true;
}

bool WriteBytes(HANDLE file, const std::string& bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 20));
    DWORD written = 0;
    if (!::WriteFile(file, bytes.data() + done, want, &written, nullptr) || written == 0) {
      return false;
    }
    done += written;
  }
  return true;
}

}  // namespace

bool WriteStandardText(DWORD stdHandle, const std::wstring& text) {
  const HANDLE output = ::GetStdHandle(stdHandle);
  if (output == nullptr || output == INVALID_HANDLE_VALUE) return false;
  DWORD mode = 0;
  if (::GetConsoleMode(output, &mode)) return WriteConsoleText(output, text);
  return WriteBytes(output, core::WideToCodePage(CP_UTF8, text));
}

}  // namespace status
