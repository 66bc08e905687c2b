#include "tools/status/status_collect_win.h"

#include <windows.h>

#include <algorithm>
#include <array>

#include "core/base/files/file_exception.h"
#include "core/base/files/folders_win.h"
#include "core/base/files/path_text.h"
#include "core/base/win/object_trust_win.h"
#include "core/client/logs/log_file_win.h"
#include "core/client/paths/client_paths.h"
#include "core/client/security/client_folders_win.h"
#include "core/client/settings/client_settings_win.h"
#include "core/client/trust/signature_check_win.h"
#include "core/client/updates/update_id_text.h"
#include "core/client/updates/update_info_keys_win.h"
#include "tools/status/system_state_win.h"

namespace status {

using namespace core;

namespace {

// The first of the places that is refused, or none.
AccessReport FirstRefused(const ProgramPlace* first, const ProgramPlace* last) {
  const ProgramPlace* refused =
      std::find_if(first, last, [](const ProgramPlace& place) { return !place.trust.IsTrusted(); });
  return refused == last ? AccessReport{} : AccessReport{refused->path, refused->trust};
}

ProgramReport CollectProgram(const std::wstring& folder, const wchar_t* fileName) {
  ProgramReport program;
  program.fileName = fileName;
  program.path = CombinePath(folder, fileName);
  program.present = FileExists(program.path);
  if (!program.present) return program;
  const std::array<ProgramPlace, 3> places = CheckProgramPlaces(program.path);
  program.access = FirstRefused(places.data(), places.data() + places.size());
  program.signatureExamined =
      std::none_of(places.begin(), places.end(), [](const ProgramPlace& place) {
        return place.trust.problem == TrustProblem::kLink;
      });
  if (program.signatureExamined) {
    program.signatureStatus = static_cast<std::uint32_t>(VerifyFileTrust(program.path.c_str()));
    ReadSigningOrganisation(program.path.c_str(), program.organisation);
  }
  return program;
}

ModuleFolderReport CollectModuleFolder(const std::wstring& path) {
  ModuleFolderReport folder;
  folder.path = path;
  folder.present = FolderExists(path);
  // The places of any program in it: the updates folder and the module folder.
  const std::array<ProgramPlace, 3> places =
      CheckProgramPlaces(CombinePath(path, kSetupProgramFileName));
  folder.access = FirstRefused(places.data(), places.data() + 2);
  for (const wchar_t* name : {kSetupProgramFileName, kCheckProgramFileName, kStartProgramFileName}) {
    folder.programs.push_back(CollectProgram(path, name));
  }
  return folder;
}

TableReport CollectTable(const std::wstring& updatesFolder) {
  TableReport table;
  table.path = CombinePath(updatesFolder, kDistributionTableFileName);
  if (!FileExists(table.path)) return table;
  CUpdateInfoRecArray records;
  try {
    table.state = LoadDistributionTable(records, table.path) ? TableState::kRead
                                                             : TableState::kUnreadable;
  } catch (const CFileException&) {
    table.state = TableState::kUnreadable;
  }
  if (table.state != TableState::kRead) return table;
  for (const CUpdateInfoRec& record : records) {
    RecordReport report;
    report.record = record;
    report.decision = DecideRecordPending(record, PendingCheck::kUpdater);
    if (report.decision.byTargets) {
      for (const CTargetInfoRec& target : record.targets) report.targets.push_back(DecideTarget(target));
    }
    report.folder = CollectModuleFolder(CombinePath(updatesFolder, ModuleFolderName(record.id)));
    table.records.push_back(std::move(report));
  }
  return table;
}

SettingsReport CollectSettings() {
  SettingsReport settings;
  settings.policyAccount = CurrentAccountName();
  settings.file = CheckSettingsFile();
  settings.baseFolder = FindBaseFolderSetting({}, SettingsRefusal::kSilent);
  settings.action = FindActionSetting(SettingsRefusal::kSilent);
  settings.balloon = FindBalloonSetting(SettingsRefusal::kSilent);
  return settings;
}

std::vector<LogReport> CollectLogs(const std::wstring& dataFolder) {
  std::vector<LogReport> logs;
  for (const wchar_t* name : {kErrorLogFileName, kStepLogFileName, kUpdateLogFileName}) {
    LogReport log;
    log.fileName = name;
    log.path = CombinePath(dataFolder, name);
    log.problem = ReadLogLinesToShow(log.path, log.lines);
    if (log.lines.size() > kLogLinesShown) log.lines.resize(kLogLinesShown);
    logs.push_back(std::move(log));
  }
  return logs;
}

}  // namespace

StatusReport CollectStatus() {
  StatusReport report;
  const std::wstring commonAppData = GetCommonAppDataFolder();
  report.dataFolder = ClientDataFolderUnder(commonAppData);
  ReadUpdateInfoKeys(report.products);
  report.table = CollectTable(UpdatesFolderUnder(commonAppData));
  report.settings = CollectSettings();
  report.service = ReadClientService();
  report.tasks = ReadClientTasks();
  report.programs = FindRunningPrograms();
  report.logs = CollectLogs(report.dataFolder);
  return report;
}

}  // namespace status
