#pragma once
// A Windows command line split into its arguments the way the system's
// CommandLineToArgvW splits it. Pure text work, so that what a program makes
// of its command line can be tested with the quoting its callers use.

#include <string>
#include <string_view>
#include <vector>

namespace core {

// How quotation marks and backslashes are read after the program name.
enum class CommandLineQuoting {
  // The system's rules (below).
  kSystem,
  // Every mark opens or closes a quoted part and is removed, and backslashes
  // are plain characters: the rule of self-extracting packages, where a
  // quoted folder may end with a backslash ("/T:"C:\dir\"").
  kPlain,
};

// Every argument, the program name first:
//   - the program name runs to the next space or tab, or, when it starts
//     with a quotation mark, to the next quotation mark (backslashes are
//     plain characters there);
//   - in the other arguments, 2n backslashes before a quotation mark give n
//     backslashes and the mark opens or closes a quoted part; 2n+1 give n
//     backslashes and a literal mark; backslashes before anything else are
//     plain characters; spaces and tabs inside a quoted part belong to the
//     argument;
//   - a run of quotation marks counts the way the system counts it: inside
//     a quoted part, "" gives one literal mark and ends the quoted part,
//     """ gives one literal mark and the part stays quoted.
std::vector<std::wstring> SplitCommandLine(
    std::wstring_view commandLine, CommandLineQuoting quoting = CommandLineQuoting::kSystem);

// The argument written so that SplitCommandLine (and the system) gives it
// back exactly: in quotation marks, each mark escaped with a backslash, and
// the backslashes before a mark or before the closing mark doubled. A name
// with spaces, marks or backslashes then reaches the started program as it
// is.
std::wstring QuoteCommandLineArgument(std::wstring_view argument);

}  // namespace core
