#include <cwchar>

#include "core/client/updates/distribution_table.h"
#include "core/client/updates/update_info_keys_win.h"

namespace core {

bool LoadDistributionTable(CUpdateInfoRecArray& records, const std::wstring& path) {
  CXmlDocument document;
  if (!document.LoadFromFile(path)) return false;
  return ReadDistributionTable(document, records, CurrentLocalOleDate());
}

PendingDecision DecideRecordPending(const CUpdateInfoRec& record, PendingCheck check) {
  PendingDecision decision;
  if (_wcsicmp(record.updateInfoKey.c_str(), kCommonUpdateInfoKeyName) == 0) {
    decision.byTargets = true;
    decision.decidingTarget = FindTargetNeedingUpdate(record.targets);
    decision.pending = decision.decidingTarget >= 0;
    return decision;
  }
  decision.idState = check == PendingCheck::kUpdater
                         ? FindUpdateId(record.updateInfoKey.c_str(), record.id)
                         : FindUpdateIdInRegistry(record.updateInfoKey.c_str(), record.id);
  decision.pending = decision.idState == UpdateIdState::kNotRecorded;
  return decision;
}

bool IsRecordPending(const CUpdateInfoRec& record, PendingCheck check) {
  return DecideRecordPending(record, check).pending;
}

}  // namespace core
