#include "updater/update_application_win.h"

#include <algorithm>
#include <utility>

#include "core/base/files/folders_win.h"
#include "core/base/files/held_file_win.h"
#include "core/base/files/path_text.h"
#include "core/base/process/program_runner_win.h"
#include "core/client/logs/output_log_win.h"
#include "core/client/paths/client_paths.h"
#include "core/client/pipes/pipe_messages.h"
#include "core/client/security/client_folders_win.h"
#include "core/client/security/security_messages_win.h"
#include "core/client/trust/signature_check_win.h"
#include "core/client/updates/module_arrival_win.h"
#include "core/client/updates/update_id_text.h"
#include "core/client/updates/update_info_keys_win.h"
#include "updater/updater_messages_win.h"

namespace updater {

using namespace core;

namespace {

enum Step {
  kTableStep = 3,
  kRecordsStep = 4,
  kUpdatesStep = 5,
  kDoneStep = 6,
};

// Paths of the setup logs are formatted into buffers of this many characters.
constexpr std::size_t kSetupLogPathChars = 260;
// A report 100 goes out at the first refusal of CHECK.EXE and then at every
// 12th (about every three minutes).
constexpr int kRefusalsPerReport = 12;

constexpr wchar_t kCheckOutputFileName[] = L"info.txt";
constexpr wchar_t kSetupParameters[] = L"/S /N";

// The programs run on the updater's window thread: what other programs send
// to its window is answered while they run.
constexpr ProgramWait kProgramWait = ProgramWait::kAnsweringSentMessages;

std::wstring Quoted(const std::wstring& text) { return L"\"" + text + L"\""; }

}  // namespace

CUpdateApplication::CUpdateApplication(std::wstring commonAppDataFolder, DWORD checkPauseMs,
                                       ReportSink report)
    : commonAppDataFolder_(std::move(commonAppDataFolder)),
      checkPauseMs_(checkPauseMs),
      report_(std::move(report)) {}

void CUpdateApplication::SetProgramCheckedHook(std::function<void(const std::wstring&)> hook) {
  programChecked_ = std::move(hook);
}

void CUpdateApplication::ApplyPendingUpdates() {
  if (!HasUpdateInfoKeys()) {
    WriteStepLogFormat(kTableStep, L"UpdateInfoReg Not Found");
    return;
  }
  WriteStepLog(kTableStep);
  // Nothing is read or run from folders that another account could have
  // reached since the last pass.
  if (commonAppDataFolder_.empty() || !TakeOverClientFolders(commonAppDataFolder_)) return;
  const std::wstring table =
      CombinePath(UpdatesFolderUnder(commonAppDataFolder_), kDistributionTableFileName);
  if (!FileExists(table)) return;
  const std::wstring tempFolder =
      CombinePath(ClientDataFolderUnder(commonAppDataFolder_), kUpdaterTempFolderName);
  if (!CreateTrustedClientFolder(tempFolder, ClientSecurity::kSystemFolder)) return;

  CUpdateInfoRecArray records;
  LoadDistributionTable(records, table);
  WriteStepLog(kRecordsStep);

  // The client's own update first, and alone: once it is applied, the
  // client that applies the others is a new one.
  const auto isClientRecord = [](const CUpdateInfoRec& record) {
    return IsClientKeyName(record.updateInfoKey);
  };
  const auto client = std::find_if(records.begin(), records.end(), isClientRecord);
  if (client != records.end()) {
    bool ownRestart = false;
    if (IsUpdatePending(client->updateInfoKey.c_str(), client->id) &&
        ApplyUpdate(*client, ownRestart)) {
      report_(MSG_UPDATE_STATUS, client->id, STATUS_RESTART_REQUIRED);
      return;
    }
  }

  WriteStepLog(kUpdatesStep);
  bool restart = false;
  bool applied = false;
  std::uint64_t lastId = 0;
  for (const CUpdateInfoRec& record : records) {
    if (isClientRecord(record) || !IsRecordPending(record, PendingCheck::kUpdater)) continue;
    lastId = record.id;
    if (ApplyUpdate(record, restart)) applied = true;
  }
  if (restart) {
    report_(MSG_UPDATE_STATUS, lastId, STATUS_RESTART_REQUIRED);
  } else if (applied) {
    report_(MSG_UPDATE_STATUS, lastId, STATUS_APPLIED);
  }
  DeleteFolderTree(tempFolder);
  WriteStepLog(kDoneStep);
}

bool CUpdateApplication::ApplyUpdate(const CUpdateInfoRec& record, bool& restart) {
  if (commonAppDataFolder_.empty()) return false;
  const std::wstring updatesFolder = UpdatesFolderUnder(commonAppDataFolder_);
  // A downloader is still bringing the module (or was killed while it did):
  // its folder may be half filled, and none of its programs runs yet.
  if (IsModuleArriving(updatesFolder, record.id)) return false;
  const std::wstring updateFolder = CombinePath(updatesFolder, UpdateIdText(record.id));
  const std::wstring checkProgram = CombinePath(updateFolder, kCheckProgramFileName);
  const std::wstring checkOutput = CombinePath(
      CombinePath(ClientDataFolderUnder(commonAppDataFolder_), kUpdaterTempFolderName),
      kCheckOutputFileName);

  if (FileExists(checkProgram) && !RunCheckProgram(record, checkProgram, checkOutput)) return false;

  bool applied = false;
  const std::wstring setupProgram = CombinePath(updateFolder, kSetupProgramFileName);
  if (FileExists(setupProgram)) {
    const SetupResult result = RunSetupProgram(record, setupProgram, restart);
    if (result == SetupResult::kNotTrusted) return false;
    applied = result == SetupResult::kApplied;
  }

  DeleteFolderTree(updateFolder);
  if (FileExists(checkOutput)) ::DeleteFileW(checkOutput.c_str());
  return applied;
}

bool CUpdateApplication::RunCheckProgram(const CUpdateInfoRec& record,
                                         const std::wstring& checkProgram,
                                         const std::wstring& checkOutput) {
  // Held through all its rounds.
  const CHeldFile held(checkProgram);
  if (!MayRun(record, held)) return false;

  ProgramStart start;
  start.method = ProgramStart::Method::kCreateProcess;
  start.parameters = L" /L " + Quoted(checkOutput);
  int refusals = 0;
  for (;;) {
    // A program that cannot start, or whose exit code cannot be had, lets
    // the update run; any code but 0 (0xFFFFFFFF too) says "not yet".
    if (RunHeldProgram(held, start, kProgramWait).value_or(0) == 0) return true;
    if (refusals == 0) report_(MSG_UPDATE_STATUS, record.id, STATUS_WAITING);
    ::Sleep(checkPauseMs_);
    refusals = (refusals + 1) % kRefusalsPerReport;
  }
}

CUpdateApplication::SetupResult CUpdateApplication::RunSetupProgram(
    const CUpdateInfoRec& record, const std::wstring& setupProgram, bool& restart) {
  CHeldFile held(setupProgram);
  if (!MayRun(record, held)) return SetupResult::kNotTrusted;

  ProgramStart start;
  start.parameters = kSetupParameters;
  std::wstring setupLog;
  if (MakeSetupLogPath(UpdateIdText(record.id), setupLog)) start.parameters += L" /L " + Quoted(setupLog);
  start.show = SW_SHOWNORMAL;
  DWORD startError = ERROR_SUCCESS;
  const ScopedHandle process = StartHeldProgram(held, start, &startError);
  // Held until it has started; the setup may do with its files what it likes.
  held.Release();
  if (!process) {
    ReportSetupNotStarted(setupProgram, startError);
    return SetupResult::kNotApplied;
  }

  report_(MSG_UPDATE_STATUS, record.id, STATUS_SETUP_RUNNING);
  // An exit code that cannot be had is no success; the log shows it as -1.
  const DWORD exitCode = WaitForProgramExit(process.Get(), kProgramWait).value_or(0xFFFFFFFF);
  if (exitCode != 0 && exitCode != kSetupRestartRequired) {
    ReportSetupFailed(record.name, exitCode);
    return SetupResult::kNotApplied;
  }
  // The setup records the update's ID under its product's key; only a
  // recorded update goes to the update log.
  if (IsUpdateApplied(record.updateInfoKey.c_str(), record.id)) {
    ReportUpdateApplied(record.id, record.name);
  }
  if (exitCode == kSetupRestartRequired) restart = true;
  return SetupResult::kApplied;
}

bool CUpdateApplication::MayRun(const CUpdateInfoRec& record, const CHeldFile& held) {
  std::wstring place;
  ObjectTrust trust;
  if (held.IsHeld() && !IsProgramPlaceTrusted(held.GetPath(), place, trust)) {
    report_(MSG_UPDATE_STATUS, record.id, STATUS_NOT_TRUSTED);
    ReportProgramFolderNotTrusted(place, trust);
    return false;
  }
  if (!held.IsHeld() || VerifyFileTrust(held.GetPath().c_str()) != 0) {
    report_(MSG_UPDATE_STATUS, record.id, STATUS_NOT_TRUSTED);
    ReportProgramNotTrusted(held.GetPath());
    return false;
  }
  if (programChecked_) programChecked_(held.GetPath());
  return true;
}

bool CUpdateApplication::MakeSetupLogPath(const std::wstring& updateIdText, std::wstring& path) const {
  if (commonAppDataFolder_.empty()) return false;
  const std::wstring folder =
      CombinePath(ClientDataFolderUnder(commonAppDataFolder_), kSetupLogsFolderName);
  if (folder.size() >= kSetupLogPathChars ||
      !CreateTrustedClientFolder(folder, ClientSecurity::kSystemFolder)) {
    return false;
  }
  const std::wstring logPath = CombinePath(folder, updateIdText + L".log");
  if (logPath.size() >= kSetupLogPathChars) return false;
  path = logPath;
  return true;
}

}  // namespace updater
