#pragma once
// What the monitor writes to the error log.

#include <windows.h>

namespace monitor {

// "Updater not found.": no updater took the command in time.
void ReportUpdaterNotFound();

// "Cannot create the pipe <name>. (<code>)": one of the monitor's pipes
// could not be created; code is the system's error code (on Windows
// ERROR_ACCESS_DENIED when another program serves the name already).
void ReportPipeNotCreated(const wchar_t* pipeName, DWORD error);

}  // namespace monitor
