// module_program: the programs of a module for the tests (the harness's
// module_program_files stores copies as setup.exe, START.EXE, CHECK.EXE).
// Started under any name, it
//   - takes its exit code from "<base name>.exit" next to itself (START.EXE
//     reads START.exit): decimal numbers separated by spaces, one for each
//     start in turn (the last one for every further start; the starts are
//     counted in the log below); no such file means 0, a file that is not a
//     number means 99;
//   - appends "<own file name><TAB><command line>" and CR LF, in UTF-8, to
//     "module_program.log" next to itself, or to the file that the
//     environment variable MODULE_PROGRAM_LOG names (so that the log
//     outlives a module folder that is deleted after its programs ran; 98
//     when it cannot);
//   - when "<base name>.broadcast" lies next to itself, sends a message to
//     every top-level window with SendMessage and waits until all have
//     answered, as setups do that announce changed settings;
//   - when "<base name>.wait" lies next to itself, waits the milliseconds it
//     holds (decimal) before it ends, as a setup that takes its time;
//   - when "<base name>.fill" lies next to itself, fills the disk it lies on
//     with "<base name>.filler" beside it, to the last byte it takes, as
//     another program could at that moment;
//   - when "<base name>.registry" lies next to itself, creates the key it
//     names (ASCII, below HKEY_LOCAL_MACHINE, 32-bit view), as a setup
//     records its update's ID;
//   - when its command line holds "/L" followed by a quoted path (a setup's
//     log, a check program's output), appends "<own file name> ran" and
//     CR LF to that file;
//   - when "module.files" lies next to itself, it names the files of the
//     module (one per line, ASCII, itself among them): when one is missing
//     (a module half brought or half removed), the log line's first column
//     is "<own file name> incomplete" and the exit code 97;
//   - when the environment variable MODULE_PROGRAM_TIMES names a file,
//     appends to it "<start> <end>" and CR LF: the system's precise time
//     (100 ns units) when it began and when it is about to end, so that a
//     benchmark can tell its own run time from the time of whoever started
//     it;
//   - ends with that exit code.
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/base/win/scoped_handle_win.h"
#include "tests/win/helpers/print_line.h"

using namespace core;

namespace {

constexpr int kExitCodeUnreadable = 99;
constexpr int kLogNotWritten = 98;
constexpr int kModuleIncomplete = 97;

std::string ReadSmallFile(const std::wstring& path, bool* exists) {
  ScopedHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, 0, nullptr));
  *exists = file.IsValid();
  std::string text;
  char buffer[4096];
  DWORD read = 0;
  while (file && ::ReadFile(file.Get(), buffer, sizeof buffer, &read, nullptr) && read > 0) {
    text.append(buffer, read);
  }
  return text;
}

// The code for start number `start` (0 for the first) of the ".exit" file.
int ReadExitCode(const std::wstring& path, std::size_t start) {
  bool exists = false;
  const std::string text = ReadSmallFile(path, &exists);
  if (!exists) return ::GetLastError() == ERROR_FILE_NOT_FOUND ? 0 : kExitCodeUnreadable;
  std::vector<int> codes;
  const char* position = text.c_str();
  for (;;) {
    while (*position == ' ' || *position == '\r' || *position == '\n') ++position;
    if (*position == '\0') break;
    char* end = nullptr;
    const unsigned long code = std::strtoul(position, &end, 10);
    if (end == position) return kExitCodeUnreadable;
    codes.push_back(static_cast<int>(code));
    position = end;
  }
  if (codes.empty()) return kExitCodeUnreadable;
  return codes[start < codes.size() ? start : codes.size() - 1];
}

// How many lines of the log a program of this file name wrote before.
std::size_t EarlierStarts(const std::wstring& logPath, const std::string& fileName) {
  bool exists = false;
  const std::string log = ReadSmallFile(logPath, &exists);
  const std::string prefix = fileName + "\t";
  std::size_t starts = 0;
  for (std::size_t line = 0; line < log.size();) {
    if (log.compare(line, prefix.size(), prefix) == 0) ++starts;
    const std::size_t end = log.find('\n', line);
    if (end == std::string::npos) break;
    line = end + 1;
  }
  return starts;
}

// The quoted path after "/L " on the command line, or empty.
std::wstring LogOption(const std::wstring& commandLine) {
  const std::size_t option = commandLine.find(L"/L \"");
  if (option == std::wstring::npos) return std::wstring();
  const std::size_t start = option + 4;
  const std::size_t end = commandLine.find(L'"', start);
  return end == std::wstring::npos ? std::wstring() : commandLine.substr(start, end - start);
}

