#pragma once
// Matching the five entities behind an "&" in the parser's buffer: the
// candidates by their first byte, then eight bytes compared at once where
// the buffer holds them, byte by byte otherwise.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/base/xml/xml_bytes.h"
#include "core/base/xml/xml_entities.h"

namespace core {
namespace xml_entity_match {

// For each byte, the entities whose text starts with it: bit i stands for
// kXmlEntities[i].
class EntityLeads {
 public:
  constexpr EntityLeads() : bits_() {
    for (std::size_t i = 0; i < sizeof kXmlEntities / sizeof kXmlEntities[0]; ++i) {
      bits_[static_cast<unsigned char>(kXmlEntities[i].text[0])] |= 1u << i;
    }
  }
  unsigned operator[](char c) const { return bits_[static_cast<unsigned char>(c)]; }

 private:
  static_assert(sizeof kXmlEntities / sizeof kXmlEntities[0] <= 8);
  unsigned char bits_[256];
};

inline constexpr EntityLeads kEntityLeads;

// Each entity's text as the eight bytes a load from the document gives when
// it starts there, with the mask of the entity's own bytes, its length and
// its character.
struct EntityWord {
  std::uint64_t word;
  std::uint64_t mask;
  std::size_t length;
  char character;
};

struct EntityWords {
  EntityWords() {
    for (std::size_t i = 0; i < sizeof kXmlEntities / sizeof kXmlEntities[0]; ++i) {
      char text[8] = {}, mask[8] = {};
      std::memcpy(text, kXmlEntities[i].text, kXmlEntities[i].length);
      std::memset(mask, 0xFF, kXmlEntities[i].length);
      std::memcpy(&words[i].word, text, sizeof text);
      std::memcpy(&words[i].mask, mask, sizeof mask);
      words[i].length = kXmlEntities[i].length;
      words[i].character = kXmlEntities[i].character;
    }
  }
  static_assert(sizeof kXmlEntities / sizeof kXmlEntities[0] <= 8);
  EntityWord words[8];
};

inline const EntityWords kEntityWords;

// The length of the entity whose text starts at text (behind an "&"), 0 if
// there is none; character is then set to its character. The text ends with
// a NUL, which no entity holds, so the comparison stays inside it; where
// eight bytes up to the limit (the buffer's NUL) can be read, they are
// compared at once. A null limit: none known.
inline std::size_t MatchEntity(const char* text, const char* limit, char& character) {
  unsigned candidates = kEntityLeads[text[0]];
  if (candidates == 0) return 0;
  if (limit && limit - text >= 7) {
    const std::uint64_t word = LoadNameWord(text);
    for (; candidates != 0; candidates &= candidates - 1) {
      const EntityWord& entity = kEntityWords.words[__builtin_ctz(candidates)];
      if ((word & entity.mask) == entity.word) {
        character = entity.character;
        return entity.length;
      }
    }
    return 0;
  }
  for (; candidates != 0; candidates &= candidates - 1) {
    const XmlEntity& entity = kXmlEntities[__builtin_ctz(candidates)];
    std::size_t at = 1;
    while (at < entity.length && text[at] == entity.text[at]) ++at;
    if (at == entity.length) {
      character = entity.character;
      return entity.length;
    }
  }
  return 0;
}

}  // namespace xml_entity_match

using xml_entity_match::MatchEntity;

}  // namespace core
