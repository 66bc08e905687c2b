#pragma once
// A command line as a program of the client receives it: split by the
// system's rules, the program name dropped (CommandLineArguments).

#include <string>
#include <vector>

#include "core/base/strings/command_line_text.h"

namespace fuzz {

inline std::vector<std::wstring> ArgumentsOf(const std::wstring& commandLine) {
  std::vector<std::wstring> arguments = core::SplitCommandLine(commandLine);
  arguments.erase(arguments.begin());
  return arguments;
}

}  // namespace fuzz
