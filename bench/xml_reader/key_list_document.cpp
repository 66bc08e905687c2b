#include "bench/xml_reader/key_list_document.h"

#include <cstdio>

std::uint64_t KeyChecksum(std::uint64_t checksum, std::size_t keyLength) {
  return checksum + keyLength;
}

KeyListDocument MakeKeyListDocument(std::size_t keys) {
  KeyListDocument document;
  std::string& text = document.text;
  text += "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n";
  text += "<paveOnlineUpdateLI>\r\n\t<app>\r\n\t\t<updateInfoKeys>\r\n";
  for (std::size_t at = 0; at < keys; ++at) {
    char key[48];
    if (at + 1 == keys) {
      std::snprintf(key, sizeof key, "pavecommon");
    } else {
      std::snprintf(key, sizeof key, "product%02zu", at + 1);
    }
    text += "\t\t\t<updateInfoKey key=\"";
    text += key;
    text += "\"/>\r\n";
    ++document.keys;
    document.checksum = KeyChecksum(document.checksum, std::string(key).size());
  }
  text += "\t\t</updateInfoKeys>\r\n\t</app>\r\n</paveOnlineUpdateLI>\r\n";
  return document;
}
