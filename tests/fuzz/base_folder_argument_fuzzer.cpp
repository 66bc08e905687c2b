// libFuzzer target: any text as VORNADownloader's command line, through
// the system's splitting and the folder downloader's reading of its base
// folder argument ("/basefolder=<folder>" or "-basefolder=<folder>"). A
// folder found is one of 1 to 100 characters from the command line, and a
// folder given the way an administrator writes it is found as given.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/base/strings/command_line_text.h"
#include "core/client/settings/setting_argument.h"
#include "tests/fuzz/fuzz_command_line.h"
#include "tests/fuzz/fuzz_support.h"

using namespace core;

namespace {

constexpr wchar_t kProgram[] = L"VORNADownloader.exe ";

std::wstring Trimmed(const std::wstring& text) {
  const auto first = text.find_first_not_of(kArgumentWhiteSpace);
  if (first == std::wstring::npos) return std::wstring();
  return text.substr(first, text.find_last_not_of(kArgumentWhiteSpace) - first + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::wstring text = fuzz::WideFromBytes(data, size);
  const std::vector<std::wstring> arguments = fuzz::ArgumentsOf(kProgram + text);
  std::wstring folder = L"unchanged";
  const bool found = FindBaseFolderArgument(arguments, folder);
  if (!found) {
    FUZZ_CHECK(folder == L"unchanged");
  } else {
    FUZZ_CHECK(!folder.empty() && folder.size() <= kMaxBaseFolderChars);
    FUZZ_CHECK(folder == Trimmed(folder));
    FUZZ_CHECK(folder.find(L'=') == std::wstring::npos);
    bool inAnArgument = false;
    for (const std::wstring& argument : arguments) {
      inAnArgument |= argument.find(folder) != std::wstring::npos;
    }
    FUZZ_CHECK(inAnArgument);
  }

  // The first argument that gives a folder decides.
  std::vector<std::wstring> longer = arguments;
  longer.push_back(L"/basefolder=D:\\later");
  std::wstring later;
  FUZZ_CHECK(FindBaseFolderArgument(longer, later));
  FUZZ_CHECK(later == (found ? folder : L"D:\\later"));

  // The text as a folder in quotation marks, as an administrator writes it.
  std::wstring given;
  for (const wchar_t c : text) {
    if (c != L'=') given += c;
  }
  given = Trimmed(given);
  if (given.empty() || given.size() > kMaxBaseFolderChars) return 0;
  const std::vector<std::wstring> quoted =
      fuzz::ArgumentsOf(kProgram + QuoteCommandLineArgument(L"-BaseFolder=" + given));
  std::wstring read;
  FUZZ_CHECK(FindBaseFolderArgument(quoted, read) && read == given);
  return 0;
}
