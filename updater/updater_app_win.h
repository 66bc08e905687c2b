#pragma once
// The updater as a program: the program shell (one updater on the machine),
// the hidden main window whose timer drives the polls, and the message loop.
// It runs until its window is destroyed, in practice until the system ends
// it.

#include <windows.h>

#include <functional>

#include "core/base/win/hidden_window_win.h"
#include "updater/poll_monitor_win.h"

namespace updater {

inline constexpr wchar_t kUpdaterMainClassName[] = L"NvOnlineUpdateLIClientUpdaterMainClass";
inline constexpr wchar_t kUpdaterMainWindowName[] = L"NvOnlineUpdateLIClientUpdaterMain";

// The hidden main window: the poll timer's messages go to the tick; its
// destruction ends the message loop.
class CUpdaterMain {
 public:
  bool Create(std::function<void()> pollTick);
  void Destroy() { window_.Destroy(); }
  HWND GetSafeHwnd() const { return window_.GetSafeHwnd(); }

 private:
  core::CHiddenWindow window_;
  std::function<void()> pollTick_;
};

class CSELKOUpdaterApp {
 public:
  CSELKOUpdaterApp(CUpdaterOperations& operations, const UpdaterTimings& timings);
  CSELKOUpdaterApp(const CSELKOUpdaterApp&) = delete;
  CSELKOUpdaterApp& operator=(const CSELKOUpdaterApp&) = delete;

  // The whole program; its exit code is 0. A second updater ends within the
  // lock's wait without a window or a log line.
  int Run();

 private:
  // Window, step 0, poll timer, message loop.
  int InitInstance();
  bool CreateMainWindow();

  CUpdaterMain mainWindow_;
  CUpdaterOperations& operations_;
  UpdaterTimings timings_;
};

}  // namespace updater
