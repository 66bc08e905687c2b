#pragma once
// A copied module's own start program, "START.EXE", which decides whether
// the module stays on this machine (core/client/trust/start_program_win.h).

#include <windows.h>

#include <string>

namespace downloader {

// Runs the module folder's start program as RunModuleStartProgram does, with
// the folder downloader's parts: the untrusted-file notice names the module
// (owned by noticeOwner), the error-log line the file; a program that ran
// gives the step-8 line "START.EXE : <code>", an exit code that cannot be
// had reading as -1.
int RunStartProgram(const std::wstring& moduleName, const std::wstring& moduleFolder,
                    HWND noticeOwner);

}  // namespace downloader
