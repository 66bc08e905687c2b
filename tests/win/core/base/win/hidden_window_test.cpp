// The hidden windows of the client programs: their two kinds, and the
// handler that sees their messages.
#include "core/base/win/hidden_window_win.h"

#include <gtest/gtest.h>

#include <vector>

using namespace core;

namespace {

constexpr UINT kTestMessage = WM_APP + 7;

TEST(HiddenWindow, AToolWindowIsATopLevelPopUpOfNoSizeThatIsNeverShown) {
  CHiddenWindow window;
  ASSERT_TRUE(window.Create({L"HiddenWindowTestTool", L"HiddenWindowTestToolWindow",
                             HiddenWindowStyle::Kind::kToolWindow}));
  const HWND handle = window.GetSafeHwnd();
  EXPECT_EQ(::FindWindowW(L"HiddenWindowTestTool", L"HiddenWindowTestToolWindow"), handle);
  const LONG_PTR style = ::GetWindowLongPtrW(handle, GWL_STYLE);
  EXPECT_TRUE(style & WS_POPUP);
  EXPECT_FALSE(style & (WS_VISIBLE | WS_CAPTION | WS_CHILD));
  EXPECT_TRUE(::GetWindowLongPtrW(handle, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  RECT bounds{1, 1, 1, 1};
  EXPECT_TRUE(::GetWindowRect(handle, &bounds));
  EXPECT_EQ(bounds.left, 0);
  EXPECT_EQ(bounds.top, 0);
  EXPECT_EQ(bounds.right, 0);
  EXPECT_EQ(bounds.bottom, 0);

  window.Destroy();
  EXPECT_FALSE(::IsWindow(handle));
  EXPECT_EQ(window.GetSafeHwnd(), nullptr);
}

TEST(HiddenWindow, AMessageOnlyWindowIsFoundAmongTheMessageOnlyWindowsAndSeesItsMessages) {
  std::vector<UINT> seen;
  HWND handle = nullptr;
  {
    CHiddenWindow window;
    ASSERT_TRUE(window.Create({L"HiddenWindowTestFrame", L"", HiddenWindowStyle::Kind::kMessageOnly},
                              [&](UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
                                if (message == WM_CREATE || message == WM_DESTROY) {
                                  seen.push_back(message);
                                }
                                if (message != kTestMessage) return false;
                                seen.push_back(message);
                                result = static_cast<LRESULT>(wParam) * 2;
                                return true;
                              }));
    handle = window.GetSafeHwnd();
    EXPECT_EQ(::FindWindowExW(HWND_MESSAGE, nullptr, L"HiddenWindowTestFrame", nullptr), handle);
    EXPECT_EQ(::SendMessageW(handle, kTestMessage, 21, 0), 42);
  }
  // The window goes with its object.
  EXPECT_FALSE(::IsWindow(handle));
  EXPECT_EQ(seen, (std::vector<UINT>{WM_CREATE, kTestMessage, WM_DESTROY}));
}

TEST(HiddenWindow, ATopLevelWindowHasTheDefaultPlaceNoParentAndAnEmptyClass) {
  CHiddenWindow window;
  ASSERT_TRUE(window.Create({L"HiddenWindowTestTopLevel", L"", HiddenWindowStyle::Kind::kTopLevel}));
  const HWND handle = window.GetSafeHwnd();
  EXPECT_EQ(::FindWindowW(L"HiddenWindowTestTopLevel", nullptr), handle);
  EXPECT_EQ(::GetAncestor(handle, GA_PARENT), ::GetDesktopWindow());
  const LONG_PTR style = ::GetWindowLongPtrW(handle, GWL_STYLE);
  EXPECT_EQ(style & WS_OVERLAPPEDWINDOW, WS_OVERLAPPEDWINDOW);
  EXPECT_FALSE(style & WS_VISIBLE);
  EXPECT_EQ(::GetWindowLongPtrW(handle, GWL_EXSTYLE) & WS_EX_TOOLWINDOW, 0);
  EXPECT_EQ(::GetClassLongPtrW(handle, GCLP_HICON), 0);
  EXPECT_EQ(::GetClassLongPtrW(handle, GCLP_HCURSOR), 0);
  EXPECT_EQ(::GetClassLongPtrW(handle, GCLP_HBRBACKGROUND), 0);
}

TEST(HiddenWindow, AHandlerThatFailsTheCreationLeavesNoWindow) {
  CHiddenWindow window;
  EXPECT_FALSE(window.Create({L"HiddenWindowTestFailing", L"", HiddenWindowStyle::Kind::kMessageOnly},
                             [](UINT message, WPARAM, LPARAM, LRESULT& result) {
                               if (message != WM_CREATE) return false;
                               result = -1;
                               return true;
                             }));
  EXPECT_EQ(window.GetSafeHwnd(), nullptr);
  EXPECT_EQ(::FindWindowExW(HWND_MESSAGE, nullptr, L"HiddenWindowTestFailing", nullptr), nullptr);
}

TEST(HiddenWindow, TheMessageLoopEndsWithTheQuitMessageAndGivesItsParameter) {
  CHiddenWindow window;
  int handled = 0;
  ASSERT_TRUE(window.Create({L"HiddenWindowTestLoop", L"", HiddenWindowStyle::Kind::kMessageOnly},
                            [&](UINT message, WPARAM, LPARAM, LRESULT&) {
                              if (message == kTestMessage) {
                                ++handled;
                                ::PostQuitMessage(7);
                                return true;
                              }
                              return false;
                            }));
  ::PostMessageW(window.GetSafeHwnd(), kTestMessage, 0, 0);
  EXPECT_EQ(RunMessageLoop(), 7);
  EXPECT_EQ(handled, 1);
}

}  // namespace
