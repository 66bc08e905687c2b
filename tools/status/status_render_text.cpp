#include <cstdint>
#include <cwchar>

#include "core/base/strings/version_text.h"
#include "core/client/updates/update_id_text.h"
#include "tools/status/status_render.h"
#include "tools/status/status_texts.h"

namespace status {

namespace {

constexpr wchar_t kIndent[] = L"  ";

bool IsShownAsCode(wchar_t c) {
  const auto code = static_cast<unsigned>(c);
  return code < 0x20 || (code >= 0x7F && code <= 0x9F);
}

// Lines of text, each at its depth.
class CTextLines {
 public:
  void Line(int depth, const std::wstring& text) {
    for (int i = 0; i < depth; ++i) text_ += kIndent;
    text_ += text;
    text_ += L'\n';
  }
  void Blank() { text_ += L'\n'; }
  const std::wstring& Text() const { return text_; }

 private:
  std::wstring text_;
};

// "trusted", or "not trusted: <place>: <why>".
std::wstring AccessText(const AccessReport& access) {
  if (access.IsTrusted()) return kTrusted;
  return kNotTrusted + ShownText(access.place) + L": " +
         TrustProblemNaming(access.trust.problem).words + ShownText(access.trust.account);
}

void Products(CTextLines& out, const core::CUpdateInfoKeyArray& products) {
  out.Line(0, kProductsHeading);
  if (products.empty()) out.Line(1, kNothing);
  for (const core::CUpdateInfoKey& key : products) {
    out.Line(1, ShownText(key.keyName) + kIndent + ShownText(key.captionName));
    std::wstring ids;
    for (const std::uint64_t id : key.ids) ids += (ids.empty() ? L"" : L", ") + core::UpdateIdText(id);
    out.Line(2, kAppliedLabel + (ids.empty() ? std::wstring(kNothing) : ids));
  }
}

// "<version> / <date>" of a target or an installed file, "-" for each not
// given.
std::wstring VersionAndDate(const std::wstring& version, const std::wstring& date) {
  return (version.empty() ? kNotGiven : version) + L" / " + (date.empty() ? kNotGiven : date);
}

void Targets(CTextLines& out, const RecordReport& record) {
  for (std::size_t i = 0; i < record.targets.size(); ++i) {
    const core::CTargetInfoRec& target = record.record.targets[i];
    const core::TargetDecision& decision = record.targets[i];
    out.Line(2, kTargetLabel + std::to_wstring(i + 1) + L": " + ShownText(target.name) + kInFolder +
                    ShownText(target.folder) +
                    (decision.path.empty() ? L"" : L" (" + ShownText(decision.path) + L")"));
    const std::wstring installed = VersionAndDate(
        decision.basis == core::TargetBasis::kVersion
            ? core::FormatVersionText(decision.installedVersion)
            : L"",
        decision.basis == core::TargetBasis::kDate
            ? core::FormatTimestampTextWithSeconds(decision.installedDate)
            : L"");
    const std::wstring wanted = VersionAndDate(
        target.version != 0 ? core::FormatVersionText(target.version) : L"",
        target.timestamp != 0 ? core::FormatTimestampText(target.timestamp) : L"");
    out.Line(3, kInstalledLabel + installed + L", " + kTargetValueLabel + wanted + L": " +
                    TargetBasisNaming(decision.basis).words + L", " +
                    (decision.needsUpdate ? kOlder : kNotOlder) +
                    (static_cast<int>(i) == record.decision.decidingTarget ? kDecided : L""));
  }
}

std::wstring SignatureText(const ProgramReport& program) {
  if (!program.signatureExamined) return kSignatureNotExamined;
  const std::wstring signer =
      program.organisation.empty() ? std::wstring(kNoOrganisation) : ShownText(program.organisation);
  if (program.signatureStatus == 0) return kSignedBy + signer + L" (" + kSignatureValid + L")";
  if (program.organisation.empty()) {
    return std::wstring(kNotSigned) + L" (" + StatusCodeText(program.signatureStatus) + L")";
  }
  return kSignedBy + signer + L" (" + kSignatureInvalid + StatusCodeText(program.signatureStatus) +
         L")";
}

void ModuleFolder(CTextLines& out, const ModuleFolderReport& folder) {
  out.Line(2, kModuleFolderLabel + ShownText(folder.path) +
                  (folder.present ? L"" : std::wstring(L" (") + kMissing + L")"));
  // A missing folder has no access list and no programs to tell about.
  if (!folder.present) return;
  out.Line(3, kAccessLabel + AccessText(folder.access));
  for (const ProgramReport& program : folder.programs) {
    if (!program.present) {
      out.Line(3, program.fileName + std::wstring(L": ") + kMissing);
      continue;
    }
    out.Line(3, program.fileName + std::wstring(L": ") + SignatureText(program) + L", " +
                    kPlaceLabel + AccessText(program.access));
  }
}

void Table(CTextLines& out, const TableReport& table) {
  out.Line(0, kTableHeading + ShownText(table.path));
  if (table.state != TableState::kRead) {
    out.Line(1, TableStateNaming(table.state).words);
    return;
  }
  if (table.records.empty()) out.Line(1, kNothing);
  for (const RecordReport& report : table.records) {
    const core::CUpdateInfoRec& record = report.record;
    out.Line(1, (report.decision.pending ? kPendingMark : kNotPendingMark) + std::wstring(L" ") +
                    core::UpdateIdText(record.id) + kIndent + ShownText(record.name) + L"  (" +
                    ShownText(record.updateInfoKey) + L", " + UpdateKindNaming(record.kind).words +
                    (record.withLogin ? kWithLogin : L"") + L", " +
                    core::FormatTimestampText(record.lastWriteTime) + L")");
    out.Line(2, kWhyLabel + std::wstring(report.decision.byTargets
                                             ? TargetsPendingNaming(report.decision.pending).words
                                             : UpdateIdStateNaming(report.decision.idState).words));
    Targets(out, report);
    ModuleFolder(out, report.folder);
  }
}

std::wstring IntSettingText(const core::IntSetting& setting) {
  return std::to_wstring(setting.value) + L" (" + SettingSourceNaming(setting.source).words + L")";
}

void Settings(CTextLines& out, const SettingsReport& settings) {
  out.Line(0, kSettingsHeading + ShownText(settings.policyAccount) + L")");
  const core::SettingsFileCheck& file = settings.file;
  std::wstring fileState;
  if (file.path.empty()) {
    fileState = kSettingsFileUnusable;
  } else if (!file.present) {
    fileState = kSettingsFileMissing;
  } else if (file.mayRead) {
    fileState = kSettingsFileRead;
  } else {
    fileState = kSettingsFileRefused + AccessText(AccessReport{file.refusedPlace, file.refusal});
  }
  out.Line(1, kSettingsFileLabel + ShownText(file.path) + L": " + fileState);
  const core::TextSetting& base = settings.baseFolder;
  out.Line(1, kBaseFolderLabel + (base.source == core::SettingSource::kDefault
                                      ? std::wstring(kNothing)
                                      : ShownText(base.value) + L" (" +
                                            SettingSourceNaming(base.source).words + L")" +
                                            (base.value.size() > core::kMaxBaseFolderChars
                                                 ? kTooLong
                                                 : L"")));
  out.Line(1, kActionLabel + IntSettingText(settings.action) +
                  (core::AllowsApplying(settings.action.value) ? kActionApplies
                                                               : kActionDoesNotApply));
  out.Line(1, kBalloonLabel + IntSettingText(settings.balloon));
}

// What the service manager or the Task Scheduler answered: found (the
// words of what was found), not found, or no answer with its code.
std::wstring LookupText(Lookup lookup, std::uint32_t error, const wchar_t* notFound,
                        const std::wstring& found) {
  switch (lookup) {
    case Lookup::kFound:
      return found;
    case Lookup::kNotFound:
      return notFound;
    case Lookup::kFailed:
      break;
  }
  return kCannotTell + StatusCodeText(error);
}

void Service(CTextLines& out, const ServiceReport& service) {
  const std::wstring found =
      std::wstring(ServiceStateNaming(service.state).words) + L", " + kStartLabel +
      ServiceStartNaming(service.startType).words + L", " + kAccountLabel +
      ShownText(service.account) + L", " + kImageLabel + ShownText(service.imagePath);
  out.Line(0, kServiceHeading + std::wstring(L"\"") + service.name + L"\": " +
                  LookupText(service.lookup, service.error, kNotInstalled, found));
}

void Tasks(CTextLines& out, const std::vector<TaskReport>& tasks) {
  out.Line(0, kTasksHeading);
  for (const TaskReport& task : tasks) {
    const std::wstring found = std::wstring(kRegistered) + L", " +
                               (task.enabled ? kEnabled : kDisabled) + L", " + kStateLabel +
                               TaskStateNaming(task.state).words;
    out.Line(1, task.path + L": " + LookupText(task.lookup, task.error, kNotRegistered, found));
  }
}

void Programs(CTextLines& out, const std::vector<RunningProgramReport>& programs) {
  out.Line(0, kProgramsHeading);
  for (const RunningProgramReport& program : programs) {
    out.Line(1, program.fileName + std::wstring(L": ") + std::to_wstring(program.processes) +
                    kProcessesLabel + (program.instanceLock ? kLockPresent : kLockAbsent));
  }
}

void Logs(CTextLines& out, const std::vector<LogReport>& logs) {
  out.Line(0, kLogsHeading);
  for (const LogReport& log : logs) {
    if (log.problem != core::TrustProblem::kNone) {
      out.Line(1, log.fileName + std::wstring(L": ") + TrustProblemNaming(log.problem).words);
      continue;
    }
    out.Line(1, log.fileName + std::wstring(L":") + (log.lines.empty() ? L" " : L"") +
                    (log.lines.empty() ? kNoLines : L""));
    for (const std::wstring& line : log.lines) {
      const core::LogLineColumns columns = core::SplitLogLine(line);
      out.Line(2, ShownText(columns.time) + kIndent + ShownText(columns.second) + kIndent +
                      ShownText(columns.third));
    }
  }
}

}  // namespace

std::wstring ShownText(const std::wstring& text) {
  std::wstring shown;
  for (const wchar_t c : text) {
    if (!IsShownAsCode(c)) {
      shown += c;
      continue;
    }
    wchar_t code[16];
    std::swprintf(code, 16, L"<U+%04X>", static_cast<unsigned>(c));
    shown += code;
  }
  return shown;
}

std::wstring StatusCodeText(std::uint32_t status) {
  wchar_t text[16];
  std::swprintf(text, 16, L"0x%08X", static_cast<unsigned>(status));
  return text;
}

std::wstring RenderStatusText(const StatusReport& report) {
  CTextLines out;
  out.Line(0, kTitle);
  out.Line(0, kDataFolderLabel + ShownText(report.dataFolder));
  out.Blank();
  Products(out, report.products);
  out.Blank();
  Table(out, report.table);
  out.Blank();
  Settings(out, report.settings);
  out.Blank();
  Service(out, report.service);
  Tasks(out, report.tasks);
  Programs(out, report.programs);
  out.Blank();
  Logs(out, report.logs);
  return out.Text();
}

}  // namespace status
