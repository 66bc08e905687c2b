// The pipes between the monitor and the updater, both sides in one process:
// what each side gets, the watchdog's deadline, the report server's
// handling of whole, long and unknown messages, the limit of each transfer
// against partners that are slow or silent, and pipes that cannot be made.
#include "core/client/pipes/updater_pipes_win.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cwchar>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/base/files/folders_win.h"
#include "core/base/files/path_text.h"
#include "core/base/win/scoped_handle_win.h"
#include "tests/win/helpers/monitor_pipe_client.h"
#include "tests/win/helpers/silent_pipe_server.h"
#include "tests/win/win_test_support.h"

using namespace core;

namespace {

// The deadlines of a monitor that gives the updater a short time.
constexpr CommandDeadlines kShortDeadlines = {300, 300};
// A short limit of each transfer, and what a partner's delay may be to be
// clearly within it or clearly past it.
constexpr DWORD kShortLimitMs = 500;
constexpr DWORD kWithinLimitMs = 100;
constexpr DWORD kPastLimitMs = 1500;
// The most a transfer may take beyond its limit: the cancellation and the
// wait for it.
constexpr auto kCancelSlack = std::chrono::milliseconds(1000);

std::chrono::milliseconds Elapsed(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               since);
}

struct Seen {
  UpdaterReport report;
  std::wstring name;
};

// Writes raw bytes as one message to the monitor pipe, as a client would;
// false when the pipe could not be opened.
bool SendRawMessage(const std::vector<std::uint8_t>& bytes) {
  return WriteToMonitorPipe(bytes, 2000, 10);  // the server may be between two clients
}

std::vector<std::uint8_t> Report(std::uint32_t kind, std::uint64_t id, std::uint32_t status) {
  UpdaterReport report;
  report.kind = kind;
  report.updateId = id;
  report.status = status;
  const auto bytes = EncodeUpdaterReport(report);
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

class UpdaterPipesTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(CreateFolderTree(scratch_.Path())); }

  std::wstring Table() const { return scratch_.Under(L"DistributionInfo.tbl"); }
  void WriteTable() const {
    WriteFileBytes(Table(),
                   "<paveOnlineUpdate>\r\n\t<Q-CharterModule type=\"normal\">\r\n"
                   "\t\t<updateInfoKey>productA</updateInfoKey>\r\n\t\t<id>00000000000000A1</id>\r\n"
                   "\t\t<name>Module A1</name>\r\n\t\t<lastWriteTime>2009.01.01 00:00</lastWriteTime>\r\n"
                   "\t</Q-CharterModule>\r\n</paveOnlineUpdate>\r\n");
  }

  // Serves the monitor pipe on a thread of its own until the updater is done.
  void StartServer(DWORD transferLimitMs = kPipeTransferLimitMs) {
    server_ = std::thread([this, transferLimitMs] {
      ServeUpdaterReports(
          Table(),
          [this](const UpdaterReport& report, const std::wstring& name) {
            const std::lock_guard<std::mutex> lock(seenLock_);
            seen_.push_back({report, name});
          },
          transferLimitMs);
      served_ = true;
    });
    // The pipe exists once a client can wait for it.
    for (int i = 0; i < 500 && !::WaitNamedPipeW(kMonitorPipeName, 10); ++i) ::Sleep(10);
  }

  // Waits until the handler has seen count reports.
  void WaitForReports(std::size_t count) {
    for (int i = 0; i < 500; ++i) {
      {
        const std::lock_guard<std::mutex> lock(seenLock_);
        if (seen_.size() >= count) return;
      }
      ::Sleep(10);
    }
  }

  void StopServer() {
    if (!served_) {
      EXPECT_TRUE(SendRawMessage(Report(MSG_UPDATER_DONE, 0, 0)));
    }
    server_.join();
  }

  ScratchFolder scratch_{L"updater_pipes_test"};
  std::thread server_;
  std::atomic<bool> served_{false};
  std::mutex seenLock_;
  std::vector<Seen> seen_;  // read by the test once the server has ended
};

