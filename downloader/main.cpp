// VORNADownloader: brings the update modules this machine still needs from
// an administrator's distribution folder into the updates folder, for the
// updater to apply. The command line may name the distribution folder
// ("/basefolder=<folder>").
#include <windows.h>

#include <string>
#include <vector>

#include "core/client/program/program_shell_win.h"
#include "core/client/trust/notice_audience_win.h"
#include "downloader/downloader_app_win.h"
#include "downloader/folder_download_win.h"

using namespace core;
using namespace downloader;

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  const std::vector<std::wstring> arguments = CommandLineArguments();
  // Run as SYSTEM or where nobody is, no notice may wait for a user.
  const bool noticesSeen = UserCanSeeWindows(CurrentDesktopFacts());
  CSELKODownloaderApp app([&arguments, noticesSeen](HWND mainWindow) {
    return RunFolderDownload(arguments, NoticeOwner{mainWindow, noticesSeen});
  });
  return app.Run();
}
