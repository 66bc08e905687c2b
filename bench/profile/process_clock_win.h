#pragma once
// How long the running process has been alive, on the clock that the
// balloon's profile and the empty window both report their moments by
// ("entry", "painted"), so that the two compare.
#include <windows.h>

// Milliseconds from the process's creation to now; -1 when the system cannot
// tell the creation time.
inline double MillisecondsSinceCreation() {
  FILETIME created, exited, kernel, user, now;
  if (!::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user)) return -1;
  ::GetSystemTimePreciseAsFileTime(&now);
  const auto value = [](const FILETIME& time) {
    return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  };
  return static_cast<double>(value(now) - value(created)) / 10000.0;
}
