#pragma once
// Clocks on the system calls of a program built for a benchmark: the
// program's imports of the functions named are pointed at timed stand-ins
// that call the real functions with the same arguments, and add the time
// spent to a part (an index the program chooses) and to the function's own
// count. Functions that a program looks up at run time get their stand-in
// from TIME_LOOKUP. A timed call inside another timed call counts for its
// own part only: the parts add up to the time spent in timed calls.
//
//   TIME_IMPORT(kTransfer, "WININET.dll", InternetReadFile);
//   TIME_IMPORT_NAMED(kDrawing, "gdiplus.dll", Gdiplus::DllExports::GdipDrawPath, "GdipDrawPath");
//   PartMilliseconds(kTransfer), EachTimedFunction(print)
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>

namespace bench_profile {

constexpr int kMaxParts = 16;
constexpr int kMaxTimedFunctions = 96;

inline long long Now() {
  LARGE_INTEGER counter = {};
  ::QueryPerformanceCounter(&counter);
  return counter.QuadPart;
}

inline double Milliseconds(long long ticks) {
  LARGE_INTEGER frequency = {};
  ::QueryPerformanceFrequency(&frequency);
  return static_cast<double>(ticks) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

// The calls of one timed function: their number and their time, inclusive
// of timed calls inside them.
struct CallCount {
  const char* name = nullptr;
  std::atomic<long long> calls{0};
  std::atomic<long long> ticks{0};
};

inline std::atomic<long long> g_partTicks[kMaxParts];
inline CallCount g_calls[kMaxTimedFunctions];
inline std::atomic<int> g_timedFunctions{0};

inline CallCount* NewCallCount(const char* name) {
  const int index = g_timedFunctions++;
  if (index >= kMaxTimedFunctions) return nullptr;
  g_calls[index].name = name;
  return &g_calls[index];
}

// Adds the time of its scope to a part, less the time of the clocks that
// run inside it on the same thread.
class CPartClock {
 public:
  explicit CPartClock(int part, CallCount* calls = nullptr)
      : part_(part), calls_(calls), outer_(Current()), start_(Now()) {
    Current() = this;
  }
  ~CPartClock() {
    const long long spent = Now() - start_;
    g_partTicks[part_] += spent - inner_;
    if (calls_) {
      ++calls_->calls;
      calls_->ticks += spent;
    }
    if (outer_) outer_->inner_ += spent;
    Current() = outer_;
  }
  CPartClock(const CPartClock&) = delete;
  CPartClock& operator=(const CPartClock&) = delete;

 private:
  static CPartClock*& Current() {
    static thread_local CPartClock* current = nullptr;
    return current;
  }

  int part_;
  CallCount* calls_;
  CPartClock* outer_;
  long long start_;
  long long inner_ = 0;
};

inline double PartMilliseconds(int part) { return Milliseconds(g_partTicks[part]); }

// Calls print(name, calls, milliseconds) for each timed function called.
template <class Print>
void EachTimedFunction(Print print) {
  for (int index = 0; index < std::min(g_timedFunctions.load(), kMaxTimedFunctions); ++index) {
    const CallCount& calls = g_calls[index];
    if (calls.calls != 0) print(calls.name, calls.calls.load(), Milliseconds(calls.ticks));
  }
}

// Points this program's import of the function at the replacement; returns
// the function it pointed at, or null when the program imports no such one.
inline void* RedirectImport(const char* library, const char* function, void* replacement) {
  auto* base = reinterpret_cast<BYTE*>(::GetModuleHandleW(nullptr));
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* headers = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports =
      headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  for (auto* entry = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
       entry->Name != 0; ++entry) {
    if (::lstrcmpiA(reinterpret_cast<const char*>(base + entry->Name), library) != 0) continue;
    auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + entry->OriginalFirstThunk);
    auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + entry->FirstThunk);
    for (; names->u1.AddressOfData != 0; ++names, ++slots) {
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      const auto* named =
          reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
      if (std::strcmp(reinterpret_cast<const char*>(named->Name), function) != 0) continue;
      DWORD protection = 0;
      ::VirtualProtect(&slots->u1.Function, sizeof(void*), PAGE_READWRITE, &protection);
      void* original = reinterpret_cast<void*>(slots->u1.Function);
      slots->u1.Function = reinterpret_cast<ULONG_PTR>(replacement);
      ::VirtualProtect(&slots->u1.Function, sizeof(void*), protection, &protection);
      return original;
    }
  }
  return nullptr;
}

// A timed stand-in for one system function: the same arguments, the same
// result, its time added to a part. kId keeps functions of one type apart.
template <int kPart, int kId, class Function>
struct Timed;

template <int kPart, int kId, class Result, class... Arguments>
struct Timed<kPart, kId, Result (*)(Arguments...)> {
  using Function = Result (*)(Arguments...);
  static inline Function real = nullptr;
  static inline CallCount* calls = nullptr;

  static Result WINAPI Call(Arguments... arguments) {
    const CPartClock clock(kPart, calls);
    return real(arguments...);
  }
  static void Import(const char* library, const char* name) {
    real = reinterpret_cast<Function>(RedirectImport(library, name, reinterpret_cast<void*>(&Call)));
    if (real) calls = NewCallCount(name);
  }
  // For a function looked up at run time: the stand-in for the real one.
  static FARPROC LookedUp(FARPROC found, const char* name) {
    if (found == nullptr) return nullptr;
    if (!calls) calls = NewCallCount(name);
    real = reinterpret_cast<Function>(reinterpret_cast<void*>(found));
    return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&Call));
  }
};

}  // namespace bench_profile

#define TIME_IMPORT(part, library, function) \
  ::bench_profile::Timed<part, __LINE__, decltype(&::function)>::Import(library, #function)
// The same for a function declared in a namespace (GDI+'s flat functions).
#define TIME_IMPORT_NAMED(part, library, qualified, name) \
  ::bench_profile::Timed<part, __LINE__, decltype(&qualified)>::Import(library, name)
#define TIME_LOOKUP(part, function, found) \
  ::bench_profile::Timed<part, __LINE__, decltype(&::function)>::LookedUp(found, #function)
