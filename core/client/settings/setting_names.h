#pragma once
// Where the administrator's settings live: the policy values under
// HKEY_CURRENT_USER, the settings file's sections and keys, and the
// defaults. Portable, so that the group-policy templates can be checked
// against these names natively; client_settings_win.h reads them.

#include <cstddef>

namespace core {

inline constexpr wchar_t kDownloadPolicyKey[] =
    L"Software\\Policies\\Nortavi\\PaveOnlineUpdateLI\\Client\\Download";
inline constexpr wchar_t kUpdatePolicyKey[] =
    L"Software\\Policies\\Nortavi\\PaveOnlineUpdateLI\\Client\\Update";
// "BaseFolder" is text (REG_SZ or REG_EXPAND_SZ, taken as stored); "Action"
// and "Balloon" are 4-byte REG_DWORD numbers.
inline constexpr wchar_t kBaseFolderPolicyValue[] = L"BaseFolder";
inline constexpr wchar_t kActionPolicyValue[] = L"Action";
inline constexpr wchar_t kBalloonPolicyValue[] = L"Balloon";

inline constexpr wchar_t kClientSettingsFileName[] = L"VORNAClientSettings.ini";
inline constexpr wchar_t kDownloadSection[] = L"DOWNLOAD";
inline constexpr wchar_t kUpdateSection[] = L"UPDATE";
inline constexpr wchar_t kBaseFolderSettingsKey[] = L"BASEFOLDER";
inline constexpr wchar_t kActionSettingsKey[] = L"ACTION";
inline constexpr wchar_t kBalloonSettingsKey[] = L"BALLOON";

constexpr int kDefaultAction = 1;
constexpr int kDefaultBalloon = 0;
// The actions that let the monitor have the updates applied; any other
// value tells the updater not to apply.
constexpr int kApplyAction = 1;
constexpr int kAlsoApplyAction = 2;

// Whether the monitor has the updates applied with this action.
constexpr bool AllowsApplying(int action) {
  return action == kApplyAction || action == kAlsoApplyAction;
}

// The longest base folder (in characters) that is accepted.
constexpr std::size_t kMaxBaseFolderChars = 100;

}  // namespace core
