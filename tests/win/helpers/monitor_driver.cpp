// monitor_driver: VORNAMonitor's program (lock, hidden window, start timer,
// settings, pipes, notifications) with shorter waits, for the scenario tests
// and the demonstration. The shipped program keeps its waits and has no
// switch for them.
//
//   monitor_driver START_MS ICON_PAUSE_MS WATCHDOG_MS [PIPE_LIMIT_MS]
//       the start timer, the pause before the icon is removed, and the time
//       the updater has to take a command (also the updater pipe's default
//       time-out); PIPE_LIMIT_MS: the limit of the command's write and of
//       each report's read once a client connected (else the program's
//       own); between two tries to add the icon it pauses 10 ms
#include <windows.h>

#include <cwchar>

#include <string>
#include <vector>

#include "core/client/program/program_shell_win.h"
#include "monitor/monitor_app_win.h"

using namespace core;
using namespace monitor;

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  const std::vector<std::wstring> arguments = CommandLineArguments();
  if (arguments.size() != 3 && arguments.size() != 4) return 64;
  const auto number = [&](std::size_t i) {
    return static_cast<DWORD>(std::wcstoul(arguments[i].c_str(), nullptr, 10));
  };
  MonitorTimings timings;
  timings.startDelayMs = number(0);
  timings.iconPauseMs = number(1);
  timings.commandDeadlines.watchdogDelayMs = number(2);
  timings.commandDeadlines.pipeDefaultTimeoutMs = number(2);
  timings.trayRetryPause = [] { ::Sleep(10); };
  if (arguments.size() == 4) timings.pipeTransferLimitMs = number(3);
  CSELKOMonitorApp app(timings);
  return app.Run();
}
