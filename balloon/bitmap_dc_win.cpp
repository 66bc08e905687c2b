#include "balloon/bitmap_dc_win.h"

namespace balloon {

using namespace core;

CBitmapDC::CBitmapDC(HWND window, HDC target, const RECT* paintRect) : target_(target) {
  ::GetClientRect(window, &client_);
  copied_ = client_;
  if (paintRect != nullptr) ::IntersectRect(&copied_, &client_, paintRect);
  dc_.Reset(::CreateCompatibleDC(target));
  if (!dc_) return;
  bitmap_.Reset(
      ::CreateCompatibleBitmap(target, client_.right - client_.left, client_.bottom - client_.top));
  if (bitmap_) previousBitmap_ = ::SelectObject(dc_.Get(), bitmap_.Get());
}

CBitmapDC::~CBitmapDC() {
  if (!bitmap_) return;
  ::BitBlt(target_, copied_.left, copied_.top, copied_.right - copied_.left,
           copied_.bottom - copied_.top, dc_.Get(), copied_.left, copied_.top, SRCCOPY);
  ::SelectObject(dc_.Get(), previousBitmap_);
}

}  // namespace balloon
