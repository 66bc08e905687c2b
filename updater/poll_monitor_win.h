#pragma once
// The updater's tick: every poll period it looks for a command on the
// updater pipe, runs the apply pass when the command says so, and reports
// the end of the poll to the monitor. What a poll does with the outside
// world goes through CUpdaterOperations, so that tests can drive polls with
// operations of their own.

#include <windows.h>

#include <cstdint>

#include "core/client/pipes/updater_pipes_win.h"

namespace updater {

// The updater's waits. The program keeps these values; tests shorten them.
struct UpdaterTimings {
  DWORD pollPeriodMs = 10000;       // from the end of one poll to the next
  DWORD commandPipeWaitMs = 10000;  // for a busy updater pipe
  DWORD checkPauseMs = 15000;       // after a CHECK.EXE that said "not yet"
  // For the command's read and each report's write, once connected.
  DWORD pipeTransferLimitMs = core::kPipeTransferLimitMs;
};

// The poll timer of the updater's main window.
inline constexpr UINT_PTR kPollTimerId = 100;

class CUpdaterOperations {
 public:
  virtual ~CUpdaterOperations() = default;
  // Whether the updater pipe is there (waits while it is busy).
  virtual bool WaitForCommandPipe(DWORD timeoutMs) = 0;
  // The pipe's command; false when it could not be opened.
  virtual bool TakeCommand(std::uint32_t& command) = 0;
  // The apply pass. May throw.
  virtual void ApplyPendingUpdates() = 0;
  // One report to the monitor, best effort.
  virtual void SendReport(std::uint32_t kind, std::uint64_t updateId, std::uint32_t status) = 0;
};

// One tick. The poll timer of mainWindow (when there is one) is stopped
// while the tick runs and started again at its end, so that ticks never
// overlap or queue up. Step-log lines 1 and 2 when a command was read. An
// exception that escapes the apply pass is written to the error log; the
// timer is started again and the done report sent all the same.
void PollMonitor(HWND mainWindow, CUpdaterOperations& operations, const UpdaterTimings& timings);

}  // namespace updater
