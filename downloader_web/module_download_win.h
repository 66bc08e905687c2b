#pragma once
// Downloading one module's package into the updates folder.

#include <memory>
#include <string>

#include "core/base/files/held_file_win.h"
#include "downloader_web/download_records.h"
#include "downloader_web/download_status.h"

namespace downloader_web {

// Whether a name from a module's URL may name its package in the updates
// folder: a plain file name (core/base/files/path_text.h) that is not the name of the
// distribution table or of the table's temporary file, in any letter case
// (the package would overwrite the table, and be deleted with it when it
// fails).
bool IsPackageFileName(const std::wstring& name);

// Downloads the module's package to the updates folder under the file name
// of its URL and accepts it only when the publisher signed it; a package that
// fails, in the transfer or the check, is deleted. Modules that need a login
// are never downloaded (DL_UNSUPPORTED_MODULE).
DownloadStatus DownloadModuleFile(const ProxyCredentials* credentials, const UpdateModuleInfo* module,
                                  const wchar_t* updatesFolder);

// The same; on success heldPackage holds the package from before its check
// on, so that the package that is unpacked is the one that was checked. The
// caller releases it before deleting the package.
DownloadStatus DownloadModuleFile(const ProxyCredentials* credentials, const UpdateModuleInfo* module,
                                  const wchar_t* updatesFolder,
                                  std::unique_ptr<core::CHeldFile>& heldPackage);

}  // namespace downloader_web
