// file_swapper: another program that tries to put its own program in the
// place of a program the client has checked and is about to start (or to
// unpack).
//
//   file_swapper swap TARGET TRIGGER_FILE ROUNDS WAIT_MS
//       waits (at most WAIT_MS) until TRIGGER_FILE exists, then tries ROUNDS
//       rounds of every way to replace TARGET by a copy of itself, in turn:
//         write    open TARGET for writing and write its own bytes over it
//         replace  rename a copy of itself ("TARGET.swap") over TARGET
//         delete   delete TARGET, then copy itself to its name
//         folder   rename TARGET's folder aside ("<folder>.away"), make a
//                  new folder of the same name and copy itself into it
//       and prints one line per way that was refused, "refused WAY COUNT
//       LAST_ERROR", then "swapped WAY" (exit 0) at the first way that
//       worked, or "not swapped" (exit 1) when every try was refused; "no
//       trigger" (exit 2) when the trigger never came. The copy "TARGET.swap"
//       is removed again.
//
// Started in any other way (as the program that was put in TARGET's place),
// it appends "ran<TAB><its own path>" and CR LF, in UTF-8, to
// "C:\swapped_program.log", and ends with 0: a start program, check
// program or setup that says yes.
#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "core/base/win/scoped_handle_win.h"
#include "tests/win/helpers/print_line.h"

using namespace core;

namespace {

constexpr int kUsageError = 64;

std::wstring OwnPath() {
  wchar_t own[MAX_PATH] = {};
  const DWORD length = ::GetModuleFileNameW(nullptr, own, MAX_PATH);
  return std::wstring(own, length < MAX_PATH ? length : 0);
}

std::string ReadWhole(const std::wstring& path) {
  ScopedHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, 0, nullptr));
  std::string bytes;
  if (!file) return bytes;
  char buffer[65536];
  DWORD read = 0;
  while (::ReadFile(file.Get(), buffer, sizeof buffer, &read, nullptr) && read > 0) {
    bytes.append(buffer, read);
  }
  return bytes;
}

bool WriteWhole(HANDLE file, const std::string& bytes) {
  DWORD written = 0;
  return ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size() && ::SetEndOfFile(file);
}

constexpr wchar_t kSwappedProgramLog[] = L"C:\\swapped_program.log";

int RecordRun() {
  const std::string line = "ran\t" + Utf8(OwnPath()) + "\r\n";
  ScopedHandle file(::CreateFileW(kSwappedProgramLog, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  DWORD written = 0;
  if (file) ::WriteFile(file.Get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  return 0;
}

class CSwapper {
 public:
  CSwapper(std::wstring target, std::string program)
      : target_(std::move(target)), program_(std::move(program)) {
    const std::size_t slash = target_.rfind(L'\\');
    folder_ = target_.substr(0, slash);
  }

  // The ways in turn, once each; the name of the way that worked, or empty.
  std::wstring TryOnce() {
    if (Write()) return L"write";
    if (Replace()) return L"replace";
    if (Delete()) return L"delete";
    if (Folder()) return L"folder";
    return std::wstring();
  }

  void PrintRefusals() const {
    for (const auto& [way, refusal] : refused_) {
      PrintUtf8Line(L"refused " + way + L" " + std::to_wstring(refusal.first) + L" " +
                    std::to_wstring(refusal.second));
    }
  }

 private:
  bool Refused(const wchar_t* way) {
    auto& refusal = refused_[way];
    ++refusal.first;
    refusal.second = ::GetLastError();
    return false;
  }

  bool CopyTo(const std::wstring& path) {
    ScopedHandle file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
    return file && WriteWhole(file.Get(), program_);
  }

  bool Write() {
    ScopedHandle file(::CreateFileW(target_.c_str(), GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return Refused(L"write");
    return WriteWhole(file.Get(), program_) || Refused(L"write");
  }

  bool Replace() {
    const std::wstring copy = target_ + L".swap";
    if (!CopyTo(copy)) return Refused(L"replace");
    if (::MoveFileExW(copy.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
    Refused(L"replace");
    ::DeleteFileW(copy.c_str());
    return false;
  }

  bool Delete() {
    if (!::DeleteFileW(target_.c_str())) return Refused(L"delete");
    return CopyTo(target_) || Refused(L"delete");
  }

  bool Folder() {
    const std::wstring away = folder_ + L".away";
    if (!::MoveFileExW(folder_.c_str(), away.c_str(), 0)) return Refused(L"folder");
    return (::CreateDirectoryW(folder_.c_str(), nullptr) && CopyTo(target_)) || Refused(L"folder");
  }

  std::wstring target_;
  std::wstring folder_;
  std::string program_;
  std::map<std::wstring, std::pair<int, DWORD>> refused_;
};

int Swap(const std::wstring& target, const std::wstring& trigger, int rounds, DWORD waitMs) {
  const ULONGLONG waitEnd = ::GetTickCount64() + waitMs;
  while (::GetFileAttributesW(trigger.c_str()) == INVALID_FILE_ATTRIBUTES) {
    if (::GetTickCount64() > waitEnd) {
      PrintUtf8Line(L"no trigger");
      return 2;
    }
    ::Sleep(1);
  }
  CSwapper swapper(target, ReadWhole(OwnPath()));
  std::wstring swapped;
  for (int round = 0; round < rounds && swapped.empty(); ++round) swapped = swapper.TryOnce();
  swapper.PrintRefusals();
  if (swapped.empty()) {
    PrintUtf8Line(L"not swapped");
    return 1;
  }
  PrintUtf8Line(L"swapped " + swapped);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc >= 2 && std::wstring(argv[1]) == L"swap") {
    if (argc != 6) return kUsageError;
    return Swap(argv[2], argv[3], _wtoi(argv[4]), static_cast<DWORD>(_wtoi(argv[5])));
  }
  return RecordRun();
}
