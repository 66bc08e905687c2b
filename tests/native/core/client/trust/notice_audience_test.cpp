// Who can see the untrusted-file notice: nobody when the program runs as
// SYSTEM, in the services' session or without a visible desktop.
#include "core/client/trust/notice_audience.h"

#include <gtest/gtest.h>

namespace {

TEST(NoticeAudience, OnlyAUserInASessionWithAVisibleDesktopSeesWindows) {
  const struct {
    const char* what;
    core::DesktopFacts facts;
    bool seen;
  } kCases[] = {
      {"a user at the desk", {false, 1, true}, true},
      {"a user in a later session", {false, 7, true}, true},
      {"SYSTEM in its scheduled task", {true, 0, false}, false},
      {"SYSTEM in a user's session", {true, 1, true}, false},
      {"the services' session", {false, 0, true}, false},
      {"a window station without a visible desktop", {false, 1, false}, false},
  };
  for (const auto& test : kCases) {
    EXPECT_EQ(core::UserCanSeeWindows(test.facts), test.seen) << test.what;
  }
}

}  // namespace
