#include "core/base/strings/command_line_text.h"

#include <gtest/gtest.h>

#include "tests/native/core/base/strings/command_line_cases.h"

namespace {

TEST(CommandLineText, SplitsAsTheSystemDoes) {
  for (const CommandLineCase& c : CommandLineCases()) {
    EXPECT_EQ(SplitCommandLine(c.line), c.arguments) << c.line;
  }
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
