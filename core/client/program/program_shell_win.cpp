#include "core/client/program/program_shell_win.h"

#include <commctrl.h>

#include <clocale>
#include <memory>
#include <new>

#include "core/base/strings/command_line_text.h"
#include "core/client/logs/output_log_win.h"

namespace core {

int RunClientProgram(const ClientProgram& program, const std::function<int()>& work) {
  std::unique_ptr<CMutexLock> lock;
  if (program.instanceLockName != nullptr) {
    lock.reset(new (std::nothrow) CMutexLock(program.instanceLockName));
    if (!lock || !lock->Lock(program.instanceLockWaitMs)) return 0;
  }

  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_WIN95_CLASSES};
  ::InitCommonControlsEx(&controls);
  _wsetlocale(LC_ALL, L"japanese");
  SetLogProgramName(program.logName);

  try {
    return work();
  } catch (...) {
    LogCurrentException();
    return 0;
  }
}

std::vector<std::wstring> CommandLineArguments() {
  std::vector<std::wstring> arguments = SplitCommandLine(::GetCommandLineW());
  arguments.erase(arguments.begin());  // the program name
  return arguments;
}

}  // namespace core
