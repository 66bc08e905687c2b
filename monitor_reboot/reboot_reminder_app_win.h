#pragma once
// The reboot reminder as a program: a window that is never shown and, as
// long as it exists, an icon in the notification area that asks the user to
// restart the computer, and an hourly timer that shows the restart balloon
// again (VORNABalloon.exe /r) when balloons are enabled.

#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "core/base/win/hidden_window_win.h"
#include "core/base/win/icon_handle_win.h"
#include "core/base/win/tray_icon_win.h"

namespace monitor_reboot {

inline constexpr wchar_t kRebootReminderClassName[] =
    L"com.nortavi.paveonlineupdate.li.monitor.reboot.window.class";
// Without the "Global\" prefix the name lives in the logon session's
// namespace: one reminder per logon.
inline constexpr wchar_t kRebootReminderMutexName[] =
    L"com.nortavi.paveonlineupdate.li.monitor.reboot.window.mutex";

constexpr UINT_PTR kBalloonTimerId = 1;
constexpr UINT kBalloonPeriodMs = 60 * 60 * 1000;

constexpr UINT kRestartIconId = 0;
// The record's balloon time-out; the reminder never shows a balloon tip.
constexpr UINT kRestartIconTimeoutMs = 10000;

class CRebootReminderApp {
 public:
  // arguments: the command line after the program name (it may hold the
  // balloon setting). The program keeps the hour between two balloons and
  // the pause between two tries to add the icon; a test build passes
  // shorter ones.
  explicit CRebootReminderApp(std::vector<std::wstring> arguments,
                              UINT balloonPeriodMs = kBalloonPeriodMs,
                              core::TrayPause trayRetryPause = core::PauseBeforeTrayRetry);
  CRebootReminderApp(const CRebootReminderApp&) = delete;
  CRebootReminderApp& operator=(const CRebootReminderApp&) = delete;

  // The whole program; its exit code: -1 when the window cannot be created
  // (also when a reminder already runs in this logon), else the quit
  // message's parameter, 0 once a close message has destroyed the window.
  int Run();

 private:
  bool OnMessage(UINT message, WPARAM wParam, LRESULT& result);
  // Takes the reminder's mutex, adds the icon and starts the timer; false
  // when another reminder holds the mutex or it cannot be created.
  bool OnCreate();
  void OnBalloonTimer();
  void OnDestroy();
  void AddRestartIcon();

  const std::vector<std::wstring> arguments_;
  const UINT balloonPeriodMs_;
  const core::TrayPause trayRetryPause_;
  core::ScopedHandle instanceMutex_;
  core::ScopedIcon icon_;
  // Filled when the icon is added; its window stays null before that.
  NOTIFYICONDATAW iconRecord_ = {};
  // Destroyed first: its destruction still reaches the members above.
  core::CHiddenWindow window_;
};

}  // namespace monitor_reboot
