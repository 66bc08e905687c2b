#include "monitor/monitor_cycle_win.h"

#include <memory>
#include <new>

#include "core/base/files/folders_win.h"
#include "core/base/files/path_text.h"
#include "core/base/process/sibling_program_win.h"
#include "core/base/win/mutex_lock_win.h"
#include "core/client/paths/client_paths.h"
#include "core/client/pipes/pipe_messages.h"
#include "core/client/settings/client_settings_win.h"
#include "monitor/monitor_messages_win.h"
#include "monitor/report_reactions.h"

namespace monitor {

using namespace core;

namespace {

void TellUpdater(std::uint32_t command, const MonitorTimings& timings,
                 const std::function<void()>& whenTaken = {}) {
  if (!SendUpdaterCommand(command, timings.commandDeadlines, timings.pipeTransferLimitMs,
                          ReportPipeNotCreated)) {
    ReportUpdaterNotFound();
    return;
  }
  if (whenTaken) whenTaken();
}

}  // namespace

void RunReportServer(bool balloonWindows, CTrayNotifier& notifier, DWORD transferLimitMs) {
  const std::wstring table =
      CombinePath(UpdatesFolderUnder(GetCommonAppDataFolder()), kDistributionTableFileName);
  ServeUpdaterReports(
      table,
      [&](const UpdaterReport& report, const std::wstring& name) {
        ReactToReport(report, name, balloonWindows, notifier);
      },
      transferLimitMs, ReportPipeNotCreated);
  notifier.RemoveTrayIconAfterPause();
  if (balloonWindows) notifier.StartBalloon(kCloseBalloonArguments);
}

void RunMonitorCycle(HWND mainWindow, CTrayNotifier& notifier, const MonitorTimings& timings) {
  ::KillTimer(mainWindow, kStartTimerId);
  if (!AllowsApplying(ReadActionSetting())) {
    TellUpdater(CMD_NO_UPDATE, timings);
    return;
  }

  {
    // Held from the command to the end of the notification phase; other
    // software may hold it too, and then the monitor waits for it.
    std::unique_ptr<CMutexLock> adminLock(new (std::nothrow) CMutexLock(kAdminRunningMutexName));
    if (adminLock) {
      if (adminLock->Lock(INFINITE)) {
        TellUpdater(CMD_APPLY_UPDATES, timings, [&] {
          // Read only once the updater took the command.
          RunReportServer(ReadBalloonSetting() != 0, notifier, timings.pipeTransferLimitMs);
        });
      } else {
        TellUpdater(CMD_NO_UPDATE, timings);
      }
    }
  }

  StartSiblingProgram(kResidentDownloaderFileName, L"", SiblingWorkingFolder::kOwnFolder);
}

}  // namespace monitor
