// updater_idle_bench: VORNAUpdater's program idling on a machine without a
// monitor, as it does nearly all its life, with its polls coming one right
// after the other instead of every 10 seconds: each poll's done report posts
// the window the message its poll timer would post (the program itself keeps
// its shipped timings), so that many polls pass quickly through the program's
// own window, timer handling, pipe operations and reports.
//
//   updater_idle_bench POLLS [WARMUP [SAMPLES]]   (default 100000, 100, 10)
//
// After WARMUP polls, and then SAMPLES times at even steps until POLLS more
// polls have passed, it prints one line
//   sample POLLS CPU_100NS PRIVATE_BYTES WORKING_SET HANDLES THREADS
// (polls counted after the warm-up; the process's user and kernel time; its
// committed private memory, which Windows reports as PagefileUsage and
// PrivateUsage alike and Wine fills only the first; its working set; its
// open handles; its threads), then ends the updater through its window.
#include <windows.h>
#include <psapi.h>
#include <tlhelp32.h>
#include <winternl.h>

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <string>
#include <thread>
#include <vector>

#include "core/base/win/scoped_handle_win.h"
#include "tests/win/helpers/print_line.h"
#include "updater/pipe_operations_win.h"
#include "updater/updater_app_win.h"

using namespace core;
using namespace updater;

namespace {

std::uint64_t Value(const FILETIME& time) {
  return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

DWORD ThreadCount() {
  const ScopedHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
  if (!snapshot) return 0;
  THREADENTRY32 entry = {};
  entry.dwSize = sizeof entry;
  DWORD count = 0;
  for (BOOL more = ::Thread32First(snapshot.Get(), &entry); more;
       more = ::Thread32Next(snapshot.Get(), &entry)) {
    if (entry.th32OwnerProcessID == ::GetCurrentProcessId()) ++count;
  }
  return count;
}

// The process's open handles. Wine answers GetProcessHandleCount with 0; the
// system's list of every process's handles is there, as on Windows.
DWORD HandleCount() {
  DWORD count = 0;
  if (::GetProcessHandleCount(::GetCurrentProcess(), &count) && count != 0) return count;
  using Query = NTSTATUS(WINAPI*)(SYSTEM_INFORMATION_CLASS, PVOID, ULONG, PULONG);
  const auto query = reinterpret_cast<Query>(reinterpret_cast<void (*)()>(
      ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "NtQuerySystemInformation")));
  if (query == nullptr) return 0;
  constexpr NTSTATUS kLengthMismatch = static_cast<NTSTATUS>(0xC0000004L);
  std::vector<char> buffer(1 << 16);
  NTSTATUS status;
  ULONG needed = 0;
  while ((status = query(static_cast<SYSTEM_INFORMATION_CLASS>(16 /* handles */), buffer.data(),
                         static_cast<ULONG>(buffer.size()), &needed)) == kLengthMismatch) {
    buffer.resize(std::max<std::size_t>(buffer.size() * 2, needed));
  }
  if (status < 0) return 0;
  const auto* list = reinterpret_cast<const SYSTEM_HANDLE_INFORMATION*>(buffer.data());
  for (ULONG index = 0; index < list->Count; ++index) {
    if (list->Handle[index].OwnerPid == ::GetCurrentProcessId()) ++count;
  }
  return count;
}

struct Sample {
  std::uint64_t cpu = 0;
  PROCESS_MEMORY_COUNTERS_EX memory = {};
  DWORD handles = 0;
  DWORD threads = 0;
};

// The counts first, the memory after them: what counting allocates does not
// show until the next sample, which the warm-up's unprinted one takes.
Sample TakeSample() {
  Sample sample;
  sample.handles = HandleCount();
  sample.threads = ThreadCount();
  sample.memory.cb = sizeof sample.memory;
  ::GetProcessMemoryInfo(::GetCurrentProcess(),
                         reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&sample.memory),
                         sizeof sample.memory);
  FILETIME created, exited, kernel, user;
  if (::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user)) {
    sample.cpu = Value(kernel) + Value(user);
  }
  return sample;
}

void PrintSample(int polls) {
  const Sample sample = TakeSample();
  const std::uint64_t cpu = sample.cpu;
  const PROCESS_MEMORY_COUNTERS_EX& memory = sample.memory;
  const DWORD handles = sample.handles;
  PrintUtf8Line(L"sample " + std::to_wstring(polls) + L" " + std::to_wstring(cpu) + L" " +
                std::to_wstring(memory.PagefileUsage) + L" " +
                std::to_wstring(memory.WorkingSetSize) + L" " + std::to_wstring(handles) + L" " +
                std::to_wstring(sample.threads));
}

void PostPoll(HWND window) { ::PostMessageW(window, WM_TIMER, kPollTimerId, 0); }

// The program's operations, counting the polls by their done reports and
// asking for the next poll at once.
class CCountingOperations : public CUpdaterOperations {
 public:
  CCountingOperations(CUpdaterOperations& real, int warmup, int polls, int samples)
      : real_(real), warmup_(warmup), polls_(polls), samples_(samples) {}

  bool WaitForCommandPipe(DWORD timeoutMs) override { return real_.WaitForCommandPipe(timeoutMs); }
  bool TakeCommand(std::uint32_t& command) override { return real_.TakeCommand(command); }
  void ApplyPendingUpdates() override { real_.ApplyPendingUpdates(); }
  void SendReport(std::uint32_t kind, std::uint64_t updateId, std::uint32_t status) override {
    real_.SendReport(kind, updateId, status);
    if (window_ == nullptr) window_ = ::FindWindowW(kUpdaterMainClassName, nullptr);
    const int measured = ++ended_ - warmup_;
    if (ended_ == warmup_ / 2) TakeSample();
    if (measured >= 0 && measured % (polls_ / samples_) == 0) PrintSample(measured);
    if (measured >= polls_) {
      ::PostMessageW(window_, WM_CLOSE, 0, 0);
      return;
    }
    PostPoll(window_);
  }

 private:
  CUpdaterOperations& real_;
  int warmup_;
  int polls_;
  int samples_;
  int ended_ = 0;
  HWND window_ = nullptr;
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const int polls = argc > 1 ? static_cast<int>(std::wcstol(argv[1], nullptr, 10)) : 100000;
  const int warmup = argc > 2 ? static_cast<int>(std::wcstol(argv[2], nullptr, 10)) : 100;
  const int samples = argc > 3 ? static_cast<int>(std::wcstol(argv[3], nullptr, 10)) : 10;
  if (polls <= 0 || warmup <= 0 || samples <= 0 || polls % samples != 0) return 64;
  const UpdaterTimings timings;  // the program's own
  CPipeOperations program(timings);
  CCountingOperations counting(program, warmup, polls, samples);
  CSELKOUpdaterApp app(counting, timings);
  // The first poll at once, not after the program's 10 seconds.
  std::thread starter([] {
    for (int tries = 0; tries < 3000; ++tries) {
      if (const HWND window = ::FindWindowW(kUpdaterMainClassName, nullptr)) {
        PostPoll(window);
        return;
      }
      ::Sleep(10);
    }
  });
  const int exitCode = app.Run();
  starter.join();
  return exitCode;
}
