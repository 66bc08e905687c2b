#pragma once
// The client's service, scheduled tasks and running programs as the system
// reports them, only looked at: nothing is started, opened for change,
// created or taken.

#include <vector>

#include "tools/status/status_report.h"

namespace status {

// The client's service (core::kServiceName): installed, state, start type,
// account and image path.
ServiceReport ReadClientService();

// The download and monitor tasks in the client's folder of the Task
// Scheduler, through its COM interface.
std::vector<TaskReport> ReadClientTasks();

// The updater and the monitor: how many processes of each file name run, and
// whether each one's single-instance lock exists (opened, never created).
std::vector<RunningProgramReport> FindRunningPrograms();

}  // namespace status
