// VORNAUpdater: kept running by the update service, it polls the monitor's
// updater pipe every 10 seconds and, on command, applies the pending update
// modules of the distribution table, reporting every step on the monitor
// pipe.
#include <windows.h>

#include "updater/pipe_operations_win.h"
#include "updater/updater_app_win.h"

using namespace updater;

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  const UpdaterTimings timings;
  CPipeOperations operations(timings);
  CSELKOUpdaterApp app(operations, timings);
  return app.Run();
}
