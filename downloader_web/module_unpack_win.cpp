#include "downloader_web/module_unpack_win.h"

#include "core/base/files/folders_win.h"
#include "core/base/files/held_file_win.h"
#include "core/base/files/path_text.h"
#include "core/base/process/program_runner_win.h"
#include "core/client/paths/client_paths.h"
#include "core/client/security/client_folders_win.h"
#include "core/client/security/security_messages_win.h"
#include "core/client/trust/signature_check_win.h"
#include "downloader_web/downloader_web_ids.h"
#include "downloader_web/downloader_web_messages_win.h"

namespace {

// Whether nobody but this program's account, SYSTEM and the administrators
// can change the program or put a library beside it; if not, the error log
// says where and why.
bool IsPlaceTrusted(const std::wstring& program) {
  std::wstring place;
  ObjectTrust trust;
  if (IsProgramPlaceTrusted(program, place, trust)) return true;
  ReportProgramFolderNotTrusted(place, trust);
  return false;
}

}  // namespace

DWORD UnpackModulePackage(const CHeldFile& package, const std::wstring& moduleFolder,
                          const std::wstring& updatesFolder) {
  if (!IsPlaceTrusted(package.GetPath())) return ERROR_ACCESS_DENIED;
  ProgramStart start;
  start.parameters = L"/C /T:\"" + moduleFolder + L"\"";
  start.directory = updatesFolder;
  start.show = SW_SHOWNORMAL;
  return RunHeldProgram(package, start, ProgramWait::kBlocking).value_or(1);
}

int RunStartProgram(const wchar_t* moduleName, const wchar_t* moduleFolder, CRunFrame& frame) {
  if (!moduleFolder) return 0;
  const std::wstring startProgram = CombinePath(moduleFolder, kStartProgramFileName);
  if (startProgram.size() >= MAX_PATH || !FileExists(startProgram)) return 0;

  // Held from before the check until the program has ended, so that the
  // file that runs is the file that was checked.
  const CHeldFile held(startProgram);
  if (held.IsHeld() && !IsPlaceTrusted(startProgram)) return kStartProgramNotTrusted;
  if (!held.IsHeld() || VerifyFileTrust(startProgram.c_str()) != 0) {
    frame.ShowModuleNotTrusted(moduleName ? moduleName : L"");
    ReportDownloadError(startProgram.c_str(), DL_OK, IDS_START_PROGRAM_NOT_TRUSTED);
    return kStartProgramNotTrusted;
  }
  ProgramStart start;
  start.show = SW_HIDE;
  // The worker thread owns no window: nobody can send it anything to answer.
  return static_cast<int>(RunHeldProgram(held, start, ProgramWait::kBlocking).value_or(0));
}