TEST_F(UpdaterPipesTest, WithoutAMonitorTheUpdaterFindsNoCommandAndDropsItsReports) {
  const auto started = std::chrono::steady_clock::now();
  EXPECT_FALSE(WaitForUpdaterPipe(10000));
  std::uint32_t command = 7;
  EXPECT_EQ(TakeUpdaterCommand(command, kPipeTransferLimitMs), PipeTransfer::kNoPipe);
  EXPECT_EQ(command, 7u);
  EXPECT_EQ(SendUpdaterReport(MSG_UPDATER_DONE, 0, 0, kPipeTransferLimitMs), PipeTransfer::kNoPipe);
  // None of it waited for the absent monitor.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
}

TEST_F(UpdaterPipesTest, AnUpdaterTakesTheCommandInTime) {
  for (const std::uint32_t sent : {CMD_APPLY_UPDATES, CMD_NO_UPDATE}) {
    std::uint32_t taken = 0;
    std::thread updater([&] {
      for (int i = 0; i < 500 && !WaitForUpdaterPipe(10000); ++i) ::Sleep(10);
      EXPECT_EQ(TakeUpdaterCommand(taken, kPipeTransferLimitMs), PipeTransfer::kDone);
    });
    EXPECT_TRUE(SendUpdaterCommand(sent, {20000, 20000}));
    updater.join();
    EXPECT_EQ(taken, sent);
  }
}

TEST_F(UpdaterPipesTest, WithoutAnUpdaterTheWatchdogTakesTheCommandAndItCountsAsNotDelivered) {
  const auto started = std::chrono::steady_clock::now();
  EXPECT_FALSE(SendUpdaterCommand(CMD_APPLY_UPDATES, kShortDeadlines));
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
  // The pipe is gone again.
  EXPECT_FALSE(WaitForUpdaterPipe(0));
}

TEST_F(UpdaterPipesTest, APipeThatAnotherProgramServesIsNotMadeAndItsNameAndCodeAreTold) {
  struct Case {
    const wchar_t* pipe;
    DWORD direction;
    std::function<void(const PipeNotCreatedHandler&)> serve;
  };
  const Case cases[] = {
      {kUpdaterPipeName, PIPE_ACCESS_OUTBOUND,
       [](const PipeNotCreatedHandler& notCreated) {
         EXPECT_FALSE(SendUpdaterCommand(CMD_APPLY_UPDATES, kShortDeadlines, kShortLimitMs,
                                         notCreated));
       }},
      {kMonitorPipeName, PIPE_ACCESS_INBOUND,
       [this](const PipeNotCreatedHandler& notCreated) {
         ServeUpdaterReports(Table(), {}, kShortLimitMs, notCreated, [] { ADD_FAILURE(); });
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pipe, c.pipe + std::wcslen(c.pipe)));
    const ScopedHandle other = ServeSilently(c.pipe, c.direction, 1);
    ASSERT_TRUE(other.IsValid());
    std::vector<std::pair<std::wstring, DWORD>> told;
    const auto started = std::chrono::steady_clock::now();
    c.serve([&](const wchar_t* pipeName, DWORD error) { told.emplace_back(pipeName, error); });
    EXPECT_LT(Elapsed(started), std::chrono::seconds(2));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].first, c.pipe);
    // Windows refuses a first instance of a name that is served; Wine, which
    // ignores the flag, a pipe whose instances are all taken.
    EXPECT_TRUE(told[0].second == ERROR_ACCESS_DENIED || told[0].second == ERROR_PIPE_BUSY)
        << told[0].second;
  }
}

