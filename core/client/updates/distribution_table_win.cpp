#include <windows.h>

#include <cwchar>

#include "core/base/files/file_exception.h"
#include "core/base/files/file_replace_win.h"
#include "core/client/updates/distribution_table.h"
#include "core/client/updates/update_info_keys_win.h"

namespace core {

bool LoadDistributionTable(CUpdateInfoRecArray& records, const std::wstring& path) {
  CXmlDocument document;
  // A downloader moves a new table into place through its own open file and
  // closes that a moment later: meanwhile the table cannot be opened. That
  // moment is waited for, as a log's is; a reader never goes without a table.
  for (int attempt = 1;; ++attempt) {
    try {
      if (!document.LoadFromFile(path)) return false;
      break;
    } catch (const CFileException& error) {
      if (!IsSharingError(static_cast<DWORD>(error.GetOsError())) || attempt == kSharingAttempts) {
        throw;
      }
      ::Sleep(kSharingRetryDelayMs);
    }
  }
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
