#pragma once
// The update-info keys to ask the server about: those of the server's key
// list that are installed here, plus the key of updates common to all
// products, and the block in which they are handed to the run.

#include "core/client/updates/update_info_keys_win.h"
#include "core/base/xml/xml_document.h"
#include "downloader_web/download_records.h"
#include "downloader_web/download_status.h"

namespace downloader_web {

// The keys to ask for, from the server's key list document and the
// registry: every installed key (registry order, "nvou01" never) whose name
// the document lists, exactly in letter case, or that is "vornaclient", and
// that has an "ID" subkey; then the synthetic "pavecommon" unless an
// installed "pavecommon" came first. ID subkeys whose names are not
// hexadecimal digits alone are skipped.
void SelectUpdateInfoKeys(core::CXmlDocument& keyListDocument, core::CUpdateInfoKeyArray& keys);

// The keys as the caller's list: DL_INVALID_ARGUMENT when the list header
// has another cbSize. Throws std::bad_alloc when there is no memory.
DownloadStatus FlattenUpdateInfoKeys(const core::CUpdateInfoKeyArray& keys, UpdateKeyList* list);

}  // namespace downloader_web
