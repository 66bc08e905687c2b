// argument_recorder: a stand-in for a program that another program starts
// (copied under that program's name). Each start appends one line to
// "started.log" next to itself: a JSON object with the program's file name,
// its arguments as the system splits its command line, in UTF-8, and the
// process's creation time (100 ns units), which orders the starts even when
// the lines are written in another order.
#include <windows.h>
#include <shellapi.h>

#include <string>

#include "core/base/win/scoped_handle_win.h"
#include "tests/win/helpers/print_line.h"

using namespace core;

namespace {

std::string JsonString(const std::wstring& text) {
  std::string json = "\"";
  for (const char c : Utf8(text)) {
    if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      wsprintfA(escaped, "\\u%04x", static_cast<unsigned char>(c));
      json += escaped;
    } else {
      json += c;
    }
  }
  return json + "\"";
}

}  // namespace

int wmain() {
  int count = 0;
  wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  const ScopedLocalMemory owner(argv);
  if (!argv || count < 1) return 1;
  wchar_t own[MAX_PATH] = {};
  const DWORD length = ::GetModuleFileNameW(nullptr, own, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return 1;
  std::wstring path(own, length);
  const std::size_t slash = path.rfind(L'\\');
  FILETIME created = {}, exited = {}, kernel = {}, user = {};
  ::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user);
  const unsigned long long createdAt =
      (static_cast<unsigned long long>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
  std::string line = "{\"program\": " + JsonString(path.substr(slash + 1)) + ", \"arguments\": [";
  for (int i = 1; i < count; ++i) line += (i > 1 ? ", " : "") + JsonString(argv[i]);
  line += "], \"created\": " + std::to_string(createdAt) + "}\n";
  ScopedHandle log(::CreateFileW((path.substr(0, slash + 1) + L"started.log").c_str(),
                                 FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  DWORD written = 0;
  return log && ::WriteFile(log.Get(), line.data(), static_cast<DWORD>(line.size()), &written,
                            nullptr)
             ? 0
             : 1;
}
