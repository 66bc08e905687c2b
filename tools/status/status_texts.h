#pragma once
// Every text of VORNAStatus in one place: the usage text with the JSON
// schema, the headings and labels of the text report, and for each value
// that the report names its JSON code and its words. Portable.

#include <cstdint>

#include "core/base/win/object_trust.h"
#include "core/client/settings/setting_sources.h"
#include "core/client/updates/target_info.h"
#include "core/client/updates/update_info_keys.h"
#include "tools/status/status_report.h"

namespace status {

// How a value is named: its code in the JSON report, its words in the text.
struct Naming {
  const wchar_t* code;
  const wchar_t* words;
};

Naming TrustProblemNaming(core::TrustProblem problem);
Naming TargetBasisNaming(core::TargetBasis basis);
Naming UpdateIdStateNaming(core::UpdateIdState state);
// "targetOlder" or "noTargetOlder".
Naming TargetsPendingNaming(bool pending);
Naming SettingSourceNaming(core::SettingSource source);
Naming TableStateNaming(TableState state);
Naming UpdateKindNaming(int kind);
Naming ServiceStateNaming(std::uint32_t state);
Naming ServiceStartNaming(std::uint32_t startType);
Naming TaskStateNaming(std::uint32_t state);

// The version of the JSON report's layout ("format").
constexpr int kJsonFormat = 1;

// Options.
inline constexpr wchar_t kJsonOption[] = L"--json";
inline constexpr wchar_t kHelpOption[] = L"--help";

inline constexpr wchar_t kUnknownArgument[] = L"Unknown argument: ";

// What --help prints; docs/status.md holds the same text.
inline constexpr wchar_t kUsage[] =
    LR"usage(VORNAStatus: the state of the PAVE online update client on this machine, for
administrators. It changes nothing: it writes no log line, creates no folder
and takes no lock, and it follows no link and runs no program.

  VORNAStatus [--json]
  VORNAStatus --help

