#pragma once
// A module's own start program, "START.EXE", which the downloaders run once
// after bringing the module, and whose exit code decides whether the module
// stays on this machine.

#include <functional>
#include <string>

#include "core/base/process/program_runner_win.h"

namespace core {

// The result for a start program that fails its checks.
inline constexpr int kStartProgramNotTrusted = 11;

// How long the start program's file stays held (CHeldFile).
enum class StartProgramHold {
  // Until the program has started (or, when it fails a check, until then).
  kUntilStarted,
  // Until the run is over: the notice closed, or the program ended.
  kUntilEnded,
};

// What differs between the two downloaders.
struct StartProgramRun {
  // Shows the untrusted-file notice for the module and returns when the user
  // has closed it; empty where nobody could see it (notice_audience.h).
  std::function<void(const std::wstring& moduleName)> showNotice;
  // The error-log line of a start program that failed its signature check.
  std::function<void(const std::wstring& startProgram)> reportNotTrusted;
  // The step-log line of a program that ran, with its exit code; none when
  // empty.
  std::function<void(int exitCode)> reportExit;
  // The folder downloader runs the program on the thread of the notice's
  // owner window, which must answer what other programs send it meanwhile;
  // the web downloader on a worker thread that owns no window.
  ProgramWait wait = ProgramWait::kBlocking;
  // Each downloader keeps the hold it has always had: the folder downloader
  // lets go once the program has started (the program may then change or
  // remove its own file), the web downloader holds it until the end.
  StartProgramHold hold = StartProgramHold::kUntilEnded;
  // The result when the program ran but the system cannot tell its exit
  // code: the folder downloader reads it as -1, which keeps no module; the
  // web downloader as 0.
  int unknownExitCode = 0;
};

// Runs the module folder's "START.EXE" hidden and waits for it without a time
// limit. Its exit code; 0 when the folder has no start program (or its path
// is MAX_PATH characters or longer) or it could not be started. A start
// program that fails its checks is not run and the result is
// kStartProgramNotTrusted: when another account could change the program or
// its folders, with an error-log line naming which; when its signature is not
// the publisher's, after the notice (showNotice) and the report
// (reportNotTrusted). The file is held from before the checks, so that the
// program that runs is the one that was checked.
int RunModuleStartProgram(const std::wstring& moduleName, const std::wstring& moduleFolder,
                          const StartProgramRun& run);

}  // namespace core
