#pragma once
// What VORNAStatus reports about a machine: the programs' own decisions and
// what it found, as status_collect_win.h collects them and status_render.h
// writes them. Portable.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/base/win/object_trust.h"
#include "core/client/logs/log_line.h"
#include "core/client/settings/setting_names.h"
#include "core/client/settings/setting_sources.h"
#include "core/client/updates/distribution_table.h"
#include "core/client/updates/target_info.h"
#include "core/client/updates/update_info_keys.h"

namespace status {

// The newest lines shown of each log.
constexpr std::size_t kLogLinesShown = 10;

enum ExitCode {
  kExitReported = 0,
  kExitUsage = 1,
  kExitNoTable = 2,          // there is no distribution table
  kExitTableUnreadable = 3,  // it cannot be opened, or is no table that parses
};

// An access check of one or more places: the first that is refused, or none.
struct AccessReport {
  std::wstring place;  // empty when every place passed
  core::ObjectTrust trust;

  bool IsTrusted() const { return trust.IsTrusted(); }
};

// A module's setup, check or start program.
struct ProgramReport {
  const wchar_t* fileName = L"";
  std::wstring path;
  bool present = false;
  // The updater's check of its places (IsProgramPlaceTrusted).
  AccessReport access;
  // The signature is not examined where a link stands on the program's way.
  bool signatureExamined = false;
  // VerifyFileTrust: 0 when the updater runs it, else why not.
  std::uint32_t signatureStatus = 0;
  // ReadSigningOrganisation: who signed it.
  std::wstring organisation;
};

// A module's folder in the updates folder.
struct ModuleFolderReport {
  std::wstring path;
  bool present = false;
  // The updater's check of the updates folder and the module folder.
  AccessReport access;
  std::vector<ProgramReport> programs;  // setup, check, start
};

// One record of the distribution table.
struct RecordReport {
  core::CUpdateInfoRec record;
  // Whether the updater applies it, and why (DecideRecordPending).
  core::PendingDecision decision;
  // For modules judged by their targets: each target's comparison, in order
  // (decision.decidingTarget names the one that decided).
  std::vector<core::TargetDecision> targets;
  ModuleFolderReport folder;
};

enum class TableState { kRead, kMissing, kUnreadable };

struct TableReport {
  std::wstring path;
  TableState state = TableState::kMissing;
  std::vector<RecordReport> records;
};

struct SettingsReport {
  // Whose policy values were read: the account that runs the report.
  std::wstring policyAccount;
  core::SettingsFileCheck file;
  core::TextSetting baseFolder;
  core::IntSetting action;
  core::IntSetting balloon;
};

// What the service manager answered, with its own numbers: state
// SERVICE_STOPPED (1) to SERVICE_PAUSED (7), start type SERVICE_BOOT_START
// (0) to SERVICE_DISABLED (4).
enum class Lookup { kFound, kNotFound, kFailed };

struct ServiceReport {
  std::wstring name;
  Lookup lookup = Lookup::kNotFound;
  std::uint32_t error = 0;  // kFailed: the system's code
  std::uint32_t state = 0;
  std::uint32_t startType = 0;
  std::wstring account;
  std::wstring imagePath;
};

// A scheduled task as the Task Scheduler reports it: state TASK_STATE_UNKNOWN
// (0) to TASK_STATE_RUNNING (4).
struct TaskReport {
  std::wstring path;
  Lookup lookup = Lookup::kNotFound;
  std::uint32_t error = 0;  // kFailed: the scheduler's code
  bool enabled = false;
  std::uint32_t state = 0;
};

// One of the client's programs on this machine now.
struct RunningProgramReport {
  const wchar_t* fileName = L"";
  int processes = 0;           // processes of that file name
  bool instanceLock = false;   // its single-instance lock exists
};

struct LogReport {
  const wchar_t* fileName = L"";
  std::wstring path;
  core::TrustProblem problem = core::TrustProblem::kNone;  // kNone: read
  std::vector<std::wstring> lines;  // the newest first, at most kLogLinesShown
};

struct StatusReport {
  std::wstring dataFolder;
  core::CUpdateInfoKeyArray products;
  TableReport table;
  SettingsReport settings;
  ServiceReport service;
  std::vector<TaskReport> tasks;
  std::vector<RunningProgramReport> programs;
  std::vector<LogReport> logs;
};

// kExitReported, kExitNoTable or kExitTableUnreadable by the table's state.
int ReportExitCode(const StatusReport& report);

}  // namespace status
