// balloon_driver: VORNABalloon with a time-out of the test's choosing, for
// the scenario tests of the windows that close themselves. Everything else
// is the program itself: the same application, templates and pictures.
//
//   balloon_driver AUTO_CLOSE_MS [VORNABalloon arguments...]
//
// Exit code: the program's, or 64 for a wrong command line.

#include <windows.h>

#include <cwchar>
#include <string>
#include <vector>

#include "balloon/balloon_app_win.h"
#include "core/client/program/program_shell_win.h"

using namespace core;
using namespace balloon;

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  std::vector<std::wstring> arguments = CommandLineArguments();
  if (arguments.empty()) return 64;
  const auto autoCloseMs = static_cast<UINT>(std::wcstoul(arguments[0].c_str(), nullptr, 10));
  arguments.erase(arguments.begin());
  CVORNABalloonApp app(autoCloseMs);
  return app.Run(arguments);
}
