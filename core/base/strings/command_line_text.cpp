#include "core/base/strings/command_line_text.h"

namespace core {

namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

}  // namespace

std::vector<std::wstring> SplitCommandLine(std::wstring_view line, CommandLineQuoting quoting) {
  std::vector<std::wstring> arguments;
  std::size_t at = 0;

  std::wstring program;
  if (at < line.size() && line[at] == L'"') {
    for (++at; at < line.size() && line[at] != L'"'; ++at) program += line[at];
    if (at < line.size()) ++at;  // the closing mark
  } else {
    for (; at < line.size() && !IsBlank(line[at]); ++at) program += line[at];
  }
  arguments.push_back(program);
  while (at < line.size() && IsBlank(line[at])) ++at;
  if (at == line.size()) return arguments;

  std::wstring argument;
  // 0 outside a quoted part, 1 inside; 2 and 3 only while a run of marks is
  // counted.
  int quotes = 0;
  std::size_t backslashes = 0;
  while (at < line.size()) {
    const wchar_t c = line[at];
    if (IsBlank(c) && quotes == 0) {
      arguments.push_back(argument);
      argument.clear();
      backslashes = 0;
      while (at < line.size() && IsBlank(line[at])) ++at;
      if (at == line.size()) return arguments;
      continue;
    }
    if (quoting == CommandLineQuoting::kPlain) {
      if (c == L'"') {
        quotes = 1 - quotes;
      } else {
        argument += c;
      }
      ++at;
      continue;
    }
    if (c == L'\\') {
      argument += c;
      ++backslashes;
      ++at;
      continue;
    }
    if (c != L'"') {
      argument += c;
      backslashes = 0;
      ++at;
      continue;
    }
    // A mark: the backslashes before it are halved.
    argument.resize(argument.size() - backslashes / 2);
    if (backslashes % 2 == 0) {
      ++quotes;
    } else {
      argument.back() = L'"';  // the odd backslash stands for the mark
    }
    backslashes = 0;
    for (++at; at < line.size() && line[at] == L'"'; ++at) {
      if (++quotes == 3) {
        argument += L'"';
        quotes = 0;
      }
    }
    if (quotes == 2) quotes = 0;
  }
  arguments.push_back(argument);
  return arguments;
}

std::wstring QuoteCommandLineArgument(std::wstring_view argument) {
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a mark are doubled and the mark escaped; before
    // anything else they stand as they are.
    quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  // Doubled before the closing mark, so that they do not escape it.
  quoted.append(2 * backslashes, L'\\');
  return quoted + L"\"";
}

}  // namespace core
