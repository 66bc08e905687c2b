#include "downloader_web/module_unpack_win.h"

#include "core/base/process/program_runner_win.h"
#include "core/client/security/client_folders_win.h"
#include "core/client/trust/start_program_win.h"
#include "downloader_web/downloader_web_ids.h"
#include "downloader_web/downloader_web_messages_win.h"

namespace downloader_web {

using namespace core;

DWORD UnpackModulePackage(const CHeldFile& package, const std::wstring& moduleFolder,
                          const std::wstring& updatesFolder) {
  if (!CheckProgramPlace(package.GetPath())) return ERROR_ACCESS_DENIED;
  ProgramStart start;
  start.parameters = L"/C /T:\"" + moduleFolder + L"\"";
  start.directory = updatesFolder;
  start.show = SW_SHOWNORMAL;
  return RunHeldProgram(package, start, ProgramWait::kBlocking).value_or(1);
}

int RunStartProgram(const wchar_t* moduleName, const wchar_t* moduleFolder, CRunFrame& frame) {
  if (!moduleFolder) return 0;
  StartProgramRun run;
  run.showNotice = [&frame](const std::wstring& name) { frame.ShowModuleNotTrusted(name.c_str()); };
  run.reportNotTrusted = [](const std::wstring& startProgram) {
    ReportDownloadError(startProgram.c_str(), DL_OK, IDS_START_PROGRAM_NOT_TRUSTED);
  };
  // The worker thread owns no window: nobody can send it anything to answer.
  run.wait = ProgramWait::kBlocking;
  run.hold = StartProgramHold::kUntilEnded;
  run.unknownExitCode = 0;
  return RunModuleStartProgram(moduleName ? moduleName : L"", moduleFolder, run);
}

}  // namespace downloader_web
