// updater_driver: VORNAUpdater's program (lock, hidden window, poll timer,
// pipes, apply passes) with shorter waits, for the scenario tests. The
// shipped program keeps its waits and has no switch for them.
//
//   updater_driver POLL_MS PIPE_WAIT_MS CHECK_PAUSE_MS
#include <windows.h>

#include <cwchar>

#include "updater/pipe_operations_win.h"
#include "updater/updater_app_win.h"

int wmain(int argc, wchar_t** argv) {
  if (argc != 4) return 64;
  UpdaterTimings timings;
  timings.pollPeriodMs = static_cast<DWORD>(std::wcstoul(argv[1], nullptr, 10));
  timings.commandPipeWaitMs = static_cast<DWORD>(std::wcstoul(argv[2], nullptr, 10));
  timings.checkPauseMs = static_cast<DWORD>(std::wcstoul(argv[3], nullptr, 10));
  CPipeOperations operations(timings);
  CSELKOUpdaterApp app(operations, timings);
  return app.Run();
}
