// bare_apply: the baseline of the updater's apply pass. For each module
// folder it does what any program must do to apply the module, and nothing
// else: it checks the signature of CHECK.EXE and starts it as the updater
// does (CreateProcessW, the check's output file on its command line) until
// it ends, then checks the signature of SETUP.EXE and starts it through the
// shell with "/S /N" and its log, as the updater does, until it ends. No
// lock, no table, no pipe, no log, no folder is deleted.
//
//   bare_apply WORK_FOLDER MODULE_FOLDER...
//
// WORK_FOLDER takes the check's output and the setup logs. Prints
//   pass-us N     from the first check to the end of the last setup
// and ends with 0 when every signature held and every program ran with
// exit code 0, else 1.
#include <windows.h>
#include <shellapi.h>
#include <softpub.h>
#include <wintrust.h>

#include <string>
#include <vector>

#include "bench/baselines/bare_signature_check.h"
#include "tests/win/helpers/print_line.h"

namespace {

bool SignatureHolds(const std::wstring& path) {
  return BareSignatureAccepted(::WinVerifyTrust, path, WTD_UICONTEXT_EXECUTE);
}

DWORD WaitForExit(HANDLE process) {
  ::WaitForSingleObject(process, INFINITE);
  DWORD code = 1;
  ::GetExitCodeProcess(process, &code);
  ::CloseHandle(process);
  return code;
}

DWORD RunCheck(const std::wstring& program, const std::wstring& output) {
  std::wstring commandLine = L" /L \"" + output + L"\"";
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION created = {};
  if (!::CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE,
                        NORMAL_PRIORITY_CLASS, nullptr, nullptr, &startup, &created)) {
    return 1;
  }
  ::CloseHandle(created.hThread);
  return WaitForExit(created.hProcess);
}

DWORD RunSetup(const std::wstring& program, const std::wstring& log) {
  const std::wstring parameters = L"/S /N /L \"" + log + L"\"";
  SHELLEXECUTEINFOW info = {};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
  info.lpFile = program.c_str();
  info.lpParameters = parameters.c_str();
  info.nShow = SW_SHOWNORMAL;
  if (!::ShellExecuteExW(&info) || !info.hProcess) return 1;
  return WaitForExit(info.hProcess);
}

bool ApplyModule(const std::wstring& folder, const std::wstring& work, int number) {
  const std::wstring check = folder + L"\\CHECK.EXE";
  if (::GetFileAttributesW(check.c_str()) != INVALID_FILE_ATTRIBUTES) {
    if (!SignatureHolds(check) || RunCheck(check, work + L"\\info.txt") != 0) return false;
  }
  const std::wstring setup = folder + L"\\SETUP.EXE";
  if (!SignatureHolds(setup)) return false;
  return RunSetup(setup, work + L"\\setup" + std::to_wstring(number) + L".log") == 0;
}

}  // namespace

// A windows program, as the updater is: no console is made for it.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  int argc = 0;
  wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
  if (!argv || argc < 3) return 64;
  LARGE_INTEGER frequency = {}, start = {}, end = {};
  ::QueryPerformanceFrequency(&frequency);
  ::QueryPerformanceCounter(&start);
  bool allApplied = true;
  for (int index = 2; index < argc; ++index) {
    if (!ApplyModule(argv[index], argv[1], index - 1)) allApplied = false;
  }
  ::QueryPerformanceCounter(&end);
  ::LocalFree(argv);
  PrintUtf8Line(L"pass-us " +
                std::to_wstring((end.QuadPart - start.QuadPart) * 1000000 / frequency.QuadPart));
  return allApplied ? 0 : 1;
}
