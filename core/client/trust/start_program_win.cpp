#include "core/client/trust/start_program_win.h"

#include <windows.h>

#include "core/base/files/folders_win.h"
#include "core/base/files/held_file_win.h"
#include "core/base/files/path_text.h"
#include "core/base/win/scoped_handle_win.h"
#include "core/client/paths/client_paths.h"
#include "core/client/security/client_folders_win.h"
#include "core/client/trust/signature_check_win.h"

namespace core {

int RunModuleStartProgram(const std::wstring& moduleName, const std::wstring& moduleFolder,
                          const StartProgramRun& run) {
  const std::wstring startProgram = CombinePath(moduleFolder, kStartProgramFileName);
  if (startProgram.size() >= MAX_PATH || !FileExists(startProgram)) return 0;

  // Run only where no other account can put a library beside it.
  CHeldFile held(startProgram);
  const bool holdUntilStarted = run.hold == StartProgramHold::kUntilStarted;
  if (held.IsHeld() && !CheckProgramPlace(startProgram)) return kStartProgramNotTrusted;
  if (!held.IsHeld() || VerifyFileTrust(startProgram.c_str()) != 0) {
    if (holdUntilStarted) held.Release();
    if (run.showNotice) run.showNotice(moduleName);
    run.reportNotTrusted(startProgram);
    return kStartProgramNotTrusted;
  }
  ProgramStart start;
  start.show = SW_HIDE;
  const ScopedHandle process = StartHeldProgram(held, start);
  if (holdUntilStarted) held.Release();
  if (!process) return 0;

  const std::optional<DWORD> exitCode = WaitForProgramExit(process.Get(), run.wait);
  const int result = exitCode ? static_cast<int>(*exitCode) : run.unknownExitCode;
  if (run.reportExit) run.reportExit(result);
  return result;
}

}  // namespace core
