#include "balloon/balloon_dlg_win.h"

#include <windowsx.h>

#include <algorithm>
#include <new>
#include <vector>

#include "balloon/balloon_app_win.h"
#include "balloon/balloon_ids.h"
#include "balloon/balloon_text.h"
#include "balloon/bitmap_dc_win.h"
#include "balloon/font_selector_win.h"
#include "balloon/gdiplus_win.h"
#include "core/base/win/work_area_win.h"

namespace balloon {

using namespace core;

namespace {

constexpr UINT_PTR kFadeTimer = 1;
constexpr UINT kFadePeriodMs = 60;
constexpr int kFadeStep = 50;
constexpr UINT_PTR kAutoCloseTimer = 2;

// Corner ellipses of the window's region, and the radii of its outline.
constexpr int kRegionCorner = 20;
constexpr int kOutlineRadius = 10;
// The close button is repainted with this much around it.
constexpr int kCloseButtonRepaintMargin = 3;
constexpr LONG kBoldWeight = FW_BOLD;

COLORREF ToColorRef(Rgb color) { return RGB(color.red, color.green, color.blue); }

Gdiplus::Color ToGdiplus(Rgb color) {
  return Gdiplus::Color(255, color.red, color.green, color.blue);
}

// A vertical gradient over the rectangle with the system's gradient fill.
void FillVerticalGradient(HDC dc, const RECT& rect, Rgb top, Rgb bottom) {
  const auto channel = [](std::uint8_t value) { return static_cast<COLOR16>(value * 255); };
  TRIVERTEX corners[2] = {
      {rect.left, rect.top, channel(top.red), channel(top.green), channel(top.blue), 0},
      {rect.right, rect.bottom, channel(bottom.red), channel(bottom.green), channel(bottom.blue),
       0},
  };
  GRADIENT_RECT mesh = {0, 1};
  ::GradientFill(dc, corners, 2, &mesh, 1, GRADIENT_FILL_RECT_V);
}

// Four quarter arcs in boxes of d by d (d twice the radius, at most the
// width and the height), from the top-left corner clockwise, closed.
void AddRoundedRectangle(Gdiplus::GraphicsPath& path, const RECT& rect, int radius) {
  const int d = std::min({2 * radius, static_cast<int>(rect.right - rect.left),
                          static_cast<int>(rect.bottom - rect.top)});
  path.AddArc(static_cast<int>(rect.left), static_cast<int>(rect.top), d, d, 180, 90);
  path.AddArc(static_cast<int>(rect.right) - d - 1, static_cast<int>(rect.top), d, d, 270, 90);
  path.AddArc(static_cast<int>(rect.right) - d - 1, static_cast<int>(rect.bottom) - d - 1, d, d, 0,
              90);
  path.AddArc(static_cast<int>(rect.left), static_cast<int>(rect.bottom) - d - 1, d, d, 90, 90);
  path.CloseFigure();
}

// A vertical gradient brush over the rectangle. It reaches one pixel beyond
// both edges, so that the gradient does not start over on the last row.
Gdiplus::LinearGradientBrush VerticalBrush(const RECT& rect, Rgb top, Rgb bottom) {
  const Gdiplus::Rect area(rect.left, rect.top - 1, rect.right - rect.left,
                           rect.bottom - rect.top + 2);
  return Gdiplus::LinearGradientBrush(area, ToGdiplus(top), ToGdiplus(bottom),
                                      Gdiplus::LinearGradientModeVertical);
}

RECT ClientRectOf(HWND control, HWND window) {
  RECT rect{};
  ::GetWindowRect(control, &rect);
  ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

bool IsTextType(LONG_PTR type) {
  return type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT || type == SS_SIMPLE ||
         type == SS_LEFTNOWORDWRAP;
}

bool IsFrameType(LONG_PTR type) {
  return type == SS_BLACKFRAME || type == SS_GRAYFRAME || type == SS_WHITEFRAME;
}

bool IsStaticControl(HWND control) {
  wchar_t className[16] = {};
  ::GetClassNameW(control, className, 16);
  return ::lstrcmpiW(className, L"STATIC") == 0;
}

LONG_PTR StaticType(HWND control) { return ::GetWindowLongPtrW(control, GWL_STYLE) & SS_TYPEMASK; }

std::vector<HWND> ChildWindows(HWND window) {
  std::vector<HWND> children;
  for (HWND child = ::GetWindow(window, GW_CHILD); child != nullptr;
       child = ::GetWindow(child, GW_HWNDNEXT)) {
    children.push_back(child);
  }
  return children;
}

std::wstring WindowText(HWND window) {
  std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(::GetWindowTextW(window, &text[0], static_cast<int>(text.size()))));
  return text;
}

// The font with the weight changed; null when the font cannot be read.
HFONT WeightedCopy(HFONT font, LONG weight) {
  LOGFONTW description{};
  if (font == nullptr || ::GetObjectW(font, sizeof(description), &description) == 0) return nullptr;
  description.lfWeight = weight;
  return ::CreateFontIndirectW(&description);
}

}  // namespace

std::unique_ptr<CVORNABalloonDlg> CVORNABalloonDlg::Create(HWND frame,
                                                           const BalloonWindowOptions& options) {
  std::unique_ptr<CVORNABalloonDlg> dialog(new (std::nothrow) CVORNABalloonDlg(options));
  if (!dialog) return nullptr;
  const int templateId = BalloonTemplateId(options.kind, dialog->usesMeiryo_);
  const HWND window =
      ::CreateDialogParamW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(templateId), frame,
                           &CVORNABalloonDlg::DialogProc, reinterpret_cast<LPARAM>(dialog.get()));
  if (window == nullptr) return nullptr;
  ::ShowWindow(window, SW_SHOWNOACTIVATE);
  return dialog;
}

