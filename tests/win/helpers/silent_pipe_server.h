#pragma once
// One instance of a pipe as a stranger serves it: with buffers of 0 bytes,
// so that a client's write waits until it is read, and never read from or
// written to. A client can connect to it at once, before or without a
// ConnectNamedPipe. For the tests of the pipes' time limits.

#include <windows.h>

#include "core/base/win/scoped_handle_win.h"

using namespace core;

// direction: PIPE_ACCESS_OUTBOUND for the updater pipe, PIPE_ACCESS_INBOUND
// for the monitor pipe, as the monitor serves them. maxInstances: the same
// for every instance of the name.
inline ScopedHandle ServeSilently(const wchar_t* pipeName, DWORD direction, DWORD maxInstances) {
  return ScopedHandle(::CreateNamedPipeW(pipeName, direction, PIPE_TYPE_MESSAGE | PIPE_WAIT,
                                         maxInstances, 0, 0, 0, nullptr));
}
