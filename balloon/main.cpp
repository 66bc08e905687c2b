// VORNABalloon: shows one notification of the update client in the lower
// right corner of the screen, or the untrusted-file notice, as its command
// line asks ("/a", "/l", "/i" with the update's name, "/r", "/c", "/q",
// "/fnt" with a name; "/to", "/xp"). A newer start closes the older window.
#include <windows.h>

#include "balloon/balloon_app_win.h"
#include "core/client/program/program_shell_win.h"

using namespace core;
using namespace balloon;

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  CVORNABalloonApp app;
  return app.Run(CommandLineArguments());
}
