#include "downloader_web/proxy_credentials_reader_win.h"

#include <new>

#include "core/client/proxy/proxy_credentials_win.h"
#include "downloader_web/record_blocks_win.h"

namespace downloader_web {

using namespace core;

DownloadStatus ReadProxyCredentials(ProxyCredentials** out) {
  if (!out) return DL_INVALID_ARGUMENT;
  *out = nullptr;
  std::wstring userName;
  std::wstring password;
  try {
    ReadStoredProxyCredentials(userName, password);
    ProxyCredentials* block = NewProxyCredentials(userName, password);
    WipeSecret(userName);
    WipeSecret(password);
    if (!block) return DL_OUT_OF_MEMORY;
    *out = block;
    return DL_OK;
  } catch (const std::bad_alloc&) {
    WipeSecret(userName);
    WipeSecret(password);
    return DL_OUT_OF_MEMORY;
  } catch (...) {
    WipeSecret(userName);
    WipeSecret(password);
    return DL_UNKNOWN_ERROR;
  }
}

}  // namespace downloader_web
