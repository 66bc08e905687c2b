#pragma once
// The two forms of the report: text for an administrator's eyes, JSON for
// scripts (the schema is in the usage text, status_texts.h). Both are wide
// text; the program writes them to the console or as UTF-8. Portable.

#include <cstdint>
#include <string>

#include "tools/status/status_report.h"

namespace status {

// Text as an administrator reads it. Characters that a terminal would take
// as commands (the C0 and C1 controls and DEL) in names, paths and log lines
// are shown as "<U+XXXX>": the logs and the table may hold any text a user
// wrote.
std::wstring RenderStatusText(const StatusReport& report);

std::wstring RenderStatusJson(const StatusReport& report);

// The text with the characters that RenderStatusText does not write as
// they are shown as "<U+XXXX>".
std::wstring ShownText(const std::wstring& text);

// "0x" and the 8 upper-case hexadecimal digits of a system status.
std::wstring StatusCodeText(std::uint32_t status);

}  // namespace status
