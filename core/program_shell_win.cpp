#include "core/program_shell_win.h"

#include <commctrl.h>
#include <shellapi.h>

#include <clocale>
#include <memory>
#include <new>

#include "core/output_log_win.h"
#include "core/scoped_handle_win.h"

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
  int count = 0;
  wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  const ScopedLocalMemory owner(argv);
  std::vector<std::wstring> arguments;
  for (int i = 1; argv && i < count; ++i) arguments.emplace_back(argv[i]);
  return arguments;
}
