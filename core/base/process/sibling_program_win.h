#pragma once
// Starting another client program that lies next to the running one (the
// balloon program, the reboot reminder): it is looked up in the running
// program's own folder, started through the shell only when the file is
// there, and never waited for. Unlike the update programs of
// core/base/process/program_runner_win.h it is not checked or held: it is part of the
// installation, in the same folder as the program that starts it.

#include <string>

namespace core {

// Where a sibling program starts working.
enum class SiblingWorkingFolder {
  kInherited,  // the starting program's own working folder
  kOwnFolder,  // the folder both programs lie in
};

// Starts "<own folder>\<fileName>" with the parameters through the shell in
// the normal show state, without the shell's error boxes (nobody may be
// there to close one), when that file exists. The process handle is closed
// at once. False when the file is not there or could not be started.
bool StartSiblingProgram(const wchar_t* fileName, const std::wstring& parameters,
                         SiblingWorkingFolder workingFolder = SiblingWorkingFolder::kInherited);

}  // namespace core
