#pragma once
// Command lines and how the system splits them (CommandLineToArgvW). The
// native tests check the portable splitter against this table; the Windows
// tests check the table against the system itself.

#include <string>
#include <vector>

struct CommandLineCase {
  const wchar_t* line;
  std::vector<std::wstring> arguments;  // the program name first
};

inline const std::vector<CommandLineCase>& CommandLineCases() {
  static const std::vector<CommandLineCase> cases = {
      {L"prog", {L"prog"}},
      {L"prog   ", {L"prog"}},
      {L"prog a b\tc", {L"prog", L"a", L"b", L"c"}},
      {L"prog  a   b  ", {L"prog", L"a", L"b"}},
      // The program name: quotation marks only, backslashes as they are.
      {L"\"C:\\Program Files\\x.exe\" /a", {L"C:\\Program Files\\x.exe", L"/a"}},
      {L"\"C:\\dir\\\\\" /c", {L"C:\\dir\\\\", L"/c"}},
      {L"C:\\x\\prog.exe /q", {L"C:\\x\\prog.exe", L"/q"}},
      // A quoted name with spaces, as the monitor passes it.
      {L"prog /a \"Q-Charter 更新 1\"", {L"prog", L"/a", L"Q-Charter 更新 1"}},
      {L"prog /fnt \"a b\" ignored", {L"prog", L"/fnt", L"a b", L"ignored"}},
      // Quoted parts inside an argument, and empty arguments.
      {L"prog a\"b c\"d", {L"prog", L"ab cd"}},
      {L"prog \"\" x", {L"prog", L"", L"x"}},
      {L"prog x \"\"", {L"prog", L"x", L""}},
      {L"prog \"unterminated part", {L"prog", L"unterminated part"}},
      // Backslashes: doubled before a mark they are halved; an odd one
      // stands for a literal mark; elsewhere they are plain characters.
      {L"prog a\\b c\\\\d", {L"prog", L"a\\b", L"c\\\\d"}},
      {L"prog \\\"quoted\\\"", {L"prog", L"\"quoted\""}},
      {L"prog \"C:\\dir\\\\\" next", {L"prog", L"C:\\dir\\", L"next"}},
      {L"prog \"C:\\dir\\\" next\"", {L"prog", L"C:\\dir\" next"}},
      {L"prog a\\\\\\\"b", {L"prog", L"a\\\"b"}},
      {L"prog \"name with \\\"quotes\\\" inside\"", {L"prog", L"name with \"quotes\" inside"}},
      // Runs of marks.
      {L"prog \"a\"\"b\" c", {L"prog", L"a\"b c"}},
      {L"prog \"a\"\"\"b c\"", {L"prog", L"a\"b c"}},
      {L"prog \"\"\"a\"\"\" b", {L"prog", L"\"a\"", L"b"}},
      {L"prog \"\"\"\" x", {L"prog", L"\" x"}},
  };
  return cases;
}
