#include "downloader_web/update_info_key_list_win.h"

#include <algorithm>
#include <cstddef>
#include <set>
#include <string>

#include "downloader_web/record_blocks_win.h"
#include "downloader_web/update_info_documents.h"

namespace downloader_web {

using namespace core;

void SelectUpdateInfoKeys(CXmlDocument& keyListDocument, CUpdateInfoKeyArray& keys) {
  std::set<std::wstring> known = {kClientUpdateInfoKeyName};
  ReadKnownUpdateInfoKeys(keyListDocument, known);

  const std::size_t first = keys.size();
  // Names as the document writes them, in the same letter case.
  ReadInstalledUpdateInfoKeys(
      IdSubkey::kRequired, [&known](const std::wstring& name) { return known.count(name) != 0; },
      keys);
  const bool haveCommonKey =
      std::any_of(keys.begin() + static_cast<std::ptrdiff_t>(first), keys.end(),
                  [](const CUpdateInfoKey& key) { return key.keyName == kCommonUpdateInfoKeyName; });
  if (!haveCommonKey) {
    CUpdateInfoKey common;
    common.keyName = kCommonUpdateInfoKeyName;
    common.captionName = kCommonUpdateInfoKeyCaption;
    keys.push_back(std::move(common));
  }
}

DownloadStatus FlattenUpdateInfoKeys(const CUpdateInfoKeyArray& keys, UpdateKeyList* list) {
  if (!list || list->cbSize != sizeof(UpdateKeyList)) return DL_INVALID_ARGUMENT;
  FlattenKeyList(keys, *list);
  return DL_OK;
}

}  // namespace downloader_web
