#pragma once
// The notification window: a borderless, topmost window in the lower right
// corner of the work area with rounded corners, a coloured header with the
// kind's icon and a white first line, one or two lines of text and, for
// some kinds, a drawn "確認" button. It never takes the focus, fades in over
// about a third of a second and paints everything itself into one
// off-screen bitmap; its template's statics only give the layout.
//
// It closes by sending command 8 to its parent, the program's frame, which
// destroys it: from the close button, or from timer 2 for RestartNeeded and
// Completed windows without the "to" switch.

#include <windows.h>

#include <memory>
#include <string>

#include "balloon/balloon_appearance.h"
#include "balloon/balloon_kind.h"
#include "balloon/gdi_handles_win.h"
#include "core/base/win/icon_handle_win.h"

namespace balloon {

// How long a RestartNeeded or Completed window stays before it closes.
inline constexpr UINT kBalloonAutoCloseMs = 30000;

struct BalloonWindowOptions {
  BalloonKind kind = BalloonKind::Started;
  std::wstring text;
  bool noAutoClose = false;  // the "to" switch
  bool noMeiryo = false;     // the "xp" switch
  UINT autoCloseMs = kBalloonAutoCloseMs;
};

class CVORNABalloonDlg {
 public:
  // Creates the window from the kind's template with the frame as its
  // parent and shows it without activating it; null when it cannot be
  // created.
  static std::unique_ptr<CVORNABalloonDlg> Create(HWND frame, const BalloonWindowOptions& options);
  // Destroys the window when it still exists.
  ~CVORNABalloonDlg();
  CVORNABalloonDlg(const CVORNABalloonDlg&) = delete;
  CVORNABalloonDlg& operator=(const CVORNABalloonDlg&) = delete;

  HWND GetSafeHwnd() const { return window_; }

 private:
  // The drawn close button (control 8) and its state.
  struct CloseButton {
    int id = 0;
    HCURSOR hand = nullptr;
    CloseButtonStyle style{};
    CloseButtonState state = CloseButtonState::Normal;
  };

  explicit CVORNABalloonDlg(const BalloonWindowOptions& options);

  static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
  // True when the message was handled; result is then the message's result.
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

  // Enter and Escape do nothing.
  void OnOK() {}
  void OnCancel() {}
  // Set-up while the window is initialised, still hidden.
  void PreInitDialog();
  void MakeRoundedRegion();

  void OnPaint();
  void OnTimer(UINT_PTR id);
  bool OnSetCursor(WPARAM wParam, LPARAM lParam, LRESULT& result);
  void OnMouseMove(POINT point);
  void OnMouseLeave();
  void OnLButtonDown(POINT point);
  void OnLButtonUp(POINT point);

  bool IsStaticPainted(HWND control) const;
  void DrawStaticText(HDC dc, HWND control, const RECT& rect);
  void DrawStaticIcon(HDC dc, HWND control, const RECT& rect);
  void DrawStaticFrame(HDC dc, HWND control, const RECT& rect);
  Rgb GetStaticTextColor(HWND control) const;
  void DrawCloseButton(HDC dc, HWND control, const RECT& rect);

  bool IsOverCloseButton(POINT clientPoint) const;
  void SetCloseButtonState(CloseButtonState state);
  void RepaintCloseButton();
  void PostCloseToFrame();

  HWND window_ = nullptr;
  BalloonKind kind_;
  BYTE alpha_ = 0;
  ScopedFont boldFont_;
  core::ScopedIcon kindIcon_;
  CloseButton closeButton_;
  bool usesMeiryo_;
  bool noAutoClose_;
  UINT autoCloseMs_;
  std::wstring title_;
};

}  // namespace balloon
