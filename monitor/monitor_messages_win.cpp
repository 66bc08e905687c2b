#include "monitor/monitor_messages_win.h"

#include "core/client/logs/output_log_win.h"

namespace monitor {

using namespace core;

namespace {

constexpr wchar_t kUpdaterNotFound[] = L"Updater not found.";
constexpr wchar_t kPipeNotCreatedFormat[] = L"Cannot create the pipe %s. (%d)";

}  // namespace

void ReportUpdaterNotFound() { WriteErrorLog(L"%s", kUpdaterNotFound); }

void ReportPipeNotCreated(const wchar_t* pipeName, DWORD error) {
  WriteErrorLog(kPipeNotCreatedFormat, pipeName, static_cast<int>(error));
}

}  // namespace monitor
