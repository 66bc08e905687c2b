#include "updater/updater_app_win.h"

#include <utility>

#include "core/base/files/folders_win.h"
#include "core/client/logs/output_log_win.h"
#include "core/client/program/program_shell_win.h"
#include "core/client/security/client_folders_win.h"

namespace updater {

using namespace core;

namespace {

constexpr int kStartStep = 0;

}  // namespace

bool CUpdaterMain::Create(std::function<void()> pollTick) {
  pollTick_ = std::move(pollTick);
  return window_.Create(
      {kUpdaterMainClassName, kUpdaterMainWindowName, HiddenWindowStyle::Kind::kToolWindow},
      [this](UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
        result = 0;
        if (message == WM_DESTROY) {
          ::PostQuitMessage(0);
          return true;
        }
        if (message == WM_TIMER && wParam == kPollTimerId) {
          if (pollTick_) pollTick_();
          return true;
        }
        return false;
      });
}

CSELKOUpdaterApp::CSELKOUpdaterApp(CUpdaterOperations& operations, const UpdaterTimings& timings)
    : operations_(operations), timings_(timings) {}

int CSELKOUpdaterApp::Run() {
  const int exitCode = RunClientProgram(kUpdaterProgram, [this] { return InitInstance(); });
  mainWindow_.Destroy();
  return exitCode;
}

int CSELKOUpdaterApp::InitInstance() {
  if (!CreateMainWindow()) return 0;
  // The client's folders and the logs that users write, before anything is
  // written there.
  const std::wstring commonAppDataFolder = GetCommonAppDataFolder();
  TakeOverClientFolders(commonAppDataFolder);
  PrepareClientLogs(commonAppDataFolder);
  WriteStepLog(kStartStep);
  ::SetTimer(mainWindow_.GetSafeHwnd(), kPollTimerId, timings_.pollPeriodMs, nullptr);
  RunMessageLoop();
  return 0;
}

bool CSELKOUpdaterApp::CreateMainWindow() {
  return mainWindow_.Create(
      [this] { PollMonitor(mainWindow_.GetSafeHwnd(), operations_, timings_); });
}

}  // namespace updater
