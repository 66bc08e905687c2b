#pragma once
// One call of a custom action by Windows Installer: its data and its log.

#include <windows.h>
#include <msiquery.h>

#include <string>

namespace installer {

class CInstallerSession {
 public:
  explicit CInstallerSession(MSIHANDLE install) : install_(install) {}

  // The deferred action's data (the property "CustomActionData").
  std::wstring ActionData() const;

  // One line in the installer's log (msiexec /l*v), for the administrator.
  void Log(const std::wstring& line) const;

 private:
  MSIHANDLE install_;
};

}  // namespace installer
