// The updater's parts in one process: the poll tick with scripted
// operations, what the apply pass does with the files of one update, and the
// program's pipe operations against silent servers. Whole passes of the real
// program are the scenarios' (test_updater.py, test_pipe_time_limits.py).
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/base/files/folders_win.h"
#include "core/base/files/path_text.h"
#include "core/base/win/hidden_window_win.h"
#include "core/base/win/scoped_handle_win.h"
#include "core/client/logs/output_log_win.h"
#include "core/client/paths/client_paths.h"
#include "core/client/pipes/pipe_messages.h"
#include "core/client/pipes/updater_pipes_win.h"
#include "tests/win/helpers/silent_pipe_server.h"
#include "tests/win/win_test_support.h"
#include "updater/pipe_operations_win.h"
#include "updater/poll_monitor_win.h"
#include "updater/update_application_win.h"

using namespace core;
using namespace updater;

namespace {

// The step and error logs' texts, oldest first.
std::vector<std::string> LogTexts(const wchar_t* fileName) {
  const std::wstring path = CombinePath(GetClientDataFolder(), fileName);
  if (!FileExists(path)) return {};
  std::vector<std::string> texts;
  for (const std::string& line : SplitCrLfLines(ReadFileBytes(path))) {
    texts.insert(texts.begin(), line.substr(line.find('\t', line.find('\t') + 1) + 1));
  }
  return texts;
}

using Texts = std::vector<std::string>;

class CScriptedOperations : public CUpdaterOperations {
 public:
  bool pipeThere = true;
  bool commandTaken = true;
  std::uint32_t command = CMD_NO_UPDATE;
  std::function<void()> apply;
  HWND window = nullptr;

  bool timerRanDuringTick = false;
  int applied = 0;
  std::vector<UpdaterReport> reports;

  bool WaitForCommandPipe(DWORD) override {
    // A running timer could start a second tick inside this one.
    if (::KillTimer(window, kPollTimerId)) timerRanDuringTick = true;
    return pipeThere;
  }
  bool TakeCommand(std::uint32_t& taken) override {
    if (commandTaken) taken = command;
    return commandTaken;
  }
  void ApplyPendingUpdates() override {
    ++applied;
    if (apply) apply();
  }
  void SendReport(std::uint32_t kind, std::uint64_t updateId, std::uint32_t status) override {
    UpdaterReport report;
    report.kind = kind;
    report.updateId = updateId;
    report.status = status;
    reports.push_back(report);
  }
};

class PollMonitorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DeleteFolderTree(NortaviDataFolder());
    SetLogProgramName(L"VORNAUpdater.exe");
    ASSERT_TRUE(window_.Create({L"PollMonitorTestWindow", L"", HiddenWindowStyle::Kind::kToolWindow}));
    operations_.window = window_.GetSafeHwnd();
    ::SetTimer(window_.GetSafeHwnd(), kPollTimerId, timings_.pollPeriodMs, nullptr);
  }
  void TearDown() override {
    SetLogProgramName(nullptr);
    DeleteFolderTree(NortaviDataFolder());
  }

  void Tick() { PollMonitor(window_.GetSafeHwnd(), operations_, timings_); }

  // Whether the poll timer runs (asking stops it).
  bool TimerRuns() { return ::KillTimer(window_.GetSafeHwnd(), kPollTimerId) != FALSE; }

  CHiddenWindow window_;
  CScriptedOperations operations_;
  UpdaterTimings timings_;
};

