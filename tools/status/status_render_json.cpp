#include <cstdint>

#include "core/base/strings/version_text.h"
#include "core/client/updates/update_id_text.h"
#include "tools/status/json_writer.h"
#include "tools/status/status_render.h"
#include "tools/status/status_texts.h"

namespace status {

namespace {

void TextOrNull(CJsonWriter& json, const wchar_t* name, const std::wstring& text) {
  json.Key(name);
  if (text.empty()) {
    json.Null();
  } else {
    json.String(text);
  }
}

void Access(CJsonWriter& json, const AccessReport& access) {
  json.BeginObject();
  json.Field(L"trusted", access.IsTrusted());
  TextOrNull(json, L"place", access.IsTrusted() ? std::wstring() : access.place);
  json.Key(L"problem");
  if (access.IsTrusted()) {
    json.Null();
  } else {
    json.String(TrustProblemNaming(access.trust.problem).code);
  }
  TextOrNull(json, L"account", access.trust.account);
  json.EndObject();
}

void Products(CJsonWriter& json, const core::CUpdateInfoKeyArray& products) {
  json.Key(L"products");
  json.BeginArray();
  for (const core::CUpdateInfoKey& key : products) {
    json.BeginObject();
    json.Field(L"key", key.keyName);
    json.Field(L"caption", key.captionName);
    json.Key(L"appliedIds");
    json.BeginArray();
    for (const std::uint64_t id : key.ids) json.String(core::UpdateIdText(id));
    json.EndArray();
    json.EndObject();
  }
  json.EndArray();
}

void Targets(CJsonWriter& json, const RecordReport& record) {
  json.Key(L"targets");
  json.BeginArray();
  for (std::size_t i = 0; i < record.targets.size(); ++i) {
    const core::CTargetInfoRec& target = record.record.targets[i];
    const core::TargetDecision& decision = record.targets[i];
    json.BeginObject();
    json.Field(L"folder", target.folder);
    json.Field(L"name", target.name);
    TextOrNull(json, L"version",
               target.version != 0 ? core::FormatVersionText(target.version) : std::wstring());
    TextOrNull(json, L"timestamp",
               target.timestamp != 0 ? core::FormatTimestampText(target.timestamp) : std::wstring());
    TextOrNull(json, L"file", decision.path);
    json.Field(L"basis", TargetBasisNaming(decision.basis).code);
    TextOrNull(json, L"installedVersion", decision.basis == core::TargetBasis::kVersion
                                              ? core::FormatVersionText(decision.installedVersion)
                                              : std::wstring());
    TextOrNull(json, L"installedDate",
               decision.basis == core::TargetBasis::kDate
                   ? core::FormatTimestampTextWithSeconds(decision.installedDate)
                   : std::wstring());
    json.Field(L"older", decision.needsUpdate);
    json.Field(L"decided", static_cast<int>(i) == record.decision.decidingTarget);
    json.EndObject();
  }
  json.EndArray();
}

void Program(CJsonWriter& json, const ProgramReport& program) {
  json.BeginObject();
  json.Field(L"file", program.fileName);
  json.Field(L"path", program.path);
  json.Field(L"present", program.present);
  json.Key(L"access");
  if (program.present) {
    Access(json, program.access);
  } else {
    json.Null();
  }
  json.Key(L"signature");
  if (program.present) {
    json.BeginObject();
    json.Field(L"examined", program.signatureExamined);
    json.Field(L"status", StatusCodeText(program.signatureStatus));
    json.Field(L"valid", program.signatureExamined && program.signatureStatus == 0);
    json.Field(L"organisation", program.organisation);
    json.EndObject();
  } else {
    json.Null();
  }
  json.EndObject();
}

void Record(CJsonWriter& json, const RecordReport& report) {
  const core::CUpdateInfoRec& record = report.record;
  json.BeginObject();
  json.Field(L"key", record.updateInfoKey);
  json.Field(L"id", core::UpdateIdText(record.id));
  json.Field(L"name", record.name);
  json.Field(L"type", UpdateKindNaming(record.kind).code);
  json.Field(L"withLogin", record.withLogin != 0);
  json.Field(L"date", core::FormatTimestampText(record.lastWriteTime));
  json.Field(L"pending", report.decision.pending);
  json.Field(L"reason", report.decision.byTargets
                            ? TargetsPendingNaming(report.decision.pending).code
                            : UpdateIdStateNaming(report.decision.idState).code);
  Targets(json, report);
  json.Key(L"moduleFolder");
  json.BeginObject();
  json.Field(L"path", report.folder.path);
  json.Field(L"present", report.folder.present);
  json.Key(L"access");
  Access(json, report.folder.access);
  json.Key(L"programs");
  json.BeginArray();
  for (const ProgramReport& program : report.folder.programs) Program(json, program);
  json.EndArray();
  json.EndObject();
  json.EndObject();
}

void Table(CJsonWriter& json, const TableReport& table) {
  json.Key(L"table");
  json.BeginObject();
  json.Field(L"path", table.path);
  json.Field(L"state", TableStateNaming(table.state).code);
  json.Key(L"records");
  json.BeginArray();
  for (const RecordReport& record : table.records) Record(json, record);
  json.EndArray();
  json.EndObject();
}

// Opens the setting's object with its value and source; the caller closes it.
void BeginIntSetting(CJsonWriter& json, const wchar_t* name, const core::IntSetting& setting) {
  json.Key(name);
  json.BeginObject();
  json.Field(L"value", setting.value);
  json.Field(L"source", SettingSourceNaming(setting.source).code);
}

void Settings(CJsonWriter& json, const SettingsReport& settings) {
  json.Key(L"settings");
  json.BeginObject();
  json.Field(L"policyAccount", settings.policyAccount);
  json.Key(L"file");
  json.BeginObject();
  json.Field(L"path", settings.file.path);
  json.Field(L"present", settings.file.present);
  json.Field(L"read", settings.file.present && settings.file.mayRead);
  json.Key(L"refused");
  if (settings.file.present && !settings.file.mayRead) {
    Access(json, AccessReport{settings.file.refusedPlace, settings.file.refusal});
  } else {
    json.Null();
  }
  json.EndObject();
  json.Key(L"baseFolder");
  json.BeginObject();
  json.Field(L"value", settings.baseFolder.value);
  json.Field(L"source", settings.baseFolder.source == core::SettingSource::kDefault
                            ? L"none"
                            : SettingSourceNaming(settings.baseFolder.source).code);
  json.Field(L"tooLong", settings.baseFolder.value.size() > core::kMaxBaseFolderChars);
  json.EndObject();
  BeginIntSetting(json, L"action", settings.action);
  json.Field(L"applies", core::AllowsApplying(settings.action.value));
  json.EndObject();
  BeginIntSetting(json, L"balloon", settings.balloon);
  json.EndObject();
  json.EndObject();
}

void CodeOrNull(CJsonWriter& json, const wchar_t* name, bool found, const Naming& naming) {
  json.Key(name);
  if (found) {
    json.String(naming.code);
  } else {
    json.Null();
  }
}

void Service(CJsonWriter& json, const ServiceReport& service) {
  const bool found = service.lookup == Lookup::kFound;
  json.Key(L"service");
  json.BeginObject();
  json.Field(L"name", service.name);
  json.Field(L"installed", found);
  json.Field(L"error", static_cast<std::int64_t>(service.error));
  CodeOrNull(json, L"state", found, ServiceStateNaming(service.state));
  CodeOrNull(json, L"startType", found, ServiceStartNaming(service.startType));
  TextOrNull(json, L"account", found ? service.account : std::wstring());
  TextOrNull(json, L"imagePath", found ? service.imagePath : std::wstring());
  json.EndObject();
}

void Tasks(CJsonWriter& json, const std::vector<TaskReport>& tasks) {
  json.Key(L"tasks");
  json.BeginArray();
  for (const TaskReport& task : tasks) {
    const bool found = task.lookup == Lookup::kFound;
    json.BeginObject();
    json.Field(L"path", task.path);
    json.Field(L"registered", found);
    json.Field(L"error", static_cast<std::int64_t>(task.error));
    json.Key(L"enabled");
    if (found) {
      json.Bool(task.enabled);
    } else {
      json.Null();
    }
    CodeOrNull(json, L"state", found, TaskStateNaming(task.state));
    json.EndObject();
  }
  json.EndArray();
}

void Programs(CJsonWriter& json, const std::vector<RunningProgramReport>& programs) {
  json.Key(L"programs");
  json.BeginArray();
  for (const RunningProgramReport& program : programs) {
    json.BeginObject();
    json.Field(L"file", program.fileName);
    json.Field(L"processes", program.processes);
    json.Field(L"instanceLock", program.instanceLock);
    json.EndObject();
  }
  json.EndArray();
}

void Logs(CJsonWriter& json, const std::vector<LogReport>& logs) {
  json.Key(L"logs");
  json.BeginArray();
  for (const LogReport& log : logs) {
    json.BeginObject();
    json.Field(L"file", log.fileName);
    json.Field(L"path", log.path);
    json.Field(L"state", log.problem == core::TrustProblem::kNone
                             ? L"read"
                             : TrustProblemNaming(log.problem).code);
    json.Key(L"lines");
    json.BeginArray();
    for (const std::wstring& line : log.lines) {
      const core::LogLineColumns columns = core::SplitLogLine(line);
      json.BeginObject();
      json.Field(L"time", columns.time);
      json.Field(L"column", columns.second);
      json.Field(L"text", columns.third);
      json.EndObject();
    }
    json.EndArray();
    json.EndObject();
  }
  json.EndArray();
}

}  // namespace

std::wstring RenderStatusJson(const StatusReport& report) {
  CJsonWriter json;
  json.BeginObject();
  json.Field(L"format", kJsonFormat);
  json.Field(L"dataFolder", report.dataFolder);
  Products(json, report.products);
  Table(json, report.table);
  Settings(json, report.settings);
  Service(json, report.service);
  Tasks(json, report.tasks);
  Programs(json, report.programs);
  Logs(json, report.logs);
  json.EndObject();
  return json.Finish();
}

}  // namespace status
