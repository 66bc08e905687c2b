#pragma once
// What every client program does around its own work, in one place: the
// single-instance lock, the common controls, the runtime's "japanese"
// locale (the logs' code page follows it), the program column of its log
// lines, and what happens to an exception that escapes the work.

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "core/base/win/mutex_lock_win.h"
#include "core/client/paths/client_paths.h"

namespace core {

struct ClientProgram {
  // The program column of its log lines; null for a program without logs.
  const wchar_t* logName;
  // The base name of its single-instance lock (CMutexLock); null for a
  // program that may run more than once.
  const wchar_t* instanceLockName;
  // How long a start waits for the lock before it gives up.
  DWORD instanceLockWaitMs = kInstanceLockWaitMs;
};

// The two downloaders share one lock, so that they never run at once, and
// one name in the logs.
inline constexpr ClientProgram kDownloaderProgram = {kDownloaderLogName, kDownloaderMutexName};
inline constexpr ClientProgram kUpdaterProgram = {kUpdaterLogName, kUpdaterMutexName};
inline constexpr ClientProgram kMonitorProgram = {kMonitorLogName, kMonitorMutexName};

// Runs the program's work and returns its exit code:
//   - takes the single-instance lock; when another instance keeps it for
//     the wait, returns 0 at once without running anything or writing a
//     line;
//   - initialises the common controls (ICC_WIN95_CLASSES), sets the
//     runtime's locale to "japanese" and the log program name;
//   - runs work, whose result is the exit code. An exception that escapes
//     it is written to the error log under the program's name, and the
//     exit code is 0.
// The lock is held until work has returned.
int RunClientProgram(const ClientProgram& program, const std::function<int()>& work);

// The arguments of the program's command line after the program name, split
// as CommandLineToArgvW splits them (core/base/strings/command_line_text.h).
std::vector<std::wstring> CommandLineArguments();

}  // namespace core
