#pragma once
// The monitor's one run, five minutes after its start: it reads the
// administrator's Action setting and tells the updater whether to apply the
// pending updates now; when it may, it holds the administrators' lock,
// turns the updater's reports into notifications until the updater is done,
// and at the end starts the resident downloader when it lies next to it.

#include <windows.h>

#include "core/base/win/tray_icon_win.h"
#include "core/client/pipes/updater_pipes_win.h"
#include "monitor/tray_notifier_win.h"

namespace monitor {

// The monitor's waits. The program keeps these values; tests shorten them.
struct MonitorTimings {
  UINT startDelayMs = 5 * 60 * 1000;  // from the start to the run
  DWORD iconPauseMs = 10000;          // before the icon is removed
  core::CommandDeadlines commandDeadlines;  // for the updater to take a command
  core::TrayPause trayRetryPause = core::PauseBeforeTrayRetry;
  // For the command's write and each report's read, once a client connected.
  DWORD pipeTransferLimitMs = core::kPipeTransferLimitMs;
};

// The start timer of the monitor's main window.
inline constexpr UINT_PTR kStartTimerId = 1000;

inline constexpr wchar_t kResidentDownloaderFileName[] = L"VORNADownloaderTSR.exe";

// The notification phase: serves the updater's reports until it is done,
// each turned into notifications (ReactToReport), then, when the icon was
// shown, removes it after a pause, and with balloon windows tells a
// balloon still on the screen to close. A client that writes no report
// within transferLimitMs is let go.
void RunReportServer(bool balloonWindows, CTrayNotifier& notifier, DWORD transferLimitMs);

// The run; stops the start timer of mainWindow first, so that it runs once.
void RunMonitorCycle(HWND mainWindow, CTrayNotifier& notifier, const MonitorTimings& timings);

}  // namespace monitor