CVORNABalloonDlg::CVORNABalloonDlg(const BalloonWindowOptions& options)
    : kind_(options.kind),
      usesMeiryo_(!options.noMeiryo && HasMeiryo()),
      noAutoClose_(options.noAutoClose),
      autoCloseMs_(options.autoCloseMs),
      title_(ComposeBalloonTitle(options.kind, options.text)) {}

CVORNABalloonDlg::~CVORNABalloonDlg() {
  if (window_ != nullptr) ::DestroyWindow(window_);
}

INT_PTR CALLBACK CVORNABalloonDlg::DialogProc(HWND dialog, UINT message, WPARAM wParam,
                                              LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* self = reinterpret_cast<CVORNABalloonDlg*>(lParam);
    ::SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    self->window_ = dialog;
    self->PreInitDialog();
    return FALSE;  // the window never takes the focus
  }
  auto* self = reinterpret_cast<CVORNABalloonDlg*>(::GetWindowLongPtrW(dialog, DWLP_USER));
  if (self == nullptr) return FALSE;
  if (message == WM_NCDESTROY) {
    ::SetWindowLongPtrW(dialog, DWLP_USER, 0);
    self->window_ = nullptr;
    return FALSE;
  }
  LRESULT result = 0;
  if (!self->OnMessage(message, wParam, lParam, result)) return FALSE;
  ::SetWindowLongPtrW(dialog, DWLP_MSGRESULT, result);
  return TRUE;
}

