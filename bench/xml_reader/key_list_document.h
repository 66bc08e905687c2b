#pragma once
// An update-info key list of the update server's shape, made in memory for
// the reader benchmark: the same bytes for the same number of keys.

#include <cstddef>
#include <cstdint>
#include <string>

struct KeyListDocument {
  std::string text;            // code page 932, CR LF line ends
  std::size_t keys = 0;        // updateInfoKey elements
  std::uint64_t checksum = 0;  // KeyChecksum over every key, as written
};

// Adds one key to a checksum: the length of its decoded "key" attribute. The
// order of the keys does not count.
std::uint64_t KeyChecksum(std::uint64_t checksum, std::size_t keyLength);

// "paveOnlineUpdateLI" with one "app" whose "updateInfoKeys" hold keys
// "updateInfoKey" elements, after a declaration.
KeyListDocument MakeKeyListDocument(std::size_t keys);
