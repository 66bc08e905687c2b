#include "downloader_web/update_info_key_request_win.h"

#include <windows.h>

#include "downloader_web/download_session_win.h"
#include "downloader_web/operation_status_win.h"
#include "downloader_web/signed_document_win.h"
#include "downloader_web/update_info_key_list_win.h"
#include "downloader_web/url_type_map.h"

namespace downloader_web {

using namespace core;

DownloadStatus FetchUpdateInfoKeys(UpdateKeyList* keys, const ProxyCredentials* credentials) {
  if (credentials && credentials->cbSize != sizeof(ProxyCredentials)) return DL_INVALID_ARGUMENT;
  if (!IsInternetConnected()) return DL_NOT_CONNECTED;
  try {
    const CURLTypeMap map;
    CXmlDocument document;
    FetchSignedDocument(UpdateInfoKeyListUrl(map).c_str(), credentials, document);
    CUpdateInfoKeyArray selected;
    SelectUpdateInfoKeys(document, selected);
    return FlattenUpdateInfoKeys(selected, keys);
  } catch (...) {
    return StatusFromCurrentException();
  }
}

}  // namespace downloader_web
