// The balloon program's application where no balloon window can be made:
// this test program has none of its templates. It must end with an error
// rather than run on without a window.
#include "balloon/balloon_app_win.h"

#include <gtest/gtest.h>

#include "balloon/balloon_frame_win.h"

using namespace balloon;

namespace {

TEST(BalloonApp, WithoutItsWindowTheProgramEndsWithAnErrorAndLeavesNoFrame) {
  for (const wchar_t* kind : {L"/c", L"/a", L"/r"}) {
    CVORNABalloonApp app;
    EXPECT_EQ(app.Run({kind, L"name"}), kBalloonNotShownExitCode) << kind;
    EXPECT_EQ(::FindWindowExW(HWND_MESSAGE, nullptr, kBalloonFrameClassName, nullptr), nullptr);
  }
}

}  // namespace
