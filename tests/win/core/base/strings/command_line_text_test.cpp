// The table of the portable splitter's native tests is what the system's
// CommandLineToArgvW makes of the same command lines.
#include "core/base/strings/command_line_text.h"

#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include "core/base/win/scoped_handle_win.h"
#include "tests/native/core/base/strings/command_line_cases.h"

using namespace core;

namespace {

std::vector<std::wstring> SystemSplit(const wchar_t* line) {
  int count = 0;
  wchar_t** argv = ::CommandLineToArgvW(line, &count);
  const ScopedLocalMemory owner(argv);
  return argv ? std::vector<std::wstring>(argv, argv + count) : std::vector<std::wstring>();
}

TEST(CommandLineText, TheTableIsWhatTheSystemMakesOfTheLines) {
  for (const CommandLineCase& c : CommandLineCases()) {
    EXPECT_EQ(SystemSplit(c.line), c.arguments) << c.line;
    EXPECT_EQ(SplitCommandLine(c.line), c.arguments) << c.line;
  }
}

TEST(CommandLineText, TheSystemGivesBackAQuotedArgumentAsItWas) {
  for (const std::wstring argument :
       {L"name with spaces", L"say \"yes\"", L"C:\\folder\\", L"a\\\"b", L"", L"\\\\x\\\\\""}) {
    const std::wstring line = L"VORNABalloon.exe /a " + QuoteCommandLineArgument(argument);
    EXPECT_EQ(SystemSplit(line.c_str()),
              (std::vector<std::wstring>{L"VORNABalloon.exe", L"/a", argument}))
        << line;
  }
}

}  // namespace
