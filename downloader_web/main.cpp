// VORNADownloaderWeb: fetches update modules from the update server and
// records them in the distribution table for the updater.
#include <windows.h>

#include "core/base/files/folders_win.h"
#include "core/client/trust/notice_audience_win.h"
#include "downloader_web/downloader_web_frame_win.h"
#include "downloader_web/server_operations_win.h"

using namespace core;
using namespace downloader_web;

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  CServerOperations operations;
  // Run as SYSTEM or where nobody is, no notice may wait for a user.
  return RunDownloaderWebApp(operations, GetCommonAppDataFolder(),
                             UserCanSeeWindows(CurrentDesktopFacts()));
}
