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

// The checked settings file's path when the readers may read it (also when
// it is missing); empty otherwise, after the error-log line of a refused
// file where the refusal is logged.
std::wstring ReadableSettingsPath(SettingsRefusal refusal) {
  const SettingsFileCheck file = CheckSettingsFile();
  if (file.path.empty()) return std::wstring();
  if (file.mayRead) return file.path;
  if (refusal == SettingsRefusal::kLogged) {
    ReportSettingsFileNotTrusted(file.refusedPlace, file.refusal);
  }
  return std::wstring();
}

// A number from the settings file, and whether the file gave it: a key with
// a text gives its number; a missing key or an empty text the default.
IntSetting FindSettingsInt(int defaultValue, const wchar_t* section, const wchar_t* key,
                           SettingsRefusal refusal) {
  const std::wstring path = ReadableSettingsPath(refusal);
  if (path.empty()) return {defaultValue, SettingSource::kDefault};
  wchar_t probe[2] = {};
  const bool given = ::GetPrivateProfileStringW(section, key, L"", probe, 2, path.c_str()) > 0;
  return {static_cast<int>(::GetPrivateProfileIntW(section, key, defaultValue, path.c_str())),
          given ? SettingSource::kFile : SettingSource::kDefault};
}

// A REG_DWORD policy value when there is one, else the settings file, else
// the default.
IntSetting FindPolicyOrSettingsInt(const wchar_t* policyKey, const wchar_t* policyValue,
                                   const wchar_t* section, const wchar_t* settingsKey,
                                   int defaultValue, SettingsRefusal refusal) {
  int value = 0;
  if (ReadPolicyDword(policyKey, HKEY_CURRENT_USER, policyValue, value) == ERROR_SUCCESS) {
    return {value, SettingSource::kPolicy};
  }
  return FindSettingsInt(defaultValue, section, settingsKey, refusal);
}

// The monitor's step-1 line of a setting it reads: the policy's form, or the
// file's (also for a default); the value is the setting's.
int LogMonitorSetting(const IntSetting& setting, const wchar_t* policyFormat,
                      const wchar_t* fileFormat) {
  WriteStepLogFormat(kMonitorSettingsStep,
                     setting.source == SettingSource::kPolicy ? policyFormat : fileFormat,
                     setting.value);
  return setting.value;
}

}  // namespace

SettingsFileCheck CheckSettingsFile() {
  SettingsFileCheck check;
  check.path = GetClientSettingsPath();
  if (check.path.empty()) return check;
  const ObjectTrust file = CheckObjectTrust(check.path, ObjectType::kFile);
  check.present = file.problem != TrustProblem::kMissing;
  // No file: the readers give their defaults.
  if (!check.present) {
    check.mayRead = true;
    return check;
  }
  const std::wstring folder = FolderOfPath(check.path);
  const ObjectTrust folderTrust = CheckObjectTrust(folder, ObjectType::kFolder);
  if (folderTrust.IsTrusted() && file.IsTrusted()) {
    check.mayRead = true;
    return check;
  }
  check.refusedPlace = folderTrust.IsTrusted() ? check.path : folder;
  check.refusal = folderTrust.IsTrusted() ? file : folderTrust;
  return check;
}

int ReadSettingsInt(int defaultValue, const wchar_t* section, const wchar_t* key,
                    SettingsRefusal refusal) {
  const std::wstring path = ReadableSettingsPath(refusal);
  if (path.empty()) return defaultValue;
  return static_cast<int>(::GetPrivateProfileIntW(section, key, defaultValue, path.c_str()));
}

DWORD ReadSettingsString(const wchar_t* section, const wchar_t* key, std::wstring& text,
                         SettingsRefusal refusal) {
  text.clear();
  const std::wstring path = ReadableSettingsPath(refusal);
  if (path.empty()) return 0;
  wchar_t buffer[kSettingsStringChars] = {};
  const DWORD length =
      ::GetPrivateProfileStringW(section, key, L"", buffer, kSettingsStringChars, path.c_str());
  text.assign(buffer, length);
  return length;
}

TextSetting FindBaseFolderSetting(const std::vector<std::wstring>& arguments,
                                  SettingsRefusal refusal) {
  TextSetting folder;
  if (FindBaseFolderArgument(arguments, folder.value)) {
    folder.source = SettingSource::kArgument;
  } else if (QueryRegString(kDownloadPolicyKey, kBaseFolderPolicyValue, HKEY_CURRENT_USER,
                            folder.value) == ERROR_SUCCESS &&
             !folder.value.empty()) {
    folder.source = SettingSource::kPolicy;
  } else if (ReadSettingsString(kDownloadSection, kBaseFolderSettingsKey, folder.value, refusal) >
             0) {
    folder.source = SettingSource::kFile;
  } else {
    folder.value.clear();
    folder.source = SettingSource::kDefault;
  }
  return folder;
}

IntSetting FindActionSetting(SettingsRefusal refusal) {
  return FindPolicyOrSettingsInt(kDownloadPolicyKey, kActionPolicyValue, kDownloadSection,
                                 kActionSettingsKey, kDefaultAction, refusal);
}

IntSetting FindBalloonSetting(SettingsRefusal refusal) {
  return FindPolicyOrSettingsInt(kUpdatePolicyKey, kBalloonPolicyValue, kUpdateSection,
                                 kBalloonSettingsKey, kDefaultBalloon, refusal);
}

bool ReadBaseFolderSetting(const std::vector<std::wstring>& arguments, std::wstring& folder) {
  const TextSetting setting = FindBaseFolderSetting(arguments, SettingsRefusal::kLogged);
  const wchar_t* stepFormat = nullptr;
  switch (setting.source) {
    case SettingSource::kArgument:
      stepFormat = L"BASEFOLDER(ARG) = %s";
      break;
    case SettingSource::kPolicy:
      if (setting.value.size() > kMaxBaseFolderChars) {
        WriteErrorLog(L"フォルダ名が長すぎます。%s", setting.value.c_str());
        return false;
      }
      stepFormat = L"BASEFOLDER(REG) = %s";
      break;
    case SettingSource::kFile:
      stepFormat = L"BASEFOLDER(INI) = %s";
      break;
    case SettingSource::kDefault:
      WriteErrorLog(L"アップデートモジュールの取得先フォルダを指定してください。");
      return false;
  }
  WriteStepLogFormat(kBaseFolderStep, stepFormat, setting.value.c_str());
  folder = setting.value;
  return true;
}

int ReadActionSetting() {
  return LogMonitorSetting(FindActionSetting(SettingsRefusal::kLogged), L"ACTION(REG) = %d",
                           L"ACTION(INI) = %d");
}

int ReadBalloonSetting() {
  return LogMonitorSetting(FindBalloonSetting(SettingsRefusal::kLogged), L"BALLOON(REG) = %d",
                           L"BALLOON(INI) = %d");
}

int ReadRebootBalloonSetting(const std::vector<std::wstring>& arguments) {
  int balloon = 0;
  if (FindBalloonArgument(arguments, balloon)) return balloon;
  return FindBalloonSetting(SettingsRefusal::kSilent).value;
}

}  // namespace core
