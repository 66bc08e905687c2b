// The folder downloader's application around a run: its hidden main window
// while the run lasts, the downloaders' lock, and the exit code. The shell
// that every program shares (lock refused, exceptions) is tested in the
// core's tests.
#include "downloader/downloader_app_win.h"

#include <gtest/gtest.h>

#include <string>

#include "core/base/files/folders_win.h"
#include "core/base/win/mutex_lock_win.h"
#include "tests/win/win_test_support.h"

using namespace core;
using namespace downloader;

namespace {

class DownloaderAppTest : public ::testing::Test {
 protected:
  void SetUp() override { DeleteFolderTree(NortaviDataFolder()); }
  void TearDown() override { DeleteFolderTree(NortaviDataFolder()); }

  // Whether another process gets the downloaders' lock at once.
  static bool LockIsFree() {
    ProbeProcess probe(std::wstring(L"lock-mutex ") + kDownloaderMutexName + L" 0");
    return probe.Started() && probe.Wait(60000) == 0;
  }
};

TEST_F(DownloaderAppTest, TheRunHasTheHiddenMainWindowAndTheLockAndItsResultIsTheExitCode) {
  for (const bool brought : {true, false}) {
    HWND seen = nullptr;
    CSELKODownloaderApp app([&](HWND window) {
      seen = window;
      EXPECT_EQ(::FindWindowW(kDownloaderMainClassName, kDownloaderMainWindowName), window);
      EXPECT_TRUE(::GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
      EXPECT_FALSE(::IsWindowVisible(window));
      EXPECT_FALSE(LockIsFree());
      return brought;
    });

    EXPECT_EQ(app.Run(), brought ? 1 : 0);
    ASSERT_NE(seen, nullptr);
    EXPECT_FALSE(::IsWindow(seen));
    EXPECT_TRUE(LockIsFree());
    EXPECT_FALSE(FolderExists(NortaviDataFolder()));
  }
}

TEST_F(DownloaderAppTest, TheMainWindowGoesAlsoWhenTheRunEndsWithAnException) {
  HWND window = nullptr;
  CSELKODownloaderApp app([&](HWND mainWindow) -> bool {
    window = mainWindow;
    throw 42;
  });
  EXPECT_EQ(app.Run(), 0);
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(::IsWindow(window));
  EXPECT_TRUE(LockIsFree());
}

}  // namespace
