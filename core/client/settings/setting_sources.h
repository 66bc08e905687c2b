#pragma once
// Where a setting in force comes from, and whether the settings file may be
// read: what the readers of client_settings_win.h tell besides the values.
// Portable, so that reports of the settings are built and tested natively.

#include <string>

#include "core/base/win/object_trust.h"

namespace core {

enum class SettingSource {
  kArgument,  // the program's command line
  kPolicy,    // a policy value under HKEY_CURRENT_USER
  kFile,      // the settings file
  kDefault,   // none of them: the default (for the base folder: no folder)
};

struct IntSetting {
  int value = 0;
  SettingSource source = SettingSource::kDefault;
};

struct TextSetting {
  std::wstring value;
  SettingSource source = SettingSource::kDefault;
};

// The settings file and whether the programs read it.
struct SettingsFileCheck {
  // Empty when the common application data folder is unknown or the path
  // would be 260 characters or longer: then nothing is read.
  std::wstring path;
  bool present = false;
  // The readers read the file (a missing one: they give their defaults).
  bool mayRead = false;
  // When the file is refused: the file or its folder, whichever another
  // account owns or may change, and why.
  std::wstring refusedPlace;
  ObjectTrust refusal;
};

}  // namespace core