TEST_F(PollMonitorTest, EveryTickStopsTheTimerWhileItRunsAndEndsWithTheDoneReport) {
  struct Case {
    const char* what;
    bool pipeThere;
    bool commandTaken;
    std::uint32_t command;
    int applied;
    Texts steps;
  };
  const Case cases[] = {
      {"no monitor", false, false, 0, 0, {}},
      {"the pipe went before it was opened", true, false, 0, 0, {"Step 1"}},
      {"no update", true, true, CMD_NO_UPDATE, 0, {"Step 1", "Step 2"}},
      {"an unknown command", true, true, 12345, 0, {"Step 1", "Step 2"}},
      {"no command at all", true, true, 0, 0, {"Step 1", "Step 2"}},
      {"apply", true, true, CMD_APPLY_UPDATES, 1, {"Step 1", "Step 2"}},
  };
  for (const Case& c : cases) {
    DeleteFolderTree(NortaviDataFolder());
    operations_ = CScriptedOperations();
    operations_.window = window_.GetSafeHwnd();
    operations_.pipeThere = c.pipeThere;
    operations_.commandTaken = c.commandTaken;
    operations_.command = c.command;
    ::SetTimer(window_.GetSafeHwnd(), kPollTimerId, timings_.pollPeriodMs, nullptr);

    Tick();
    EXPECT_FALSE(operations_.timerRanDuringTick) << c.what;
    EXPECT_TRUE(TimerRuns()) << c.what;
    EXPECT_EQ(operations_.applied, c.applied) << c.what;
    EXPECT_EQ(LogTexts(kStepLogFileName), c.steps) << c.what;
    ASSERT_EQ(operations_.reports.size(), 1u) << c.what;
    EXPECT_EQ(operations_.reports[0].kind, MSG_UPDATER_DONE) << c.what;
    EXPECT_EQ(LogTexts(kErrorLogFileName), Texts{}) << c.what;
  }
}

TEST_F(PollMonitorTest, APassThatThrowsIsLoggedAndThePollingGoesOn) {
  operations_.command = CMD_APPLY_UPDATES;
  operations_.apply = [] { throw std::runtime_error("table vanished"); };
  Tick();
  EXPECT_TRUE(TimerRuns());
  ASSERT_EQ(operations_.reports.size(), 1u);
  EXPECT_EQ(operations_.reports[0].kind, MSG_UPDATER_DONE);
  EXPECT_EQ(LogTexts(kErrorLogFileName), Texts{"Unexpected error: table vanished."});
}

// One update folder below a common application data folder of the test's.
class UpdateApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DeleteFolderTree(NortaviDataFolder());
    SetLogProgramName(L"VORNAUpdater.exe");
    ::SetEnvironmentVariableW(L"MODULE_PROGRAM_LOG", ProgramLog().c_str());
  }
  void TearDown() override {
    ::SetEnvironmentVariableW(L"MODULE_PROGRAM_LOG", nullptr);
    SetLogProgramName(nullptr);
    DeleteFolderTree(NortaviDataFolder());
  }

  std::wstring Common() const { return scratch_.Path(); }
  std::wstring UpdateFolder() const {
    return CombinePath(UpdatesFolderUnder(Common()), L"00000000000000a1");
  }
  std::wstring ProgramLog() const { return scratch_.Under(L"programs.log"); }
  std::string ProgramsStarted() const {
    return FileExists(ProgramLog()) ? ReadFileBytes(ProgramLog()) : std::string();
  }

  // A signed module program as the update's CHECK.EXE or SETUP.EXE, with its
  // exit codes.
  void Program(const wchar_t* name, const char* exitCodes) const {
    ASSERT_TRUE(CreateFolderTree(UpdateFolder()));
    const std::wstring signedProgram = CombinePath(TestProgramFolder(), L"trust\\module_program.exe");
    ASSERT_TRUE(::CopyFileW(signedProgram.c_str(), CombinePath(UpdateFolder(), name).c_str(), FALSE));
    std::wstring exitFile = name;
    exitFile.replace(exitFile.find(L".EXE"), 4, L".exit");
    WriteFileBytes(CombinePath(UpdateFolder(), exitFile), exitCodes);
  }

  CUpdateInfoRec Record() const {
    CUpdateInfoRec record;
    record.id = 0xA1;
    record.name = L"Module A1";
    record.updateInfoKey = L"productA";
    return record;
  }

  ScratchFolder scratch_{L"update_application_test"};
  std::vector<UpdaterReport> reports_;
  CUpdateApplication application_{Common(), 300, [this](std::uint32_t kind, std::uint64_t id,
                                                        std::uint32_t status) {
                                    UpdaterReport report;
                                    report.kind = kind;
                                    report.updateId = id;
                                    report.status = status;
                                    reports_.push_back(report);
                                  }};
};

