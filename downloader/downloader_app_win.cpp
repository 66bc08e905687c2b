#include "downloader/downloader_app_win.h"

#include <utility>

#include "core/client/program/program_shell_win.h"

namespace downloader {

using namespace core;

CSELKODownloaderApp::CSELKODownloaderApp(RunFunction run) : run_(std::move(run)) {}

int CSELKODownloaderApp::Run() {
  const int exitCode = RunClientProgram(kDownloaderProgram, [this] { return InitInstance(); });
  // Also after a run that ended with an exception.
  mainWindow_.Destroy();
  return exitCode;
}

int CSELKODownloaderApp::InitInstance() {
  if (!CreateMainWindow()) return 0;
  const bool brought = run_ && run_(mainWindow_.GetSafeHwnd());
  mainWindow_.Destroy();
  return brought ? 1 : 0;
}

bool CSELKODownloaderApp::CreateMainWindow() { return mainWindow_.Create(); }

}  // namespace downloader
