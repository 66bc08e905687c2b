// VORNAMonitor: runs in the user's desktop. Five minutes after its start it
// tells the updater, as the administrator's policy says, whether to apply
// the pending updates now, and while they are applied shows what happens:
// its icon in the notification area, balloon tips or the balloon program's
// windows, the untrusted-file notice and the reboot reminder.
#include <windows.h>

#include "monitor/monitor_app_win.h"

using namespace monitor;

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  const MonitorTimings timings;
  CSELKOMonitorApp app(timings);
  return app.Run();
}
