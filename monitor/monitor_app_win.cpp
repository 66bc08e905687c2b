#include "monitor/monitor_app_win.h"

#include "core/client/program/program_shell_win.h"

namespace monitor {

using namespace core;

bool CMonitorMain::Create() {
  const bool created = window_.Create(
      {kMonitorMainClassName, kMonitorMainWindowName, HiddenWindowStyle::Kind::kToolWindow},
      [this](UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
        result = 0;
        if (message == WM_TIMER && wParam == kStartTimerId) {
          RunMonitorCycle(window_.GetSafeHwnd(), *notifier_, timings_);
          window_.Destroy();
          return true;
        }
        if (message == WM_DESTROY) {
          ::PostQuitMessage(0);
          return true;
        }
        return false;
      });
  if (created) {
    notifier_ = std::make_unique<CTrayNotifier>(window_.GetSafeHwnd(), timings_.iconPauseMs,
                                                timings_.trayRetryPause);
  }
  return created;
}

CSELKOMonitorApp::CSELKOMonitorApp(const MonitorTimings& timings)
    : timings_(timings), mainWindow_(timings_) {}

int CSELKOMonitorApp::Run() {
  const int exitCode = RunClientProgram(kMonitorProgram, [this] { return InitInstance(); });
  mainWindow_.Destroy();
  return exitCode;
}

int CSELKOMonitorApp::InitInstance() {
  if (!CreateMainWindow()) return 0;
  ::SetTimer(mainWindow_.GetSafeHwnd(), kStartTimerId, timings_.startDelayMs, nullptr);
  RunMessageLoop();
  return 0;
}

bool CSELKOMonitorApp::CreateMainWindow() { return mainWindow_.Create(); }

}  // namespace monitor
