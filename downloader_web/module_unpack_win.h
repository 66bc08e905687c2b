#pragma once
// Unpacking a downloaded module package into its module folder, and the
// module's own start program.

#include <windows.h>

#include <string>

#include "core/base/files/held_file_win.h"
#include "downloader_web/run_sequence_win.h"

namespace downloader_web {

// Starts the held, checked self-extracting package with
// "/C /T:"<module folder>"" from the updates folder and waits for it. Its
// exit code; 1 when it could not start; ERROR_ACCESS_DENIED, without a
// start, when another account could change the package or its folders (an
// error-log line says which).
DWORD UnpackModulePackage(const core::CHeldFile& package, const std::wstring& moduleFolder,
                          const std::wstring& updatesFolder);

// Runs the module folder's start program as RunModuleStartProgram
// (core/client/trust/start_program_win.h) does, with the web downloader's
// parts: the frame shows the notice, the error log gets the download error
// line, no step line. 0 for a null folder.
int RunStartProgram(const wchar_t* moduleName, const wchar_t* moduleFolder, CRunFrame& frame);

}  // namespace downloader_web
