// updater_probe: the updater's side of the pipes (core/client/pipes/updater_pipes_win.h)
// for the monitor's tests. Output is UTF-8, one line per fact.
//
//   updater_probe WAIT_MS [REPORT...]
//       waits up to WAIT_MS for a command on the updater pipe, takes it and
//       prints "command N" (exit 1 when none came). When it is
//       CMD_APPLY_UPDATES it sends the REPORTs to the monitor pipe in turn,
//       each once the monitor is ready for it (it is tried for up to 60 s
//       while the pipe is not there yet or busy), and prints "sent REPORT"
//       for each. A REPORT is STATUS:ID (decimal status, hexadecimal update
//       ID) for a status report, "done" for the end of the poll, "bytes:N"
//       for N bytes that are no report, or "silent" for a connection that
//       writes nothing and is kept open until the probe ends.
//   updater_probe unread WAIT_MS
//       connects to the updater pipe within WAIT_MS, prints "connected" and
//       then neither reads the command nor lets go of the pipe until it is
//       killed (exit 1 when the pipe did not come)
#include <windows.h>

#include <cwchar>
#include <string>
#include <vector>

#include "core/base/win/scoped_handle_win.h"
#include "core/client/pipes/pipe_messages.h"
#include "core/client/pipes/updater_pipes_win.h"
#include "tests/win/helpers/monitor_pipe_client.h"
#include "tests/win/helpers/print_line.h"

using namespace core;

namespace {

constexpr int kUsageError = 64;
constexpr DWORD kPollMs = 20;
constexpr DWORD kSendTimeoutMs = 60000;
constexpr wchar_t kSilentReport[] = L"silent";

bool MessageOf(const std::wstring& text, std::vector<std::uint8_t>& message) {
  UpdaterReport report;
  if (text == L"done") {
    report.kind = MSG_UPDATER_DONE;
  } else if (text.rfind(L"bytes:", 0) == 0) {
    message.assign(std::wcstoul(text.c_str() + 6, nullptr, 10), 0x66);
    return true;
  } else {
    const std::size_t colon = text.find(L':');
    if (colon == std::wstring::npos) return false;
    report.kind = MSG_UPDATE_STATUS;
    report.status = static_cast<std::uint32_t>(std::wcstoul(text.c_str(), nullptr, 10));
    report.updateId = std::wcstoull(text.c_str() + colon + 1, nullptr, 16);
  }
  const auto bytes = EncodeUpdaterReport(report);
  message.assign(bytes.begin(), bytes.end());
  return true;
}

// Tries attempt every kPollMs until it succeeds; false when it had not
// by the deadline.
template <class Attempt>
bool TryUntil(ULONGLONG deadline, Attempt attempt) {
  for (;;) {
    if (attempt()) return true;
    if (::GetTickCount64() >= deadline) return false;
    ::Sleep(kPollMs);
  }
}

int Unread(ULONGLONG deadline) {
  ScopedHandle pipe;
  const bool connected = TryUntil(deadline, [&] {
    if (!WaitForUpdaterPipe(0)) return false;
    pipe.Reset(::CreateFileW(kUpdaterPipeName, GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
    return pipe.IsValid();
  });
  if (!connected) return 1;
  PrintUtf8Line(L"connected");
  ::Sleep(INFINITE);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc == 3 && std::wstring(argv[1]) == L"unread") {
    return Unread(::GetTickCount64() + std::wcstoul(argv[2], nullptr, 10));
  }
  if (argc < 2) return kUsageError;
  const ULONGLONG deadline = ::GetTickCount64() + std::wcstoul(argv[1], nullptr, 10);
  std::uint32_t command = 0;
  const bool taken = TryUntil(deadline, [&] {
    return WaitForUpdaterPipe(0) &&
           TakeUpdaterCommand(command, kPipeTransferLimitMs) != PipeTransfer::kNoPipe;
  });
  if (!taken) return 1;
  PrintUtf8Line(L"command " + std::to_wstring(command));
  if (command != CMD_APPLY_UPDATES) return 0;
  std::vector<ScopedHandle> silent;
  for (int i = 2; i < argc; ++i) {
    if (argv[i] == std::wstring(kSilentReport)) {
      silent.push_back(ConnectToMonitorPipe(kSendTimeoutMs, kPollMs));
      if (!silent.back()) return 2;
    } else {
      std::vector<std::uint8_t> message;
      if (!MessageOf(argv[i], message)) return kUsageError;
      if (!WriteToMonitorPipe(message, kSendTimeoutMs, kPollMs)) return 2;
    }
    PrintUtf8Line(std::wstring(L"sent ") + argv[i]);
  }
  return 0;
}
