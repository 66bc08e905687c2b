#pragma once
// The updater's operations in the program: the pipes of the monitor, and the
// apply pass on the client data folder of this machine.

#include "core/client/pipes/updater_pipes_win.h"
#include "updater/poll_monitor_win.h"

namespace updater {

class CPipeOperations : public CUpdaterOperations {
 public:
  explicit CPipeOperations(const UpdaterTimings& timings) : timings_(timings) {}

  bool WaitForCommandPipe(DWORD timeoutMs) override;
  bool TakeCommand(std::uint32_t& command) override;
  void ApplyPendingUpdates() override;
  void SendReport(std::uint32_t kind, std::uint64_t updateId, std::uint32_t status) override;

 private:
  // Notes how a transfer on the pipe went. A time-out after the start, or
  // after a transfer that went through, is one error-log line; the time-outs
  // that follow it are not, so that a program that squats a pipe and is met
  // at every poll cannot fill the log.
  void NoteTransfer(core::PipeTransfer transfer, const wchar_t* pipeName);

  UpdaterTimings timings_;
  bool partnerSilent_ = false;  // the last transfer that ended timed out
};

}  // namespace updater
