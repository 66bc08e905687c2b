#pragma once
// Starting a program that the client has checked, and waiting for it.
//
// A program is started only from a file that the caller holds open
// (CHeldFile) from before its signature check: between the check and the
// start nobody can change, replace or delete it, so the program that runs is
// the one that was checked. The caller decides how long it keeps holding the
// file: until the program has started, or until it has ended.

#include <windows.h>

#include <optional>
#include <string>

#include "core/base/files/held_file_win.h"
#include "core/base/win/scoped_handle_win.h"

namespace core {

// How the program is started.
struct ProgramStart {
  enum class Method {
    // ShellExecuteExW without a verb and without the shell's error boxes
    // (nobody may be there to close one, and the caller would wait forever).
    kShell,
    // CreateProcessW with the file as the application: parameters is then
    // the whole command line as the program sees it; default start-up
    // information, no inherited handles, normal priority.
    kCreateProcess,
  };

  Method method = Method::kShell;
  std::wstring parameters;
  std::wstring directory;  // the working folder; empty: the caller's own
  int show = SW_SHOWNORMAL;  // kShell only
};

// How the caller's thread waits for the program to end.
enum class ProgramWait {
  // A plain wait: for a thread that owns no window.
  kBlocking,
  // The wait answers messages that other programs send to the thread's
  // windows: a program that announces a change to every window with
  // SendMessage (as setups do) would otherwise wait for the caller while the
  // caller waits for it. Posted messages stay queued.
  kAnsweringSentMessages,
};

// Starts the held file. The process, or no handle when the file is not held
// or the program could not be started; startError (when given) then gets
// the system's code of the failure.
ScopedHandle StartHeldProgram(const CHeldFile& program, const ProgramStart& start,
                              DWORD* startError = nullptr);

// Waits without a time limit for the process to end. Its exit code, any
// value a program may return (0xFFFFFFFF too); nothing when the system
// cannot tell it.
std::optional<DWORD> WaitForProgramExit(HANDLE process, ProgramWait wait);

// StartHeldProgram, then WaitForProgramExit, with the file held throughout.
// The exit code; nothing when the program did not start or its exit code
// cannot be had.
std::optional<DWORD> RunHeldProgram(const CHeldFile& program, const ProgramStart& start,
                                    ProgramWait wait);

}  // namespace core
