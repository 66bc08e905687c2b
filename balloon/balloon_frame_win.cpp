#include "balloon/balloon_frame_win.h"

#include <utility>

#include "balloon/balloon_ids.h"

namespace balloon {

using namespace core;

CMainFrame::CMainFrame(BalloonWindowOptions options) : options_(std::move(options)) {}

bool CMainFrame::Create() {
  return window_.Create({kBalloonFrameClassName, L"", HiddenWindowStyle::Kind::kMessageOnly},
                        [this](UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
                          return HandleMessage(message, wParam, lParam, result);
                        });
}

bool CMainFrame::HandleMessage(UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
  switch (message) {
    case WM_CREATE:
      balloon_ = CVORNABalloonDlg::Create(window_.GetSafeHwnd(), options_);
      if (!balloon_) result = -1;  // the frame's creation fails
      return true;
    case WM_COMMAND:
      if (LOWORD(wParam) != IDC_BALLOON_CLOSE) return false;
      ::PostMessageW(window_.GetSafeHwnd(), WM_CLOSE, 0, 0);
      return true;
    case WM_DESTROY:
      balloon_.reset();
      ::PostQuitMessage(0);
      return true;
    default:
      return false;
  }
}

}  // namespace balloon
