#pragma once
// A client of the monitor pipe that writes any bytes, or nothing at all, as
// an updater (or a stranger) would: for the tests of the report server.

#include <windows.h>

#include <cstdint>
#include <vector>

#include "core/base/win/scoped_handle_win.h"
#include "core/client/pipes/updater_pipes_win.h"

using namespace core;

// A connection to the monitor pipe once the monitor takes a client, trying
// every pollMs while the pipe is not there yet or its one instance is busy;
// no handle when it could not be opened within timeoutMs.
inline ScopedHandle ConnectToMonitorPipe(DWORD timeoutMs, DWORD pollMs) {
  const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
  for (;;) {
    ScopedHandle pipe(::CreateFileW(kMonitorPipeName, GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (pipe || ::GetTickCount64() >= deadline) return pipe;
    ::Sleep(pollMs);
  }
}

// Writes the bytes as one message once the monitor takes a client; false
// when the pipe could not be opened within timeoutMs, or the write failed.
inline bool WriteToMonitorPipe(const std::vector<std::uint8_t>& bytes, DWORD timeoutMs,
                               DWORD pollMs) {
  const ScopedHandle pipe = ConnectToMonitorPipe(timeoutMs, pollMs);
  if (!pipe) return false;
  DWORD written = 0;
  return ::WriteFile(pipe.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                     nullptr) != FALSE;
}