bool CVORNABalloonDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (message) {
    case WM_SIZE:
      MakeRoundedRegion();
      return true;
    case WM_ERASEBKGND:
      result = 0;  // not erased: painting covers the whole client area
      return true;
    case WM_PAINT:
      OnPaint();
      return true;
    case WM_TIMER:
      OnTimer(wParam);
      return true;
    case WM_SETCURSOR:
      return OnSetCursor(wParam, lParam, result);
    case WM_MOUSEMOVE:
      OnMouseMove({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return true;
    case WM_MOUSELEAVE:
      OnMouseLeave();
      return true;
    case WM_LBUTTONDOWN:
      OnLButtonDown({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return true;
    case WM_LBUTTONUP:
      OnLButtonUp({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return true;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          OnOK();
          return true;
        case IDCANCEL:
          OnCancel();
          return true;
        case IDC_BALLOON_CLOSE:
          PostCloseToFrame();
          return true;
        default:
          return false;
      }
    default:
      return false;
  }
}

void CVORNABalloonDlg::PreInitDialog() {
  const HWND window = window_;
  const LONG_PTR removed = WS_CAPTION | WS_BORDER | WS_DLGFRAME | WS_SYSMENU | WS_THICKFRAME |
                           WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_HSCROLL | WS_VSCROLL;
  ::SetWindowLongPtrW(window, GWL_STYLE, ::GetWindowLongPtrW(window, GWL_STYLE) & ~removed);
  ::SetWindowLongPtrW(window, GWL_EXSTYLE,
                      ::GetWindowLongPtrW(window, GWL_EXSTYLE) | WS_EX_NOACTIVATE | WS_EX_LAYERED);
  ::SetLayeredWindowAttributes(window, 0, alpha_, LWA_ALPHA);

  // The window paints its statics itself.
  for (const HWND child : ChildWindows(window)) {
    if (!IsStaticControl(child)) continue;
    const LONG_PTR type = StaticType(child);
    if (IsTextType(type) || type == SS_ICON || IsFrameType(type)) ::ShowWindow(child, SW_HIDE);
  }
  // The title line holds the composed title in place of the template's, as
  // every other static holds what is drawn for it.
  if (ShowsModuleName(kind_)) {
    if (const HWND title = ::GetDlgItem(window, IDC_BALLOON_TITLE)) {
      ::SetWindowTextW(title, title_.c_str());
    }
  }

  MakeRoundedRegion();

  boldFont_.Reset(WeightedCopy(CFontSelector::FontOf(window), kBoldWeight));
  for (const int id : {IDC_BALLOON_NOTE_LABEL, IDC_BALLOON_NOTE}) {
    const HWND control = ::GetDlgItem(window, id);
    if (control != nullptr && boldFont_) {
      ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(boldFont_.Get()), FALSE);
    }
  }

  if (const HWND icon = ::GetDlgItem(window, IDC_BALLOON_ICON)) {
    kindIcon_.Reset(static_cast<HICON>(::LoadImageW(::GetModuleHandleW(nullptr),
                                                    MAKEINTRESOURCEW(AppearanceOf(kind_).iconId),
                                                    IMAGE_ICON, 0, 0, LR_DEFAULTSIZE)));
    ::SendMessageW(icon, STM_SETICON, reinterpret_cast<WPARAM>(kindIcon_.Get()), 0);
  }

  closeButton_.id = IDC_BALLOON_CLOSE;
  closeButton_.hand = static_cast<HCURSOR>(
      ::LoadImageW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDC_BALLOON_HAND), IMAGE_CURSOR, 0,
                   0, LR_DEFAULTSIZE | LR_SHARED));
  closeButton_.style = DefaultCloseButtonStyle();

  MoveToLowerRightOfWorkArea(window);

  ::SetTimer(window, kFadeTimer, kFadePeriodMs, nullptr);
  if ((kind_ == BalloonKind::RestartNeeded || kind_ == BalloonKind::Completed) && !noAutoClose_) {
    ::SetTimer(window, kAutoCloseTimer, autoCloseMs_, nullptr);
  }
}

void CVORNABalloonDlg::MakeRoundedRegion() {
  RECT bounds{};
  ::GetWindowRect(window_, &bounds);
  // The system owns the region once the window has it.
  const HRGN region =
      ::CreateRoundRectRgn(0, 0, bounds.right - bounds.left + 1, bounds.bottom - bounds.top + 1,
                           kRegionCorner, kRegionCorner);
  if (region != nullptr && !::SetWindowRgn(window_, region, TRUE)) ::DeleteObject(region);
}

void CVORNABalloonDlg::OnTimer(UINT_PTR id) {
  if (id == kFadeTimer) {
    int alpha = alpha_ + kFadeStep;
    if (alpha > 254) {
      alpha = 255;
      ::KillTimer(window_, kFadeTimer);
    }
    alpha_ = static_cast<BYTE>(alpha);
    ::SetLayeredWindowAttributes(window_, 0, alpha_, LWA_ALPHA);
  } else if (id == kAutoCloseTimer) {
    ::KillTimer(window_, kAutoCloseTimer);
    PostCloseToFrame();
  }
}

void CVORNABalloonDlg::PostCloseToFrame() {
  ::PostMessageW(::GetParent(window_), WM_COMMAND, MAKEWPARAM(IDC_BALLOON_CLOSE, 0), 0);
}

// -- painting -------------------------------------------------------------------

void CVORNABalloonDlg::OnPaint() {
  PAINTSTRUCT paint{};
  const HDC target = ::BeginPaint(window_, &paint);
  {
    CBitmapDC memory(window_, target, &paint.rcPaint);
    const HDC dc = memory.GetSafeHdc();
    if (dc != nullptr) {
      const RECT& client = memory.GetClientRect();
      FillVerticalGradient(dc, client, kBalloonBackgroundTop, kBalloonBackgroundBottom);

      for (const HWND control : ChildWindows(window_)) {
        if (!IsStaticControl(control) || !IsStaticPainted(control)) continue;
        const RECT rect = ClientRectOf(control, window_);
        const LONG_PTR type = StaticType(control);
        if (IsTextType(type)) {
          if (::GetDlgCtrlID(control) == closeButton_.id) {
            DrawCloseButton(dc, control, rect);
          } else {
            DrawStaticText(dc, control, rect);
          }
        } else if (type == SS_ICON) {
          DrawStaticIcon(dc, control, rect);
        } else if (IsFrameType(type)) {
          DrawStaticFrame(dc, control, rect);
        }
      }

      Gdiplus::Graphics graphics(dc);
      graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
      const Gdiplus::Pen border(ToGdiplus(AppearanceOf(kind_).border), 1);
      Gdiplus::GraphicsPath outer, inner;
      AddRoundedRectangle(outer, client, kOutlineRadius);
      const RECT shrunk = {client.left + 1, client.top + 1, client.right - 1, client.bottom - 1};
      AddRoundedRectangle(inner, shrunk, kOutlineRadius - 1);
      graphics.DrawPath(&border, &outer);
      graphics.DrawPath(&border, &inner);
    }
  }  // the picture reaches the screen here
  ::EndPaint(window_, &paint);
}

bool CVORNABalloonDlg::IsStaticPainted(HWND) const { return true; }

Rgb CVORNABalloonDlg::GetStaticTextColor(HWND control) const {
  return StaticTextColor(::GetDlgCtrlID(control));
}

void CVORNABalloonDlg::DrawStaticFrame(HDC dc, HWND, const RECT& rect) {
  const BalloonAppearance& look = AppearanceOf(kind_);
  FillVerticalGradient(dc, rect, look.headerTop, look.headerBottom);
}

void CVORNABalloonDlg::DrawStaticIcon(HDC dc, HWND control, const RECT& rect) {
  const auto icon = reinterpret_cast<HICON>(::SendMessageW(control, STM_GETICON, 0, 0));
  if (icon != nullptr) ::DrawIcon(dc, rect.left, rect.top, icon);
}

void CVORNABalloonDlg::DrawStaticText(HDC dc, HWND control, const RECT& rect) {
  const LONG_PTR style = ::GetWindowLongPtrW(control, GWL_STYLE);
  if (!IsTextType(style & SS_TYPEMASK)) return;
  const int id = ::GetDlgCtrlID(control);
  const bool isTitle = id == IDC_BALLOON_TITLE && ShowsModuleName(kind_);
  const std::wstring text = WindowText(control);

  UINT flags = 0;
  if (id == IDC_BALLOON_HEADLINE) {
    flags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
  } else {
    const LONG_PTR type = style & SS_TYPEMASK;
    flags = type == SS_CENTER ? DT_CENTER : type == SS_RIGHT ? DT_RIGHT : DT_LEFT;
    // The title is the update's name, not a label: "&" in it is a character.
    if ((style & SS_NOPREFIX) || isTitle) flags |= DT_NOPREFIX;
  }

  CFontSelector font(dc, control);
  ::SetTextColor(dc, ToColorRef(GetStaticTextColor(control)));
  ::SetBkMode(dc, TRANSPARENT);

  RECT area = rect;
  if (usesMeiryo_) {
    ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area, flags | DT_WORDBREAK);
    return;
  }
  flags |= DT_SINGLELINE | DT_NOCLIP;
  TEXTMETRICW metrics{};
  ::GetTextMetricsW(dc, &metrics);
  const auto measure = [dc, &metrics](std::wstring_view line) {
    SIZE size{};
    ::GetTextExtentPoint32W(dc, line.data(), static_cast<int>(line.size()), &size);
    return TextExtent{static_cast<int>(size.cx), static_cast<int>(metrics.tmHeight)};
  };
  for (const PlacedLine& line : LayOutCharacterLines(text, rect.right - rect.left, measure)) {
    area.top = rect.top + line.top;
    ::DrawTextW(dc, line.text.c_str(), static_cast<int>(line.text.size()), &area, flags);
  }
}

