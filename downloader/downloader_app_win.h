#pragma once
// The folder downloader as a program: the program shell (one run at a time
// through the downloaders' lock, shared with the web downloader) and the
// hidden main window for the run's duration.

#include <windows.h>

#include <functional>

#include "core/base/win/hidden_window_win.h"

namespace downloader {

inline constexpr wchar_t kDownloaderMainClassName[] = L"NvOnlineUpdateLIClientDownloaderMainClass";
inline constexpr wchar_t kDownloaderMainWindowName[] = L"NvOnlineUpdateLIClientDownloaderMain";

// The hidden main window: a tool window with no messages of its own, which
// exists while the run lasts and owns the untrusted-file notice.
class CDownloaderMain {
 public:
  bool Create() {
    return window_.Create({kDownloaderMainClassName, kDownloaderMainWindowName,
                           core::HiddenWindowStyle::Kind::kToolWindow});
  }
  void Destroy() { window_.Destroy(); }
  HWND GetSafeHwnd() const { return window_.GetSafeHwnd(); }

 private:
  core::CHiddenWindow window_;
};

class CSELKODownloaderApp {
 public:
  // The program's work, started once the lock is held and the main window
  // exists; true when it brought at least one module.
  using RunFunction = std::function<bool(HWND mainWindow)>;

  explicit CSELKODownloaderApp(RunFunction run);
  CSELKODownloaderApp(const CSELKODownloaderApp&) = delete;
  CSELKODownloaderApp& operator=(const CSELKODownloaderApp&) = delete;

  // The whole program; returns its exit code: 1 when the run brought a
  // module, 0 otherwise, also when another downloader held the lock for
  // 3 seconds (nothing is run or written then) and when the run ended with
  // an exception (written to the error log).
  int Run();

 private:
  // The run inside the program shell: main window, run, exit code.
  int InitInstance();
  bool CreateMainWindow();

  CDownloaderMain mainWindow_;
  RunFunction run_;
};

}  // namespace downloader
