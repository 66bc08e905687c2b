#pragma once
// The updater's operations in the program: the pipes of the monitor, and the
// apply pass on the client data folder of this machine.

#include "updater/poll_monitor_win.h"

class CPipeOperations : public CUpdaterOperations {
 public:
  explicit CPipeOperations(const UpdaterTimings& timings) : timings_(timings) {}

  bool WaitForCommandPipe(DWORD timeoutMs) override;
  bool TakeCommand(std::uint32_t& command) override;
  void ApplyPendingUpdates() override;
  void SendReport(std::uint32_t kind, std::uint64_t updateId, std::uint32_t status) override;

 private:
  UpdaterTimings timings_;
};
