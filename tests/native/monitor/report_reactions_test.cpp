// What the monitor does for each report of the updater, with and without
// the balloon windows.
#include "monitor/report_reactions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/strings/command_line_text.h"
#include "monitor/monitor_ids.h"

using namespace core;
using namespace monitor;

namespace {

// Every call as one line.
class CRecordingNotifier : public CNotifier {
 public:
  void SetTrayTip(unsigned int stringId, const std::wstring& text) override {
    calls.push_back(L"tip " + std::to_wstring(stringId) + L" " + text);
  }
  void ShowTrayBalloon(std::uint32_t infoFlags, unsigned int stringId,
                       const std::wstring& text) override {
    calls.push_back(L"balloon tip " + std::to_wstring(infoFlags) + L" " +
                    std::to_wstring(stringId) + L" " + text);
  }
  void ClearTrayBalloon() override { calls.push_back(L"clear balloon tip"); }
  void StartBalloon(const std::wstring& arguments) override {
    calls.push_back(L"VORNABalloon.exe " + arguments);
  }
  void StartRebootReminder() override { calls.push_back(L"VORNAMonitorReboot.exe"); }
  void RemoveTrayIconAfterPause() override { calls.push_back(L"pause, remove icon"); }

  std::vector<std::wstring> calls;
};

using Calls = std::vector<std::wstring>;

Calls React(std::uint32_t status, bool balloonWindows, const std::wstring& name = L"修正1") {
  UpdaterReport report;
  report.kind = MSG_UPDATE_STATUS;
  report.updateId = 0xA1;
  report.status = status;
  CRecordingNotifier notifier;
  ReactToReport(report, name, balloonWindows, notifier);
  return notifier.calls;
}

TEST(ReportReactions, EachStatusWithBalloonTips) {
  EXPECT_EQ(React(STATUS_WAITING, false), (Calls{L"tip 200 修正1", L"balloon tip 2 300 修正1"}));
  EXPECT_EQ(React(STATUS_SETUP_RUNNING, false), (Calls{L"tip 201 修正1", L"clear balloon tip"}));
  EXPECT_EQ(React(STATUS_APPLIED, false), (Calls{L"clear balloon tip"}));
  EXPECT_EQ(React(STATUS_RESTART_REQUIRED, false),
            (Calls{L"tip 202 ", L"clear balloon tip", L"pause, remove icon", L"VORNAMonitorReboot.exe"}));
  EXPECT_EQ(React(STATUS_NOT_TRUSTED, false),
            (Calls{L"clear balloon tip", L"VORNABalloon.exe /fnt \"修正1\""}));
}

TEST(ReportReactions, EachStatusWithBalloonWindows) {
  EXPECT_EQ(React(STATUS_WAITING, true), (Calls{L"tip 200 修正1", L"VORNABalloon.exe /a \"修正1\""}));
  EXPECT_EQ(React(STATUS_SETUP_RUNNING, true),
            (Calls{L"tip 201 修正1", L"VORNABalloon.exe /l \"修正1\""}));
  EXPECT_EQ(React(STATUS_APPLIED, true), (Calls{L"VORNABalloon.exe /c"}));
  EXPECT_EQ(React(STATUS_RESTART_REQUIRED, true),
            (Calls{L"tip 202 ", L"VORNABalloon.exe /r", L"pause, remove icon", L"VORNAMonitorReboot.exe"}));
  EXPECT_EQ(React(STATUS_NOT_TRUSTED, true), (Calls{L"VORNABalloon.exe /fnt \"修正1\""}));
}

TEST(ReportReactions, OtherStatusesDoNothing) {
  for (const std::uint32_t status : {0u, 150u, 600u, 0xFFFFFFFFu}) {
    EXPECT_EQ(React(status, false), Calls{}) << status;
    EXPECT_EQ(React(status, true), Calls{}) << status;
  }
}

TEST(ReportReactions, ANameReachesTheBalloonProgramAsItIs) {
  for (const std::wstring& name : {std::wstring(L"修正 \"β\" C:\\tools\\"), std::wstring(),
                                  std::wstring(L"/q"), std::wstring(L"a\\\" /c")}) {
    for (const std::wstring& arguments :
         {CannotRunBalloonArguments(name), StartedBalloonArguments(name), NotTrustedNoticeArguments(name)}) {
      const std::vector<std::wstring> split = SplitCommandLine(L"VORNABalloon.exe " + arguments);
      ASSERT_EQ(split.size(), 3u) << arguments;
      EXPECT_EQ(split[2], name) << arguments;
    }
  }
}

}  // namespace
