#pragma once
// Owned icons (the balloon's pictures, the reboot reminder's tray icon).

#include <windows.h>

#include "core/base/win/scoped_handle_win.h"

namespace core {

// Icons that were created or loaded with LR_DEFAULTSIZE or a size (not the
// shared icons of LoadIconW, which must not be destroyed).
struct IconHandleTraits {
  using Handle = HICON;
  static Handle NullHandle() { return nullptr; }
  static bool IsValid(Handle handle) { return handle != nullptr; }
  static void Close(Handle handle) { ::DestroyIcon(handle); }
};

using ScopedIcon = ScopedGenericHandle<IconHandleTraits>;

}  // namespace core
