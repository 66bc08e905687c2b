#pragma once
// Where the client's small windows appear: the lower right corner of the
// work area of the display that holds them, clear of the taskbar.

#include <windows.h>

namespace core {

// Distance of such a window's right and bottom edges from the work area's.
inline constexpr int kWorkAreaMargin = 8;

// Moves the window so that its right and bottom edges lie kWorkAreaMargin
// pixels inside those of the work area of its display (the primary display
// when it is on none); size, Z order and activation unchanged.
void MoveToLowerRightOfWorkArea(HWND window);

}  // namespace core
