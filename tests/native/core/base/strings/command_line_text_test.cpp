#include "core/base/strings/command_line_text.h"

#include <gtest/gtest.h>

#include "tests/native/core/base/strings/command_line_cases.h"

using namespace core;

namespace {

TEST(CommandLineText, SplitsAsTheSystemDoes) {
  for (const CommandLineCase& c : CommandLineCases()) {
    EXPECT_EQ(SplitCommandLine(c.line), c.arguments) << c.line;
  }
}

// The rule of self-extracting packages: marks only open and close quoted
// parts, backslashes are plain characters.
TEST(CommandLineText, PlainQuotingKeepsBackslashesAndDropsEveryMark) {
  const std::vector<std::wstring> expected = {L"package.exe", L"/C", L"/T:C:\\dir with space\\"};
  EXPECT_EQ(SplitCommandLine(L"package.exe /C /T:\"C:\\dir with space\\\"",
                             CommandLineQuoting::kPlain),
            expected);
  EXPECT_EQ(SplitCommandLine(L"\"my package.exe\"\t/a\"\"b \"\" ", CommandLineQuoting::kPlain),
            (std::vector<std::wstring>{L"my package.exe", L"/ab", L""}));
}

TEST(CommandLineText, AQuotedArgumentComesBackAsItWas) {
  struct Case {
    std::wstring argument;
    std::wstring quoted;
  };
  const Case cases[] = {
      {L"Q-Charter 2009 SP1", L"\"Q-Charter 2009 SP1\""},
      {L"", L"\"\""},
      {L"say \"yes\"", L"\"say \\\"yes\\\"\""},
      {L"C:\\folder\\", L"\"C:\\folder\\\\\""},
      {L"a\\\"b", L"\"a\\\\\\\"b\""},
      {L"\\\\server\\share", L"\"\\\\server\\share\""},
      {L"/q", L"\"/q\""},
      {L"修正 <A&B> \"β\" 'γ' \\ end\\", L"\"修正 <A&B> \\\"β\\\" 'γ' \\ end\\\\\""},
  };
  for (const Case& c : cases) {
    const std::wstring quoted = QuoteCommandLineArgument(c.argument);
    EXPECT_EQ(quoted, c.quoted);
    const std::vector<std::wstring> split = SplitCommandLine(L"VORNABalloon.exe /a " + quoted);
    ASSERT_EQ(split.size(), 3u) << quoted;
    EXPECT_EQ(split[2], c.argument) << quoted;
  }
}

}  // namespace
