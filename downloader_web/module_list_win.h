#pragma once
// The module list of one update-info key: the modules of the key's signed
// document that this machine still needs, oldest first, and the block in
// which they are handed to the run.

#include "core/client/updates/distribution_table.h"
#include "core/base/xml/xml_document.h"
#include "core/client/updates/update_info_keys_win.h"
#include "downloader_web/download_records.h"
#include "downloader_web/download_status.h"
#include "downloader_web/url_type_map.h"

namespace downloader_web {

// The key of a record the run sequence passes in: false when the record's
// cbSize is not that of UpdateKeyInfo or its name is missing or empty.
bool UpdateKeyFromRecord(const UpdateKeyInfo* record, core::CUpdateInfoKey& key);

// The records of the key's module document that the machine needs, oldest
// first: normal modules of the key's installed IDs and common modules whose
// targets are all up to date are dropped. Throws std::invalid_argument for
// a URL type the map does not know (the whole key fails).
void SelectUpdateModules(core::CXmlDocument& moduleDocument, const core::CUpdateInfoKey& key,
                         const CURLTypeMap& map, core::CUpdateInfoRecArray& records);

// The records as the caller's list: DL_INVALID_ARGUMENT when the list header
// has another cbSize. Throws std::bad_alloc when there is no memory.
DownloadStatus FlattenUpdateModules(const core::CUpdateInfoRecArray& records,
                                    UpdateModuleList* list);

}  // namespace downloader_web
