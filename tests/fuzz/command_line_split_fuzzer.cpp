// libFuzzer target: any text as a program's command line, split the way
// the system splits it (every program's CommandLineArguments) and the way
// self-extracting packages do. Splitting never makes text up, and every
// argument written with QuoteCommandLineArgument comes back exactly.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/base/strings/command_line_text.h"
#include "tests/fuzz/fuzz_support.h"

using namespace core;

namespace {

constexpr wchar_t kProgram[] = L"VORNABalloon.exe";

void CheckSplit(const std::wstring& line, CommandLineQuoting quoting) {
  const std::vector<std::wstring> arguments = SplitCommandLine(line, quoting);
  FUZZ_CHECK(!arguments.empty());  // the program name, perhaps empty
  std::size_t total = 0;
  for (const std::wstring& argument : arguments) total += argument.size();
  FUZZ_CHECK(total <= line.size());
  if (line.empty() || line[0] != L'"') {
    FUZZ_CHECK(arguments[0].find_first_of(L" \t") == std::wstring::npos);
  }
  if (quoting == CommandLineQuoting::kPlain) {
    for (std::size_t i = 1; i < arguments.size(); ++i) {
      FUZZ_CHECK(arguments[i].find(L'"') == std::wstring::npos);
    }
    return;
  }
  // The arguments, quoted again, give themselves back.
  std::wstring quoted = kProgram;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    quoted += L' ';
    quoted += QuoteCommandLineArgument(arguments[i]);
  }
  std::vector<std::wstring> expected = arguments;
  expected[0] = kProgram;
  FUZZ_CHECK(SplitCommandLine(quoted) == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::wstring line = fuzz::WideFromBytes(data, size);
  CheckSplit(line, CommandLineQuoting::kSystem);
  CheckSplit(line, CommandLineQuoting::kPlain);

  // The whole text as one argument of a program started by another.
  const std::vector<std::wstring> one =
      SplitCommandLine(std::wstring(kProgram) + L" " + QuoteCommandLineArgument(line));
  FUZZ_CHECK(one.size() == 2 && one[1] == line);
  return 0;
}
