#include "core/client/pipes/updater_pipes_win.h"

#include <exception>

#include "core/base/files/folders_win.h"
#include "core/base/win/scoped_handle_win.h"
#include "core/client/security/client_security_win.h"
#include "core/client/updates/distribution_table.h"

namespace core {

namespace {

// What the watchdog reads at a time, until its pipe has nothing more.
constexpr DWORD kWatchdogReadBytes = 1024;
// Room for one message more than a report, so that a longer one shows.
constexpr DWORD kReportReadBytes = kUpdaterReportBytes + 8;

// How the updater opens the monitor's pipes: as a client that the server
// may identify but never act as (the updater runs with the service's
// rights, the server as the user).
constexpr DWORD kClientFlags = FILE_ATTRIBUTE_NORMAL | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION;
// The updater's own transfers are overlapped, so that each has a limit.
constexpr DWORD kUpdaterClientFlags = kClientFlags | FILE_FLAG_OVERLAPPED;

// The monitor's pipes: overlapped, so that a transfer has a limit; the first
// instance of the name, so that on Windows a program that serves it already
// is noticed instead of waited on; one instance; local clients only.
constexpr DWORD kServerOpenFlags = FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE;
constexpr DWORD kServerPipeMode =
    PIPE_TYPE_MESSAGE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS;

// One of the monitor's pipes, or no handle when it cannot be created; then
// notCreated is told why. Without its access list the pipe is not made:
// the system's default list would let other accounts in.
ScopedHandle CreateServerPipe(const wchar_t* name, DWORD direction, DWORD defaultTimeoutMs,
                              const PipeNotCreatedHandler& notCreated) {
  CClientSecurity security(ClientSecurity::kPipe);
  ScopedHandle pipe;
  if (security.IsValid()) {
    pipe.Reset(::CreateNamedPipeW(name, direction | kServerOpenFlags, kServerPipeMode, 1, 0, 0,
                                  defaultTimeoutMs, security.Attributes()));
  }
  if (!pipe && notCreated) notCreated(name, ::GetLastError());
  return pipe;
}

// Waits for the overlapped operation on handle to end, however it ends:
// the buffer and the OVERLAPPED must outlive it. True when it succeeded.
bool AwaitOverlapped(HANDLE handle, OVERLAPPED& overlapped, DWORD* transferred) {
  return ::GetOverlappedResult(handle, &overlapped, transferred, TRUE) != FALSE;
}

// ConnectNamedPipe for an overlapped pipe, waited for without a limit. A
// client that connected between the pipe's creation (or the last
// disconnection) and this call counts as connected.
bool ConnectClient(HANDLE pipe, DWORD* error) {
  const ScopedHandle event(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!event) {
    *error = ::GetLastError();
    return false;
  }
  OVERLAPPED overlapped = {};
  overlapped.hEvent = event.Get();
  if (::ConnectNamedPipe(pipe, &overlapped)) return true;
  *error = ::GetLastError();
  if (*error == ERROR_PIPE_CONNECTED) return true;
  if (*error != ERROR_IO_PENDING) return false;
  DWORD unused = 0;
  if (AwaitOverlapped(pipe, overlapped, &unused)) return true;
  *error = ::GetLastError();
  return false;
}

enum class Direction { kRead, kWrite };

// One overlapped read or write of one message on pipe (a write of the whole
// buffer), given up after limitMs: then it is cancelled, and the
// cancellation waited for before the buffer and the handle may go.
PipeTransfer TransferMessage(HANDLE pipe, Direction direction, void* buffer, DWORD size,
                             DWORD limitMs, DWORD* transferred) {
  *transferred = 0;
  const ScopedHandle event(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!event) return PipeTransfer::kFailed;
  OVERLAPPED overlapped = {};
  overlapped.hEvent = event.Get();
  const BOOL started = direction == Direction::kRead
                           ? ::ReadFile(pipe, buffer, size, nullptr, &overlapped)
                           : ::WriteFile(pipe, buffer, size, nullptr, &overlapped);
  if (!started && ::GetLastError() != ERROR_IO_PENDING) return PipeTransfer::kFailed;
  bool inTime = true;
  if (!started && ::WaitForSingleObject(event.Get(), limitMs) != WAIT_OBJECT_0) {
    ::CancelIo(pipe);
    inTime = false;
  }
  // After a cancellation too: the transfer may have ended just before it.
  if (!AwaitOverlapped(pipe, overlapped, transferred)) {
    return inTime ? PipeTransfer::kFailed : PipeTransfer::kTimedOut;
  }
  return direction == Direction::kWrite && *transferred != size ? PipeTransfer::kFailed
                                                                : PipeTransfer::kDone;
}

struct CWatchdog {
  HANDLE released = nullptr;  // the monitor's manual-reset event
  DWORD delayMs = 0;
  DWORD pipeTimeoutMs = 0;
  DWORD transferLimitMs = 0;
  bool releasedInTime = false;  // written by the watchdog, read after it ended
};

// Completes the monitor's wait for a client when no updater came in time:
// connects to the pipe itself and reads what it gets, each read within the
// transfer limit (whatever serves the name, the watchdog does not stay).
DWORD WINAPI WatchdogThread(void* parameter) {
  auto* watchdog = static_cast<CWatchdog*>(parameter);
  if (::WaitForSingleObject(watchdog->released, watchdog->delayMs) == WAIT_OBJECT_0) {
    watchdog->releasedInTime = true;
    return 0;
  }
  watchdog->releasedInTime = false;
  if (!::WaitNamedPipeW(kUpdaterPipeName, watchdog->pipeTimeoutMs)) return 0;
  const ScopedHandle pipe(::CreateFileW(kUpdaterPipeName, GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                        kClientFlags | FILE_FLAG_OVERLAPPED, nullptr));
  if (!pipe) return 0;
  char buffer[kWatchdogReadBytes];
  DWORD read = 0;
  while (TransferMessage(pipe.Get(), Direction::kRead, buffer, sizeof buffer,
                         watchdog->transferLimitMs, &read) == PipeTransfer::kDone &&
         read > 0) {
  }
  return 0;
}

// The display name of an update: the name of the table's first record with
// that ID, or empty.
std::wstring DisplayNameOf(const CUpdateInfoRecArray& table, std::uint64_t updateId) {
  for (const CUpdateInfoRec& record : table) {
    if (record.id == updateId) return record.name;
  }
  return std::wstring();
}

}  // namespace

bool SendUpdaterCommand(std::uint32_t command, const CommandDeadlines& deadlines,
                        DWORD transferLimitMs, const PipeNotCreatedHandler& notCreated) {
  ScopedHandle pipe = CreateServerPipe(kUpdaterPipeName, PIPE_ACCESS_OUTBOUND,
                                       deadlines.pipeDefaultTimeoutMs, notCreated);
  if (!pipe) return false;

  const ScopedHandle released(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!released) return false;
  CWatchdog watchdog;
  watchdog.released = released.Get();
  watchdog.delayMs = deadlines.watchdogDelayMs;
  watchdog.pipeTimeoutMs = deadlines.pipeDefaultTimeoutMs;
  watchdog.transferLimitMs = transferLimitMs;
  ScopedHandle thread(::CreateThread(nullptr, 0, WatchdogThread, &watchdog, CREATE_SUSPENDED, nullptr));
  if (!thread) return false;
  ::ResumeThread(thread.Get());

  DWORD error = ERROR_SUCCESS;
  bool transferred = false;
  if (ConnectClient(pipe.Get(), &error)) {
    auto message = EncodeUpdaterCommand(command);
    DWORD written = 0;
    transferred = TransferMessage(pipe.Get(), Direction::kWrite, message.data(),
                                  static_cast<DWORD>(message.size()), transferLimitMs,
                                  &written) == PipeTransfer::kDone;
  }
  // Closed, not disconnected: the client still reads what was written.
  pipe.Reset();
  ::SetEvent(released.Get());
  ::WaitForSingleObject(thread.Get(), INFINITE);
  return transferred && watchdog.releasedInTime;
}

void ServeUpdaterReports(const std::wstring& tablePath, const UpdaterReportHandler& handler,
                         DWORD transferLimitMs, const PipeNotCreatedHandler& notCreated,
                         const std::function<void()>& pipeCreated) {
  const ScopedHandle pipe = CreateServerPipe(kMonitorPipeName, PIPE_ACCESS_INBOUND,
                                             kMonitorPipeDefaultTimeoutMs, notCreated);
  if (!pipe) return;
  if (pipeCreated) pipeCreated();

  CUpdateInfoRecArray table;
  bool tableLoaded = false;
  for (;;) {
    DWORD error = ERROR_SUCCESS;
    if (!ConnectClient(pipe.Get(), &error)) {
      // A client that came and went before the wait: wait for the next one.
      // Any other failure means the pipe takes no clients any more, and
      // waiting again would only spin.
      if (error != ERROR_NO_DATA) return;
      ::DisconnectNamedPipe(pipe.Get());
      continue;
    }

    if (!tableLoaded && FileExists(tablePath)) {
      table.clear();
      try {
        LoadDistributionTable(table, tablePath);
        tableLoaded = true;
      } catch (const std::exception&) {
        table.clear();  // gone again since the test: tried at the next connection
      }
    }

    std::uint8_t message[kReportReadBytes];
    DWORD read = 0;
    UpdaterReport report;
    // A client that writes nothing in time is disconnected like one that
    // wrote no whole report.
    const bool whole = TransferMessage(pipe.Get(), Direction::kRead, message, sizeof message,
                                       transferLimitMs, &read) == PipeTransfer::kDone &&
                       DecodeUpdaterReport(message, read, report);
    ::DisconnectNamedPipe(pipe.Get());
    if (!whole) continue;
    if (report.kind == MSG_UPDATER_DONE) return;
    if (report.kind == MSG_UPDATE_STATUS && handler) {
      handler(report, DisplayNameOf(table, report.updateId));
    }
  }
}

bool WaitForUpdaterPipe(DWORD timeoutMs) { return ::WaitNamedPipeW(kUpdaterPipeName, timeoutMs) != FALSE; }

PipeTransfer TakeUpdaterCommand(std::uint32_t& command, DWORD limitMs) {
  const ScopedHandle pipe(::CreateFileW(kUpdaterPipeName, GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                        kUpdaterClientFlags, nullptr));
  if (!pipe) return PipeTransfer::kNoPipe;
  std::uint8_t message[kUpdaterCommandBytes] = {};
  DWORD read = 0;
  const PipeTransfer transfer =
      TransferMessage(pipe.Get(), Direction::kRead, message, sizeof message, limitMs, &read);
  command = DecodeUpdaterCommand(message, transfer == PipeTransfer::kDone ? read : 0);
  return transfer;
}

PipeTransfer SendUpdaterReport(std::uint32_t kind, std::uint64_t updateId, std::uint32_t status,
                               DWORD limitMs) {
  const ScopedHandle pipe(::CreateFileW(kMonitorPipeName, GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, kUpdaterClientFlags, nullptr));
  if (!pipe) return PipeTransfer::kNoPipe;
  UpdaterReport report;
  report.kind = kind;
  report.updateId = updateId;
  report.status = status;
  auto message = EncodeUpdaterReport(report);
  DWORD written = 0;
  return TransferMessage(pipe.Get(), Direction::kWrite, message.data(),
                         static_cast<DWORD>(message.size()), limitMs, &written);
}

}  // namespace core
