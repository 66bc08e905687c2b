#include "updater/pipe_operations_win.h"

#include "core/folders_win.h"
#include "core/updater_pipes_win.h"
#include "updater/update_application_win.h"

bool CPipeOperations::WaitForCommandPipe(DWORD timeoutMs) { return WaitForUpdaterPipe(timeoutMs); }

bool CPipeOperations::TakeCommand(std::uint32_t& command) { return TakeUpdaterCommand(command); }

void CPipeOperations::ApplyPendingUpdates() {
  // The folder is asked for at every pass, as everything else of the pass.
  CUpdateApplication application(GetCommonAppDataFolder(), timings_.checkPauseMs,
                                 SendUpdaterReport);
  application.ApplyPendingUpdates();
}

void CPipeOperations::SendReport(std::uint32_t kind, std::uint64_t updateId, std::uint32_t status) {
  SendUpdaterReport(kind, updateId, status);
}
