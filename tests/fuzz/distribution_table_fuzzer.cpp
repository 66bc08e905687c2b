// libFuzzer target: any bytes as "DistributionInfo.tbl", read the way the
// updater (running as SYSTEM), the folder downloader and the monitor read
// it. Every record read is one the programs may act on, and the modules
// read, written again by the web downloader's writer, read back the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/base/strings/ansi_text.h"
#include "core/base/strings/version_text.h"
#include "core/client/updates/distribution_table.h"
#include "downloader_web/distribution_table_writer.h"
#include "tests/fuzz/fuzz_support.h"

using namespace core;
using namespace downloader_web;

namespace {

// The date a record gets when its table gives none: a whole minute, as
// every date the table can carry.
constexpr double kNow = 46000.5;

std::vector<CUpdateInfoRec> ReadTable(std::string bytes, bool& loaded) {
  CXmlDocument document;
  CUpdateInfoRecArray records;
  // As LoadDistributionTable: a malformed document gives no record.
  loaded = document.LoadFromText(std::move(bytes));
  if (loaded) FUZZ_CHECK(ReadDistributionTable(document, records, kNow) || records.empty());
  return records;
}

const wchar_t* TypeText(const CUpdateInfoRec& record) {
  static const wchar_t* const kTexts[3][2] = {
      {L"normal", L"normal;withLogin"},
      {L"common", L"common;withLogin"},
      {L"newVer", L"newVer;withLogin"},
  };
  return kTexts[record.kind][record.withLogin];
}

void CheckRecord(const CUpdateInfoRec& record) {
  FUZZ_CHECK(!record.updateInfoKey.empty());
  FUZZ_CHECK(record.id != 0);
  FUZZ_CHECK(record.kind >= kNormalUpdate && record.kind <= kNewVersionUpdate);
  FUZZ_CHECK(record.withLogin == 0 || record.withLogin == 1);
  FUZZ_CHECK(record.kind == kCommonUpdate || record.targets.empty());
  FUZZ_CHECK(!FormatTimestampText(record.lastWriteTime).empty());
  for (const CTargetInfoRec& target : record.targets) {
    FUZZ_CHECK(target.type == kFileTargetType);
    FUZZ_CHECK(!target.folder.empty() && !target.name.empty());
    FUZZ_CHECK(target.timestamp == 0 || !FormatTimestampText(target.timestamp).empty());
  }
}

bool SameTargets(const CTargetInfoRecArray& a, const CTargetInfoRecArray& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].type != b[i].type || a[i].folder != b[i].folder || a[i].name != b[i].name ||
        a[i].version != b[i].version || a[i].timestamp != b[i].timestamp) {
      return false;
    }
  }
  return true;
}

// 0 for the client's own "vorna..." keys, 2 for "brix...", 1 for the rest.
int SortGroup(const std::wstring& key) {
  if (key.compare(0, 5, L"vorna") == 0) return 0;
  if (key.compare(0, 4, L"brix") == 0) return 2;
  return 1;
}

// The records as the web downloader hands them to its writer.
CDistributionInfo WriterOf(const std::vector<CUpdateInfoRec>& records) {
  CDistributionInfo info;
  for (const CUpdateInfoRec& record : records) {
    std::vector<UpdateTargetInfo> targets;
    for (const CTargetInfoRec& target : record.targets) {
      targets.push_back({sizeof(UpdateTargetInfo), target.type.c_str(), target.folder.c_str(),
                         target.name.c_str(), target.version, target.timestamp});
    }
    UpdateKeyInfo key = {sizeof(UpdateKeyInfo), record.updateInfoKey.c_str(), L"", 0, nullptr};
    UpdateModuleInfo module = {};
    module.cbSize = sizeof(UpdateModuleInfo);
    module.id = record.id;
    module.name = record.name.c_str();
    module.typeText = TypeText(record);
    module.lastWriteTime = record.lastWriteTime;
    module.targetCount = static_cast<std::int32_t>(targets.size());
    module.targets = targets.empty() ? nullptr : targets.data();
    info.AddModule(key, module);
  }
  return info;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  bool loaded = false;
  const std::vector<CUpdateInfoRec> records =
      ReadTable(std::string(reinterpret_cast<const char*>(data), size), loaded);
  if (records.empty()) return 0;
  for (const CUpdateInfoRec& record : records) CheckRecord(record);

  CDistributionInfo writer = WriterOf(records);
  const std::vector<CUpdateInfoRec> again = ReadTable(WideToAnsi(writer.TableText()), loaded);
  FUZZ_CHECK(loaded);
  FUZZ_CHECK(again.size() == records.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    const CUpdateInfoRec& a = records[i];
    const CUpdateInfoRec& b = again[i];
    FUZZ_CHECK(a.kind == b.kind && a.withLogin == b.withLogin);
    FUZZ_CHECK(a.updateInfoKey == b.updateInfoKey);
    FUZZ_CHECK(a.id == b.id);
    FUZZ_CHECK(a.name == b.name);
    FUZZ_CHECK(a.lastWriteTime == b.lastWriteTime);
    FUZZ_CHECK(SameTargets(a.targets, b.targets));
  }

  // The updater's order: "vorna..." keys first, "brix..." keys last.
  writer.SortDistribution();
  const auto& entries = writer.GetEntries();
  FUZZ_CHECK(entries.size() == records.size());
  for (std::size_t i = 1; i < entries.size(); ++i) {
    FUZZ_CHECK(SortGroup(entries[i - 1].keyName) <= SortGroup(entries[i].keyName));
  }
  return 0;
}
