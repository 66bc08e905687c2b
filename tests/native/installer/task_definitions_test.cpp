// The scheduled tasks as the Task Scheduler will read them: who they run as,
// when, and what they start.
#include "installer/custom_action/task_definitions.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>
#include <vector>

#include "core/base/xml/xml_document.h"
#include "core/client/program/client_programs.h"

namespace {

using installer::DownloaderChoice;

// The definition as bytes for the client's XML reader (the tests keep to
// ASCII).
void Parse(const std::wstring& xml, core::CXmlDocument& document) {
  std::string bytes;
  for (const wchar_t c : xml) {
    EXPECT_LT(c, 128) << "the test's texts are ASCII";
    bytes += static_cast<char>(c);
  }
  EXPECT_TRUE(document.LoadFromText(std::move(bytes)));
}

// The text of the element at the path below the task, trimmed.
std::string TextAt(core::CXmlDocument& document, const std::vector<const char*>& path) {
  std::string elements = "Task";
  for (const char* name : path) elements += std::string("\\") + name;
  std::wstring text;
  const core::CXmlNode* element = document.FindElement(&document, elements);
  if (!element || !core::GetElementText(element, text)) return "(missing)";
  return std::string(text.begin(), text.end());
}

TEST(TaskDefinitions, DownloadsRunAsSystemAtStartUpAndDailyWithARandomDelay) {
  const struct {
    const char* what;
    DownloaderChoice choice;
    const char* command;
    const char* arguments;
  } kCases[] = {
      {"web", {DownloaderChoice::Kind::kWeb, L""},
       "C:\\Program Files\\Nortavi\\PaveOnlineUpdateLI\\VORNADownloaderWeb.exe", "(missing)"},
      {"folder", {DownloaderChoice::Kind::kFolder, L"\\\\server\\up dates&more"},
       "C:\\Program Files\\Nortavi\\PaveOnlineUpdateLI\\VORNADownloader.exe",
       "\"/basefolder=\\\\server\\up dates&more\""},
  };
  for (const auto& test : kCases) {
    SCOPED_TRACE(test.what);
    core::CXmlDocument task;
    Parse(installer::DownloadTaskXml(L"C:\\Program Files\\Nortavi\\PaveOnlineUpdateLI\\",
                                     test.choice),
          task);
    EXPECT_EQ(TextAt(task, {"Principals", "Principal", "UserId"}), "S-1-5-18");
    EXPECT_EQ(TextAt(task, {"Triggers", "BootTrigger", "Delay"}), "PT5M");
    EXPECT_EQ(TextAt(task, {"Triggers", "CalendarTrigger", "StartBoundary"}), "2000-01-01T12:00:00");
    EXPECT_EQ(TextAt(task, {"Triggers", "CalendarTrigger", "RandomDelay"}), "PT4H");
    EXPECT_EQ(TextAt(task, {"Triggers", "CalendarTrigger", "ScheduleByDay", "DaysInterval"}), "1");
    EXPECT_EQ(TextAt(task, {"Settings", "MultipleInstancesPolicy"}), "IgnoreNew");
    EXPECT_EQ(TextAt(task, {"Actions", "Exec", "Command"}), test.command);
    EXPECT_EQ(TextAt(task, {"Actions", "Exec", "Arguments"}), test.arguments);
  }
}

TEST(TaskDefinitions, TheMonitorRunsInEachUsersSessionDaily) {
  // Without a trailing backslash the folder is the same.
  core::CXmlDocument task;
  Parse(installer::MonitorTaskXml(L"D:\\Client"), task);
  EXPECT_EQ(TextAt(task, {"Principals", "Principal", "GroupId"}), "S-1-5-32-545");
  EXPECT_EQ(TextAt(task, {"Principals", "Principal", "UserId"}), "(missing)");
  EXPECT_EQ(TextAt(task, {"Triggers", "CalendarTrigger", "RandomDelay"}), "PT2H");
  EXPECT_EQ(TextAt(task, {"Triggers", "BootTrigger"}), "(missing)");
  EXPECT_EQ(TextAt(task, {"Actions", "Exec", "Command"}), "D:\\Client\\VORNAMonitor.exe");
}

TEST(TaskDefinitions, TheInstallersChoiceOfDownloader) {
  using Kind = DownloaderChoice::Kind;
  const std::wstring longest(100, L'f');
  const struct {
    const wchar_t* downloader;
    std::wstring baseFolder;
    bool accepted;
    Kind kind;
  } kCases[] = {
      {L"", L"", true, Kind::kWeb},
      {L"WEB", L"\\\\ignored", true, Kind::kWeb},
      {L"None", L"", true, Kind::kNone},
      {L"folder", L"\\\\server\\updates", true, Kind::kFolder},
      {L"folder", longest, true, Kind::kFolder},
      {L"folder", longest + L"f", false, Kind::kWeb},
      {L"folder", L"", false, Kind::kWeb},
      // The folder downloader takes its argument apart at "=".
      {L"folder", L"\\\\server\\a=b", false, Kind::kWeb},
      {L"ftp", L"", false, Kind::kWeb},
  };
  for (const auto& test : kCases) {
    SCOPED_TRACE(std::string(test.downloader, test.downloader + std::wcslen(test.downloader)));
    DownloaderChoice choice;
    std::wstring error;
    EXPECT_EQ(installer::ParseDownloaderChoice(test.downloader, test.baseFolder, choice, error),
              test.accepted);
    EXPECT_EQ(error.empty(), test.accepted);
    if (test.accepted) {
      EXPECT_EQ(choice.kind, test.kind);
      EXPECT_EQ(choice.baseFolder, test.kind == Kind::kFolder ? test.baseFolder : L"");
    }
  }
}

}  // namespace