void CVORNABalloonDlg::DrawCloseButton(HDC dc, HWND control, const RECT& rect) {
  const CloseButtonColors& colors = closeButton_.style.ColorsOf(closeButton_.state);
  {
    Gdiplus::Graphics graphics(dc);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    Gdiplus::GraphicsPath path;
    AddRoundedRectangle(path, rect, closeButton_.style.cornerRadius);
    Gdiplus::LinearGradientBrush fill = VerticalBrush(rect, colors.fillTop, colors.fillBottom);
    graphics.FillPath(&fill, &path);
    Gdiplus::LinearGradientBrush outline =
        VerticalBrush(rect, colors.outlineTop, colors.outlineBottom);
    const Gdiplus::Pen pen(&outline, 1);
    graphics.DrawPath(&pen, &path);
  }

  const ScopedFont bold(WeightedCopy(CFontSelector::FontOf(control), kBoldWeight));
  CFontSelector font(dc, bold.Get());
  ::SetTextColor(dc, ToColorRef(colors.text));
  ::SetBkMode(dc, TRANSPARENT);
  const std::wstring text = WindowText(control);
  RECT area = rect;
  ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
}

// -- the close button's mouse handling ------------------------------------------

bool CVORNABalloonDlg::IsOverCloseButton(POINT clientPoint) const {
  const HWND child = ::ChildWindowFromPointEx(window_, clientPoint, CWP_ALL);
  return child != nullptr && child != window_ && ::GetDlgCtrlID(child) == closeButton_.id;
}

