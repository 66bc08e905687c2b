#include "updater/poll_monitor_win.h"

#include "core/client/logs/output_log_win.h"
#include "core/client/pipes/pipe_messages.h"

namespace updater {

using namespace core;

namespace {

enum Step {
  kPipeFoundStep = 1,
  kCommandReadStep = 2,
};

}  // namespace

void PollMonitor(HWND mainWindow, CUpdaterOperations& operations, const UpdaterTimings& timings) {
  if (mainWindow) ::KillTimer(mainWindow, kPollTimerId);
  try {
    if (operations.WaitForCommandPipe(timings.commandPipeWaitMs)) {
      WriteStepLog(kPipeFoundStep);
      std::uint32_t command = 0;
      if (operations.TakeCommand(command)) {
        WriteStepLog(kCommandReadStep);
        if (command == CMD_APPLY_UPDATES) operations.ApplyPendingUpdates();
      }
    }
  } catch (...) {
    // The updater keeps polling; the failure is for the administrator.
    LogCurrentException();
  }
  if (mainWindow) ::SetTimer(mainWindow, kPollTimerId, timings.pollPeriodMs, nullptr);
  operations.SendReport(MSG_UPDATER_DONE, 0, 0);
}

}  // namespace updater
