// Throughput and held memory of the client's XML reader against pugixml, on
// the documents the client reads: one large module list, and the small
// documents of a run (a key list of 20 keys, a module list of 10 modules),
// each parsed in place by both readers, alternately, in one process.
//
// Usage: xml_reader_bench [DOCUMENT_MIB [RUNS [SMALL_PARSES]]]
//        (default 32 MiB, 15 runs, 20000 parses of each small document per run)
//
// Every parse gets a fresh copy of its document (copied outside the timing,
// since both parsers write into their buffer); the time taken is that of
// making the document object and parsing. After each parse the tree is
// walked: it counts the module (or key) elements and reads what the client
// reads of them into a checksum, which must equal the generator's for both
// readers, so that neither is measured as a lazy no-op and both read the
// same. A mismatch ends the program with exit code 1 and no figures.
//
// Output, for bench/xml_reader.py (one line each, fields separated by
// spaces), then a table for people:
//   case NAME bytes B items N parses-per-run P
//   run NAME client-s S pugixml-s S client-held B pugixml-held B
// where the seconds are those of all P parses of the run, and held is the
// heap in use after the run's first parse against before its input copy,
// plus the document object itself (each reader keeps the first part of its
// tree inside it, wherever the caller puts it).

#include <malloc.h>

#include <pugixml.hpp>

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer's count of the bytes its allocator hands out
// (<sanitizer/allocator_interface.h>, which not every compiler ships).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "bench/xml_reader/module_list_document.h"
#include "core/base/xml/xml_document.h"

using namespace core;

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Bytes of the heap in use (small blocks and mapped large ones). Under
// AddressSanitizer (the tests' build) its allocator counts them.
std::size_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
#endif
}

struct Walk {
  std::size_t items = 0;
  std::uint64_t checksum = 0;
};

// -- walks: what the client reads of each document --------------------------

Walk WalkClientModules(CXmlDocument& document) {
  Walk walk;
  const CXmlNode* root = document.FindElement(&document, "paveOnlineUpdate");
  if (!root) return walk;
  const XmlAtom moduleName = document.GetAtom("Q-CharterModule");
  const XmlAtom typeName = document.GetAtom("type");
  const XmlAtom idName = document.GetAtom("id");
  const XmlAtom descriptionName = document.GetAtom("description");
  for (const CXmlNode* module = root->firstChild; module; module = module->next) {
    if (module->name != moduleName) continue;
    ++walk.items;
    const XmlText* type = module->FindAttribute(typeName);
    std::uint64_t id = 0;
    std::size_t descriptionLength = 0;
    for (const CXmlNode* child = module->firstChild; child; child = child->next) {
      if (!child->firstChild) continue;
      if (child->name == idName) id = std::strtoull(child->firstChild->text.c_str(), nullptr, 16);
      if (child->name == descriptionName) descriptionLength = child->firstChild->text.size();
    }
    walk.checksum = ModuleChecksum(walk.checksum, id, descriptionLength, type && *type == "common");
  }
  return walk;
}

Walk WalkPugiModules(const pugi::xml_document& document) {
  Walk walk;
  const pugi::xml_node root = document.child("paveOnlineUpdate");
  for (pugi::xml_node module = root.child("Q-CharterModule"); module;
       module = module.next_sibling("Q-CharterModule")) {
    ++walk.items;
    const bool common = std::strcmp(module.attribute("type").value(), "common") == 0;
    const std::uint64_t id = std::strtoull(module.child("id").text().get(), nullptr, 16);
    const std::size_t descriptionLength = std::strlen(module.child("description").text().get());
    walk.checksum = ModuleChecksum(walk.checksum, id, descriptionLength, common);
  }
  return walk;
}

Walk WalkClientKeys(CXmlDocument& document) {
  Walk walk;
  const CXmlNode* keys = document.FindElement(&document, "paveOnlineUpdateLI\\app\\updateInfoKeys");
  if (!keys) return walk;
  const XmlAtom keyName = document.GetAtom("updateInfoKey");
  const XmlAtom keyAttribute = document.GetAtom("key");
  for (const CXmlNode* key = keys->firstChild; key; key = key->next) {
    if (key->name != keyName) continue;
    const XmlText* name = key->FindAttribute(keyAttribute);
    if (!name) continue;
    ++walk.items;
    walk.checksum = KeyChecksum(walk.checksum, name->data(), name->size());
  }
  return walk;
}

