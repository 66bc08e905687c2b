#include "monitor/report_reactions.h"

#include "core/base/strings/command_line_text.h"
#include "monitor/monitor_ids.h"

namespace monitor {

using namespace core;

namespace {

std::wstring OptionWithName(const wchar_t* option, const std::wstring& name) {
  return std::wstring(option) + L" " + QuoteCommandLineArgument(name);
}

}  // namespace

std::wstring CannotRunBalloonArguments(const std::wstring& name) {
  return OptionWithName(kCannotRunBalloonOption, name);
}

std::wstring StartedBalloonArguments(const std::wstring& name) {
  return OptionWithName(kStartedBalloonOption, name);
}

std::wstring NotTrustedNoticeArguments(const std::wstring& name) {
  return OptionWithName(kNotTrustedNoticeOption, name);
}

void ReactToReport(const UpdaterReport& report, const std::wstring& name, bool balloonWindows,
                   CNotifier& notifier) {
  switch (report.status) {
    case STATUS_WAITING:
      notifier.SetTrayTip(IDS_WAITING_TIP, name);
      if (balloonWindows) {
        notifier.StartBalloon(CannotRunBalloonArguments(name));
      } else {
        notifier.ShowTrayBalloon(kWarningBalloonIcon, IDS_WAITING_BALLOON, name);
      }
      break;
    case STATUS_SETUP_RUNNING:
      notifier.SetTrayTip(IDS_RUNNING_TIP, name);
      if (balloonWindows) {
        notifier.StartBalloon(StartedBalloonArguments(name));
      } else {
        notifier.ClearTrayBalloon();
      }
      break;
    case STATUS_APPLIED:
      if (balloonWindows) {
        notifier.StartBalloon(kCompletedBalloonArguments);
      } else {
        notifier.ClearTrayBalloon();
      }
      break;
    case STATUS_RESTART_REQUIRED:
      notifier.SetTrayTip(IDS_RESTART_TIP, std::wstring());
      if (balloonWindows) {
        notifier.StartBalloon(kRestartBalloonArguments);
      } else {
        notifier.ClearTrayBalloon();
      }
      // The reminder takes over the request to restart.
      notifier.RemoveTrayIconAfterPause();
      notifier.StartRebootReminder();
      break;
    case STATUS_NOT_TRUSTED:
      // The notice is the balloon program's, whatever the setting says.
      if (!balloonWindows) notifier.ClearTrayBalloon();
      notifier.StartBalloon(NotTrustedNoticeArguments(name));
      break;
    default:
      break;
  }
}

}  // namespace monitor
