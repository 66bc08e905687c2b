#pragma once
// What the installer makes of the client's data folder.

#include <windows.h>

#include <functional>
#include <string>

namespace installer {

using InstallerLog = std::function<void(const std::wstring& line)>;

// Creates the data folder with its protected list, or takes it over from an
// older installation (core/client/security/client_folders_win.h), makes the
// three logs users write, and installs the settings sample (a resource of
// the library resources) when the machine has no settings file. Each step is
// a line of log. False when the data folder could not be made safe.
bool PrepareClientData(HMODULE resources, const InstallerLog& log);

}  // namespace installer
