// Starting held, checked programs and waiting for them. The program is
// module_program.exe (tests/win/helpers), copied into a scratch folder: it
// logs its command line, ends with the code of its ".exit" file and, with a
// ".broadcast" file, sends a message to every window and waits for the
// answers.
#include "core/base/process/program_runner_win.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>

#include "core/base/files/folders_win.h"
#include "core/base/files/held_file_win.h"
#include "core/base/files/path_text.h"
#include "tests/win/helpers/print_line.h"
#include "tests/win/win_test_support.h"

using namespace core;

namespace {

class ProgramRunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(CreateFolderTree(scratch_.Path()));
    ASSERT_TRUE(::CopyFileW(CombinePath(TestProgramFolder(), L"module_program.exe").c_str(),
                            Program().c_str(), FALSE));
  }

  std::wstring Under(const wchar_t* name) const { return scratch_.Under(name); }
  std::wstring Program() const { return Under(L"prog.exe"); }
  void SetExitCode(const char* code) { WriteFileBytes(Under(L"prog.exit"), code); }
  // The program's log: one "prog.exe<TAB><command line>" line per start.
  std::string Log() const {
    return FileExists(Under(L"module_program.log")) ? ReadFileBytes(Under(L"module_program.log"))
                                                    : std::string();
  }

  ScratchFolder scratch_{L"program_runner_test"};
};

TEST_F(ProgramRunnerTest, BothWaysOfStartingPassTheParametersAndGiveTheExitCode) {
  struct Case {
    ProgramStart::Method method;
    std::wstring parameters;
    std::string commandLine;  // as the program sees it
  };
  const std::wstring info = Under(L"temp\\info.txt");
  const Case cases[] = {
      {ProgramStart::Method::kShell, L"/C /T:\"C:\\a folder\"",
       "\"" + Utf8(Program()) + "\" /C /T:\"C:\\a folder\""},
      // The command line as given, without the program's name.
      {ProgramStart::Method::kCreateProcess, L" /L \"" + info + L"\"", " /L \"" + Utf8(info) + "\""},
  };
  SetExitCode("3010");
  for (const Case& c : cases) {
    ::DeleteFileW(Under(L"module_program.log").c_str());
    const CHeldFile held(Program());
    ProgramStart start;
    start.method = c.method;
    start.parameters = c.parameters;
    start.directory = scratch_.Path();
    start.show = SW_HIDE;
    EXPECT_EQ(RunHeldProgram(held, start, ProgramWait::kBlocking), 3010u);
    EXPECT_EQ(Log(), "prog.exe\t" + c.commandLine + "\r\n");
  }
}

TEST_F(ProgramRunnerTest, AFileThatIsNotHeldIsNeverStarted) {
  const CHeldFile missing(Under(L"missing.exe"));
  EXPECT_FALSE(RunHeldProgram(missing, ProgramStart(), ProgramWait::kBlocking).has_value());

  // Somebody else has it open for writing: it cannot be held, so not run.
  const ScopedHandle writer(::CreateFileW(Program().c_str(), GENERIC_WRITE,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(writer.IsValid());
  const CHeldFile busy(Program());
  EXPECT_FALSE(busy.IsHeld());
  EXPECT_FALSE(StartHeldProgram(busy, ProgramStart()).IsValid());

  CHeldFile released(Under(L"prog.exit"));
  released.Release();
  EXPECT_FALSE(RunHeldProgram(released, ProgramStart(), ProgramWait::kBlocking).has_value());
  EXPECT_EQ(Log(), "");
}

TEST_F(ProgramRunnerTest, AHeldProgramCannotBeSwappedBeforeItRuns) {
  SetExitCode("7");
  WriteFileBytes(Under(L"other.exe"), "MZ not the checked program");
  const std::string checked = ReadFileBytes(Program());
  const CHeldFile held(Program());
  ASSERT_TRUE(held.IsHeld());

  // Everything someone could do to the file between its check and its start.
  EXPECT_FALSE(::MoveFileExW(Under(L"other.exe").c_str(), Program().c_str(),
                             MOVEFILE_REPLACE_EXISTING));
  EXPECT_FALSE(::MoveFileW(Program().c_str(), Under(L"moved.exe").c_str()));
  EXPECT_FALSE(::DeleteFileW(Program().c_str()));
  const ScopedHandle writer(::CreateFileW(Program().c_str(), GENERIC_WRITE,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  EXPECT_FALSE(writer.IsValid());

  EXPECT_EQ(RunHeldProgram(held, ProgramStart(), ProgramWait::kBlocking), 7u);
  EXPECT_EQ(ReadFileBytes(Program()), checked);
  EXPECT_EQ(Log().substr(0, 9), "prog.exe\t");
}

// A hidden top-level window of the test's thread that counts the
// announcements a program sends to every window.
class CAnnouncementWindow {
 public:
  CAnnouncementWindow() {
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"ProgramRunnerTestWindow";
    ::RegisterClassW(&windowClass);
    window_ = ::CreateWindowExW(0, windowClass.lpszClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr,
                                nullptr, windowClass.hInstance, nullptr);
    announcements_ = 0;
  }
  ~CAnnouncementWindow() { ::DestroyWindow(window_); }
  CAnnouncementWindow(const CAnnouncementWindow&) = delete;
  CAnnouncementWindow& operator=(const CAnnouncementWindow&) = delete;

  bool Exists() const { return window_ != nullptr; }
  static int Announcements() { return announcements_; }

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == ::RegisterWindowMessageW(L"ModuleProgramAnnouncement")) ++announcements_;
    return ::DefWindowProcW(window, message, wParam, lParam);
  }

  HWND window_ = nullptr;
  static int announcements_;
};

int CAnnouncementWindow::announcements_ = 0;

TEST_F(ProgramRunnerTest, AThreadWithAWindowAnswersWhatTheProgramSendsWhileItWaits) {
  SetExitCode("0");
  WriteFileBytes(Under(L"prog.broadcast"), "");
  const CAnnouncementWindow window;
  ASSERT_TRUE(window.Exists());
  const CHeldFile held(Program());
  // A blocking wait here would never end: the program waits for this
  // thread's window to answer.
  EXPECT_EQ(RunHeldProgram(held, ProgramStart(), ProgramWait::kAnsweringSentMessages), 0u);
  EXPECT_EQ(CAnnouncementWindow::Announcements(), 1);
}

TEST_F(ProgramRunnerTest, AThreadWithoutWindowsWaitsBlocking) {
  SetExitCode("5");
  WriteFileBytes(Under(L"prog.broadcast"), "");
  std::optional<DWORD> exitCode;
  std::thread worker([&] {
    const CHeldFile held(Program());
    exitCode = RunHeldProgram(held, ProgramStart(), ProgramWait::kBlocking);
  });
  worker.join();
  EXPECT_EQ(exitCode, 5u);
}

}  // namespace
