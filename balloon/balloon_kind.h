#pragma once

namespace balloon {

// What one balloon tells the user. The values index the tables of templates,
// icons and colours, so their order is fixed.

enum class BalloonKind {
  CannotRun = 0,        // an update module cannot run now
  Started = 1,          // an update module has started
  StartedWithNote = 2,  // the same, with the caution note
  RestartNeeded = 3,    // the computer must restart
  Completed = 4,        // updating has completed
};

inline constexpr int kBalloonKindCount = 5;

// The kinds about one update module, which show its name.
inline constexpr bool ShowsModuleName(BalloonKind kind) {
  return kind == BalloonKind::CannotRun || kind == BalloonKind::Started ||
         kind == BalloonKind::StartedWithNote;
}

}  // namespace balloon