TEST_F(UpdateApplicationTest, CheckedProgramsCannotBeReplacedBeforeTheyRun) {
  Program(L"CHECK.EXE", "1 1 0");
  Program(L"SETUP.EXE", "0");
  const std::wstring unsigned_ = CombinePath(TestProgramFolder(), L"trust\\unsigned.exe");
  std::atomic<int> replaced{0};
  std::thread swapper;
  application_.SetProgramCheckedHook([&](const std::wstring& program) {
    if (program.find(L"CHECK.EXE") != std::wstring::npos) {
      // Tried again and again while CHECK.EXE runs its rounds (two pauses of
      // 300 ms).
      swapper = std::thread([&, program] {
        for (int attempt = 0; attempt < 20; ++attempt) {
          if (::CopyFileW(unsigned_.c_str(), program.c_str(), FALSE)) ++replaced;
          ::Sleep(20);
        }
      });
    } else if (::MoveFileExW(unsigned_.c_str(), program.c_str(), MOVEFILE_REPLACE_EXISTING) ||
               ::CopyFileW(unsigned_.c_str(), program.c_str(), FALSE) ||
               ::DeleteFileW(program.c_str())) {
      ++replaced;
    }
  });
  bool restart = false;
  EXPECT_TRUE(application_.ApplyUpdate(Record(), restart));
  swapper.join();
  EXPECT_EQ(replaced, 0);
  // The checked programs ran: three rounds of CHECK.EXE, then SETUP.EXE.
  const std::string started = ProgramsStarted();
  std::size_t checks = 0;
  for (std::size_t at = started.find("CHECK.EXE\t"); at != std::string::npos;
       at = started.find("CHECK.EXE\t", at + 1)) {
    ++checks;
  }
  EXPECT_EQ(checks, 3u) << started;
  EXPECT_NE(started.find("SETUP.EXE\t"), std::string::npos) << started;
  EXPECT_FALSE(FolderExists(UpdateFolder()));
}

TEST_F(UpdateApplicationTest, TheSetupLogPathMustFitTwoHundredAndSixtyCharacters) {
  const std::wstring logs = L"\\Nortavi\\PaveOnlineUpdateLI\\client\\logs";
  const std::wstring name = L"\\00000000000000a1.log";
  for (const std::size_t pathLength : {std::size_t{259}, std::size_t{260}}) {
    // A common folder that makes the log's path exactly that long.
    std::wstring common = scratch_.Path() + L"\\";
    common.append(pathLength - common.size() - logs.size() - name.size(), L'c');
    CUpdateApplication application(common, 0, [](std::uint32_t, std::uint64_t, std::uint32_t) {});
    std::wstring path = L"unchanged";
    EXPECT_EQ(application.MakeSetupLogPath(L"00000000000000a1", path), pathLength < 260) << pathLength;
    if (pathLength < 260) {
      EXPECT_EQ(path, common + logs + name);
      EXPECT_TRUE(FolderExists(common + logs));
    } else {
      EXPECT_EQ(path, L"unchanged");
    }
  }
}

class PipeOperationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DeleteFolderTree(NortaviDataFolder());
    SetLogProgramName(L"VORNAUpdater.exe");
  }
  void TearDown() override {
    SetLogProgramName(nullptr);
    DeleteFolderTree(NortaviDataFolder());
  }
};

TEST_F(PipeOperationsTest, ASilentServerIsLoggedOnceUntilAServerAnswersAgain) {
  UpdaterTimings timings;
  timings.pipeTransferLimitMs = 200;
  CPipeOperations operations(timings);
  const std::string line =
      "No answer on \\\\.\\pipe\\PaveOnlineUpdateLIClient_Monitor within 200 ms.";
  // Each report meets a server of its own: one that never reads, or one that
  // reads it.
  const struct {
    bool answers;
    Texts errors;  // after the report
  } reports[] = {
      {false, {line}},
      {false, {line}},  // the same silence goes on: no second line
      {true, {line}},
      {false, {line, line}},  // silent again after an answer
  };
  std::vector<ScopedHandle> servers;
  for (const auto& report : reports) {
    servers.push_back(
        ServeSilently(kMonitorPipeName, PIPE_ACCESS_INBOUND, PIPE_UNLIMITED_INSTANCES));
    ASSERT_TRUE(servers.back().IsValid());
    std::thread reader;
    if (report.answers) {
      reader = std::thread([server = servers.back().Get()] {
        ::ConnectNamedPipe(server, nullptr);
        std::uint8_t message[kUpdaterReportBytes] = {};
        DWORD read = 0;
        ::ReadFile(server, message, sizeof message, &read, nullptr);
      });
    }
    operations.SendReport(MSG_UPDATER_DONE, 0, 0);
    if (reader.joinable()) reader.join();
    EXPECT_EQ(LogTexts(kErrorLogFileName), report.errors) << report.answers;
  }
}

}  // namespace
