#include "core/client/settings/client_settings_win.h"

#include "core/base/files/folders_win.h"
#include "core/base/files/path_text.h"
#include "core/base/win/object_trust_win.h"
#include "core/base/win/registry_win.h"
#include "core/client/logs/folder_download_steps.h"
#include "core/client/logs/output_log_win.h"
#include "core/client/paths/client_paths.h"
#include "core/client/security/security_messages_win.h"
#include "core/client/settings/setting_argument.h"

namespace core {

namespace {

constexpr std::size_t kPathChars = 260;
constexpr int kMonitorSettingsStep = 1;

// A REG_DWORD policy value when there is one, else the settings file.
// Tells which of the two gave the number.
int ReadPolicyOrSettingsInt(const wchar_t* policyKey, const wchar_t* policyValue,
                            const wchar_t* section, const wchar_t* settingsKey, int defaultValue,
                            bool& fromPolicy,
                            SettingsRefusal refusal = SettingsRefusal::kLogged) {
  int value = 0;
  fromPolicy = ReadPolicyDword(policyKey, HKEY_CURRENT_USER, policyValue, value) == ERROR_SUCCESS;
  return fromPolicy ? value : ReadSettingsInt(defaultValue, section, settingsKey, refusal);
}

}  // namespace

LONG ReadPolicyDword(const wchar_t* path, HKEY hive, const wchar_t* valueName, int& value) {
  if (!path) return ERROR_INVALID_PARAMETER;
  ScopedRegKey key;
  LONG result = OpenRegKey(hive, path, KEY_QUERY_VALUE, key);
  if (result != ERROR_SUCCESS) return result;

  DWORD type = REG_NONE;
  DWORD data = 0;
  DWORD size = sizeof data;
  result = ::RegQueryValueExW(key.Get(), valueName, nullptr, &type, reinterpret_cast<BYTE*>(&data),
                              &size);
  if (result != ERROR_SUCCESS) return result;
  if (type != REG_DWORD || size != sizeof data) return ERROR_INVALID_DATA;
  value = static_cast<int>(data);
  return ERROR_SUCCESS;
}

namespace {

// The settings file's path; empty when the common application data folder is
// unknown or the path would be 260 characters or longer.
std::wstring GetClientSettingsPath() {
  const std::wstring folder = GetClientDataFolder();
  if (folder.empty()) return std::wstring();
  const std::wstring path = CombinePath(folder, kClientSettingsFileName);
  return path.size() < kPathChars ? path : std::wstring();
}

// A settings file, or its folder, that another account than SYSTEM, the
// administrators and the reading program's own account owns or may change
// (or a link in its place) is not read: a program running as SYSTEM would
// otherwise take its base folder from a user. The readers below then behave
// as without a file, after an error-log line naming it.
bool MayReadSettingsFile(const std::wstring& path, SettingsRefusal refusal) {
  const ObjectTrust file = CheckObjectTrust(path, ObjectType::kFile);
  // No file: the readers give their defaults.
  if (file.problem == TrustProblem::kMissing) return true;
  const std::wstring folder = FolderOfPath(path);
  const ObjectTrust folderTrust = CheckObjectTrust(folder, ObjectType::kFolder);
  const bool folderTrusted = folderTrust.IsTrusted();
  if (folderTrusted && file.IsTrusted()) return true;
  if (refusal == SettingsRefusal::kLogged) {
    ReportSettingsFileNotTrusted(folderTrusted ? path : folder, folderTrusted ? file : folderTrust);
  }
  return false;
}

}  // namespace

int ReadSettingsInt(int defaultValue, const wchar_t* section, const wchar_t* key,
                    SettingsRefusal refusal) {
  const std::wstring path = GetClientSettingsPath();
  if (path.empty() || !MayReadSettingsFile(path, refusal)) return defaultValue;
  return static_cast<int>(::GetPrivateProfileIntW(section, key, defaultValue, path.c_str()));
}

DWORD ReadSettingsString(const wchar_t* section, const wchar_t* key, std::wstring& text) {
  text.clear();
  const std::wstring path = GetClientSettingsPath();
  if (path.empty() || !MayReadSettingsFile(path, SettingsRefusal::kLogged)) return 0;
  wchar_t buffer[kSettingsStringChars] = {};
  const DWORD length =
      ::GetPrivateProfileStringW(section, key, L"", buffer, kSettingsStringChars, path.c_str());
  text.assign(buffer, length);
  return length;
}

bool ReadBaseFolderSetting(const std::vector<std::wstring>& arguments, std::wstring& folder) {
  std::wstring value;
  const wchar_t* stepFormat = nullptr;
  if (FindBaseFolderArgument(arguments, value)) {
    stepFormat = L"BASEFOLDER(ARG) = %s";
  } else if (QueryRegString(kDownloadPolicyKey, kBaseFolderPolicyValue, HKEY_CURRENT_USER, value) ==
                 ERROR_SUCCESS &&
             !value.empty()) {
    if (value.size() > kMaxBaseFolderChars) {
      WriteErrorLog(L"フォルダ名が長すぎます。%s", value.c_str());
      return false;
    }
    stepFormat = L"BASEFOLDER(REG) = %s";
  } else if (ReadSettingsString(kDownloadSection, kBaseFolderSettingsKey, value) > 0) {
    stepFormat = L"BASEFOLDER(INI) = %s";
  } else {
    WriteErrorLog(L"アップデートモジュールの取得先フォルダを指定してください。");
    return false;
  }
  WriteStepLogFormat(kBaseFolderStep, stepFormat, value.c_str());
  folder = value;
  return true;
}

int ReadActionSetting() {
  bool fromPolicy = false;
  const int action = ReadPolicyOrSettingsInt(kDownloadPolicyKey, kActionPolicyValue,
                                             kDownloadSection, kActionSettingsKey, kDefaultAction,
                                             fromPolicy);
  WriteStepLogFormat(kMonitorSettingsStep, fromPolicy ? L"ACTION(REG) = %d" : L"ACTION(INI) = %d",
                     action);
  return action;
}

int ReadBalloonSetting() {
  bool fromPolicy = false;
  const int balloon = ReadPolicyOrSettingsInt(kUpdatePolicyKey, kBalloonPolicyValue,
                                              kUpdateSection, kBalloonSettingsKey, kDefaultBalloon,
                                              fromPolicy);
  WriteStepLogFormat(kMonitorSettingsStep,
                     fromPolicy ? L"BALLOON(REG) = %d" : L"BALLOON(INI) = %d", balloon);
  return balloon;
}

int ReadRebootBalloonSetting(const std::vector<std::wstring>& arguments) {
  int balloon = 0;
  if (FindBalloonArgument(arguments, balloon)) return balloon;
  bool fromPolicy = false;
  return ReadPolicyOrSettingsInt(kUpdatePolicyKey, kBalloonPolicyValue, kUpdateSection,
                                 kBalloonSettingsKey, kDefaultBalloon, fromPolicy,
                                 SettingsRefusal::kSilent);
}

}  // namespace core
