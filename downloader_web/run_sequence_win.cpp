#include "downloader_web/run_sequence_win.h"

#include <windows.h>

#include <clocale>
#include <cwchar>
#include <exception>

#include "core/base/files/folders_win.h"
#include "core/base/files/path_text.h"
#include "core/base/win/scoped_handle_win.h"
#include "core/client/logs/output_log_win.h"
#include "core/client/paths/client_paths.h"
#include "core/client/security/client_folders_win.h"
#include "core/client/updates/distribution_table.h"
#include "core/client/updates/module_arrival_win.h"
#include "core/client/updates/update_id_text.h"
#include "downloader_web/download_session_win.h"
#include "downloader_web/downloader_web_ids.h"
#include "downloader_web/downloader_web_messages_win.h"
#include "downloader_web/module_download_win.h"
#include "downloader_web/module_unpack_win.h"

namespace downloader_web {

using namespace core;

namespace {

// Paths of this run must stay below MAX_PATH characters.
constexpr std::size_t kMaxPathChars = MAX_PATH - 1;

// Ends the run without a further message.
struct CRunAborted {};

// The file name a module's package gets in the updates folder: the text after
// the last "/" of its URL. Empty when there is no "/" or the name may not
// name a package (nothing after the "/", a name that would leave the updates
// folder or one of the table's names).
std::wstring PackageFileName(const wchar_t* url) {
  if (url == nullptr || std::wcschr(url, L'/') == nullptr) return std::wstring();
  const std::wstring name = UrlFileName(url);
  return IsPackageFileName(name) ? name : std::wstring();
}

class CRun {
 public:
  CRun(CDownloadOperations& operations, CRunFrame& frame)
      : operations_(operations), frame_(frame) {}

  int Run(const std::wstring& commonAppDataFolder) {
    PrepareUpdatesFolder(commonAppDataFolder);
    const std::wstring tablePath = CombinePath(updatesFolder_, kDistributionTableFileName);

    ProxyCredentials* credentials = nullptr;
    operations_.ReadProxyCredentials(&credentials);
    credentials_.Reset(credentials);

    UpdateKeyList keys = {sizeof(UpdateKeyList), 0, nullptr};
    const DownloadStatus status = operations_.FetchUpdateInfoKeys(&keys, Credentials());
    keyBlock_.Reset(keys.records);
    if (IsDownloadFailure(status)) {
      if (status == DL_NOT_TRUSTED) {
        frame_.ShowUpdateInfoNotTrusted();
      } else {
        ReportDownloadError(L"", status, IDS_KEY_LIST_FAILED);
      }
      throw CRunAborted();
    }

    for (int k = 0; k < keys.count; ++k) ProcessKey(keys.records[k]);

    if (operations_.GetModuleCount() == 0) return 0;
    operations_.SortDistribution();
    operations_.WriteDistributionTable(tablePath);
    return 1;
  }

 private:
  const ProxyCredentials* Credentials() const {
    return static_cast<const ProxyCredentials*>(credentials_.Get());
  }

  void PrepareUpdatesFolder(const std::wstring& common) {
    updatesFolder_ = UpdatesFolderUnder(common);
    if (updatesFolder_.empty() || updatesFolder_.size() > kMaxPathChars ||
        !CreateTrustedClientFolder(updatesFolder_)) {
      ReportDownloadError(L"", DL_OK, IDS_UPDATES_FOLDER_FAILED);
      throw CRunAborted();
    }
  }

  void ProcessKey(const UpdateKeyInfo& key) {
    UpdateModuleList modules = {sizeof(UpdateModuleList), 0, nullptr};
    const DownloadStatus status = operations_.FetchUpdateModules(&key, &modules, Credentials());
    ScopedLocalMemory moduleBlock(modules.records);
    if (IsDownloadFailure(status)) {
      if (status == DL_NOT_TRUSTED) {
        frame_.ShowUpdateInfoNotTrusted();
      } else {
        ReportDownloadError(key.keyName, status, IDS_MODULE_LIST_FAILED);
      }
      return;
    }
    for (int m = 0; m < modules.count; ++m) ProcessModule(key, modules.records[m]);
  }

