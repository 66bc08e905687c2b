#pragma once
// The two named pipes between the monitor (the server of both) and the
// updater (the client of both), with the messages of core/client/pipes/pipe_messages.h.
//
//   updater pipe: the monitor puts one command into it and waits until an
//     updater takes it, or its own watchdog does after a deadline;
//   monitor pipe: the monitor serves it while updates are applied; the
//     updater connects once per report and writes it.
//
// The updater runs under the service's account, the monitor as the user: the
// updater never lets a pipe server act as it (it connects for
// identification only). Only SYSTEM and the monitor's own account may
// connect, only from this machine.
//
// Whoever serves or opens a pipe of these names may be a stranger that
// connects and then neither reads nor writes: every read and write of a
// message has a time limit, after which it is given up (cancelled, and the
// cancellation waited for) and the caller goes on.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

#include "core/client/pipes/pipe_messages.h"

namespace core {

inline constexpr wchar_t kUpdaterPipeName[] = L"\\\\.\\pipe\\PaveOnlineUpdateLIClient_Updater";
inline constexpr wchar_t kMonitorPipeName[] = L"\\\\.\\pipe\\PaveOnlineUpdateLIClient_Monitor";

// How long the monitor waits for an updater to take a command before its
// watchdog takes it, and the updater pipe's default time-out, which bounds
// the watchdog's own wait for the pipe.
struct CommandDeadlines {
  DWORD watchdogDelayMs = 50000;
  DWORD pipeDefaultTimeoutMs = 50000;
};

// The monitor pipe's default time-out.
inline constexpr DWORD kMonitorPipeDefaultTimeoutMs = 10000;

// How long the transfer of one message may take once both ends are
// connected: the read or write of a command or a report.
inline constexpr DWORD kPipeTransferLimitMs = 10000;

// Told the name of a pipe that the monitor could not create and the
// system's error code: its access list could not be made, or another
// program serves that name already.
using PipeNotCreatedHandler = std::function<void(const wchar_t* pipeName, DWORD error)>;

// -- monitor side -------------------------------------------------------------

// Serves the updater pipe with one command: creates it, waits until a
// client connects and writes the command within transferLimitMs. True only
// when an updater took it in time; a command that the watchdog took after
// the deadline, a pipe that cannot be created (notCreated is told), a failed
// write or a client that did not read it in time give false. Blocks until
// then.
bool SendUpdaterCommand(std::uint32_t command, const CommandDeadlines& deadlines = {},
                        DWORD transferLimitMs = kPipeTransferLimitMs,
                        const PipeNotCreatedHandler& notCreated = {});

// Called for each status report with the display name of its update: the
// name of the first record of the distribution table with that ID, or empty.
using UpdaterReportHandler = std::function<void(const UpdaterReport& report,
                                                const std::wstring& displayName)>;

// Serves the monitor pipe until an updater reports MSG_UPDATER_DONE: one
// report per connection. The distribution table at tablePath is loaded at
// the first connection at which it exists as a file, and kept. A message
// that is not a whole report, and a report of another kind, are dropped; a
// client that has written nothing within transferLimitMs is disconnected.
// The wait for a client has no limit. A client that connected before the
// server began to wait counts as connected. Returns at once when the pipe
// cannot be created (notCreated is told), and when the pipe stops accepting
// clients. pipeCreated is called once the pipe exists, before the first
// wait for a client.
void ServeUpdaterReports(const std::wstring& tablePath, const UpdaterReportHandler& handler,
                         DWORD transferLimitMs = kPipeTransferLimitMs,
                         const PipeNotCreatedHandler& notCreated = {},
                         const std::function<void()>& pipeCreated = {});

// -- updater side -------------------------------------------------------------

// How one message on a pipe went.
enum class PipeTransfer {
  kNoPipe,    // the pipe could not be opened: nobody serves it, or it is busy
  kDone,      // the message went through in time
  kFailed,    // the partner broke the connection, or it was no whole message
  kTimedOut,  // the partner neither read nor wrote within the limit
};

// Waits up to timeoutMs for the updater pipe to have a free instance; false
// at once when there is no such pipe.
bool WaitForUpdaterPipe(DWORD timeoutMs);

// Connects to the updater pipe and reads its one command within limitMs.
// command is 0 when the message is no command or did not come in time;
// unchanged when the pipe cannot be opened.
PipeTransfer TakeUpdaterCommand(std::uint32_t& command, DWORD limitMs);

// Writes one report to the monitor pipe within limitMs. Best effort: when no
// monitor serves it at this moment, or its one instance is busy, the report
// is dropped without a wait or a retry.
PipeTransfer SendUpdaterReport(std::uint32_t kind, std::uint64_t updateId, std::uint32_t status,
                               DWORD limitMs);

}  // namespace core
