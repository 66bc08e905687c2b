#pragma once
// Owned GDI objects of the balloon's drawing.

#include <windows.h>

#include "core/base/win/scoped_handle_win.h"

namespace balloon {

// Fonts and bitmaps.
template <class GdiObject>
struct GdiObjectTraits {
  using Handle = GdiObject;
  static Handle NullHandle() { return nullptr; }
  static bool IsValid(Handle handle) { return handle != nullptr; }
  static void Close(Handle handle) { ::DeleteObject(handle); }
};

// Device contexts of CreateCompatibleDC.
struct MemoryDcTraits {
  using Handle = HDC;
  static Handle NullHandle() { return nullptr; }
  static bool IsValid(Handle handle) { return handle != nullptr; }
  static void Close(Handle handle) { ::DeleteDC(handle); }
};

using ScopedFont = core::ScopedGenericHandle<GdiObjectTraits<HFONT>>;
using ScopedBitmap = core::ScopedGenericHandle<GdiObjectTraits<HBITMAP>>;
using ScopedMemoryDc = core::ScopedGenericHandle<MemoryDcTraits>;

}  // namespace balloon
