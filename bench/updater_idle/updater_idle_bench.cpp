// updater_idle_bench: VORNAUpdater's program idling on a machine without a
// monitor, as it does nearly all its life, with its poll period shortened so
// that many polls pass quickly. After WARMUP polls it takes the process's CPU
// time and private bytes, after POLLS more polls again, prints
//   polls N
//   cpu-us-per-poll X        user and kernel time of the process per poll
//   private-bytes-start B    after the warm-up (committed private memory)
//   private-bytes-end B
//   working-set-start B      after the warm-up
//   working-set-end B
// and ends the updater through its window.
//
//   updater_idle_bench POLLS [WARMUP]   (default 10000, 100)
#include <windows.h>
#include <psapi.h>

#include <cstdint>
#include <cwchar>
#include <string>

#include "tests/win/helpers/print_line.h"
#include "updater/pipe_operations_win.h"
#include "updater/updater_app_win.h"

using namespace updater;

namespace {

struct Sample {
  std::uint64_t cpu100ns = 0;
  SIZE_T privateBytes = 0;
  SIZE_T workingSet = 0;
};

Sample TakeSample() {
  Sample sample;
  FILETIME created, exited, kernel, user;
  if (::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user)) {
    const auto value = [](const FILETIME& time) {
      return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    };
    sample.cpu100ns = value(kernel) + value(user);
  }
  PROCESS_MEMORY_COUNTERS_EX memory = {};
  memory.cb = sizeof memory;
  if (::GetProcessMemoryInfo(::GetCurrentProcess(),
                             reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof memory)) {
    // The committed private memory: Windows reports it as PagefileUsage
    // and PrivateUsage alike; Wine fills only the first.
    sample.privateBytes = memory.PagefileUsage;
    sample.workingSet = memory.WorkingSetSize;
  }
  return sample;
}

// The program's operations, counting the polls by their done reports.
class CCountingOperations : public CUpdaterOperations {
 public:
  CCountingOperations(CUpdaterOperations& real, int warmup, int polls)
      : real_(real), warmup_(warmup), polls_(polls) {}

  bool WaitForCommandPipe(DWORD timeoutMs) override { return real_.WaitForCommandPipe(timeoutMs); }
  bool TakeCommand(std::uint32_t& command) override { return real_.TakeCommand(command); }
  void ApplyPendingUpdates() override { real_.ApplyPendingUpdates(); }
  void SendReport(std::uint32_t kind, std::uint64_t updateId, std::uint32_t status) override {
    real_.SendReport(kind, updateId, status);
    if (++ended_ == warmup_) start_ = TakeSample();
    if (ended_ != warmup_ + polls_) return;
    const Sample end = TakeSample();
    PrintUtf8Line(L"polls " + std::to_wstring(polls_));
    const double perPollUs = static_cast<double>(end.cpu100ns - start_.cpu100ns) / 10.0 / polls_;
    wchar_t text[64];
    std::swprintf(text, 64, L"cpu-us-per-poll %.1f", perPollUs);
    PrintUtf8Line(text);
    PrintUtf8Line(L"private-bytes-start " + std::to_wstring(start_.privateBytes));
    PrintUtf8Line(L"private-bytes-end " + std::to_wstring(end.privateBytes));
    PrintUtf8Line(L"working-set-start " + std::to_wstring(start_.workingSet));
    PrintUtf8Line(L"working-set-end " + std::to_wstring(end.workingSet));
    ::PostMessageW(::FindWindowW(kUpdaterMainClassName, nullptr), WM_CLOSE, 0, 0);
  }

 private:
  CUpdaterOperations& real_;
  int warmup_;
  int polls_;
  int ended_ = 0;
  Sample start_;
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const int polls = argc > 1 ? static_cast<int>(std::wcstol(argv[1], nullptr, 10)) : 10000;
  const int warmup = argc > 2 ? static_cast<int>(std::wcstol(argv[2], nullptr, 10)) : 100;
  if (polls <= 0 || warmup <= 0) return 64;
  UpdaterTimings timings;
  timings.pollPeriodMs = 1;  // the window timer's shortest period (about 10 ms)
  CPipeOperations program(timings);
  CCountingOperations counting(program, warmup, polls);
  CSELKOUpdaterApp app(counting, timings);
  return app.Run();
}
