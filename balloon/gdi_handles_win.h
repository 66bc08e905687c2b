#pragma once
// Owned GDI objects of the balloon's drawing.

#include <windows.h>

#include "core/base/win/scoped_handle_win.h"

namespace balloon {

// Fonts and bitmaps.
template <class GdiObject>
using GdiObjectTraits = core::ValueHandleTraits<GdiObject, &::DeleteObject>;
// Device contexts of CreateCompatibleDC.
using MemoryDcTraits = core::ValueHandleTraits<HDC, &::DeleteDC>;

using ScopedFont = core::ScopedGenericHandle<GdiObjectTraits<HFONT>>;
using ScopedBitmap = core::ScopedGenericHandle<GdiObjectTraits<HBITMAP>>;
using ScopedMemoryDc = core::ScopedGenericHandle<MemoryDcTraits>;

}  // namespace balloon
