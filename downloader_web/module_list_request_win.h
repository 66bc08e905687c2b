#pragma once
// The request for the module list of one update-info key.

#include "downloader_web/download_records.h"
#include "downloader_web/download_status.h"

namespace downloader_web {

// Fetches the key's signed module list and fills the caller's list
// (released by the caller with LocalFree(list->records)) with the modules
// this machine still needs (module_list_win.h). credentials may be null.
DownloadStatus FetchUpdateModules(const UpdateKeyInfo* key, UpdateModuleList* modules,
                                  const ProxyCredentials* credentials);

}  // namespace downloader_web
