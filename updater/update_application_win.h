#pragma once
// The apply pass: the pending modules of the distribution table, each
// through its own CHECK.EXE (may it run now?) and SETUP.EXE (the silent
// setup), with a report to the monitor at every step. The client's own
// update ("vornaclient") goes first and alone: when it is applied, the pass
// ends with a restart report and the others wait for a later pass.
//
// The updater runs with the rights of the update service: a check or setup
// program runs only from the file that passed its signature check, held
// open against changes from before the check until it has started (the
// check program through all its rounds), and only from a module folder that
// no other account can change. Before each pass the client's folders are
// taken back from any account that got hold of one.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

#include "core/base/files/held_file_win.h"
#include "core/client/updates/distribution_table.h"

namespace updater {

// A setup's exit code for "applied; a restart is needed to finish".
inline constexpr DWORD kSetupRestartRequired = 3010;

// Sends one report to the monitor (core/client/pipes/updater_pipes_win.h in the program).
using ReportSink = std::function<void(std::uint32_t kind, std::uint64_t updateId, std::uint32_t status)>;

class CUpdateApplication {
 public:
  // commonAppDataFolder: where the client data folder lies.
  // checkPauseMs: the pause after a CHECK.EXE that said "not yet".
  CUpdateApplication(std::wstring commonAppDataFolder, DWORD checkPauseMs, ReportSink report);

  // The whole pass, with the step-log lines 3 to 6. Throws what reading the
  // table throws (a table that disappears between its test and its reading).
  void ApplyPendingUpdates();

  // Tries one update: CHECK.EXE until it allows the update, then SETUP.EXE.
  // True when the setup ran and ended with 0 or 3010; sets restart for 3010
  // (never clears it). The update folder is deleted afterwards, unless one
  // of its programs failed its signature check.
  bool ApplyUpdate(const core::CUpdateInfoRec& record, bool& restart);

  // "<client data folder>\logs\<ID text>.log", its folder created; false
  // when the folder or the path would not fit 260 characters or the folder
  // cannot be created.
  bool MakeSetupLogPath(const std::wstring& updateIdText, std::wstring& path) const;

  // Called with a program's path after its signature check, while it is
  // held, before it starts. Tests use it to try to replace the program.
  void SetProgramCheckedHook(std::function<void(const std::wstring& program)> hook);

 private:
  // Runs CHECK.EXE until it says 0, with report 100 at its first refusal and
  // every 12th after it. False when it failed its signature check.
  bool RunCheckProgram(const core::CUpdateInfoRec& record, const std::wstring& checkProgram,
                       const std::wstring& checkOutput);
  // Runs SETUP.EXE; nothing when it failed its signature check (a report and
  // an error-log line were written), otherwise whether it was applied.
  enum class SetupResult { kNotTrusted, kNotApplied, kApplied };
  SetupResult RunSetupProgram(const core::CUpdateInfoRec& record, const std::wstring& setupProgram,
                              bool& restart);
  // Whether the held program may run: nobody else can change it or what
  // lies beside it, and its signature is valid. Otherwise the monitor hears
  // that it is not trusted and the error log says why.
  bool MayRun(const core::CUpdateInfoRec& record, const core::CHeldFile& held);

  std::wstring commonAppDataFolder_;
  DWORD checkPauseMs_;
  ReportSink report_;
  std::function<void(const std::wstring&)> programChecked_;
};

}  // namespace updater
