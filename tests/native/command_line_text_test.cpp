#include "core/command_line_text.h"

#include <gtest/gtest.h>

#include "tests/native/command_line_cases.h"

namespace {

TEST(CommandLineText, SplitsAsTheSystemDoes) {
  for (const CommandLineCase& c : CommandLineCases()) {
    EXPECT_EQ(SplitCommandLine(c.line), c.arguments) << c.line;
  }
}

}  // namespace
