#pragma once
// The two named pipes between the monitor (the server of both) and the
// updater (the client of both), with the messages of core/pipe_messages.h.
//
//   updater pipe: the monitor puts one command into it and waits until an
//     updater takes it, or its own watchdog does after a deadline;
//   monitor pipe: the monitor serves it while updates are applied; the
//     updater connects once per report and writes it.
//
// The updater runs under the service's account, the monitor as the user: the
// updater never lets a pipe server act as it (it connects for
// identification only).

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

#include "core/pipe_messages.h"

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

// -- monitor side -------------------------------------------------------------

// Serves the updater pipe with one command: creates it (every account may
// connect), waits until a client connects and writes the command. True only
// when an updater took it in time; a command that the watchdog took after
// the deadline, a pipe that cannot be created (another server has it) or a
// failed write give false. Blocks until then.
bool SendUpdaterCommand(std::uint32_t command, const CommandDeadlines& deadlines = {});

// Called for each status report with the display name of its update: the
// name of the first record of the distribution table with that ID, or empty.
using UpdaterReportHandler = std::function<void(const UpdaterReport& report,
                                                const std::wstring& displayName)>;

// Serves the monitor pipe until an updater reports MSG_UPDATER_DONE: one
// report per connection. The distribution table at tablePath is loaded at
// the first connection at which it exists as a file, and kept. A message
// that is not a whole report, and a report of another kind, are dropped. A
// client that connected before the server began to wait counts as
// connected. Returns at once when the pipe cannot be created, and when the
// pipe stops accepting clients. pipeCreated is called once the pipe exists,
// before the first wait for a client.
void ServeUpdaterReports(const std::wstring& tablePath, const UpdaterReportHandler& handler,
                         const std::function<void()>& pipeCreated = {});

// -- updater side -------------------------------------------------------------

// Waits up to timeoutMs for the updater pipe to have a free instance; false
// at once when there is no such pipe.
bool WaitForUpdaterPipe(DWORD timeoutMs);

// Connects to the updater pipe and reads its one command (0 when the message
// is no command). False when the pipe cannot be opened.
bool TakeUpdaterCommand(std::uint32_t& command);

// Writes one report to the monitor pipe. Best effort: when no monitor serves
// it at this moment, or its one instance is busy, the report is dropped
// without a wait, a retry or a log line.
void SendUpdaterReport(std::uint32_t kind, std::uint64_t updateId, std::uint32_t status);
