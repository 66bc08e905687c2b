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

std::vector<std::wstring> SplitAtBlanks(const std::wstring& line) {
  std::vector<std::wstring> parts(1);
  std::size_t at = 0;
  for (; at < line.size() && line[at] != L' ' && line[at] != L'\t'; ++at) parts[0] += line[at];
  bool blank = true;
  for (; at < line.size(); ++at) {
    if (line[at] == L' ' || line[at] == L'\t') {
      blank = true;
      continue;
    }
    if (blank) parts.emplace_back();
    blank = false;
    parts.back() += line[at];
  }
  return parts;
}

void CheckSplit(const std::wstring& line, CommandLineQuoting quoting) {
  const std::vector<std::wstring> arguments = SplitCommandLine(line, quoting);
  FUZZ_CHECK(!arguments.empty());  // the program name, perhaps empty
  // Without quotation marks, every run of blanks separates two arguments and
  // backslashes are plain characters.
  if (line.find(L'"') == std::wstring::npos) FUZZ_CHECK(arguments == SplitAtBlanks(line));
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
