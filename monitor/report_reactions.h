#pragma once
// What the monitor does for each report of the updater during its
// notification phase: the tooltip of its notification icon, a balloon tip
// on the icon or a balloon window of the balloon program, the untrusted-file
// notice, and the reboot reminder. Pure decisions; CNotifier carries them
// out (monitor/tray_notifier_win.h in the program, a recorder in tests).

#include <cstdint>
#include <string>

#include "core/client/pipes/pipe_messages.h"
#include "core/client/program/balloon_program.h"

namespace monitor {

// The balloon tip's icon for an update that cannot run yet: a warning.
inline constexpr std::uint32_t kWarningBalloonIcon = 2;

class CNotifier {
 public:
  virtual ~CNotifier() = default;
  // The icon's tooltip: the string with the text in its "%s"; the icon is
  // added with the first tooltip.
  virtual void SetTrayTip(unsigned int stringId, const std::wstring& text) = 0;
  // A balloon tip on the icon (only when there is one).
  virtual void ShowTrayBalloon(std::uint32_t infoFlags, unsigned int stringId,
                               const std::wstring& text) = 0;
  // Removes a balloon tip that may still be shown.
  virtual void ClearTrayBalloon() = 0;
  // Starts the balloon program with the arguments.
  virtual void StartBalloon(const std::wstring& arguments) = 0;
  virtual void StartRebootReminder() = 0;
  // When the icon was ever added: a pause, then the icon is removed.
  virtual void RemoveTrayIconAfterPause() = 0;
};

// The balloon program's arguments. A name goes in quotation marks, written
// so that the balloon program gets it exactly, marks and backslashes too.
std::wstring CannotRunBalloonArguments(const std::wstring& name);  // /a "<name>"
std::wstring StartedBalloonArguments(const std::wstring& name);    // /l "<name>"
std::wstring NotTrustedNoticeArguments(const std::wstring& name);  // /fnt "<name>"

// The reaction to one status report of the update with that display name;
// balloonWindows: the balloon setting is on (windows of the balloon program
// instead of balloon tips). Statuses other than 100 to 500 do nothing.
void ReactToReport(const core::UpdaterReport& report, const std::wstring& displayName,
                   bool balloonWindows, CNotifier& notifier);

}  // namespace monitor