  --json   the report as JSON for scripts (the schema below) instead of text
  --help   this text

It shows the products' update-info keys; every module of the distribution
table, whether the updater applies it and why; each module's folder with its
setup, check and start programs, their signatures and whether the updater
trusts their places; the settings in force and where each comes from; the
service, the scheduled tasks, the updater and the monitor; and the newest
lines of the three logs. The policy values shown are those of the account
that runs it (HKEY_CURRENT_USER), which need not be the monitor's user.

Output: in a console window the report is written as the console shows it,
Japanese names included; redirected to a file or a pipe it is UTF-8 (no
byte-order mark), text and JSON alike.

Exit codes: 0 reported; 2 reported, there is no distribution table; 3
reported, the table cannot be opened or does not parse; 1 wrong arguments
(this text on standard error).

JSON schema (format 1). Texts are strings, absent values null; an id is 16
lower-case hexadecimal digits, a version "a.b.c.d", a date
"YYYY.MM.DD hh:mm" (an installed file's "YYYY.MM.DD hh:mm:ss").

  {"format": 1,
   "dataFolder": text,
   "products": [{"key": text, "caption": text, "appliedIds": [id]}],
   "table": {"path": text, "state": "read" | "missing" | "unreadable",
     "records": [{"key": text, "id": id, "name": text,
       "type": "normal" | "common" | "newVer", "withLogin": bool,
       "date": date, "pending": bool,
       "reason": "idNotRecorded" | "idRecorded" | "noProductKey"
               | "targetOlder" | "noTargetOlder",
       "targets": [{"folder": text, "name": text,
         "version": version | null, "timestamp": date | null,
         "file": text | null,
         "basis": "notFileTarget" | "noFolderPath" | "noFile" | "version"
                | "date" | "noVersionOrDate",
         "installedVersion": version | null, "installedDate": date | null,
         "older": bool, "decided": bool}],
       "moduleFolder": {"path": text, "present": bool, "access": access,
         "programs": [{"file": "SETUP.EXE" | "CHECK.EXE" | "START.EXE",
           "path": text, "present": bool, "access": access | null,
           "signature": {"examined": bool, "status": "0x" + 8 hex digits,
             "valid": bool, "organisation": text} | null}]}}]},
   "settings": {"policyAccount": text,
     "file": {"path": text, "present": bool, "read": bool,
       "refused": access | null},
     "baseFolder": {"value": text, "source": "policy" | "file" | "none",
       "tooLong": bool},
     "action": {"value": number, "source": "policy" | "file" | "default",
       "applies": bool},
     "balloon": {"value": number, "source": "policy" | "file" | "default"}},
   "service": {"name": text, "installed": bool, "error": number,
     "state": "stopped" | "startPending" | "stopPending" | "running"
            | "continuePending" | "pausePending" | "paused" | null,
     "startType": "boot" | "system" | "auto" | "demand" | "disabled" | null,
     "account": text | null, "imagePath": text | null},
   "tasks": [{"path": text, "registered": bool, "error": number,
     "enabled": bool | null,
     "state": "unknown" | "disabled" | "queued" | "ready" | "running" | null}],
   "programs": [{"file": text, "processes": number, "instanceLock": bool}],
   "logs": [{"file": text, "path": text,
     "state": "read" | "missing" | "link" | "manyLinks" | "wrongType"
            | "unreadable",
     "lines": [{"time": text, "column": text, "text": text}]}]}

  access: {"trusted": bool, "place": text | null,
           "problem": "missing" | "unreadable" | "link" | "wrongType"
                    | "manyLinks" | "owner" | "writer" | null,
           "account": text | null}

"error" is 0, or the system's code when the service manager or the Task
Scheduler could not answer. "access" is the updater's check: "place" is the
first folder or file that another account than SYSTEM, the administrators
and the running account owns ("owner") or may change ("writer", "account"
names it), or that is no plain folder or file. "decided" marks the target
whose installed file is older, which made the module pending. A log's lines
are the newest first, split at their first two TABs; "column" is the program
(the error and step logs) or the update's ID (the update log).
)usage";

// The text report.
inline constexpr wchar_t kTitle[] = L"PAVE online update client: status of this machine";
inline constexpr wchar_t kDataFolderLabel[] = L"Client data folder: ";
inline constexpr wchar_t kProductsHeading[] = L"Products (update-info keys)";
inline constexpr wchar_t kAppliedLabel[] = L"applied: ";
inline constexpr wchar_t kNothing[] = L"(none)";
inline constexpr wchar_t kTableHeading[] = L"Distribution table: ";
inline constexpr wchar_t kPendingMark[] = L"[pending]    ";
inline constexpr wchar_t kNotPendingMark[] = L"[not pending]";
inline constexpr wchar_t kWhyLabel[] = L"why: ";
inline constexpr wchar_t kWithLogin[] = L", with login";
inline constexpr wchar_t kTargetLabel[] = L"target ";
inline constexpr wchar_t kInFolder[] = L" in ";
inline constexpr wchar_t kInstalledLabel[] = L"installed ";
inline constexpr wchar_t kTargetValueLabel[] = L"target ";
inline constexpr wchar_t kOlder[] = L"older";
inline constexpr wchar_t kNotOlder[] = L"not older";
inline constexpr wchar_t kDecided[] = L" (decided)";
inline constexpr wchar_t kNotGiven[] = L"-";
inline constexpr wchar_t kModuleFolderLabel[] = L"module folder: ";
inline constexpr wchar_t kMissing[] = L"missing";
inline constexpr wchar_t kAccessLabel[] = L"access: ";
inline constexpr wchar_t kTrusted[] = L"trusted";
inline constexpr wchar_t kNotTrusted[] = L"not trusted: ";
inline constexpr wchar_t kSignedBy[] = L"signed by ";
inline constexpr wchar_t kNoOrganisation[] = L"(no organisation)";
inline constexpr wchar_t kSignatureValid[] = L"valid";
inline constexpr wchar_t kSignatureInvalid[] = L"not valid, ";
inline constexpr wchar_t kNotSigned[] = L"not signed";
inline constexpr wchar_t kSignatureNotExamined[] = L"signature not examined (a link)";
inline constexpr wchar_t kPlaceLabel[] = L"place ";
inline constexpr wchar_t kSettingsHeading[] = L"Settings (policy of ";
inline constexpr wchar_t kSettingsFileLabel[] = L"settings file: ";
inline constexpr wchar_t kSettingsFileRead[] = L"read";
inline constexpr wchar_t kSettingsFileMissing[] = L"missing (defaults)";
inline constexpr wchar_t kSettingsFileRefused[] = L"not read: ";
inline constexpr wchar_t kSettingsFileUnusable[] = L"(no usable path)";
inline constexpr wchar_t kBaseFolderLabel[] = L"base folder: ";
inline constexpr wchar_t kTooLong[] = L" - too long: the folder downloader stops";
inline constexpr wchar_t kActionLabel[] = L"action: ";
inline constexpr wchar_t kActionApplies[] = L" - updates are applied";
inline constexpr wchar_t kActionDoesNotApply[] = L" - updates are not applied";
inline constexpr wchar_t kBalloonLabel[] = L"balloon: ";
inline constexpr wchar_t kServiceHeading[] = L"Service ";
inline constexpr wchar_t kNotInstalled[] = L"not installed";
inline constexpr wchar_t kStartLabel[] = L"start ";
inline constexpr wchar_t kAccountLabel[] = L"account ";
inline constexpr wchar_t kImageLabel[] = L"image ";
inline constexpr wchar_t kCannotTell[] = L"cannot tell, error ";
inline constexpr wchar_t kTasksHeading[] = L"Scheduled tasks";
inline constexpr wchar_t kNotRegistered[] = L"not registered";
inline constexpr wchar_t kRegistered[] = L"registered";
inline constexpr wchar_t kEnabled[] = L"enabled";
inline constexpr wchar_t kDisabled[] = L"disabled";
inline constexpr wchar_t kStateLabel[] = L"state ";
inline constexpr wchar_t kProgramsHeading[] = L"Programs";
inline constexpr wchar_t kProcessesLabel[] = L" process(es), instance lock ";
inline constexpr wchar_t kLockPresent[] = L"present";
inline constexpr wchar_t kLockAbsent[] = L"absent";
inline constexpr wchar_t kLogsHeading[] = L"Logs (newest first)";
inline constexpr wchar_t kNoLines[] = L"(empty)";

}  // namespace status