void CVORNABalloonDlg::SetCloseButtonState(CloseButtonState state) {
  closeButton_.state = state;
  RepaintCloseButton();
}

void CVORNABalloonDlg::RepaintCloseButton() {
  const HWND button = ::GetDlgItem(window_, closeButton_.id);
  if (button == nullptr) return;
  RECT area = ClientRectOf(button, window_);
  ::InflateRect(&area, kCloseButtonRepaintMargin, kCloseButtonRepaintMargin);
  RECT client{};
  ::GetClientRect(window_, &client);
  ::IntersectRect(&area, &area, &client);
  ::InvalidateRect(window_, &area, TRUE);
}

bool CVORNABalloonDlg::OnSetCursor(WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (LOWORD(lParam) != HTCLIENT) return false;
  result = ::DefWindowProcW(window_, WM_SETCURSOR, wParam, lParam);
  POINT point{};
  ::GetCursorPos(&point);
  ::ScreenToClient(window_, &point);
  if (!IsOverCloseButton(point)) return true;
  ::SetCursor(closeButton_.hand);
  result = TRUE;
  if (::GetCapture() != window_) {
    ::SetCapture(window_);
    // A window that is not in the foreground keeps the mouse only while the
    // pointer is over it: the button learns that the pointer left from here.
    TRACKMOUSEEVENT leave = {sizeof(leave), TME_LEAVE, window_, 0};
    ::TrackMouseEvent(&leave);
    SetCloseButtonState(CloseButtonState::Hover);
  }
  return true;
}

void CVORNABalloonDlg::OnMouseLeave() {
  if (::GetCapture() == window_) ::ReleaseCapture();
  if (closeButton_.state != CloseButtonState::Normal) SetCloseButtonState(CloseButtonState::Normal);
}

void CVORNABalloonDlg::OnMouseMove(POINT point) {
  if (!IsOverCloseButton(point) && ::GetCapture() == window_) {
    ::ReleaseCapture();
    SetCloseButtonState(CloseButtonState::Normal);
  }
}

void CVORNABalloonDlg::OnLButtonDown(POINT point) {
  if (IsOverCloseButton(point) && closeButton_.state != CloseButtonState::Pressed) {
    SetCloseButtonState(CloseButtonState::Pressed);
  }
}

void CVORNABalloonDlg::OnLButtonUp(POINT point) {
  if (closeButton_.state != CloseButtonState::Pressed) return;
  if (IsOverCloseButton(point)) {
    SetCloseButtonState(CloseButtonState::Hover);
    ::PostMessageW(window_, WM_COMMAND, MAKEWPARAM(IDC_BALLOON_CLOSE, 0), 0);
  } else {
    SetCloseButtonState(CloseButtonState::Normal);
  }
}

}  // namespace balloon
