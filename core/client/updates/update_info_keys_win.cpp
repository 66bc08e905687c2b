#include "core/client/updates/update_info_keys_win.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>

#include "core/base/win/registry_win.h"
#include "core/base/win/scoped_handle_win.h"
#include "core/client/logs/folder_download_steps.h"
#include "core/client/logs/output_log_win.h"
#include "core/client/updates/update_id_text.h"

namespace core {

namespace {

// Room of the path and ID texts of the registry-direct check.
constexpr std::size_t kPathChars = 260;
constexpr std::size_t kIdTextChars = 256;
constexpr DWORD kSubkeyNameChars = 1024;

bool EqualsIgnoringCase(const std::wstring& left, const wchar_t* right) {
  return ::CompareStringOrdinal(left.c_str(), static_cast<int>(left.size()), right, -1, TRUE) ==
         CSTR_EQUAL;
}

// The whole name must be hexadecimal digits.
bool ParseUpdateId(const std::wstring& name, std::uint64_t& id) {
  std::uint64_t value = 0;
  if (name.empty() || ReadHexUpdateId(name, value) != name.size()) return false;
  id = value;
  return true;
}

// Appends the names that are update IDs.
void AppendUpdateIds(const std::vector<std::wstring>& names, CUpdateIDArray& ids) {
  for (const std::wstring& name : names) {
    std::uint64_t id = 0;
    if (ParseUpdateId(name, id)) ids.push_back(id);
  }
}

std::wstring KeyPath(const std::wstring& keyName) {
  return std::wstring(kUpdateInfoKeyRoot) + L'\\' + keyName;
}

std::wstring IdContainerPath(const std::wstring& keyName) {
  return KeyPath(keyName) + L'\\' + kUpdateIdSubkey;
}

// The first key of that name, ignoring case; null when there is none.
const CUpdateInfoKey* FindKey(const CUpdateInfoKeyArray& keys, const wchar_t* keyName) {
  for (const CUpdateInfoKey& key : keys) {
    if (EqualsIgnoringCase(key.keyName, keyName)) return &key;
  }
  return nullptr;
}

bool Contains(const CUpdateIDArray& ids, std::uint64_t id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// True for the default key "nvou01" in any letter case.
bool IsDefaultKeyName(const std::wstring& keyName) {
  return EqualsIgnoringCase(keyName, kDefaultUpdateInfoKeyName);
}

// Reads the key of that name (a non-empty subkey name) into key: its name,
// caption and IDs (skipped as ReadUpdateIds skips them). With kRequired,
// false and key untouched when the key has no "ID" subkey that can be
// enumerated.
bool ReadInstalledUpdateInfoKey(const std::wstring& keyName, IdSubkey idSubkey,
                                CUpdateInfoKey& key) {
  std::vector<std::wstring> idNames;
  const bool haveIds = EnumSubkeyNames(HKEY_LOCAL_MACHINE, IdContainerPath(keyName).c_str(),
                                       idNames) == ERROR_SUCCESS;
  if (!haveIds && idSubkey == IdSubkey::kRequired) return false;
  key.keyName = keyName;
  if (QueryRegString(KeyPath(keyName).c_str(), kCaptionNameValue, HKEY_LOCAL_MACHINE,
                     key.captionName) != ERROR_SUCCESS) {
    key.captionName.clear();
  }
  if (haveIds) AppendUpdateIds(idNames, key.ids);
  return true;
}

}  // namespace

bool IsClientKeyName(const std::wstring& keyName) {
  return EqualsIgnoringCase(keyName, kClientUpdateInfoKeyName);
}

void ReadUpdateInfoKeys(CUpdateInfoKeyArray& keys) {
  ReadInstalledUpdateInfoKeys(IdSubkey::kOptional, [](const std::wstring&) { return true; }, keys);
}

void ReadInstalledUpdateInfoKeys(IdSubkey idSubkey,
                                 const std::function<bool(const std::wstring&)>& wanted,
                                 CUpdateInfoKeyArray& keys) {
  std::vector<std::wstring> names;
  if (EnumSubkeyNames(HKEY_LOCAL_MACHINE, kUpdateInfoKeyRoot, names) != ERROR_SUCCESS) return;
  for (const std::wstring& name : names) {
    if (IsDefaultKeyName(name) || !wanted(name)) continue;
    CUpdateInfoKey key;
    if (ReadInstalledUpdateInfoKey(name, idSubkey, key)) keys.push_back(std::move(key));
  }
}

CUpdateInfoKey ReadUpdateInfoKey(const wchar_t* keyName) {
  CUpdateInfoKey key;
  if (!keyName || !*keyName) return key;
  ReadInstalledUpdateInfoKey(keyName, IdSubkey::kOptional, key);
  return key;
}

void ReadUpdateIds(const wchar_t* keyName, CUpdateIDArray& ids) {
  if (!keyName || !*keyName) return;
  std::vector<std::wstring> names;
  if (EnumSubkeyNames(HKEY_LOCAL_MACHINE, IdContainerPath(keyName).c_str(), names) !=
      ERROR_SUCCESS) {
    return;
  }
  AppendUpdateIds(names, ids);
}

bool HasUpdateInfoKeys() {
  CUpdateInfoKeyArray keys;
  ReadUpdateInfoKeys(keys);
  return !keys.empty();
}

UpdateIdState FindUpdateId(const wchar_t* keyName, std::uint64_t id) {
  if (!keyName) return UpdateIdState::kNoProductKey;
  CUpdateInfoKeyArray keys;
  ReadUpdateInfoKeys(keys);
  const CUpdateInfoKey* key = FindKey(keys, keyName);
  if (!key) return UpdateIdState::kNoProductKey;
  return Contains(key->ids, id) ? UpdateIdState::kRecorded : UpdateIdState::kNotRecorded;
}

bool IsUpdatePending(const wchar_t* keyName, std::uint64_t id) {
  return FindUpdateId(keyName, id) == UpdateIdState::kNotRecorded;
}

bool IsUpdateApplied(const wchar_t* keyName, std::uint64_t id) {
  return FindUpdateId(keyName, id) == UpdateIdState::kRecorded;
}

UpdateIdState FindUpdateIdInRegistry(const wchar_t* keyName, std::uint64_t id) {
  if (!keyName || !*keyName || IsDefaultKeyName(keyName)) return UpdateIdState::kNoProductKey;

  wchar_t idText[kIdTextChars];
  if (_snwprintf_s(idText, kIdTextChars, _TRUNCATE, L"%016I64x", id) < 0) {
    return UpdateIdState::kNoProductKey;
  }
  const std::wstring path = IdContainerPath(keyName);
  if (path.size() >= kPathChars) return UpdateIdState::kNoProductKey;

  ScopedRegKey key;
  if (OpenRegKey(HKEY_LOCAL_MACHINE, path.c_str(), KEY_ENUMERATE_SUB_KEYS, key) != ERROR_SUCCESS) {
    return UpdateIdState::kNoProductKey;
  }

  std::wstring name(kSubkeyNameChars, L'\0');
  LONG result = ERROR_SUCCESS;
  for (DWORD index = 0;; ++index) {
    DWORD length = kSubkeyNameChars;
    result = ::RegEnumKeyExW(key.Get(), index, &name[0], &length, nullptr, nullptr, nullptr, nullptr);
    if (result != ERROR_SUCCESS) break;
    const std::wstring found(name.data(), length);
    WriteStepLogFormat(kModulesStep, L"%s", found.c_str());
    if (EqualsIgnoringCase(found, idText)) return UpdateIdState::kRecorded;
  }
  if (result != ERROR_NO_MORE_ITEMS) WriteStepLogFormat(kModulesStep, L"Error Result = %d", result);
  return UpdateIdState::kNotRecorded;
}

bool IsUpdatePendingInRegistry(const wchar_t* keyName, std::uint64_t id) {
  return FindUpdateIdInRegistry(keyName, id) == UpdateIdState::kNotRecorded;
}

}  // namespace core
