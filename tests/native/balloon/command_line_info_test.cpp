#include "balloon/command_line_info.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/strings/command_line_text.h"

using namespace core;
using namespace balloon;

namespace {

using Action = BalloonRequest::Action;

struct Case {
  const wchar_t* line;  // after the program name, quoted as callers quote
  Action action;
  BalloonKind kind;
  std::wstring text;
  bool noAutoClose;
  bool noMeiryo;
};

BalloonRequest Parse(const std::wstring& line) {
  std::vector<std::wstring> arguments = SplitCommandLine(L"VORNABalloon.exe " + line);
  arguments.erase(arguments.begin());
  return ParseBalloonCommandLine(arguments);
}

TEST(BalloonCommandLine, ChoicesTextAndSwitches) {
  const auto S = Action::Show;
  const Case cases[] = {
      // Nothing, or only unknown options: a Started balloon, default text.
      {L"", S, BalloonKind::Started, L"", false, false},
      {L"/z -fnt /pt /dde", S, BalloonKind::Started, L"", false, false},
      // The callers' command lines.
      {L"/a \"更新 モジュール\"", S, BalloonKind::CannotRun, L"更新 モジュール", false, false},
      {L"/l \"Q-Charter 2.1\"", S, BalloonKind::StartedWithNote, L"Q-Charter 2.1", false, false},
      {L"/i name", S, BalloonKind::Started, L"name", false, false},
      {L"/r", S, BalloonKind::RestartNeeded, L"", false, false},
      {L"/c", S, BalloonKind::Completed, L"", false, false},
      {L"/q", Action::Quit, BalloonKind::Started, L"", false, false},
      // "/" or "-", letters in any case.
      {L"-A x", S, BalloonKind::CannotRun, L"x", false, false},
      {L"/L x", S, BalloonKind::StartedWithNote, L"x", false, false},
      {L"-R /TO", S, BalloonKind::RestartNeeded, L"", true, false},
      {L"/c -Xp", S, BalloonKind::Completed, L"", false, true},
      {L"/Q", Action::Quit, BalloonKind::Started, L"", false, false},
      // The later choice wins.
      {L"/a x /c", S, BalloonKind::Completed, L"x", false, false},
      {L"/c /a", S, BalloonKind::CannotRun, L"", false, false},
      {L"/q /l", S, BalloonKind::StartedWithNote, L"", false, false},
      {L"/l x /q", Action::Quit, BalloonKind::StartedWithNote, L"x", false, false},
      // Text before any option, replaced by a later one while the choice
      // takes text, kept but no longer replaced after "r", "c" or "q".
      {L"first /a second", S, BalloonKind::CannotRun, L"second", false, false},
      {L"first /r second", S, BalloonKind::RestartNeeded, L"first", false, false},
      {L"first /c second", S, BalloonKind::Completed, L"first", false, false},
      {L"first /q second", Action::Quit, BalloonKind::Started, L"first", false, false},
      {L"/r ignored /a taken", S, BalloonKind::CannotRun, L"taken", false, false},
      // One slot for both switches: the last one counts.
      {L"/r /to /xp", S, BalloonKind::RestartNeeded, L"", false, true},
      {L"/r /xp /to", S, BalloonKind::RestartNeeded, L"", true, false},
      // Only the two letters: a longer or shorter option is unknown.
      {L"/tox /x /ab /a", S, BalloonKind::CannotRun, L"", false, false},
      // The argument right after "/i", "/l" or "/a" is the name, whatever it
      // looks like; the one after it is an option again.
      {L"/a \"/r\"", S, BalloonKind::CannotRun, L"/r", false, false},
      {L"/l -q", S, BalloonKind::StartedWithNote, L"-q", false, false},
      {L"/i /c", S, BalloonKind::Started, L"/c", false, false},
      {L"-A -L", S, BalloonKind::CannotRun, L"-L", false, false},
      {L"/a /to", S, BalloonKind::CannotRun, L"/to", false, false},
      {L"/l /XP", S, BalloonKind::StartedWithNote, L"/XP", false, false},
      {L"/i /fnt", S, BalloonKind::Started, L"/fnt", false, false},
      {L"/a /r /to", S, BalloonKind::CannotRun, L"/r", true, false},
      {L"/a /q /r", S, BalloonKind::RestartNeeded, L"/q", false, false},
      {L"/r /a", S, BalloonKind::CannotRun, L"", false, false},
      // Quotation marks and backslashes as the platform's quoting escapes them.
      {L"/a \"C:\\\\dir\\\\\"", S, BalloonKind::CannotRun, L"C:\\\\dir\\", false, false},
      {L"/l \"say \\\"hi\\\"\"", S, BalloonKind::StartedWithNote, L"say \"hi\"", false, false},
      // "/fnt" with a single argument is no notice: "fnt" is unknown.
      {L"/fnt", S, BalloonKind::Started, L"", false, false},
      {L"-FNT", S, BalloonKind::Started, L"", false, false},
  };
  for (const Case& c : cases) {
    const BalloonRequest request = Parse(c.line);
    EXPECT_EQ(request.action, c.action) << c.line;
    EXPECT_EQ(request.kind, c.kind) << c.line;
    EXPECT_EQ(request.text, c.text) << c.line;
    EXPECT_EQ(request.noAutoClose, c.noAutoClose) << c.line;
    EXPECT_EQ(request.noMeiryo, c.noMeiryo) << c.line;
  }
}

TEST(BalloonCommandLine, TheNoticeFormTakesTheSecondArgumentAndNothingElse) {
  const struct {
    const wchar_t* line;
    std::wstring name;
  } cases[] = {
      {L"/fnt \"更新 モジュール\"", L"更新 モジュール"},
      {L"-FnT name /c /q", L"name"},
      {L"/fnt \"\"", L""},
      {L"/fnt \"a \\\"b\\\" c\\\\\"", L"a \"b\" c\\"},
  };
  for (const auto& c : cases) {
    const BalloonRequest request = Parse(c.line);
    EXPECT_EQ(request.action, Action::Notice) << c.line;
    EXPECT_EQ(request.text, c.name) << c.line;
  }
  // Only as the first argument.
  EXPECT_EQ(Parse(L"/c /fnt name").action, Action::Show);
  EXPECT_EQ(Parse(L"/c /fnt name").kind, BalloonKind::Completed);
}

}  // namespace
