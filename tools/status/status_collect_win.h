#pragma once
// Collects the status report of this machine through the core's own
// decisions, so that the report can never disagree with the programs: the
// updater's pending question (DecideRecordPending with PendingCheck::kUpdater),
// its check of a program's places (CheckProgramPlaces) and signature
// (VerifyFileTrust), the settings readers and the settings file's check.
//
// Nothing on the machine changes: no log line is written (a refused
// settings file is passed over silently), no folder is made, no lock is
// taken, no program is started, and no link is followed where the client
// did not make it (a program reached through one is not examined).

#include "tools/status/status_report.h"

namespace status {

StatusReport CollectStatus();

}  // namespace status
