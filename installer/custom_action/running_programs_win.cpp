#include "installer/custom_action/running_programs_win.h"

#include <windows.h>
#include <tlhelp32.h>

#include <cwchar>

#include "core/base/files/path_text.h"
#include "core/base/win/scoped_handle_win.h"

namespace installer {

using namespace core;

namespace {

constexpr DWORD kEndWaitMs = 10000;
// What an ended program's exit code says: it did not end by itself.
constexpr UINT kEndedByInstaller = 1;

bool SamePath(const std::wstring& a, const std::wstring& b) {
  return ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

std::wstring ImagePathOf(HANDLE process) {
  wchar_t path[32768];
  DWORD chars = sizeof path / sizeof path[0];
  if (!::QueryFullProcessImageNameW(process, 0, path, &chars)) return std::wstring();
  return std::wstring(path, chars);
}

}  // namespace

int EndRunningProgram(const std::wstring& folder, const wchar_t* fileName, int& failed) {
  failed = 0;
  std::wstring installed = folder;
  RemoveTrailingBackslash(installed);
  const std::wstring image = CombinePath(installed, fileName);

  const ScopedHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return 0;
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof entry;
  int ended = 0;
  for (BOOL more = ::Process32FirstW(snapshot.Get(), &entry); more;
       more = ::Process32NextW(snapshot.Get(), &entry)) {
    if (_wcsicmp(entry.szExeFile, fileName) != 0) continue;
    const ScopedHandle process(::OpenProcess(
        PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE | SYNCHRONIZE, FALSE,
        entry.th32ProcessID));
    // A program of that name elsewhere is not the client's.
    if (!process || !SamePath(ImagePathOf(process.Get()), image)) continue;
    if (::TerminateProcess(process.Get(), kEndedByInstaller) &&
        ::WaitForSingleObject(process.Get(), kEndWaitMs) == WAIT_OBJECT_0) {
      ++ended;
    } else {
      ++failed;
    }
  }
  return ended;
}

}  // namespace installer
