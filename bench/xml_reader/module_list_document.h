#pragma once
// The update server's documents, made in memory for the reader benchmark:
// module lists of a size or of a number of modules, and key lists. The same
// arguments always give the same bytes.

#include <cstddef>
#include <cstdint>
#include <string>

struct ModuleListDocument {
  std::string text;          // code page 932, CR LF line ends
  std::size_t modules = 0;   // Q-CharterModule elements below the root
  std::uint64_t checksum = 0;  // ModuleChecksum over every module, as written
};

// A key list: "paveOnlineUpdateLI", "app", "updateInfoKeys", and one
// "updateInfoKey" element per key with its name in the "key" attribute.
struct KeyListDocument {
  std::string text;          // CR LF line ends
  std::size_t keys = 0;      // updateInfoKey elements
  std::uint64_t checksum = 0;  // KeyChecksum over every key, as written
};

// Adds one module to a checksum: its ID, the length of its decoded
// description, and whether its type attribute is exactly "common". Both
// readers' walks compute it from their trees; it equals the generator's only
// when both decoded the values it looks at as written.
std::uint64_t ModuleChecksum(std::uint64_t checksum, std::uint64_t id,
                             std::size_t descriptionLength, bool common);

// A document of at least minimumBytes: a declaration, a comment, and
// "paveOnlineUpdate" with module elements of every type, Japanese names and
// descriptions and the five entities.
ModuleListDocument MakeModuleListDocument(std::size_t minimumBytes);

// The same with exactly that many modules, as the server lists for one key.
ModuleListDocument MakeModuleListDocumentOfModules(std::size_t modules);

// Adds one key to a checksum: the bytes of its name.
std::uint64_t KeyChecksum(std::uint64_t checksum, const char* name, std::size_t length);

// A key list of that many keys ("product01", "product02", ...).
KeyListDocument MakeKeyListDocument(std::size_t keys);