Walk WalkPugiKeys(const pugi::xml_document& document) {
  Walk walk;
  const pugi::xml_node keys =
      document.child("paveOnlineUpdateLI").child("app").child("updateInfoKeys");
  for (pugi::xml_node key = keys.child("updateInfoKey"); key;
       key = key.next_sibling("updateInfoKey")) {
    const pugi::xml_attribute name = key.attribute("key");
    if (!name) continue;
    ++walk.items;
    walk.checksum = KeyChecksum(walk.checksum, name.value(), std::strlen(name.value()));
  }
  return walk;
}

// -- one case: a document, what its walk must find, how often it is parsed ----

struct Case {
  std::string name;
  std::string text;
  Walk expected;
  long parsesPerRun;
  Walk (*walkClient)(CXmlDocument&);
  Walk (*walkPugi)(const pugi::xml_document&);
};

struct Run {
  double parseSeconds = 0;  // all parses of the run
  double walkSeconds = 0;   // the walk after the first parse
  std::size_t heldBytes = 0;  // after the first parse, input copy and document object included
  bool loaded = true;
  Walk walk;                // of the last parse that disagreed, or of the first
  bool agreed = true;
};

void Check(const Case& item, const Walk& walk, bool loaded, Run& run, bool first) {
  const bool agrees =
      loaded && walk.items == item.expected.items && walk.checksum == item.expected.checksum;
  if (first || !agrees) run.walk = walk;
  run.loaded = run.loaded && loaded;
  run.agreed = run.agreed && agrees;
}

// Room for a document object, made inside the timing as a caller makes one
// (`T document;`). std::optional would not do: libstdc++ clears the whole
// storage of a default-constructed optional, which costs the reader with
// the larger document object a memset that no caller pays.
template <class T>
class DocumentPlace {
 public:
  DocumentPlace() = default;
  DocumentPlace(const DocumentPlace&) = delete;
  DocumentPlace& operator=(const DocumentPlace&) = delete;
  ~DocumentPlace() {
    if (made_) Get()->~T();
  }
  void Make() {
    new (storage_) T;
    made_ = true;
  }
  T* operator->() { return Get(); }
  T& operator*() { return *Get(); }

 private:
  T* Get() { return std::launder(reinterpret_cast<T*>(storage_)); }
  alignas(T) unsigned char storage_[sizeof(T)];
  bool made_ = false;
};

// The client's reader takes its buffer by value and parses it in place; the
// moved-in copy has room for the terminating NUL that it appends, so the
// parse itself copies nothing. The buffer is freed when the load returns.
Run RunClient(const Case& item) {
  Run run;
  for (long parse = 0; parse < item.parsesPerRun; ++parse) {
    const bool first = parse == 0;
    const std::size_t baseline = first ? HeapInUse() : 0;
    std::string buffer;
    buffer.reserve(item.text.size() + 1);
    buffer.assign(item.text);
    DocumentPlace<CXmlDocument> document;

    const Clock::time_point parseStart = Clock::now();
    document.Make();
    const bool loaded = document->LoadFromText(std::move(buffer));
    run.parseSeconds += SecondsSince(parseStart);
    if (first) run.heldBytes = HeapInUse() - baseline + sizeof(CXmlDocument);

    const Clock::time_point walkStart = Clock::now();
    const Walk walk = item.walkClient(*document);
    if (first) run.walkSeconds = SecondsSince(walkStart);
    Check(item, walk, loaded, run, first);
  }
  return run;
}

