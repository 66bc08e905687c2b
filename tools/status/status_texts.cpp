#include "tools/status/status_texts.h"

namespace status {

namespace {

constexpr Naming kUnknownNaming = {L"unknown", L"unknown"};

// The naming at the index, or kUnknownNaming past the table's end.
template <std::size_t N>
Naming Named(const Naming (&table)[N], std::uint32_t index) {
  return index < N ? table[index] : kUnknownNaming;
}

}  // namespace

Naming TrustProblemNaming(core::TrustProblem problem) {
  using core::TrustProblem;
  switch (problem) {
    case TrustProblem::kNone:
      return {L"none", L"trusted"};
    case TrustProblem::kMissing:
      return {L"missing", L"missing"};
    case TrustProblem::kUnreadable:
      return {L"unreadable", L"cannot be read"};
    case TrustProblem::kLink:
      return {L"link", L"a link"};
    case TrustProblem::kWrongType:
      return {L"wrongType", L"not a plain file or folder"};
    case TrustProblem::kManyLinks:
      return {L"manyLinks", L"a file with more than one name"};
    case TrustProblem::kForeignOwner:
      return {L"owner", L"owned by "};
    case TrustProblem::kForeignWriter:
      return {L"writer", L"may be changed by "};
  }
  return kUnknownNaming;
}

Naming TargetBasisNaming(core::TargetBasis basis) {
  using core::TargetBasis;
  switch (basis) {
    case TargetBasis::kNotFileTarget:
      return {L"notFileTarget", L"not a complete file target"};
    case TargetBasis::kNoFolderPath:
      return {L"noFolderPath", L"its folder has no path in the registry"};
    case TargetBasis::kNoFile:
      return {L"noFile", L"no installed file"};
    case TargetBasis::kVersion:
      return {L"version", L"by version"};
    case TargetBasis::kDate:
      return {L"date", L"by date (the file has no version)"};
    case TargetBasis::kNoVersionOrDate:
      return {L"noVersionOrDate", L"neither version nor date can be read"};
  }
  return kUnknownNaming;
}

Naming UpdateIdStateNaming(core::UpdateIdState state) {
  using core::UpdateIdState;
  switch (state) {
    case UpdateIdState::kNotRecorded:
      return {L"idNotRecorded", L"the ID is not recorded under the product's key"};
    case UpdateIdState::kRecorded:
      return {L"idRecorded", L"the ID is recorded under the product's key (applied)"};
    case UpdateIdState::kNoProductKey:
      return {L"noProductKey", L"no such product key"};
  }
  return kUnknownNaming;
}

Naming TargetsPendingNaming(bool pending) {
  return pending ? Naming{L"targetOlder", L"an installed target file is older"}
                 : Naming{L"noTargetOlder", L"no installed target file is older"};
}

Naming SettingSourceNaming(core::SettingSource source) {
  using core::SettingSource;
  switch (source) {
    case SettingSource::kArgument:
      return {L"argument", L"argument"};
    case SettingSource::kPolicy:
      return {L"policy", L"policy"};
    case SettingSource::kFile:
      return {L"file", L"settings file"};
    case SettingSource::kDefault:
      return {L"default", L"default"};
  }
  return kUnknownNaming;
}

Naming TableStateNaming(TableState state) {
  switch (state) {
    case TableState::kRead:
      return {L"read", L"read"};
    case TableState::kMissing:
      return {L"missing", L"missing"};
    case TableState::kUnreadable:
      return {L"unreadable", L"cannot be read (it cannot be opened or does not parse)"};
  }
  return kUnknownNaming;
}

Naming UpdateKindNaming(int kind) {
  static const Naming kKinds[] = {
      {L"normal", L"normal"}, {L"common", L"common"}, {L"newVer", L"newVer"}};
  return kind >= 0 ? Named(kKinds, static_cast<std::uint32_t>(kind)) : kUnknownNaming;
}

Naming ServiceStateNaming(std::uint32_t state) {
  // SERVICE_STOPPED (1) to SERVICE_PAUSED (7).
  static const Naming kStates[] = {
      kUnknownNaming,
      {L"stopped", L"stopped"},
      {L"startPending", L"starting"},
      {L"stopPending", L"stopping"},
      {L"running", L"running"},
      {L"continuePending", L"continuing"},
      {L"pausePending", L"pausing"},
      {L"paused", L"paused"},
  };
  return Named(kStates, state);
}

Naming ServiceStartNaming(std::uint32_t startType) {
  // SERVICE_BOOT_START (0) to SERVICE_DISABLED (4).
  static const Naming kStarts[] = {
      {L"boot", L"boot"},     {L"system", L"system"},     {L"auto", L"automatic"},
      {L"demand", L"manual"}, {L"disabled", L"disabled"},
  };
  return Named(kStarts, startType);
}

Naming TaskStateNaming(std::uint32_t state) {
  // TASK_STATE_UNKNOWN (0) to TASK_STATE_RUNNING (4).
  static const Naming kStates[] = {
      {L"unknown", L"unknown"}, {L"disabled", L"disabled"}, {L"queued", L"queued"},
      {L"ready", L"ready"},     {L"running", L"running"},
  };
  return Named(kStates, state);
}

}  // namespace status
