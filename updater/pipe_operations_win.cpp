#include "updater/pipe_operations_win.h"

#include "core/base/files/folders_win.h"
#include "updater/update_application_win.h"
#include "updater/updater_messages_win.h"

namespace updater {

using namespace core;

bool CPipeOperations::WaitForCommandPipe(DWORD timeoutMs) { return WaitForUpdaterPipe(timeoutMs); }

bool CPipeOperations::TakeCommand(std::uint32_t& command) {
  const PipeTransfer transfer = TakeUpdaterCommand(command, timings_.pipeTransferLimitMs);
  NoteTransfer(transfer, kUpdaterPipeName);
  return transfer != PipeTransfer::kNoPipe;
}

void CPipeOperations::ApplyPendingUpdates() {
  // The folder is asked for at every pass, as everything else of the pass.
  CUpdateApplication application(
      GetCommonAppDataFolder(), timings_.checkPauseMs,
      [this](std::uint32_t kind, std::uint64_t updateId, std::uint32_t status) {
        SendReport(kind, updateId, status);
      });
  application.ApplyPendingUpdates();
}

void CPipeOperations::SendReport(std::uint32_t kind, std::uint64_t updateId, std::uint32_t status) {
  NoteTransfer(SendUpdaterReport(kind, updateId, status, timings_.pipeTransferLimitMs),
               kMonitorPipeName);
}

void CPipeOperations::NoteTransfer(PipeTransfer transfer, const wchar_t* pipeName) {
  if (transfer == PipeTransfer::kTimedOut) {
    if (!partnerSilent_) ReportPipeNotAnswering(pipeName, timings_.pipeTransferLimitMs);
    partnerSilent_ = true;
  } else if (transfer == PipeTransfer::kDone) {
    partnerSilent_ = false;
  }
}

}  // namespace updater
