// VORNAStatus: the state of the client on this machine for administrators,
// as text or JSON, changing nothing (the usage text is in status_texts.h).

#include <windows.h>

#include <string>

#include "tools/status/console_output_win.h"
#include "tools/status/status_collect_win.h"
#include "tools/status/status_render.h"
#include "tools/status/status_texts.h"

using namespace status;

int wmain(int argc, wchar_t** argv) {
  bool json = false;
  for (int i = 1; i < argc; ++i) {
    const std::wstring argument = argv[i];
    if (argument == kHelpOption) {
      WriteStandardText(STD_OUTPUT_HANDLE, kUsage);
      return kExitReported;
    }
    if (argument != kJsonOption) {
      WriteStandardText(STD_ERROR_HANDLE, kUnknownArgument + argument + L"\n\n" + kUsage);
      return kExitUsage;
    }
    json = true;
  }
  const StatusReport report = CollectStatus();
  WriteStandardText(STD_OUTPUT_HANDLE, json ? RenderStatusJson(report) : RenderStatusText(report));
  return ReportExitCode(report);
}
