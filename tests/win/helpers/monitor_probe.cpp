// monitor_probe: the monitor's side of the pipes (core/client/pipes/updater_pipes_win.h)
// for the tests and the demonstration, until the monitor does it. Output is
// UTF-8, one line per fact.
//
//   monitor_probe send COMMAND [WATCHDOG_MS]
//       serves the updater pipe with the decimal COMMAND and prints
//       "taken 1" when an updater took it, "taken 0" when not; exit 0
//   monitor_probe apply TABLE [WATCHDOG_MS]
//       sends CMD_APPLY_UPDATES; when an updater took it, serves the monitor
//       pipe until the updater is done and prints one line per report,
//         report STATUS ID NAME     (ID in 16 hexadecimal digits; NAME from
//                                   the distribution table TABLE, may be empty)
//       then "done"; exit 0, or 1 when no updater took the command
//   monitor_probe apply-timed TABLE [WATCHDOG_MS]
//       the same, and then "pass-us N": the time from the moment the updater
//       took the command to its done report, as the monitor sees it
//   monitor_probe squat updater|monitor CLIENTS
//       serves that pipe as a stranger would, before or instead of the
//       monitor: each of the first CLIENTS clients gets an instance of its
//       own, which is then neither written to nor read from nor closed until
//       the probe is killed; prints "serving" once the first instance waits
//       and "connected N" for the Nth client. The pipe has at most CLIENTS
//       instances, and after the last client none is free.
// WATCHDOG_MS shortens the time an updater has to take the command (and the
// pipe's default time-out) from the 50 seconds the monitor gives it.
#include <windows.h>

#include <cwchar>
#include <string>
#include <utility>
#include <vector>

#include "core/base/win/scoped_handle_win.h"
#include "core/client/pipes/pipe_messages.h"
#include "core/client/pipes/updater_pipes_win.h"
#include "core/client/updates/update_id_text.h"
#include "tests/win/helpers/print_line.h"
#include "tests/win/helpers/silent_pipe_server.h"

using namespace core;

namespace {

constexpr int kUsageError = 64;

CommandDeadlines DeadlinesOf(int argc, wchar_t** argv, int index) {
  CommandDeadlines deadlines;
  if (argc > index) {
    deadlines.watchdogDelayMs = static_cast<DWORD>(std::wcstoul(argv[index], nullptr, 10));
    deadlines.pipeDefaultTimeoutMs = deadlines.watchdogDelayMs;
  }
  return deadlines;
}

int Squat(const wchar_t* name, DWORD direction, DWORD clients) {
  std::vector<ScopedHandle> held;
  while (held.size() < clients) {
    ScopedHandle pipe = ServeSilently(name, direction, clients);
    if (!pipe) return 1;
    if (held.empty()) PrintUtf8Line(L"serving");
    // A client that came and went is held all the same.
    if (!::ConnectNamedPipe(pipe.Get(), nullptr) && ::GetLastError() != ERROR_PIPE_CONNECTED &&
        ::GetLastError() != ERROR_NO_DATA) {
      return 1;
    }
    held.push_back(std::move(pipe));
    PrintUtf8Line(L"connected " + std::to_wstring(held.size()));
  }
  ::Sleep(INFINITE);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return kUsageError;
  const std::wstring mode = argv[1];
  if (mode == L"send" && argc <= 4) {
    const auto command = static_cast<std::uint32_t>(std::wcstoul(argv[2], nullptr, 10));
    const bool taken = SendUpdaterCommand(command, DeadlinesOf(argc, argv, 3));
    PrintUtf8Line(taken ? L"taken 1" : L"taken 0");
    return 0;
  }
  if ((mode == L"apply" || mode == L"apply-timed") && argc <= 4) {
    if (!SendUpdaterCommand(CMD_APPLY_UPDATES, DeadlinesOf(argc, argv, 3))) {
      PrintUtf8Line(L"taken 0");
      return 1;
    }
    LARGE_INTEGER frequency = {}, taken = {}, done = {};
    ::QueryPerformanceFrequency(&frequency);
    ::QueryPerformanceCounter(&taken);
    PrintUtf8Line(L"taken 1");
    ServeUpdaterReports(argv[2], [](const UpdaterReport& report, const std::wstring& name) {
      PrintUtf8Line(L"report " + std::to_wstring(report.status) + L" " +
                    UpdateIdText(report.updateId) + L" " + name);
    });
    ::QueryPerformanceCounter(&done);
    PrintUtf8Line(L"done");
    if (mode == L"apply-timed") {
      const long long microseconds = (done.QuadPart - taken.QuadPart) * 1000000 / frequency.QuadPart;
      PrintUtf8Line(L"pass-us " + std::to_wstring(microseconds));
    }
    return 0;
  }
  if (mode == L"squat" && argc == 4) {
    const std::wstring pipe = argv[2];
    const DWORD clients = std::wcstoul(argv[3], nullptr, 10);
    if (pipe == L"updater") return Squat(kUpdaterPipeName, PIPE_ACCESS_OUTBOUND, clients);
    if (pipe == L"monitor") return Squat(kMonitorPipeName, PIPE_ACCESS_INBOUND, clients);
  }
  return kUsageError;
}
