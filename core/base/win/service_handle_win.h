#pragma once
// Owners of the service control manager's handles (OpenSCManagerW,
// OpenServiceW). A running service's status handle is none of them: it is
// never closed.

#include <windows.h>

#include "core/base/win/scoped_handle_win.h"

namespace core {

using ServiceHandleTraits = ValueHandleTraits<SC_HANDLE, &::CloseServiceHandle>;
using ScopedServiceHandle = ScopedGenericHandle<ServiceHandleTraits>;

}  // namespace core
