#pragma once
// The monitor as a program: the program shell (one monitor on the machine),
// the hidden main window whose start timer brings the one run, and the
// notification icon the main window owns.

#include <windows.h>

#include <memory>

#include "core/base/win/hidden_window_win.h"
#include "monitor/monitor_cycle_win.h"
#include "monitor/tray_notifier_win.h"

namespace monitor {

inline constexpr wchar_t kMonitorMainClassName[] = L"NvOnlineUpdateLIClientMonitorMainClass";
inline constexpr wchar_t kMonitorMainWindowName[] = L"NvOnlineUpdateLIClientMonitorMain";

// The hidden main window: at its start timer the run, then its own end.
class CMonitorMain {
 public:
  explicit CMonitorMain(const MonitorTimings& timings) : timings_(timings) {}
  bool Create();
  void Destroy() { window_.Destroy(); }
  HWND GetSafeHwnd() const { return window_.GetSafeHwnd(); }

 private:
  const MonitorTimings& timings_;
  core::CHiddenWindow window_;
  // The owner of the notification icon, made with the window.
  std::unique_ptr<CTrayNotifier> notifier_;
};

class CSELKOMonitorApp {
 public:
  explicit CSELKOMonitorApp(const MonitorTimings& timings);
  CSELKOMonitorApp(const CSELKOMonitorApp&) = delete;
  CSELKOMonitorApp& operator=(const CSELKOMonitorApp&) = delete;

  // The whole program; its exit code is 0. A second monitor ends within the
  // lock's wait without a window or a log line.
  int Run();

 private:
  // Window, start timer, message loop.
  int InitInstance();
  bool CreateMainWindow();

  MonitorTimings timings_;
  CMonitorMain mainWindow_;
};

}  // namespace monitor
