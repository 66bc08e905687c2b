// updater_driver: VORNAUpdater's program (lock, hidden window, poll timer,
// pipes, apply passes) with shorter waits, for the scenario tests. The
// shipped program keeps its waits and has no switch for them.
//
//   updater_driver POLL_MS PIPE_WAIT_MS CHECK_PAUSE_MS [PIPE_LIMIT_MS]
//       PIPE_LIMIT_MS: the limit of each read or write on the monitor's
//       pipes (else the program's own)
#include <windows.h>

#include <cwchar>

#include "updater/pipe_operations_win.h"
#include "updater/updater_app_win.h"

using namespace updater;

int wmain(int argc, wchar_t** argv) {
  if (argc != 4 && argc != 5) return 64;
  const auto number = [argv](int i) {
    return static_cast<DWORD>(std::wcstoul(argv[i], nullptr, 10));
  };
  UpdaterTimings timings;
  timings.pollPeriodMs = number(1);
  timings.commandPipeWaitMs = number(2);
  timings.checkPauseMs = number(3);
  if (argc == 5) timings.pipeTransferLimitMs = number(4);
  CPipeOperations operations(timings);
  CSELKOUpdaterApp app(operations, timings);
  return app.Run();
}
