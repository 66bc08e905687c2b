// The facts the downloaders decide by, as the test program finds them: it
// runs as the Wine user, in a session of its own, on the test display.
#include "core/client/trust/notice_audience_win.h"

#include <gtest/gtest.h>

namespace {

TEST(NoticeAudienceTest, AProgramOnAUsersDesktopShowsItsNotices) {
  const core::DesktopFacts facts = core::CurrentDesktopFacts();
  EXPECT_FALSE(facts.runsAsSystem);
  EXPECT_NE(facts.sessionId, 0u);
  EXPECT_TRUE(facts.interactiveWindowStation);
  EXPECT_TRUE(core::UserCanSeeWindows(facts));
}

}  // namespace
