// libFuzzer target: any bytes as one message read from a pipe: as the
// command the updater reads from the updater pipe, and as the report the
// monitor reads from the monitor pipe and acts on. A message decodes only at
// its exact length and encodes back to itself (bar the reserved bytes); a
// report's status leads to what the monitor does, and every balloon it
// starts for one gets the update's name exactly.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "balloon/command_line_info.h"
#include "core/client/pipes/pipe_messages.h"
#include "monitor/report_reactions.h"
#include "tests/fuzz/fuzz_command_line.h"
#include "tests/fuzz/fuzz_support.h"

using namespace core;

namespace {

// An update name as the distribution table may give it.
const std::wstring kName = L"Q-Charter \"2009\" 更新 C:\\temp\\";

class CRecordingNotifier : public monitor::CNotifier {
 public:
  void SetTrayTip(unsigned int, const std::wstring&) override { ++calls; }
  void ShowTrayBalloon(std::uint32_t, unsigned int, const std::wstring& text) override {
    FUZZ_CHECK(text == kName);
    ++calls;
  }
  void ClearTrayBalloon() override { ++calls; }
  void StartBalloon(const std::wstring& arguments) override {
    balloons.push_back(arguments);
    ++calls;
  }
  void StartRebootReminder() override { ++calls; }
  void RemoveTrayIconAfterPause() override { ++calls; }

  int calls = 0;
  std::vector<std::wstring> balloons;
};

bool IsKnownStatus(std::uint32_t status) {
  return status == STATUS_WAITING || status == STATUS_SETUP_RUNNING || status == STATUS_APPLIED ||
         status == STATUS_RESTART_REQUIRED || status == STATUS_NOT_TRUSTED;
}

void CheckReactions(const UpdaterReport& report, bool balloonWindows) {
  CRecordingNotifier notifier;
  monitor::ReactToReport(report, kName, balloonWindows, notifier);
  FUZZ_CHECK((notifier.calls > 0) == IsKnownStatus(report.status));
  for (const std::wstring& arguments : notifier.balloons) {
    const balloon::BalloonRequest request =
        balloon::ParseBalloonCommandLine(fuzz::ArgumentsOf(L"VORNABalloon.exe " + arguments));
    FUZZ_CHECK(request.action != balloon::BalloonRequest::Action::Quit);
    if (request.action == balloon::BalloonRequest::Action::Notice ||
        balloon::ShowsModuleName(request.kind)) {
      FUZZ_CHECK(request.text == kName);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::uint32_t command = DecodeUpdaterCommand(data, size);
  if (size != kUpdaterCommandBytes) {
    FUZZ_CHECK(command == 0);
  } else {
    const auto bytes = EncodeUpdaterCommand(command);
    FUZZ_CHECK(std::equal(bytes.begin(), bytes.end(), data));
  }

  UpdaterReport report;
  if (!DecodeUpdaterReport(data, size, report)) {
    FUZZ_CHECK(size != kUpdaterReportBytes);
    return 0;
  }
  FUZZ_CHECK(size == kUpdaterReportBytes);
  std::vector<std::uint8_t> expected(data, data + size);
  for (std::size_t reserved : {4, 5, 6, 7, 20, 21, 22, 23}) expected[reserved] = 0;
  const auto bytes = EncodeUpdaterReport(report);
  FUZZ_CHECK(std::equal(bytes.begin(), bytes.end(), expected.begin()));

  // The monitor acts on status reports only; the others end its server or
  // are dropped.
  if (report.kind != MSG_UPDATE_STATUS) return 0;
  CheckReactions(report, false);
  CheckReactions(report, true);
  return 0;
}
