#include "core/program_runner_win.h"

#include <shellapi.h>

#include <vector>

namespace {

ScopedHandle StartThroughShell(const std::wstring& path, const ProgramStart& start) {
  SHELLEXECUTEINFOW info = {};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
  info.lpFile = path.c_str();
  info.lpParameters = start.parameters.empty() ? nullptr : start.parameters.c_str();
  info.lpDirectory = start.directory.empty() ? nullptr : start.directory.c_str();
  info.nShow = start.show;
  const BOOL started = ::ShellExecuteExW(&info);
  ScopedHandle process(info.hProcess);
  if (!started || reinterpret_cast<INT_PTR>(info.hInstApp) <= 32) process.Reset();
  return process;
}

ScopedHandle StartAsProcess(const std::wstring& path, const ProgramStart& start) {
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
    return ScopedHandle();
  }
  const ScopedHandle thread(created.hThread);
  return ScopedHandle(created.hProcess);
}

}  // namespace

ScopedHandle StartHeldProgram(const CHeldFile& program, const ProgramStart& start) {
  if (!program.IsHeld()) return ScopedHandle();
  return start.method == ProgramStart::Method::kShell ? StartThroughShell(program.GetPath(), start)
                                                      : StartAsProcess(program.GetPath(), start);
}

DWORD WaitForProgramExit(HANDLE process, ProgramWait wait) {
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
  DWORD exitCode = kExitCodeUnreadable;
  if (!::GetExitCodeProcess(process, &exitCode)) exitCode = kExitCodeUnreadable;
  return exitCode;
}

std::optional<DWORD> RunHeldProgram(const CHeldFile& program, const ProgramStart& start,
                                    ProgramWait wait) {
  const ScopedHandle process = StartHeldProgram(program, start);
  if (!process) return std::nullopt;
  return WaitForProgramExit(process.Get(), wait);
}
