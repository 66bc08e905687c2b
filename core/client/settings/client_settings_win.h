#pragma once
// The administrator's settings: base folder, action and balloon. Each comes
// from the command line (where a program has one), else from a policy value
// under HKEY_CURRENT_USER, else from the settings file
// "VORNAClientSettings.ini" in the client data folder, else the default.
// A policy value of another type, or one that cannot be read, counts as
// absent. Nothing is cached: every call reads its sources again.

#include <windows.h>

#include <string>
#include <vector>

#include "core/client/settings/setting_names.h"
#include "core/client/settings/setting_sources.h"

namespace core {

// The buffer of a settings-file text: at most one character less is read.
constexpr DWORD kSettingsStringChars = 100;

// A REG_DWORD policy value of 4 bytes. 87 for a null path; the code of
// opening the key or of reading the value (234 for a longer value); 13 for
// another type. The number is set only on success.
LONG ReadPolicyDword(const wchar_t* path, HKEY hive, const wchar_t* valueName, int& value);

// Whether a settings-file refusal gets an error-log line (the reboot
// reminder writes no log).
enum class SettingsRefusal { kLogged, kSilent };

// The settings file, and whether another account than SYSTEM, the
// administrators and the running account owns or may change it or its
// folder (or a link stands in their place): then no reader reads it, and a
// program running as SYSTEM cannot take its base folder from a user.
SettingsFileCheck CheckSettingsFile();

// A number from the settings file: defaultValue when the file or key is
// missing, the path is unusable or the file may not be read, 0 when the text
// does not start with a decimal number.
int ReadSettingsInt(int defaultValue, const wchar_t* section, const wchar_t* key,
                    SettingsRefusal refusal = SettingsRefusal::kLogged);

// A text from the settings file, cut to 99 characters; empty when missing or
// when the file may not be read. Returns the number of characters read.
DWORD ReadSettingsString(const wchar_t* section, const wchar_t* key, std::wstring& text,
                         SettingsRefusal refusal = SettingsRefusal::kLogged);

// The settings in force as the programs below read them, and where each
// comes from, without their step-log lines. A base folder of the policy may
// be longer than kMaxBaseFolderChars (the folder downloader refuses it);
// none anywhere is an empty text from kDefault.
TextSetting FindBaseFolderSetting(const std::vector<std::wstring>& arguments,
                                  SettingsRefusal refusal);
IntSetting FindActionSetting(SettingsRefusal refusal);
IntSetting FindBalloonSetting(SettingsRefusal refusal);

// The folder downloader's base folder (arguments after the program name),
// with its step-3 log line "BASEFOLDER(ARG|REG|INI) = <folder>". False when
// the program must end: a policy folder longer than 100 characters, or no
// folder anywhere; the matching error-log line has been written then.
bool ReadBaseFolderSetting(const std::vector<std::wstring>& arguments, std::wstring& folder);

// The monitor's action (1 and 2 allow applying updates), with its step-1 log
// line "ACTION(REG|INI) = <value>".
int ReadActionSetting();

// The monitor's balloon setting, with its step-1 log line
// "BALLOON(REG|INI) = <value>".
int ReadBalloonSetting();

// The reboot reminder's balloon setting (arguments after the program name):
// argument, policy, file; no log line.
int ReadRebootBalloonSetting(const std::vector<std::wstring>& arguments);

}  // namespace core
