#include "tools/status/status_render.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/base/strings/version_text.h"
#include "tools/status/status_report.h"

using namespace status;

namespace {

constexpr wchar_t kUpdates[] = L"C:\\ProgramData\\Nortavi\\PaveOnlineUpdateLI\\client\\updates";

double Date(int year, int month, int day, int hour, int minute, int second = 0) {
  double date = 0;
  EXPECT_TRUE(core::OleDateFromLocalTime(year, month, day, hour, minute, second, date));
  return date;
}

ProgramReport Program(const wchar_t* fileName, bool present) {
  ProgramReport program;
  program.fileName = fileName;
  program.path = std::wstring(kUpdates) + L"\\00000000000000a1\\" + fileName;
  program.present = present;
  program.signatureExamined = present;
  program.organisation = present ? L"NORTAVI CORPORATION" : L"";
  return program;
}

// One product, one pending module of it with a signed setup.
StatusReport SampleReport() {
  StatusReport report;
  report.dataFolder = L"C:\\ProgramData\\Nortavi\\PaveOnlineUpdateLI\\client";
  report.products.push_back({L"productA", L"製品A", {0xa0}});
  report.table.path = std::wstring(kUpdates) + L"\\DistributionInfo.tbl";
  report.table.state = TableState::kRead;
  RecordReport record;
  record.record.updateInfoKey = L"productA";
  record.record.id = 0xa1;
  record.record.name = L"修正1";
  record.record.lastWriteTime = Date(2009, 1, 1, 0, 0);
  record.decision.pending = true;
  record.decision.idState = core::UpdateIdState::kNotRecorded;
  record.folder.path = std::wstring(kUpdates) + L"\\00000000000000a1";
  record.folder.present = true;
  record.folder.programs = {Program(L"SETUP.EXE", true), Program(L"CHECK.EXE", false),
                            Program(L"START.EXE", false)};
  report.table.records.push_back(record);
  report.settings.policyAccount = L"MACHINE\\admin";
  report.settings.file.path = report.dataFolder + L"\\VORNAClientSettings.ini";
  report.settings.file.mayRead = true;
  report.settings.action = {1, core::SettingSource::kDefault};
  report.service.name = L"Nortavi PaveOnlineUpdateLI Client";
  return report;
}

RecordReport& FirstRecord(StatusReport& report) { return report.table.records.front(); }

// A "pavecommon" module with two targets, the second older by version.
void CommonModuleByVersion(StatusReport& report) {
  RecordReport& record = FirstRecord(report);
  record.record.updateInfoKey = L"pavecommon";
  record.record.kind = core::kCommonUpdate;
  core::CTargetInfoRec dated{L"file", L"Shared", L"old.dat", 0, Date(2009, 1, 1, 12, 30)};
  core::CTargetInfoRec versioned{L"file", L"Shared", L"common.dll", 0x0001000200030005ull, 0};
  record.record.targets = {dated, versioned};
  core::TargetDecision byDate;
  byDate.basis = core::TargetBasis::kDate;
  byDate.path = L"C:\\Shared\\old.dat";
  byDate.installedDate = Date(2009, 1, 1, 12, 30, 45);
  core::TargetDecision byVersion;
  byVersion.basis = core::TargetBasis::kVersion;
  byVersion.path = L"C:\\Shared\\common.dll";
  byVersion.installedVersion = 0x0001000200030004ull;
  byVersion.needsUpdate = true;
  record.targets = {byDate, byVersion};
  record.decision = {};
  record.decision.pending = true;
  record.decision.byTargets = true;
  record.decision.decidingTarget = 1;
}

struct RenderCase {
  const char* what;
  std::function<void(StatusReport&)> change;
  std::vector<std::wstring> inJson;
  std::vector<std::wstring> inText;
};

TEST(StatusRender, EachFindingShowsInBothForms) {
  const RenderCase cases[] = {
      {"a module pending by its ID", [](StatusReport&) {},
       {L"\"key\": \"productA\"", L"\"id\": \"00000000000000a1\"", L"\"pending\": true",
        L"\"reason\": \"idNotRecorded\"", L"\"date\": \"2009.01.01 00:00\"",
        L"\"appliedIds\": [\n        \"00000000000000a0\"\n      ]"},
       {L"  [pending]     00000000000000a1  修正1  (productA, normal, 2009.01.01 00:00)\n",
        L"    why: the ID is not recorded under the product's key\n",
        L"  productA  製品A\n    applied: 00000000000000a0\n"}},
      {"a module already applied",
       [](StatusReport& report) {
         FirstRecord(report).decision.pending = false;
         FirstRecord(report).decision.idState = core::UpdateIdState::kRecorded;
       },
       {L"\"pending\": false", L"\"reason\": \"idRecorded\""},
       {L"  [not pending] 00000000000000a1", L"why: the ID is recorded under the product's key"}},
      {"a module of a product that is not installed",
       [](StatusReport& report) {
         FirstRecord(report).decision.pending = false;
         FirstRecord(report).decision.idState = core::UpdateIdState::kNoProductKey;
       },
       {L"\"reason\": \"noProductKey\""}, {L"why: no such product key\n"}},
      {"a common module decided by a target's version", CommonModuleByVersion,
       {L"\"reason\": \"targetOlder\"", L"\"type\": \"common\"",
        L"\"file\": \"C:\\\\Shared\\\\common.dll\"", L"\"basis\": \"version\"",
        L"\"installedVersion\": \"1.2.3.4\"", L"\"version\": \"1.2.3.5\"",
        L"\"older\": true,\n            \"decided\": true",
        L"\"basis\": \"date\"", L"\"installedDate\": \"2009.01.01 12:30:45\"",
        L"\"timestamp\": \"2009.01.01 12:30\"", L"\"older\": false,\n            \"decided\": false"},
       {L"why: an installed target file is older\n",
        L"    target 1: old.dat in Shared (C:\\Shared\\old.dat)\n"
        L"      installed - / 2009.01.01 12:30:45, target - / 2009.01.01 12:30: "
        L"by date (the file has no version), not older\n",
        L"    target 2: common.dll in Shared (C:\\Shared\\common.dll)\n"
        L"      installed 1.2.3.4 / -, target 1.2.3.5 / -: by version, older (decided)\n"}},
      {"a target whose folder has no path",
       [](StatusReport& report) {
         CommonModuleByVersion(report);
         FirstRecord(report).targets[1] = core::TargetDecision{};
         FirstRecord(report).targets[1].basis = core::TargetBasis::kNoFolderPath;
         FirstRecord(report).decision.pending = false;
         FirstRecord(report).decision.decidingTarget = -1;
       },
       {L"\"reason\": \"noTargetOlder\"", L"\"file\": null", L"\"basis\": \"noFolderPath\"",
        L"\"installedVersion\": null,\n            \"installedDate\": null"},
       {L"why: no installed target file is older\n",
        L"    target 2: common.dll in Shared\n      installed - / -, target 1.2.3.5 / -: "
        L"its folder has no path in the registry, not older\n"}},
      {"a module folder that everyone may write",
       [](StatusReport& report) {
         AccessReport writable{FirstRecord(report).folder.path,
                               {core::TrustProblem::kForeignWriter, L"\\Everyone"}};
         FirstRecord(report).folder.access = writable;
         FirstRecord(report).folder.programs[0].access = writable;
       },
       {L"\"trusted\": false,\n            \"place\": \"C:\\\\ProgramData\\\\Nortavi\\\\"
        L"PaveOnlineUpdateLI\\\\client\\\\updates\\\\00000000000000a1\",\n"
        L"            \"problem\": \"writer\",\n            \"account\": \"\\\\Everyone\""},
       {L"      access: not trusted: C:\\ProgramData\\Nortavi\\PaveOnlineUpdateLI\\client\\updates"
        L"\\00000000000000a1: may be changed by \\Everyone\n",
        L"SETUP.EXE: signed by NORTAVI CORPORATION (valid), place not trusted: "}},
      {"a missing module folder",
       [](StatusReport& report) {
         ModuleFolderReport& folder = FirstRecord(report).folder;
         folder.present = false;
         folder.access = {folder.path, {core::TrustProblem::kMissing, L""}};
         folder.programs = {Program(L"SETUP.EXE", false), Program(L"CHECK.EXE", false),
                            Program(L"START.EXE", false)};
       },
       {L"\"present\": false,\n          \"access\": {\n            \"trusted\": false",
        L"\"problem\": \"missing\"", L"\"access\": null,\n              \"signature\": null"},
       // Nothing more below a missing folder: no access, no programs.
       {L"\\00000000000000a1 (missing)\n\nSettings (policy of "}},
      {"an unsigned setup and a check signed by another organisation",
       [](StatusReport& report) {
         ProgramReport& setup = FirstRecord(report).folder.programs[0];
         setup.signatureStatus = 0x800B0100;
         setup.organisation.clear();
         FirstRecord(report).folder.programs[1] = Program(L"CHECK.EXE", true);
         FirstRecord(report).folder.programs[1].organisation = L"Example Software Ltd";
       },
       {L"\"status\": \"0x800B0100\",\n                \"valid\": false,\n"
        L"                \"organisation\": \"\"",
        L"\"organisation\": \"Example Software Ltd\""},
       {L"SETUP.EXE: not signed (0x800B0100), place trusted\n",
        L"CHECK.EXE: signed by Example Software Ltd (valid), place trusted\n"}},
      {"a program reached through a link",
       [](StatusReport& report) {
         ProgramReport& setup = FirstRecord(report).folder.programs[0];
         setup.signatureExamined = false;
         setup.organisation.clear();
         setup.access = {setup.path, {core::TrustProblem::kLink, L""}};
       },
       {L"\"examined\": false", L"\"problem\": \"link\""},
       {L"SETUP.EXE: signature not examined (a link), place not trusted: "}},
      {"names a terminal would take as commands",
       [](StatusReport& report) { FirstRecord(report).record.name = L"修正\x1b[2J\"1\"\t\\"; },
       {L"\"name\": \"修正\\u001b[2J\\\"1\\\"\\t\\\\\""},
       {L"00000000000000a1  修正<U+001B>[2J\"1\"<U+0009>\\  (productA"}},
      {"settings from the policy and the file, and a refused file",
       [](StatusReport& report) {
         report.settings.baseFolder = {std::wstring(101, L'x'), core::SettingSource::kPolicy};
         report.settings.action = {0, core::SettingSource::kPolicy};
         report.settings.balloon = {1, core::SettingSource::kFile};
         report.settings.file.present = true;
         report.settings.file.mayRead = false;
         report.settings.file.refusedPlace = report.settings.file.path;
         report.settings.file.refusal = {core::TrustProblem::kForeignOwner, L"MACHINE\\user"};
       },
       {L"\"policyAccount\": \"MACHINE\\\\admin\"", L"\"read\": false,\n      \"refused\": {",
        L"\"problem\": \"owner\",\n        \"account\": \"MACHINE\\\\user\"",
        L"\"source\": \"policy\",\n      \"tooLong\": true",
        L"\"value\": 0,\n      \"source\": \"policy\",\n      \"applies\": false",
        L"\"value\": 1,\n      \"source\": \"file\""},
       {L"Settings (policy of MACHINE\\admin)\n",
        L"VORNAClientSettings.ini: not read: not trusted: C:\\ProgramData\\Nortavi\\"
        L"PaveOnlineUpdateLI\\client\\VORNAClientSettings.ini: owned by MACHINE\\user\n",
        L" (policy) - too long: the folder downloader stops\n",
        L"  action: 0 (policy) - updates are not applied\n", L"  balloon: 1 (settings file)\n"}},
      {"no settings anywhere",
       [](StatusReport&) {},
       {L"\"baseFolder\": {\n      \"value\": \"\",\n      \"source\": \"none\"",
        L"\"present\": false,\n      \"read\": false,\n      \"refused\": null",
        L"\"value\": 1,\n      \"source\": \"default\",\n      \"applies\": true"},
       {L"  base folder: (none)\n", L"  action: 1 (default) - updates are applied\n",
        L"VORNAClientSettings.ini: missing (defaults)\n"}},
      {"an installed service, tasks and running programs",
       [](StatusReport& report) {
         report.service.lookup = Lookup::kFound;
         report.service.state = 4;
         report.service.startType = 2;
         report.service.account = L"LocalSystem";
         report.service.imagePath = L"\"C:\\Program Files\\Nortavi\\VORNAService.exe\"";
         TaskReport ready{L"\\Nortavi\\PaveOnlineUpdateLI Download", Lookup::kFound, 0, true, 3};
         TaskReport failed{L"\\Nortavi\\PaveOnlineUpdateLI Monitor", Lookup::kFailed, 0x80041315,
                           false, 0};
         report.tasks = {ready, failed};
         report.programs = {{L"VORNAUpdater.exe", 1, true}, {L"VORNAMonitor.exe", 0, false}};
       },
       {L"\"installed\": true,\n    \"error\": 0,\n    \"state\": \"running\",\n"
        L"    \"startType\": \"auto\",\n    \"account\": \"LocalSystem\"",
        L"\"registered\": true,\n      \"error\": 0,\n      \"enabled\": true,\n"
        L"      \"state\": \"ready\"",
        L"\"registered\": false,\n      \"error\": 2147750677,\n      \"enabled\": null,\n"
        L"      \"state\": null",
        L"\"file\": \"VORNAUpdater.exe\",\n      \"processes\": 1,\n      \"instanceLock\": true"},
       {L"Service \"Nortavi PaveOnlineUpdateLI Client\": running, start automatic, account "
        L"LocalSystem, image \"C:\\Program Files\\Nortavi\\VORNAService.exe\"\n",
        L"  \\Nortavi\\PaveOnlineUpdateLI Download: registered, enabled, state ready\n",
        L"  \\Nortavi\\PaveOnlineUpdateLI Monitor: cannot tell, error 0x80041315\n",
        L"  VORNAUpdater.exe: 1 process(es), instance lock present\n",
        L"  VORNAMonitor.exe: 0 process(es), instance lock absent\n"}},
      {"no service",
       [](StatusReport&) {},
       {L"\"installed\": false,\n    \"error\": 0,\n    \"state\": null,\n    \"startType\": null,\n"
        L"    \"account\": null,\n    \"imagePath\": null"},
       {L": not installed\n"}},
      {"log lines split into their columns, and a log that is a link",
       [](StatusReport& report) {
         LogReport step{L"VORNAStep.log", L"C:\\x\\VORNAStep.log", core::TrustProblem::kNone,
                        {L"2026/03/07 09:05:02\tVORNAUpdater.exe\tStep 3", L"garbage"}};
         LogReport error{L"VORNAError.log", L"C:\\x\\VORNAError.log", core::TrustProblem::kLink,
                         {}};
         LogReport empty{L"VORNAUpdate.log", L"C:\\x\\VORNAUpdate.log", core::TrustProblem::kNone,
                         {}};
         report.logs = {error, step, empty};
       },
       {L"\"state\": \"link\",\n      \"lines\": []",
        L"{\n          \"time\": \"2026/03/07 09:05:02\",\n          \"column\": "
        L"\"VORNAUpdater.exe\",\n          \"text\": \"Step 3\"\n        }",
        L"\"time\": \"garbage\",\n          \"column\": \"\",\n          \"text\": \"\""},
       {L"  VORNAError.log: a link\n",
        L"  VORNAStep.log:\n    2026/03/07 09:05:02  VORNAUpdater.exe  Step 3\n    garbage    \n",
        L"  VORNAUpdate.log: (empty)\n"}},
      {"no table", [](StatusReport& report) { report.table.state = TableState::kMissing; },
       {L"\"state\": \"missing\""},
       {L"DistributionInfo.tbl\n  missing\n"}},
  };
  for (const auto& c : cases) {
    StatusReport report = SampleReport();
    c.change(report);
    const std::wstring json = RenderStatusJson(report);
    const std::wstring text = RenderStatusText(report);
    for (const std::wstring& part : c.inJson) {
      EXPECT_NE(json.find(part), std::wstring::npos) << c.what << "\nJSON lacks:\n" << part
                                                     << "\nin:\n" << json;
    }
    for (const std::wstring& part : c.inText) {
      EXPECT_NE(text.find(part), std::wstring::npos) << c.what << "\ntext lacks:\n" << part
                                                     << "\nin:\n" << text;
    }
  }
}

TEST(StatusRender, ShownTextMarksTheControlsOfATerminal) {
  struct Case {
    std::wstring text;
    std::wstring shown;
  };
  const Case cases[] = {
      {L"製品A C:\\x \"q\"", L"製品A C:\\x \"q\""},
      {L"a\tb\r\n", L"a<U+0009>b<U+000D><U+000A>"},
      {L"\x1b]0;title\x07", L"<U+001B>]0;title<U+0007>"},
      {L"\x7f\x9b\xa0", L"<U+007F><U+009B>\xa0"},
  };
  for (const auto& c : cases) EXPECT_EQ(ShownText(c.text), c.shown);
}

TEST(StatusReport, ExitCodeFollowsTheTable) {
  struct Case {
    TableState state;
    int exitCode;
  };
  const Case cases[] = {
      {TableState::kRead, 0},
      {TableState::kMissing, 2},
      {TableState::kUnreadable, 3},
  };
  for (const auto& c : cases) {
    StatusReport report;
    report.table.state = c.state;
    EXPECT_EQ(ReportExitCode(report), c.exitCode);
  }
}

TEST(StatusRender, TheJsonDocumentOfAnEmptyMachine) {
  StatusReport report;
  report.dataFolder = L"C:\\d";
  report.table.path = L"C:\\d\\updates\\DistributionInfo.tbl";
  report.settings.policyAccount = L"M\\a";
  report.service.name = L"S";
  EXPECT_EQ(RenderStatusJson(report),
            L"{\n"
            L"  \"format\": 1,\n"
            L"  \"dataFolder\": \"C:\\\\d\",\n"
            L"  \"products\": [],\n"
            L"  \"table\": {\n"
            L"    \"path\": \"C:\\\\d\\\\updates\\\\DistributionInfo.tbl\",\n"
            L"    \"state\": \"missing\",\n"
            L"    \"records\": []\n"
            L"  },\n"
            L"  \"settings\": {\n"
            L"    \"policyAccount\": \"M\\\\a\",\n"
            L"    \"file\": {\n"
            L"      \"path\": \"\",\n"
            L"      \"present\": false,\n"
            L"      \"read\": false,\n"
            L"      \"refused\": null\n"
            L"    },\n"
            L"    \"baseFolder\": {\n"
            L"      \"value\": \"\",\n"
            L"      \"source\": \"none\",\n"
            L"      \"tooLong\": false\n"
            L"    },\n"
            L"    \"action\": {\n"
            L"      \"value\": 0,\n"
            L"      \"source\": \"default\",\n"
            L"      \"applies\": false\n"
            L"    },\n"
            L"    \"balloon\": {\n"
            L"      \"value\": 0,\n"
            L"      \"source\": \"default\"\n"
            L"    }\n"
            L"  },\n"
            L"  \"service\": {\n"
            L"    \"name\": \"S\",\n"
            L"    \"installed\": false,\n"
            L"    \"error\": 0,\n"
            L"    \"state\": null,\n"
            L"    \"startType\": null,\n"
            L"    \"account\": null,\n"
            L"    \"imagePath\": null\n"
            L"  },\n"
            L"  \"tasks\": [],\n"
            L"  \"programs\": [],\n"
            L"  \"logs\": []\n"
            L"}\n");
}

}  // namespace
