#include "monitor_reboot/reboot_reminder_app_win.h"

#include <utility>

#include "core/base/process/sibling_program_win.h"
#include "core/client/program/balloon_program.h"
#include "core/client/settings/client_settings_win.h"
#include "monitor_reboot/monitor_reboot_ids.h"
#include "monitor_reboot/monitor_reboot_messages_win.h"

namespace monitor_reboot {

using namespace core;

CRebootReminderApp::CRebootReminderApp(std::vector<std::wstring> arguments, UINT balloonPeriodMs,
                                       TrayPause trayRetryPause)
    : arguments_(std::move(arguments)),
      balloonPeriodMs_(balloonPeriodMs),
      trayRetryPause_(std::move(trayRetryPause)) {}

int CRebootReminderApp::Run() {
  const bool created = window_.Create(
      {kRebootReminderClassName, L"", HiddenWindowStyle::Kind::kTopLevel},
      [this](UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
        return OnMessage(message, wParam, result);
      });
  if (!created) return -1;
  return RunMessageLoop();
}

bool CRebootReminderApp::OnMessage(UINT message, WPARAM wParam, LRESULT& result) {
  // Nothing may escape into the system's window code: a failure (no memory)
  // fails the creation, or skips one balloon (the next tick tries again).
  try {
    switch (message) {
      case WM_CREATE:
        result = OnCreate() ? 0 : -1;
        return true;
      case WM_TIMER:
        if (wParam != kBalloonTimerId) return false;
        OnBalloonTimer();
        result = 0;
        return true;
      case WM_DESTROY:
        OnDestroy();
        return false;  // and the default processing
      default:
        return false;
    }
  } catch (...) {
    result = message == WM_CREATE ? -1 : 0;
    return true;
  }
}

bool CRebootReminderApp::OnCreate() {
  const HANDLE mutex = ::CreateMutexW(nullptr, FALSE, kRebootReminderMutexName);
  const bool existed = ::GetLastError() == ERROR_ALREADY_EXISTS;
  ScopedHandle owner(mutex);
  if (!owner || existed) return false;
  instanceMutex_ = std::move(owner);
  AddRestartIcon();
  ::SetTimer(window_.GetSafeHwnd(), kBalloonTimerId, balloonPeriodMs_, nullptr);
  return true;
}

void CRebootReminderApp::AddRestartIcon() {
  icon_.Reset(static_cast<HICON>(::LoadImageW(
      ::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_RESTART_REMINDER), IMAGE_ICON,
      ::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR)));
  NOTIFYICONDATAW record = MakeTrayIconRecord(window_.GetSafeHwnd(), kRestartIconId);
  record.uFlags = NIF_ICON | NIF_TIP;
  record.uTimeout = kRestartIconTimeoutMs;
  record.hIcon = icon_.Get();
  CopyTrayText(record.szTip, RestartTip());
  iconRecord_ = record;
  // Without the icon the program goes on: the hourly balloon still works.
  AddTrayIcon(iconRecord_, trayRetryPause_);
}

void CRebootReminderApp::OnBalloonTimer() {
  if (ReadRebootBalloonSetting(arguments_) != 0) {
    StartSiblingProgram(kBalloonProgramFileName, kRestartBalloonArguments);
  }
}

void CRebootReminderApp::OnDestroy() {
  ::KillTimer(window_.GetSafeHwnd(), kBalloonTimerId);
  if (iconRecord_.hWnd != nullptr) DeleteTrayIcon(iconRecord_);
  instanceMutex_.Reset();
  ::PostQuitMessage(0);
}

}  // namespace monitor_reboot