void CreateRegistryKey(const std::wstring& path) {
  bool exists = false;
  std::string key = ReadSmallFile(path, &exists);
  if (!exists) return;
  while (!key.empty() && (key.back() == '\r' || key.back() == '\n' || key.back() == ' ')) key.pop_back();
  HKEY created = nullptr;
  if (::RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0,
                        KEY_WRITE | KEY_WOW64_32KEY, nullptr, &created, nullptr) == ERROR_SUCCESS) {
    ::RegCloseKey(created);
  }
}

void WaitAsLongAsTold(const std::wstring& path) {
  bool exists = false;
  const std::string text = ReadSmallFile(path, &exists);
  if (exists) ::Sleep(static_cast<DWORD>(std::strtoul(text.c_str(), nullptr, 10)));
}

// False when "module.files" names a file that is not in the folder.
bool ModuleComplete(const std::wstring& folder) {
  bool exists = false;
  const std::string list = ReadSmallFile(folder + L"module.files", &exists);
  if (!exists) return true;
  std::size_t start = 0;
  while (start < list.size()) {
    std::size_t end = list.find('\n', start);
    if (end == std::string::npos) end = list.size();
    std::string name = list.substr(start, end - start);
    while (!name.empty() && (name.back() == '\r' || name.back() == ' ')) name.pop_back();
    // The names are ASCII.
    if (!name.empty() && ::GetFileAttributesW((folder + std::wstring(name.begin(), name.end())).c_str()) ==
                             INVALID_FILE_ATTRIBUTES) {
      return false;
    }
    start = end + 1;
  }
  return true;
}

void FillTheDisk(const std::wstring& fill, const std::wstring& filler) {
  if (::GetFileAttributesW(fill.c_str()) == INVALID_FILE_ATTRIBUTES) return;
  ScopedHandle file(::CreateFileW(filler.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return;
  static char zeros[65536];
  for (DWORD piece : {static_cast<DWORD>(sizeof zeros), 512ul, 1ul}) {
    DWORD written = 0;
    while (::WriteFile(file.Get(), zeros, piece, &written, nullptr) && written == piece) {
    }
  }
}

bool AppendLog(const std::wstring& path, const std::string& line) {
  ScopedHandle file(::CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_ALWAYS, 0, nullptr));
  DWORD written = 0;
  return file && ::WriteFile(file.Get(), line.data(), static_cast<DWORD>(line.size()), &written,
                             nullptr) && written == line.size();
}

}  // namespace

std::uint64_t PreciseNow() {
  FILETIME now = {};
  ::GetSystemTimePreciseAsFileTime(&now);
  return (static_cast<std::uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
}

void AppendRunTime(std::uint64_t start) {
  wchar_t path[MAX_PATH] = {};
  const DWORD length = ::GetEnvironmentVariableW(L"MODULE_PROGRAM_TIMES", path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return;
  AppendLog(path, std::to_string(start) + " " + std::to_string(PreciseNow()) + "\r\n");
}

int wmain() {
  const std::uint64_t start = PreciseNow();
  wchar_t own[MAX_PATH] = {};
  const DWORD length = ::GetModuleFileNameW(nullptr, own, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return kLogNotWritten;
  const std::wstring path(own, length);
  const auto slash = path.rfind(L'\\');
  const std::wstring folder = path.substr(0, slash + 1);
  const std::wstring fileName = path.substr(slash + 1);
  const std::wstring baseName = fileName.substr(0, fileName.rfind(L'.'));

  wchar_t logOverride[MAX_PATH] = {};
  const DWORD overrideLength = ::GetEnvironmentVariableW(L"MODULE_PROGRAM_LOG", logOverride, MAX_PATH);
  const std::wstring logPath = overrideLength > 0 && overrideLength < MAX_PATH
                                   ? std::wstring(logOverride, overrideLength)
                                   : folder + L"module_program.log";
  if (!ModuleComplete(folder)) {
    AppendLog(logPath, Utf8(fileName + L" incomplete\t" + ::GetCommandLineW()) + "\r\n");
    return kModuleIncomplete;
  }
  const int exitCode = ReadExitCode(folder + baseName + L".exit", EarlierStarts(logPath, Utf8(fileName)));
  const std::string line = Utf8(fileName + L"\t" + ::GetCommandLineW()) + "\r\n";
  if (!AppendLog(logPath, line)) return kLogNotWritten;
  CreateRegistryKey(folder + baseName + L".registry");
  FillTheDisk(folder + baseName + L".fill", folder + baseName + L".filler");
  const std::wstring optionLog = LogOption(::GetCommandLineW());
  if (!optionLog.empty()) AppendLog(optionLog, Utf8(fileName) + " ran\r\n");
  if (::GetFileAttributesW((folder + baseName + L".broadcast").c_str()) != INVALID_FILE_ATTRIBUTES) {
    ::SendMessageW(HWND_BROADCAST, ::RegisterWindowMessageW(L"ModuleProgramAnnouncement"), 0, 0);
  }
  WaitAsLongAsTold(folder + baseName + L".wait");
  AppendRunTime(start);
  return exitCode;
}
