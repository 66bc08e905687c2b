// The shell around every client program's work: the single-instance lock,
// the locale and log name the work runs with, and an exception that escapes
// the work.
#include "core/client/program/program_shell_win.h"

#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "core/base/files/file_exception.h"
#include "core/base/files/folders_win.h"
#include "core/base/files/path_text.h"
#include "core/client/logs/output_log_win.h"
#include "core/client/paths/client_paths.h"
#include "tests/win/win_test_support.h"

using namespace core;

namespace {

class ProgramShellTest : public ::testing::Test {
 protected:
  void SetUp() override { DeleteFolderTree(NortaviDataFolder()); }
  void TearDown() override {
    SetLogProgramName(nullptr);
    DeleteFolderTree(NortaviDataFolder());
  }

  // A program of this test with a lock of its own and a short wait.
  ClientProgram Program() const { return {L"VORNATest.exe", lockName_.c_str(), 100}; }

  // "<program column><TAB><text>" of every entry of a log, oldest first.
  static std::vector<std::string> Log(const wchar_t* fileName) {
    const std::wstring path = CombinePath(GetClientDataFolder(), fileName);
    if (!FileExists(path)) return {};
    std::vector<std::string> entries;
    for (const std::string& line : SplitCrLfLines(ReadFileBytes(path))) {
      entries.insert(entries.begin(), line.substr(line.find('\t') + 1));
    }
    return entries;
  }

  // Whether another process gets the lock at once.
  bool LockIsFree() const {
    ProbeProcess probe(L"lock-mutex " + lockName_ + L" 0");
    return probe.Started() && probe.Wait(60000) == 0;
  }

  const std::wstring lockName_ = UniqueName(L"NV_ONLINE_UPDATE_LI_SHELL_TEST");
};

using Entries = std::vector<std::string>;

TEST_F(ProgramShellTest, TheWorkRunsWithTheLockTheLocaleAndTheLogNameAndGivesTheExitCode) {
  std::string locale;
  bool lockFree = true;
  const int exitCode = RunClientProgram(Program(), [&] {
    locale = std::setlocale(LC_ALL, nullptr);
    lockFree = LockIsFree();
    WriteStepLog(1);
    return 7;
  });
  EXPECT_EQ(exitCode, 7);
  EXPECT_EQ(locale, "Japanese_Japan.932");
  EXPECT_FALSE(lockFree);
  EXPECT_TRUE(LockIsFree());
  EXPECT_EQ(Log(kStepLogFileName), Entries{"VORNATest.exe\tStep 1"});
}

TEST_F(ProgramShellTest, AnotherInstanceKeepsTheLockAndNothingRuns) {
  const std::wstring ready = UniqueName(L"shell_ready"), release = UniqueName(L"shell_release");
  ScopedHandle readyEvent(::CreateEventW(nullptr, TRUE, FALSE, ready.c_str()));
  ScopedHandle releaseEvent(::CreateEventW(nullptr, TRUE, FALSE, release.c_str()));
  ProbeProcess holder(L"hold-mutex " + lockName_ + L" " + ready + L" " + release);
  ASSERT_EQ(::WaitForSingleObject(readyEvent.Get(), 30000), WAIT_OBJECT_0);

  bool ran = false;
  EXPECT_EQ(RunClientProgram(Program(), [&] {
              ran = true;
              return 1;
            }),
            0);
  EXPECT_FALSE(ran);
  EXPECT_FALSE(FolderExists(GetClientDataFolder()));

  ::SetEvent(releaseEvent.Get());
  EXPECT_EQ(holder.Wait(30000), 0u);
}

TEST_F(ProgramShellTest, AnExceptionThatEscapesTheWorkIsLoggedUnderTheProgramsName) {
  struct Case {
    const char* what;
    std::function<void()> raise;
    std::string logged;
  };
  const Case cases[] = {
      {"a file error",
       [] {
         throw CFileException(CFileException::fileNotFound, ERROR_FILE_NOT_FOUND,
                              L"C:\\updates\\DistributionInfo.tbl");
       },
       "VORNATest.exe\tFile error: the file was not found (C:\\updates\\DistributionInfo.tbl)."},
      {"no memory", [] { throw std::bad_alloc(); }, "VORNATest.exe\tOut of memory."},
      {"something that is no exception", [] { throw 42; }, "VORNATest.exe\tUnexpected error."},
  };
  for (const Case& c : cases) {
    DeleteFolderTree(NortaviDataFolder());
    EXPECT_EQ(RunClientProgram(Program(), [&]() -> int {
                c.raise();
                return 1;
              }),
              0)
        << c.what;
    EXPECT_EQ(Log(kErrorLogFileName), Entries{c.logged}) << c.what;
    EXPECT_TRUE(LockIsFree()) << c.what;
  }
}

TEST_F(ProgramShellTest, AProgramWithoutALockRunsBesideItself) {
  const ClientProgram unlocked = {nullptr, nullptr};
  int depth = 0;
  EXPECT_EQ(RunClientProgram(unlocked, [&] {
              ++depth;
              return RunClientProgram(unlocked, [&] { return ++depth; });
            }),
            2);
}

}  // namespace
