#include "balloon/font_selector_win.h"

namespace balloon {

HFONT CFontSelector::FontOf(HWND control) {
  auto font = reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0));
  const HWND parent = ::GetParent(control);
  if (font == nullptr && parent != nullptr) {
    font = reinterpret_cast<HFONT>(::SendMessageW(parent, WM_GETFONT, 0, 0));
  }
  return font;
}

CFontSelector::CFontSelector(HDC dc, HWND control) : CFontSelector(dc, FontOf(control)) {}

CFontSelector::CFontSelector(HDC dc, HFONT font) : dc_(dc) {
  if (font != nullptr) previous_ = ::SelectObject(dc_, font);
}

CFontSelector::~CFontSelector() {
  if (previous_ != nullptr) ::SelectObject(dc_, previous_);
}

}  // namespace balloon