TEST_F(UpdaterPipesTest, TheUpdatersTransfersEndAtTheirLimitWhenTheServerIsSilent) {
  struct Case {
    const wchar_t* pipe;
    DWORD direction;
    std::function<PipeTransfer()> transfer;
  };
  std::uint32_t command = 7;
  const Case cases[] = {
      {kUpdaterPipeName, PIPE_ACCESS_OUTBOUND,
       [&] { return TakeUpdaterCommand(command, kShortLimitMs); }},
      {kMonitorPipeName, PIPE_ACCESS_INBOUND,
       [] { return SendUpdaterReport(MSG_UPDATER_DONE, 0, 0, kShortLimitMs); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pipe, c.pipe + std::wcslen(c.pipe)));
    const ScopedHandle silent = ServeSilently(c.pipe, c.direction, 1);
    ASSERT_TRUE(silent.IsValid());
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(c.transfer(), PipeTransfer::kTimedOut);
    const auto took = Elapsed(started);
    EXPECT_GE(took, std::chrono::milliseconds(kShortLimitMs - 20));
    EXPECT_LT(took, std::chrono::milliseconds(kShortLimitMs) + kCancelSlack);
  }
  // A command not read in time is none.
  EXPECT_EQ(command, 0u);
}

TEST_F(UpdaterPipesTest, ACommandIsTakenWhenTheClientReadsItWithinTheLimitAndNotAfterIt) {
  for (const DWORD readAfterMs : {kWithinLimitMs, kPastLimitMs}) {
    SCOPED_TRACE(readAfterMs);
    std::thread client([readAfterMs] {
      for (int i = 0; i < 500 && !WaitForUpdaterPipe(10000); ++i) ::Sleep(10);
      const ScopedHandle pipe(::CreateFileW(kUpdaterPipeName, GENERIC_READ, 0, nullptr,
                                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
      EXPECT_TRUE(pipe.IsValid());
      ::Sleep(readAfterMs);
      std::uint8_t message[kUpdaterCommandBytes] = {};
      DWORD read = 0;
      ::ReadFile(pipe.Get(), message, sizeof message, &read, nullptr);
    });
    const auto started = std::chrono::steady_clock::now();
    // The watchdog's deadline is far: only the limit ends a write not read.
    EXPECT_EQ(SendUpdaterCommand(CMD_APPLY_UPDATES, {20000, 20000}, kShortLimitMs),
              readAfterMs < kShortLimitMs);
    EXPECT_LT(Elapsed(started), std::chrono::milliseconds(kShortLimitMs) + kCancelSlack +
                                    std::chrono::seconds(1));
    client.join();
  }
}

TEST_F(UpdaterPipesTest, AReportWrittenWithinTheLimitIsReadAndAClientSilentLongerIsLetGo) {
  StartServer(kShortLimitMs);
  for (const DWORD writeAfterMs : {kWithinLimitMs, kPastLimitMs}) {
    SCOPED_TRACE(writeAfterMs);
    const ScopedHandle pipe = ConnectToMonitorPipe(2000, 10);
    ASSERT_TRUE(pipe.IsValid());
    ::Sleep(writeAfterMs);
    const auto report = Report(MSG_UPDATE_STATUS, writeAfterMs, STATUS_WAITING);
    DWORD written = 0;
    // The one that came too late finds the pipe disconnected.
    EXPECT_EQ(::WriteFile(pipe.Get(), report.data(), static_cast<DWORD>(report.size()), &written,
                          nullptr) != FALSE,
              writeAfterMs < kShortLimitMs);
  }
  StopServer();

  ASSERT_EQ(seen_.size(), 1u);
  EXPECT_EQ(seen_[0].report.updateId, kWithinLimitMs);
}

TEST_F(UpdaterPipesTest, ReportsReachTheHandlerWithTheirNamesUntilTheUpdaterIsDone) {
  WriteTable();
  StartServer();
  // One client at a time, as the updater sends them: each after the last was
  // taken (a report sent while the server is busy is dropped).
  EXPECT_TRUE(SendRawMessage(Report(MSG_UPDATE_STATUS, 0xA1, STATUS_SETUP_RUNNING)));
  EXPECT_TRUE(SendRawMessage(Report(MSG_UPDATE_STATUS, 0xB2, STATUS_NOT_TRUSTED)));
  // Not a whole report, and a report of another kind: dropped.
  EXPECT_TRUE(SendRawMessage(std::vector<std::uint8_t>(30, 0x66)));
  EXPECT_TRUE(SendRawMessage(Report(12345, 0xA1, STATUS_APPLIED)));
  EXPECT_TRUE(SendRawMessage(Report(MSG_UPDATE_STATUS, 0xA1, STATUS_APPLIED)));
  EXPECT_TRUE(SendRawMessage(Report(MSG_UPDATER_DONE, 0, 0)));
  server_.join();

  ASSERT_EQ(seen_.size(), 3u);
  EXPECT_EQ(seen_[0].report.status, STATUS_SETUP_RUNNING);
  EXPECT_EQ(seen_[0].report.updateId, 0xA1u);
  EXPECT_EQ(seen_[0].name, L"Module A1");
  EXPECT_EQ(seen_[1].report.updateId, 0xB2u);
  EXPECT_EQ(seen_[1].report.status, STATUS_NOT_TRUSTED);
  EXPECT_EQ(seen_[1].name, L"");  // not in the table
  EXPECT_EQ(seen_[2].report.status, STATUS_APPLIED);
  // The pipe is gone with the done report.
  EXPECT_FALSE(::WaitNamedPipeW(kMonitorPipeName, 0));
}

TEST_F(UpdaterPipesTest, TheTableIsLoadedAtTheFirstConnectionAtWhichItExists) {
  StartServer();
  EXPECT_TRUE(SendRawMessage(Report(MSG_UPDATE_STATUS, 0xA1, STATUS_SETUP_RUNNING)));  // no table yet
  WriteTable();
  EXPECT_TRUE(SendRawMessage(Report(MSG_UPDATE_STATUS, 0xA1, STATUS_APPLIED)));  // loaded now
  WaitForReports(2);
  ::DeleteFileW(Table().c_str());
  EXPECT_TRUE(SendRawMessage(Report(MSG_UPDATE_STATUS, 0xA1, STATUS_RESTART_REQUIRED)));  // kept
  StopServer();

  ASSERT_EQ(seen_.size(), 3u);
  EXPECT_EQ(seen_[0].name, L"");
  EXPECT_EQ(seen_[1].name, L"Module A1");
  EXPECT_EQ(seen_[2].name, L"Module A1");
}

TEST_F(UpdaterPipesTest, AClientThatConnectedBeforeTheServerWaitedIsRead) {
  // The updater connects between the pipe's creation and the server's first
  // wait; the server must read it, and not wait again and again for a
  // client that is already there.
  std::thread updater;
  std::thread server([&] {
    ServeUpdaterReports(
        Table(),
        [this](const UpdaterReport& report, const std::wstring& name) {
          const std::lock_guard<std::mutex> lock(seenLock_);
          seen_.push_back({report, name});
        },
        kPipeTransferLimitMs, {},
        [&] {
          ScopedHandle* connected = new ScopedHandle(
              ::CreateFileW(kMonitorPipeName, GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
          EXPECT_TRUE(connected->IsValid());
          // The client writes once the server reads.
          updater = std::thread([connected] {
            const auto report = Report(MSG_UPDATE_STATUS, 0xC3, STATUS_WAITING);
            DWORD written = 0;
            ::WriteFile(connected->Get(), report.data(), static_cast<DWORD>(report.size()),
                        &written, nullptr);
            delete connected;
          });
        });
  });
  WaitForReports(1);
  SendRawMessage(Report(MSG_UPDATER_DONE, 0, 0));
  server.join();
  updater.join();

  ASSERT_EQ(seen_.size(), 1u);
  EXPECT_EQ(seen_[0].report.updateId, 0xC3u);
  EXPECT_EQ(seen_[0].report.status, STATUS_WAITING);
}

}  // namespace
