#pragma once
// Whether anybody can see the untrusted-file notice. A program that runs
// where no user can see a window (as SYSTEM, in the services' session, or on
// a window station without a visible desktop) must not show it: nobody could
// close it, and the downloader that waits for it would hold the downloaders'
// lock for good. Portable decision; the facts come from
// notice_audience_win.h.

namespace core {

// What decides it, as the process finds itself.
struct DesktopFacts {
  bool runsAsSystem = false;               // the token's user is LocalSystem
  unsigned long sessionId = 1;             // 0 is the services' session
  bool interactiveWindowStation = true;    // the window station has a visible desktop
};

// True when a user can see and close a window of this process.
bool UserCanSeeWindows(const DesktopFacts& facts);

}  // namespace core