// pugixml's tree points into the buffer, which must live as long as the tree.
// The documents are 8-bit code page 932 text; pugixml passes bytes above 0x7F
// through unchanged when told the buffer is UTF-8, so no conversion runs.
Run RunPugi(const Case& item) {
  Run run;
  for (long parse = 0; parse < item.parsesPerRun; ++parse) {
    const bool first = parse == 0;
    const std::size_t baseline = first ? HeapInUse() : 0;
    std::vector<char> buffer(item.text.begin(), item.text.end());
    DocumentPlace<pugi::xml_document> document;

    const Clock::time_point parseStart = Clock::now();
    document.Make();
    const pugi::xml_parse_result result = document->load_buffer_inplace(
        buffer.data(), buffer.size(), pugi::parse_default, pugi::encoding_utf8);
    run.parseSeconds += SecondsSince(parseStart);
    if (first) run.heldBytes = HeapInUse() - baseline + sizeof(pugi::xml_document);

    const Clock::time_point walkStart = Clock::now();
    const Walk walk = item.walkPugi(*document);
    if (first) run.walkSeconds = SecondsSince(walkStart);
    Check(item, walk, result.status == pugi::status_ok, run, first);
  }
  return run;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

struct Summary {
  double medianMBps, minMBps, maxMBps, medianWalkMs;
  double heldKiB;
};

Summary Summarise(const std::vector<Run>& runs, double bytesPerRun) {
  std::vector<double> rates, walks;
  std::size_t held = 0;
  for (const Run& run : runs) {
    rates.push_back(bytesPerRun / run.parseSeconds / 1e6);
    walks.push_back(run.walkSeconds * 1e3);
    held = std::max(held, run.heldBytes);
  }
  return {Median(rates), *std::min_element(rates.begin(), rates.end()),
          *std::max_element(rates.begin(), rates.end()), Median(walks),
          static_cast<double>(held) / 1024.0};
}

void PrintRow(const char* reader, const Summary& summary) {
  std::printf("  %-8s %12.1f %10.1f %10.1f %10.3f %12.1f\n", reader, summary.medianMBps,
              summary.minMBps, summary.maxMBps, summary.medianWalkMs, summary.heldKiB);
}

bool Measure(const Case& item, long runCount) {
  std::printf("case %s bytes %zu items %zu parses-per-run %ld\n", item.name.c_str(),
              item.text.size(),
              item.expected.items, item.parsesPerRun);
  std::vector<Run> clientRuns, pugiRuns;
  for (long round = -1; round < runCount; ++round) {
    Run client, pugi;
    const bool clientFirst = round % 2 == 0;
    if (clientFirst) client = RunClient(item);
    pugi = RunPugi(item);
    if (!clientFirst) client = RunClient(item);

    if (!client.loaded || !pugi.loaded) {
      std::fprintf(stderr, "%s: load failed: client %s, pugixml %s\n", item.name.c_str(),
                   client.loaded ? "ok" : "FAILED", pugi.loaded ? "ok" : "FAILED");
      return false;
    }
    if (!client.agreed || !pugi.agreed) {
      std::fprintf(stderr,
                   "%s: readers disagree: items written %zu, client %zu, pugixml %zu; "
                   "checksums %s\n",
                   item.name.c_str(), item.expected.items, client.walk.items, pugi.walk.items,
                   client.agreed && pugi.agreed ? "agree" : "DIFFER");
      return false;
    }
    if (round < 0) continue;  // warm-up
    std::printf("run %s client-s %.9f pugixml-s %.9f client-held %zu pugixml-held %zu\n",
                item.name.c_str(), client.parseSeconds, pugi.parseSeconds, client.heldBytes,
                pugi.heldBytes);
    clientRuns.push_back(client);
    pugiRuns.push_back(pugi);
  }

  const double bytesPerRun = static_cast<double>(item.text.size()) * item.parsesPerRun;
  const Summary client = Summarise(clientRuns, bytesPerRun);
  const Summary pugi = Summarise(pugiRuns, bytesPerRun);
  std::printf("  %-8s %12s %10s %10s %10s %12s\n", "reader", "median MB/s", "min MB/s",
              "max MB/s", "walk ms", "held KiB");
  PrintRow("client", client);
  PrintRow("pugixml", pugi);
  std::printf("  ratio client/pugixml (median MB/s): %.3f; %zu items found by each reader\n",
              client.medianMBps / pugi.medianMBps, item.expected.items);
  std::fflush(stdout);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const long mebibytes = argc > 1 ? std::atol(argv[1]) : 32;
  const long runCount = argc > 2 ? std::atol(argv[2]) : 15;
  const long smallParses = argc > 3 ? std::atol(argv[3]) : 20000;
  if (argc > 4 || mebibytes < 1 || runCount < 1 || smallParses < 1) {
    std::fprintf(stderr, "usage: %s [DOCUMENT_MIB [RUNS [SMALL_PARSES]]]\n", argv[0]);
    return 2;
  }
  std::printf("runs: %ld per reader and document after one warm-up each, order alternating\n",
              runCount);

  std::vector<Case> cases;
  {
    ModuleListDocument large =
        MakeModuleListDocument(static_cast<std::size_t>(mebibytes) * 1024 * 1024);
    cases.push_back({"module-list-" + std::to_string(mebibytes) + "mib", std::move(large.text), {large.modules, large.checksum}, 1,
                     &WalkClientModules, &WalkPugiModules});
  }
  {
    KeyListDocument keys = MakeKeyListDocument(20);
    cases.push_back({"key-list-20", std::move(keys.text), {keys.keys, keys.checksum}, smallParses,
                     &WalkClientKeys, &WalkPugiKeys});
  }
  {
    ModuleListDocument modules = MakeModuleListDocumentOfModules(10);
    cases.push_back({"module-list-10", std::move(modules.text),
                     {modules.modules, modules.checksum}, smallParses, &WalkClientModules,
                     &WalkPugiModules});
  }
  for (const Case& item : cases) {
    if (!Measure(item, runCount)) return 1;
  }
  return 0;
}
