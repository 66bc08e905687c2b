#pragma once
// An off-screen device context the size of a window's client area. What is
// drawn into it reaches the target context in one copy when it goes, so
// that the window never shows a half-drawn picture.

#include <windows.h>

#include "balloon/gdi_handles_win.h"

namespace balloon {

class CBitmapDC {
 public:
  // target: the context the picture is copied to; paintRect: the paint
  // rectangle when target is a paint context (only that part is copied),
  // null for the whole client area.
  CBitmapDC(HWND window, HDC target, const RECT* paintRect);
  // Copies the picture to the target, then restores and frees the bitmap.
  ~CBitmapDC();
  CBitmapDC(const CBitmapDC&) = delete;
  CBitmapDC& operator=(const CBitmapDC&) = delete;

  // Null when no context or bitmap could be made; nothing is copied then.
  HDC GetSafeHdc() const { return bitmap_ ? dc_.Get() : nullptr; }
  const RECT& GetClientRect() const { return client_; }

 private:
  HDC target_;
  RECT client_{};
  RECT copied_{};
  ScopedMemoryDc dc_;
  ScopedBitmap bitmap_;
  HGDIOBJ previousBitmap_ = nullptr;
};

}  // namespace balloon
