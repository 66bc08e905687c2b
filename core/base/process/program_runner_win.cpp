#include "core/base/process/program_runner_win.h"

#include <shellapi.h>

#include <vector>

namespace core {

namespace {

ScopedHandle StartThroughShell(const std::wstring& path, const ProgramStart& start,
                               DWORD* startError) {
  SHELLEXECUTEINFOW info = {};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
  info.lpFile = path.c_str();
  info.lpParameters = start.parameters.empty() ? nullptr : start.parameters.c_str();
  info.lpDirectory = start.directory.empty() ? nullptr : start.directory.c_str();
  info.nShow = start.show;
  if (!::ShellExecuteExW(&info)) {
    *startError = ::GetLastError();
    return ScopedHandle();
  }
  ScopedHandle process(info.hProcess);
  // A start that the shell handed to another program gives no process.
  *startError = process ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
  return process;
}

ScopedHandle StartAsProcess(const std::wstring& path, const ProgramStart& start,
                            DWORD* startError) {
  // CreateProcessW may write into the command line.
  std::vector<wchar_t> commandLine(start.parameters.begin(), start.parameters.end());
  commandLine.push_back(L'\0');
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION created = {};
  if (!::CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                        NORMAL_PRIORITY_CLASS, nullptr,
                        start.directory.empty() ? nullptr : start.directory.c_str(), &startup,
                        &created)) {
    *startError = ::GetLastError();
    return ScopedHandle();
  }
  *startError = ERROR_SUCCESS;
  const ScopedHandle thread(created.hThread);
  return ScopedHandle(created.hProcess);
}

}  // namespace

ScopedHandle StartHeldProgram(const CHeldFile& program, const ProgramStart& start,
                              DWORD* startError) {
  DWORD error = ERROR_INVALID_HANDLE;
  ScopedHandle process;
  if (program.IsHeld()) {
    process = start.method == ProgramStart::Method::kShell
                  ? StartThroughShell(program.GetPath(), start, &error)
                  : StartAsProcess(program.GetPath(), start, &error);
  }
  if (startError) *startError = error;
  return process;
}

std::optional<DWORD> WaitForProgramExit(HANDLE process, ProgramWait wait) {
  if (wait == ProgramWait::kAnsweringSentMessages) {
    for (;;) {
      const DWORD woken = ::MsgWaitForMultipleObjectsEx(1, &process, INFINITE, QS_SENDMESSAGE, 0);
      if (woken != WAIT_OBJECT_0 + 1) break;  // the process ended, or the wait failed
      // Peeking delivers the sent messages; it takes nothing off the queue.
      MSG message;
      ::PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
  } else {
    ::WaitForSingleObject(process, INFINITE);
  }
  DWORD exitCode = 0;
  if (!::GetExitCodeProcess(process, &exitCode)) return std::nullopt;
  return exitCode;
}

std::optional<DWORD> RunHeldProgram(const CHeldFile& program, const ProgramStart& start,
                                    ProgramWait wait) {
  const ScopedHandle process = StartHeldProgram(program, start);
  if (!process) return std::nullopt;
  return WaitForProgramExit(process.Get(), wait);
}

}  // namespace core
