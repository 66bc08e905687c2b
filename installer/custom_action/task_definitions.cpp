#include "installer/custom_action/task_definitions.h"

#include "core/base/strings/command_line_text.h"
#include "core/client/program/client_programs.h"
#include "core/client/settings/setting_argument.h"

namespace installer {
namespace {

wchar_t AsciiLower(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c + 32) : c; }

bool EqualsIgnoringCase(const std::wstring& text, const wchar_t* lower) {
  std::size_t i = 0;
  for (; i < text.size() && lower[i]; ++i) {
    if (AsciiLower(text[i]) != lower[i]) return false;
  }
  return i == text.size() && lower[i] == L'\0';
}

// The text as an element's character data may hold it.
std::wstring Escaped(const std::wstring& text) {
  std::wstring escaped;
  for (const wchar_t c : text) {
    switch (c) {
      case L'&': escaped += L"&amp;"; break;
      case L'<': escaped += L"&lt;"; break;
      case L'>': escaped += L"&gt;"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

std::wstring ProgramPath(std::wstring installFolder, const wchar_t* program) {
  if (installFolder.empty() || installFolder.back() != L'\\') installFolder += L'\\';
  return installFolder + program;
}

struct TaskParts {
  const wchar_t* description;
  std::wstring triggers;
  std::wstring principal;
  const wchar_t* timeLimit;
  std::wstring command;
  std::wstring arguments;
};

std::wstring TaskXml(const TaskParts& parts) {
  std::wstring xml =
      L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n"
      L"<Task version=\"1.2\" xmlns=\"http://schemas.microsoft.com/windows/2004/02/mit/task\">\r\n"
      L"  <RegistrationInfo>\r\n"
      L"    <Author>Nortavi Corporation</Author>\r\n"
      L"    <Description>" + Escaped(parts.description) + L"</Description>\r\n"
      L"  </RegistrationInfo>\r\n"
      L"  <Triggers>\r\n" + parts.triggers + L"  </Triggers>\r\n"
      L"  <Principals>\r\n" + parts.principal + L"  </Principals>\r\n"
      L"  <Settings>\r\n"
      L"    <MultipleInstancesPolicy>IgnoreNew</MultipleInstancesPolicy>\r\n"
      L"    <DisallowStartIfOnBatteries>false</DisallowStartIfOnBatteries>\r\n"
      L"    <StopIfGoingOnBatteries>false</StopIfGoingOnBatteries>\r\n"
      L"    <StartWhenAvailable>true</StartWhenAvailable>\r\n"
      L"    <ExecutionTimeLimit>" + std::wstring(parts.timeLimit) + L"</ExecutionTimeLimit>\r\n"
      L"    <Enabled>true</Enabled>\r\n"
      L"  </Settings>\r\n"
      L"  <Actions Context=\"Author\">\r\n"
      L"    <Exec>\r\n"
      L"      <Command>" + Escaped(parts.command) + L"</Command>\r\n";
  if (!parts.arguments.empty()) {
    xml += L"      <Arguments>" + Escaped(parts.arguments) + L"</Arguments>\r\n";
  }
  xml += L"    </Exec>\r\n"
         L"  </Actions>\r\n"
         L"</Task>\r\n";
  return xml;
}

std::wstring DailyTrigger(const wchar_t* time, const wchar_t* randomDelay) {
  return std::wstring(L"    <CalendarTrigger>\r\n"
                      L"      <StartBoundary>2000-01-01T") + time + L"</StartBoundary>\r\n"
         L"      <RandomDelay>" + randomDelay + L"</RandomDelay>\r\n"
         L"      <ScheduleByDay><DaysInterval>1</DaysInterval></ScheduleByDay>\r\n"
         L"    </CalendarTrigger>\r\n";
}

}  // namespace

bool ParseDownloaderChoice(const std::wstring& downloader, const std::wstring& baseFolder,
                           DownloaderChoice& choice, std::wstring& error) {
  choice = DownloaderChoice();
  if (downloader.empty() || EqualsIgnoringCase(downloader, L"web")) return true;
  if (EqualsIgnoringCase(downloader, L"none")) {
    choice.kind = DownloaderChoice::Kind::kNone;
    return true;
  }
  if (!EqualsIgnoringCase(downloader, L"folder")) {
    error = L"DOWNLOADER must be web, folder or none, not \"" + downloader + L"\".";
    return false;
  }
  if (baseFolder.empty()) {
    error = L"DOWNLOADER=folder needs the distribution folder in BASEFOLDER.";
    return false;
  }
  if (baseFolder.size() > core::kMaxBaseFolderChars) {
    error = L"BASEFOLDER may have at most " + std::to_wstring(core::kMaxBaseFolderChars) +
            L" characters.";
    return false;
  }
  // The folder downloader takes its argument apart at "=".
  if (baseFolder.find(L'=') != std::wstring::npos) {
    error = L"BASEFOLDER may not contain \"=\".";
    return false;
  }
  choice.kind = DownloaderChoice::Kind::kFolder;
  choice.baseFolder = baseFolder;
  return true;
}

std::wstring DownloadTaskXml(const std::wstring& installFolder, const DownloaderChoice& choice) {
  TaskParts parts;
  parts.description =
      L"Downloads the updates of Nortavi applications for the PaveOnlineUpdateLI client, with "
      L"the machine's rights.";
  parts.triggers = L"    <BootTrigger>\r\n"
                   L"      <Delay>PT5M</Delay>\r\n"
                   L"    </BootTrigger>\r\n" +
                   DailyTrigger(L"12:00:00", L"PT4H");
  parts.principal = std::wstring(L"    <Principal id=\"Author\">\r\n"
                                 L"      <UserId>") + core::kSystemSid + L"</UserId>\r\n"
                    L"      <RunLevel>HighestAvailable</RunLevel>\r\n"
                    L"    </Principal>\r\n";
  parts.timeLimit = L"PT4H";
  if (choice.kind == DownloaderChoice::Kind::kFolder) {
    parts.command = ProgramPath(installFolder, core::kFolderDownloaderFileName);
    parts.arguments = core::QuoteCommandLineArgument(L"/basefolder=" + choice.baseFolder);
  } else {
    parts.command = ProgramPath(installFolder, core::kWebDownloaderFileName);
  }
  return TaskXml(parts);
}

std::wstring MonitorTaskXml(const std::wstring& installFolder) {
  TaskParts parts;
  parts.description =
      L"Starts the PaveOnlineUpdateLI monitor in the session of each logged-on user, so that "
      L"downloaded updates are applied also for users who stay logged on.";
  parts.triggers = DailyTrigger(L"13:00:00", L"PT2H");
  parts.principal = std::wstring(L"    <Principal id=\"Author\">\r\n"
                                 L"      <GroupId>") + core::kUsersSid + L"</GroupId>\r\n"
                    L"      <RunLevel>LeastPrivilege</RunLevel>\r\n"
                    L"    </Principal>\r\n";
  // The monitor ends by itself after its one run.
  parts.timeLimit = L"PT2H";
  parts.command = ProgramPath(installFolder, core::kMonitorFileName);
  return TaskXml(parts);
}

}  // namespace installer
