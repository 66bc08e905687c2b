#pragma once
// Selects a font into a device context for the selector's lifetime and puts
// the previous font back when it goes.

#include <windows.h>

namespace balloon {

class CFontSelector {
 public:
  // The control's own font, else its parent window's; when neither has one
  // the context keeps its current font.
  CFontSelector(HDC dc, HWND control);
  // A font of the caller's, which must outlive the selector.
  CFontSelector(HDC dc, HFONT font);
  ~CFontSelector();
  CFontSelector(const CFontSelector&) = delete;
  CFontSelector& operator=(const CFontSelector&) = delete;

  // The window font of a control, else of its parent; null when neither has one.
  static HFONT FontOf(HWND control);

 private:
  HDC dc_;
  HGDIOBJ previous_ = nullptr;
};

}  // namespace balloon
