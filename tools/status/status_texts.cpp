#include "tools/status/status_texts.h"

#include <iterator>

namespace status {

namespace {

constexpr Naming kUnknownNaming = {L"unknown", L"unknown"};

// The naming at the index, or kUnknownNaming past the table's end.
template <std::size_t N>
Naming Named(const Naming (&table)[N], std::uint32_t index) {
  return index < N ? table[index] : kUnknownNaming;
}

// The namings of each enumeration, in the order of its values (the last
// value named tells the count).
constexpr Naming kTrustProblems[] = {
    {L"none", L"trusted"},
    {L"missing", L"missing"},
    {L"unreadable", L"cannot be read"},
    {L"link", L"a link"},
    {L"wrongType", L"not a plain file or folder"},
    {L"manyLinks", L"a file with more than one name"},
    {L"owner", L"owned by "},
    {L"writer", L"may be changed by "},
};
static_assert(std::size(kTrustProblems) ==
              static_cast<std::size_t>(core::TrustProblem::kForeignWriter) + 1);

constexpr Naming kTargetBases[] = {
    {L"notFileTarget", L"not a complete file target"},
    {L"noFolderPath", L"its folder has no path in the registry"},
    {L"noFile", L"no installed file"},
    {L"version", L"by version"},
    {L"date", L"by date (the file has no version)"},
    {L"noVersionOrDate", L"neither version nor date can be read"},
};
static_assert(std::size(kTargetBases) ==
              static_cast<std::size_t>(core::TargetBasis::kNoVersionOrDate) + 1);

constexpr Naming kUpdateIdStates[] = {
    {L"idNotRecorded", L"the ID is not recorded under the product's key"},
    {L"idRecorded", L"the ID is recorded under the product's key (applied)"},
    {L"noProductKey", L"no such product key"},
};
static_assert(std::size(kUpdateIdStates) ==
              static_cast<std::size_t>(core::UpdateIdState::kNoProductKey) + 1);

constexpr Naming kSettingSources[] = {
    {L"argument", L"argument"},
    {L"policy", L"policy"},
    {L"file", L"settings file"},
    {L"default", L"default"},
};
static_assert(std::size(kSettingSources) ==
              static_cast<std::size_t>(core::SettingSource::kDefault) + 1);

constexpr Naming kTableStates[] = {
    {L"read", L"read"},
    {L"missing", L"missing"},
    {L"unreadable", L"cannot be read (it cannot be opened or does not parse)"},
};
static_assert(std::size(kTableStates) == static_cast<std::size_t>(TableState::kUnreadable) + 1);

}  // namespace

Naming TrustProblemNaming(core::TrustProblem problem) {
  return Named(kTrustProblems, static_cast<std::uint32_t>(problem));
}

Naming TargetBasisNaming(core::TargetBasis basis) {
  return Named(kTargetBases, static_cast<std::uint32_t>(basis));
}

Naming UpdateIdStateNaming(core::UpdateIdState state) {
  return Named(kUpdateIdStates, static_cast<std::uint32_t>(state));
}

Naming TargetsPendingNaming(bool pending) {
  return pending ? Naming{L"targetOlder", L"an installed target file is older"}
                 : Naming{L"noTargetOlder", L"no installed target file is older"};
}

Naming SettingSourceNaming(core::SettingSource source) {
  return Named(kSettingSources, static_cast<std::uint32_t>(source));
}

Naming TableStateNaming(TableState state) {
  return Named(kTableStates, static_cast<std::uint32_t>(state));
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
