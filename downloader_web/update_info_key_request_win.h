#pragma once
// The first exchange of every run: the update-info keys the server has
// information for, narrowed to the products installed here
// (update_info_key_list_win.h).

#include "downloader_web/download_records.h"
#include "downloader_web/download_status.h"

namespace downloader_web {

// Fetches the signed key list and fills the caller's list (released by the
// caller with LocalFree(list->records)). credentials may be null.
DownloadStatus FetchUpdateInfoKeys(UpdateKeyList* keys, const ProxyCredentials* credentials);

}  // namespace downloader_web
