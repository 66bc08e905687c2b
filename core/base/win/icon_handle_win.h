#pragma once
// Owned icons (the balloon's pictures, the reboot reminder's tray icon).

#include <windows.h>

#include "core/base/win/scoped_handle_win.h"

namespace core {

// Icons that were created or loaded with LR_DEFAULTSIZE or a size (not the
// shared icons of LoadIconW, which must not be destroyed).
using IconHandleTraits = ValueHandleTraits<HICON, &::DestroyIcon>;

using ScopedIcon = ScopedGenericHandle<IconHandleTraits>;

}  // namespace core
