#pragma once
// GDI+ for the balloon's drawing. Its headers need what WIN32_LEAN_AND_MEAN
// leaves out of <windows.h> (objidl.h) and the min and max that NOMINMAX
// keeps out.

#include <windows.h>
#include <objidl.h>

#include <algorithm>

namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus

#include <gdiplus.h>
