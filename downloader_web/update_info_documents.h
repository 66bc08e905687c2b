#pragma once
// The update server's two documents, read from parsed trees: the list of
// update-info keys the server has information for, and the module list of
// one key (the records this machine may need, oldest first). Portable; the
// registry and file checks are passed in by the Windows operations.

#include <functional>
#include <set>
#include <string>

#include "core/base/xml/xml_document.h"
#include "core/client/updates/distribution_table.h"
#include "core/client/updates/update_info_keys.h"
#include "downloader_web/url_type_map.h"

namespace downloader_web {

// Caption of the key of updates common to all products when no installed
// key supplies one.
inline constexpr wchar_t kCommonUpdateInfoKeyCaption[] = L"ノルタヴィ製品共通";

// Adds the "key" attribute (trimmed; absent or blank values skipped) of
// every paveOnlineUpdateLI\app\updateInfoKeys\updateInfoKey element, below
// the first "paveOnlineUpdateLI" at the top. A document without that root
// adds nothing.
void ReadKnownUpdateInfoKeys(core::CXmlDocument& document, std::set<std::wstring>& known);

// Reads one module element of an accepted type into a record and appends it
// when it passes KeepsUpdateRecord. Dates not given are `now`. Throws
// std::invalid_argument when a "path" or "info" element names a URL type
// that is not in the map.
void ParseModuleElement(int kind, int withLogin, core::CXmlDocument& document,
                        const core::CXmlNode* module, const CURLTypeMap& map, double now,
                        core::CUpdateInfoRecArray& records);

// Every accepted module element below the first top-level
// "paveOnlineUpdate", in document order. Throws like ParseModuleElement.
void ReadModuleList(core::CXmlDocument& document, const CURLTypeMap& map, double now,
                    core::CUpdateInfoRecArray& records);

// Whether one of a common module's targets is newer than the installed file.
using TargetsCheck = std::function<bool(const core::CTargetInfoRecArray& targets)>;

// Drops what the machine does not need: for each of the key's IDs, in
// order, the first record of that ID when it is a normal module; then every
// common module for which targetsNeedUpdate is false. newVer modules stay.
void FilterUpdateRecords(core::CUpdateInfoRecArray& records, const core::CUpdateInfoKey& key,
                         const TargetsCheck& targetsNeedUpdate);

// Oldest first by lastWriteTime (a shell sort with halving gaps; records of
// equal time keep the order this procedure gives them).
void SortRecordsByTime(core::CUpdateInfoRecArray& records);

}  // namespace downloader_web