  void ProcessModule(const UpdateKeyInfo& key, const UpdateModuleInfo& module) {
    const std::wstring moduleFolder = updatesFolder_ + L"\\" + ModuleFolderName(module.id);
    const std::wstring setupProgram = moduleFolder + L"\\setup.exe";
    if (moduleFolder.size() > kMaxPathChars || setupProgram.size() > kMaxPathChars) {
      ReportDownloadError(module.name, DL_BAD_FOLDER_PATH, IDS_MODULE_DOWNLOAD_FAILED);
      throw CRunAborted();
    }
    if (IsModuleArriving(updatesFolder_, module.id)) {
      // A run that was killed while it brought the module left it half
      // unpacked, or before its start program said yes: it comes afresh.
      DeleteFolderTree(moduleFolder);
      UnmarkModuleArriving(updatesFolder_, module.id);
    } else if (FileExists(setupProgram)) {  // unpacked and accepted by an earlier run
      operations_.AddModule(&key, &module);
      return;
    }

    const std::wstring fileName = PackageFileName(module.url);
    const std::wstring package = updatesFolder_ + L"\\" + fileName;
    if (fileName.empty() || package.size() > kMaxPathChars) {
      ReportDownloadError(module.name, DL_BAD_FOLDER_PATH, IDS_MODULE_DOWNLOAD_FAILED);
      return;
    }

    std::unique_ptr<CHeldFile> heldPackage;
    const DownloadStatus status =
        operations_.DownloadModuleFile(Credentials(), &module, updatesFolder_.c_str(), heldPackage);
    if (IsDownloadFailure(status)) {
      if (status == DL_NOT_TRUSTED) {
        frame_.ShowModuleNotTrusted(module.name);
      } else {
        ReportDownloadError(module.name, status, IDS_MODULE_DOWNLOAD_FAILED);
      }
      return;
    }

    // Only the package that was checked, and is still held, is started.
    if (!heldPackage || !heldPackage->IsHeld() || !MarkModuleArriving(updatesFolder_, module.id) ||
        !CreateTrustedClientFolder(moduleFolder)) {
      heldPackage.reset();
      ::DeleteFileW(package.c_str());
      UnmarkModuleArriving(updatesFolder_, module.id);
      ReportDownloadError(module.name, DL_OK, IDS_MODULE_UNPACK_FAILED);
      return;
    }
    const DWORD unpacked = UnpackModulePackage(*heldPackage, moduleFolder, updatesFolder_);
    heldPackage.reset();
    ::DeleteFileW(package.c_str());
    if (unpacked != 0) {
      DeleteFolderTree(moduleFolder);
      UnmarkModuleArriving(updatesFolder_, module.id);
      ReportDownloadError(module.name, DL_OK, IDS_MODULE_UNPACK_FAILED);
      return;
    }
    const bool accepted = RunStartProgram(module.name, moduleFolder.c_str(), frame_) == 0;
    if (!accepted) DeleteFolderTree(moduleFolder);
    UnmarkModuleArriving(updatesFolder_, module.id);
    if (accepted) operations_.AddModule(&key, &module);
  }

  CDownloadOperations& operations_;
  CRunFrame& frame_;
  std::wstring updatesFolder_;
  ScopedLocalMemory credentials_;
  ScopedLocalMemory keyBlock_;
};

}  // namespace

int DownloadWorker(CDownloadOperations& operations, CRunFrame& frame,
                   const std::wstring& commonAppDataFolder) {
  _wsetlocale(LC_ALL, L"japanese");
  int exitCode = 0;
  try {
    CRun run(operations, frame);
    exitCode = run.Run(commonAppDataFolder);
  } catch (const CRunAborted&) {
  } catch (...) {
    LogCurrentException();
  }
  frame.Close();
  return exitCode;
}

}  // namespace downloader_web
