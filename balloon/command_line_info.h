#pragma once
// What VORNABalloon's command line asks for. Pure text work on the
// arguments after the program name (core/base/strings/command_line_text.h splits them).
//
//   /i /l /a /r /c    show a balloon of kind Started, StartedWithNote,
//                     CannotRun, RestartNeeded, Completed
//   /q                close a shown balloon and show nothing
//   /to               RestartNeeded and Completed balloons stay until closed
//   /xp               never the メイリオ templates
//   TEXT              the update's name, taken while the choice is Started,
//                     StartedWithNote or CannotRun
//   /fnt NAME         (first argument) the untrusted-file notice instead
//
// Options start with "/" or "-" and are compared without regard to case.
// The argument right after "/i", "/l" or "/a" is the name whatever it looks
// like: a name such as "/r" or "-q" names an update and chooses nothing.

#include <string>
#include <string_view>
#include <vector>

#include "balloon/balloon_kind.h"

namespace balloon {

// The "to" and "xp" switches share one slot: the last one given counts.
enum class BalloonSwitch { None, NoAutoClose, NoMeiryo };

class VORNACommandLineInfo {
 public:
  // One argument; flag when it started with "/" or "-", which param no
  // longer holds. Unknown options are ignored.
  void ParseParam(std::wstring_view param, bool flag);

  // The last argument chose a kind with a name: the next one is the name.
  bool nameFollows = false;
  // Quit, or the kind of balloon to show (Started unless an option chose).
  bool quit = false;
  BalloonKind kind = BalloonKind::Started;
  BalloonSwitch balloonSwitch = BalloonSwitch::None;
  std::wstring text;
};

struct BalloonRequest {
  enum class Action { Show, Quit, Notice };

  Action action = Action::Show;
  BalloonKind kind = BalloonKind::Started;
  // The balloon's text, or the name of the file the notice is about.
  std::wstring text;
  bool noAutoClose = false;
  bool noMeiryo = false;
};

// The request of the arguments after the program name: the notice when
// there are at least two and the first is "/fnt" or "-fnt" (any case; the
// second is the name, the rest is ignored), else what VORNACommandLineInfo
// makes of them one by one.
BalloonRequest ParseBalloonCommandLine(const std::vector<std::wstring>& arguments);

}  // namespace balloon
