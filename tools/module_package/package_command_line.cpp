#include "tools/module_package/package_command_line.h"

#include <vector>

#include "core/base/strings/command_line_text.h"

namespace module_package {

using namespace core;

namespace {

wchar_t AsciiUpper(wchar_t c) {
  return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

}  // namespace

std::wstring ParsePackageTargetFolder(const wchar_t* commandLine) {
  bool extractOnly = false;
  bool haveFolder = false;
  std::wstring folder;
  if (!commandLine) return L"";
  std::vector<std::wstring> arguments = SplitCommandLine(commandLine, CommandLineQuoting::kPlain);
  arguments.erase(arguments.begin());  // the program name
  for (const std::wstring& argument : arguments) {
    if (argument.size() < 2 || argument[0] != L'/') return L"";
    const wchar_t option = AsciiUpper(argument[1]);
    if (option == L'C' && argument.size() == 2 && !extractOnly) {
      extractOnly = true;
    } else if (option == L'T' && argument.size() > 3 && argument[2] == L':' && !haveFolder) {
      haveFolder = true;
      folder = argument.substr(3);
    } else {
      return L"";
    }
  }
  return extractOnly && haveFolder ? folder : L"";
}

}  // namespace module_package
