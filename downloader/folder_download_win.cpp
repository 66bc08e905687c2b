#include "downloader/folder_download_win.h"

#include "core/base/files/file_replace_win.h"
#include "core/base/files/folders_win.h"
#include "core/base/files/path_text.h"
#include "core/client/logs/folder_download_steps.h"
#include "core/client/logs/output_log_win.h"
#include "core/client/paths/client_paths.h"
#include "core/client/security/client_folders_win.h"
#include "core/client/settings/client_settings_win.h"
#include "core/client/updates/distribution_table.h"
#include "core/client/updates/module_arrival_win.h"
#include "core/client/updates/update_info_keys_win.h"
#include "downloader/downloader_messages_win.h"
#include "downloader/module_copy_win.h"
#include "downloader/start_program_win.h"

namespace downloader {

using namespace core;

namespace {

// Copies the module when this machine still needs it and runs its start
// program. True when the module was brought and accepted.
bool BringModule(const CUpdateInfoRec& record, const std::wstring& baseFolder,
                 const std::wstring& updatesFolder, const NoticeOwner& notices) {
  const bool pending = IsRecordPending(record, PendingCheck::kFolderDownloader);
  WriteStepLogFormat(kModulesStep, L"%016I64x : Target = %s (Key = %s)", record.id,
                     pending ? L"TRUE" : L"FALSE", record.updateInfoKey.c_str());
  if (!pending) return false;

  // Marked from before the copy until the start program said yes: the
  // updater never runs a module that is half copied or not yet accepted. A
  // mark that a killed run left tells the copy to clear away what it left.
  const bool resumed = IsModuleArriving(updatesFolder, record.id);
  if (!MarkModuleArriving(updatesFolder, record.id)) return false;
  std::wstring moduleFolder;
  bool accepted = false;
  if (CopyModuleFolder(record, baseFolder, updatesFolder, resumed, moduleFolder)) {
    accepted = RunStartProgram(record.name, moduleFolder, notices) == 0;
    if (!accepted) DeleteFolderTree(moduleFolder);
  }
  UnmarkModuleArriving(updatesFolder, record.id);
  return accepted;
}

}  // namespace

bool RunFolderDownload(const std::vector<std::wstring>& arguments, const NoticeOwner& notices) {
  WriteStepLog(kProductsStep);
  if (!HasUpdateInfoKeys()) return false;

  WriteStepLog(kDataFolderStep);
  const std::wstring commonAppDataFolder = GetCommonAppDataFolder();
  if (commonAppDataFolder.empty()) return false;

  WriteStepLog(kBaseFolderStep);
  std::wstring baseFolder;
  if (!ReadBaseFolderSetting(arguments, baseFolder)) return false;

  WriteStepLog(kBaseFolderExistsStep);
  // The code then tells why this folder is missing, not what failed before.
  ::SetLastError(ERROR_SUCCESS);
  if (!FolderExists(baseFolder)) {
    ReportBaseFolderNotFound(::GetLastError());
    return false;
  }

  WriteStepLog(kSourceTableStep);
  const std::wstring sourceTable = CombinePath(baseFolder, kDistributionTableFileName);
  if (!FileExists(sourceTable)) return false;

  WriteStepLog(kUpdatesFolderStep);
  const std::wstring updatesFolder = UpdatesFolderUnder(commonAppDataFolder);
  if (!CreateTrustedClientFolder(updatesFolder)) return false;

  WriteStepLog(kTableCopyStep);
  WriteStepLogFormat(kTableCopyStep, L"DESTFOLDER = %s", updatesFolder.c_str());
  const std::wstring table = CombinePath(updatesFolder, kDistributionTableFileName);
  // Copied under a temporary name and moved over the old table, so that the
  // updater never reads a half-copied one.
  if (CopyFileThenMove(sourceTable, table, ExistingTarget::kReplace) != ERROR_SUCCESS) return false;

  WriteStepLog(kModulesStep);
  WriteStepLogFormat(kModulesStep, L"Copy %s -> %s", baseFolder.c_str(), updatesFolder.c_str());
  CUpdateInfoRecArray records;
  LoadDistributionTable(records, table);
  WriteStepLogFormat(kModulesStep, L"NumUpdates = %d", static_cast<int>(records.size()));

  bool brought = false;
  for (const CUpdateInfoRec& record : records) {
    if (BringModule(record, baseFolder, updatesFolder, notices)) brought = true;
  }
  WriteStepLog(kDoneStep);
  return brought;
}

}  // namespace downloader
