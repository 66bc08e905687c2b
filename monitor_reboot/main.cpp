// VORNAMonitorReboot: reminds the user to restart the computer after an
// update that needs it, with an icon in the notification area, and shows the
// restart balloon again every hour when balloons are enabled. The monitor
// starts it; the command line may hold the balloon setting
// ("/balloon=<number>" or "-balloon=<number>").
#include <windows.h>

#include "core/client/program/program_shell_win.h"
#include "monitor_reboot/reboot_reminder_app_win.h"

using namespace core;
using namespace monitor_reboot;

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  CRebootReminderApp app(CommandLineArguments());
  return app.Run();
}
