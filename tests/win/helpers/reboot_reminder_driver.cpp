// reboot_reminder_driver: VORNAMonitorReboot.exe for the scenario tests,
// built from the same parts and resources, with short times: the balloon
// timer fires every kTestBalloonPeriodMs instead of every hour, and the pause
// between two tries to add the icon lasts kTestTrayRetryPauseMs instead of a
// second. Everything else, the command line included, is the program's.
#include <windows.h>

#include "core/client/program/program_shell_win.h"
#include "monitor_reboot/reboot_reminder_app_win.h"

using namespace core;
using namespace monitor_reboot;

namespace {

constexpr UINT kTestBalloonPeriodMs = 700;
constexpr DWORD kTestTrayRetryPauseMs = 30;

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  CRebootReminderApp app(CommandLineArguments(), kTestBalloonPeriodMs,
                         [] { ::Sleep(kTestTrayRetryPauseMs); });
  return app.Run();
}
