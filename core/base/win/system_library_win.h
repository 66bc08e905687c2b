#pragma once
// Libraries of the system that a program loads while it runs.

#include "core/base/win/scoped_handle_win.h"

namespace core {

// Loads the library from the system folder only, never from the program's
// own folder, the current folder or the path: a copy of "wintrust.dll"
// placed next to a program is not loaded in place of the system's. No
// handle when it cannot be loaded.
ScopedLibrary LoadSystemLibrary(const wchar_t* fileName);

}  // namespace core
