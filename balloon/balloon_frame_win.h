#pragma once
// The balloon program's main window: a message-only frame of the class
// "NvOnlineUpdateLIClientBalloonClass", by which a newer balloon program
// finds it among the message-only windows and sends it command 8 to close.
// Creating it creates the balloon window; destroying it destroys the balloon
// window and ends the message loop.

#include <windows.h>

#include <memory>

#include "balloon/balloon_dlg_win.h"
#include "core/base/win/hidden_window_win.h"

namespace balloon {

inline constexpr wchar_t kBalloonFrameClassName[] = L"NvOnlineUpdateLIClientBalloonClass";

class CMainFrame {
 public:
  explicit CMainFrame(BalloonWindowOptions options);
  CMainFrame(const CMainFrame&) = delete;
  CMainFrame& operator=(const CMainFrame&) = delete;

  // Creates the frame and with it the balloon window; false when either
  // cannot be created (nothing is left on the screen then).
  bool Create();
  HWND GetSafeHwnd() const { return window_.GetSafeHwnd(); }
  // The balloon window while it exists, else null.
  HWND GetBalloonHwnd() const { return balloon_ ? balloon_->GetSafeHwnd() : nullptr; }

 private:
  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

  BalloonWindowOptions options_;
  std::unique_ptr<CVORNABalloonDlg> balloon_;
  core::CHiddenWindow window_;
};

}  // namespace balloon
