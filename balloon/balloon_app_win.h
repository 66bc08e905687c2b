#pragma once
// VORNABalloon as a program: tells an older balloon program to close, then
// shows what its command line asks for (a balloon, the untrusted-file
// notice, or nothing for "/q") and ends when that is closed.

#include <windows.h>

#include <string>
#include <vector>

#include "balloon/balloon_dlg_win.h"

namespace balloon {

// Exit code when the frame or the balloon window cannot be created.
inline constexpr int kBalloonNotShownExitCode = 1;

class CVORNABalloonApp {
 public:
  // autoCloseMs: how long RestartNeeded and Completed balloons stay; the
  // program itself always uses kBalloonAutoCloseMs.
  explicit CVORNABalloonApp(UINT autoCloseMs = kBalloonAutoCloseMs);
  CVORNABalloonApp(const CVORNABalloonApp&) = delete;
  CVORNABalloonApp& operator=(const CVORNABalloonApp&) = delete;

  // The whole program for the arguments after the program name; returns
  // when its window is closed. Exit code 0, or kBalloonNotShownExitCode.
  int Run(const std::vector<std::wstring>& arguments);

 private:
  int InitInstance(const std::vector<std::wstring>& arguments);

  UINT autoCloseMs_;
};

// Whether the font family "メイリオ" is installed (in any character set).
bool HasMeiryo();

}  // namespace balloon
