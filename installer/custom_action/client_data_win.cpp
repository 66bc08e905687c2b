#include "installer/custom_action/client_data_win.h"

#include <string_view>

#include "core/base/files/file_replace_win.h"
#include "core/base/files/folders_win.h"
#include "core/base/files/path_text.h"
#include "core/base/win/object_trust_win.h"
#include "core/client/paths/client_paths.h"
#include "core/client/security/client_folders_win.h"
#include "core/client/settings/setting_names.h"
#include "installer/custom_action/custom_actions_ids.h"

namespace installer {

using namespace core;

namespace {

// The bytes of an RCDATA resource of the library; empty when it has none.
std::string_view ResourceBytes(HMODULE module, int id) {
  const HRSRC found = ::FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(10));
  if (!found) return std::string_view();
  const HGLOBAL loaded = ::LoadResource(module, found);
  const void* bytes = loaded ? ::LockResource(loaded) : nullptr;
  if (!bytes) return std::string_view();
  return std::string_view(static_cast<const char*>(bytes), ::SizeofResource(module, found));
}

}  // namespace

bool PrepareClientData(HMODULE resources, const InstallerLog& log) {
  const std::wstring common = GetCommonAppDataFolder();
  const std::wstring dataFolder = ClientDataFolderUnder(common);
  if (dataFolder.empty()) {
    log(L"The common application data folder is not known.");
    return false;
  }
  const ObjectTrust before = CheckObjectTrust(dataFolder, ObjectType::kFolder);
  if (!TakeOverClientDataTree(common)) {
    log(L"The data folder could not be made safe: " + dataFolder +
        L" (the client's error log says why).");
    return false;
  }
  if (before.problem == TrustProblem::kMissing) {
    log(L"Data folder created: " + dataFolder);
  } else if (!before.IsTrusted()) {
    log(L"Data folder of an older installation taken over: " + dataFolder + L" (" +
        DescribeTrustProblem(before) + L"); its updates folder emptied.");
  } else {
    log(L"Data folder kept: " + dataFolder);
  }
  log(L"Logs ready: " + CombinePath(dataFolder, kErrorLogFileName) + L", " + kStepLogFileName +
      L", " + kUpdateLogFileName);

  // A settings file of the administrator's is never replaced.
  const std::wstring settings = CombinePath(dataFolder, kClientSettingsFileName);
  const std::string_view sample = ResourceBytes(resources, IDR_SETTINGS_SAMPLE);
  const DWORD written = WriteBytesThenMove(settings, sample, ExistingTarget::kKeep);
  if (written == ERROR_SUCCESS) {
    log(L"Settings sample installed: " + settings);
  } else if (written == ERROR_FILE_EXISTS) {
    log(L"Settings file kept: " + settings);
  } else {
    log(L"Settings sample not installed: " + settings + L" (" + std::to_wstring(written) + L")");
  }
  return true;
}

}  // namespace installer
