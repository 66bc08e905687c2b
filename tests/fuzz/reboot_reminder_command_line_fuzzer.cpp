// libFuzzer target: any text as VORNAMonitorReboot's command line, through
// the system's splitting and the reminder's reading of its balloon setting
// ("/balloon=<number>" or "-balloon=<number>"). The first such argument
// decides, whatever follows it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/client/settings/setting_argument.h"
#include "tests/fuzz/fuzz_command_line.h"
#include "tests/fuzz/fuzz_support.h"

using namespace core;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::wstring text = fuzz::WideFromBytes(data, size);
  const std::vector<std::wstring> arguments = fuzz::ArgumentsOf(L"VORNAMonitorReboot.exe " + text);
  int balloon = -12345;
  const bool found = FindBalloonArgument(arguments, balloon);
  FUZZ_CHECK(found || balloon == -12345);

  bool anyCandidate = false;
  for (const std::wstring& argument : arguments) {
    anyCandidate |= argument.size() < kMaxBalloonArgumentChars &&
                    argument.find(L'=') != std::wstring::npos;
  }
  FUZZ_CHECK(!found || anyCandidate);

  // An argument after the found one changes nothing; one before it decides.
  std::vector<std::wstring> longer = arguments;
  longer.push_back(L"/balloon=7");
  int later = -12345;
  FUZZ_CHECK(FindBalloonArgument(longer, later));
  FUZZ_CHECK(later == (found ? balloon : 7));
  longer.insert(longer.begin(), L"-BALLOON = \"0\"");
  FUZZ_CHECK(FindBalloonArgument(longer, later) && later == 0);

  // The text's number, written as the setting, is read back.
  const int number = ParseLeadingInt(text);
  int read = -12345;
  FUZZ_CHECK(FindBalloonArgument({L"/balloon=" + std::to_wstring(number)}, read) && read == number);
  return 0;
}
