#include "downloader/start_program_win.h"

#include "core/base/files/folders_win.h"
#include "core/base/files/held_file_win.h"
#include "core/base/files/path_text.h"
#include "core/base/process/program_runner_win.h"
#include "core/base/win/scoped_handle_win.h"
#include "core/client/logs/output_log_win.h"
#include "core/client/paths/client_paths.h"
#include "core/client/security/client_folders_win.h"
#include "core/client/security/security_messages_win.h"
#include "core/client/trust/file_not_trusted_dialog_win.h"
#include "core/client/trust/signature_check_win.h"
#include "downloader/downloader_ids.h"
#include "downloader/downloader_messages_win.h"

namespace {

constexpr int kModuleCopyStep = 8;

}  // namespace

int RunStartProgram(const std::wstring& moduleName, const std::wstring& moduleFolder,
                    HWND noticeOwner) {
  const std::wstring startProgram = CombinePath(moduleFolder, kStartProgramFileName);
  if (startProgram.size() >= MAX_PATH || !FileExists(startProgram)) return 0;

  // Held from before the check until the program has started, so that the
  // file that runs is the file that was checked; and run only where no
  // other account can put a library beside it.
  CHeldFile held(startProgram);
  std::wstring place;
  ObjectTrust trust;
  if (held.IsHeld() && !IsProgramPlaceTrusted(startProgram, place, trust)) {
    ReportProgramFolderNotTrusted(place, trust);
    return kStartProgramNotTrusted;
  }
  if (!held.IsHeld() || VerifyFileTrust(startProgram.c_str()) != 0) {
    held.Release();
    CFileNotTrustedDlg notice(IDD_FILE_NOT_TRUSTED, ModuleNotTrustedNotice(moduleName));
    notice.DoModal(noticeOwner);
    ReportStartProgramNotTrusted(startProgram);
    return kStartProgramNotTrusted;
  }
  ProgramStart start;
  start.show = SW_HIDE;
  const ScopedHandle process = StartHeldProgram(held, start);
  held.Release();
  if (!process) return 0;

  // The notice's owner lives on this thread: what other programs send it is
  // answered while the start program runs.
  // An exit code that cannot be had reads as -1, which keeps no module.
  const DWORD exitCode = WaitForProgramExit(process.Get(), ProgramWait::kAnsweringSentMessages)
                             .value_or(0xFFFFFFFF);
  WriteStepLogFormat(kModuleCopyStep, L"START.EXE : %d", static_cast<int>(exitCode));
  return static_cast<int>(exitCode);
}
