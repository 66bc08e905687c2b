#include "downloader/start_program_win.h"

#include "core/client/logs/folder_download_steps.h"
#include "core/client/logs/output_log_win.h"
#include "core/client/trust/file_not_trusted_dialog_win.h"
#include "core/client/trust/start_program_win.h"
#include "downloader/downloader_ids.h"
#include "downloader/downloader_messages_win.h"

namespace downloader {

using namespace core;

int RunStartProgram(const std::wstring& moduleName, const std::wstring& moduleFolder,
                    const NoticeOwner& notices) {
  StartProgramRun run;
  if (notices.seen) {
    run.showNotice = [owner = notices.window](const std::wstring& name) {
      CFileNotTrustedDlg notice(IDD_FILE_NOT_TRUSTED, ModuleNotTrustedNotice(name));
      notice.DoModal(owner);
    };
  }
  run.reportNotTrusted = ReportStartProgramNotTrusted;
  run.reportExit = [](int exitCode) {
    WriteStepLogFormat(kModulesStep, L"START.EXE : %d", exitCode);
  };
  run.wait = ProgramWait::kAnsweringSentMessages;
  run.hold = StartProgramHold::kUntilStarted;
  run.unknownExitCode = -1;
  return RunModuleStartProgram(moduleName, moduleFolder, run);
}

}  // namespace downloader
