#pragma once
// A copied module's own start program, "START.EXE", which decides whether
// the module stays on this machine (core/client/trust/start_program_win.h).

#include <windows.h>

#include <string>

namespace downloader {

// Where the untrusted-file notice goes: the window that owns it, and whether
// anybody can see it at all (core/client/trust/notice_audience.h). A notice
// that nobody could see is not shown; the run goes on as if it had been
// closed.
struct NoticeOwner {
  HWND window = nullptr;
  bool seen = true;
};

// Runs the module folder's start program as RunModuleStartProgram does, with
// the folder downloader's parts: the untrusted-file notice names the module,
// the error-log line the file; a program that ran gives the step-8 line
// "START.EXE : <code>", an exit code that cannot be had reading as -1.
int RunStartProgram(const std::wstring& moduleName, const std::wstring& moduleFolder,
                    const NoticeOwner& notices);

}  // namespace downloader
