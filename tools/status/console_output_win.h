#pragma once
// Writing the report where it goes: a console gets the wide text as it is
// (WriteConsoleW, so that Japanese names show whatever the console's code
// page), anything else (a file, a pipe) gets UTF-8 without a byte-order
// mark.

#include <windows.h>

#include <string>

namespace status {

// stdHandle is STD_OUTPUT_HANDLE or STD_ERROR_HANDLE. False when the text
// could not be written whole.
bool WriteStandardText(DWORD stdHandle, const std::wstring& text);

}  // namespace status
