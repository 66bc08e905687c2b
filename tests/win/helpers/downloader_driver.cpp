// downloader_driver: the folder downloader's program as it runs where
// nobody can see a window (as SYSTEM, in the services' session): the same
// lock, main window, run and exit code, but no untrusted-file notice.
//
//   downloader_driver ARGUMENTS...   (as VORNADownloader.exe takes them)
#include <windows.h>

#include <string>
#include <vector>

#include "core/client/program/program_shell_win.h"
#include "downloader/downloader_app_win.h"
#include "downloader/folder_download_win.h"

using namespace core;
using namespace downloader;

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  const std::vector<std::wstring> arguments = CommandLineArguments();
  CSELKODownloaderApp app([&arguments](HWND mainWindow) {
    return RunFolderDownload(arguments, NoticeOwner{mainWindow, false});
  });
  return app.Run();
}
