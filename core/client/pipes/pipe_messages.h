#pragma once
// The messages between the monitor and the updater. Each connection to one
// of their pipes carries exactly one message in one direction, little-endian:
//   - the updater pipe: a 4-byte command from the monitor;
//   - the monitor pipe: a 24-byte report from the updater: kind (4 bytes),
//     4 reserved zero bytes, updateId (8 bytes, low half first), status
//     (4 bytes), 4 reserved zero bytes.
// Pure byte work; core/client/pipes/updater_pipes_win.h moves them through the pipes.

#include <array>
#include <cstddef>
#include <cstdint>

namespace core {

// Commands of the updater pipe.
inline constexpr std::uint32_t CMD_APPLY_UPDATES = 32868;  // 0x8064: apply the pending updates now
inline constexpr std::uint32_t CMD_NO_UPDATE = 32869;      // 0x8065: do not apply this time

// Kinds of a report.
inline constexpr std::uint32_t MSG_UPDATE_STATUS = 32870;  // 0x8066: the status of one update
inline constexpr std::uint32_t MSG_UPDATER_DONE = 32871;   // 0x8067: the end of an updater poll

// Statuses of MSG_UPDATE_STATUS.
inline constexpr std::uint32_t STATUS_WAITING = 100;           // CHECK.EXE said not yet
inline constexpr std::uint32_t STATUS_SETUP_RUNNING = 200;     // SETUP.EXE has started
inline constexpr std::uint32_t STATUS_APPLIED = 300;           // the pass applied updates
inline constexpr std::uint32_t STATUS_RESTART_REQUIRED = 400;  // a restart finishes the pass
inline constexpr std::uint32_t STATUS_NOT_TRUSTED = 500;       // a program failed its signature check

inline constexpr std::size_t kUpdaterCommandBytes = 4;
inline constexpr std::size_t kUpdaterReportBytes = 24;

struct UpdaterReport {
  std::uint32_t kind = 0;
  std::uint64_t updateId = 0;  // 0 in MSG_UPDATER_DONE
  std::uint32_t status = 0;    // 0 in MSG_UPDATER_DONE
};

std::array<std::uint8_t, kUpdaterCommandBytes> EncodeUpdaterCommand(std::uint32_t command);

// The command of a message; a message that is not exactly 4 bytes long is
// none (0), which the updater treats like CMD_NO_UPDATE.
std::uint32_t DecodeUpdaterCommand(const std::uint8_t* bytes, std::size_t size);

std::array<std::uint8_t, kUpdaterReportBytes> EncodeUpdaterReport(const UpdaterReport& report);

// False for a message that is not exactly 24 bytes long; the reserved bytes
// are not looked at.
bool DecodeUpdaterReport(const std::uint8_t* bytes, std::size_t size, UpdaterReport& report);

}  // namespace core
