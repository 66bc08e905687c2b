#pragma once
// The proxy credentials stored for the current user (core/client/proxy/proxy_credentials_win.h)
// as the web downloader's run passes them to its server operations.

#include "downloader_web/download_records.h"
#include "downloader_web/download_status.h"

namespace downloader_web {

// Reads, decrypts and parses the stored value into one LocalAlloc block that
// the caller releases with LocalFree. DL_INVALID_ARGUMENT for a null out;
// DL_OUT_OF_MEMORY; DL_UNKNOWN_ERROR for every other failure (no value, a
// value of another type or shorter than 4 bytes, a value of another user, a
// plain text that is no document), and *out stays null.
DownloadStatus ReadProxyCredentials(ProxyCredentials** out);

}  // namespace downloader_web
