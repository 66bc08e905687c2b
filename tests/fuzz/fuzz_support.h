#pragma once
// What the fuzz targets share: invariants that end the run with a message
// (libFuzzer then keeps the input as a crash), and wide text made from the
// input's bytes.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// A broken invariant: the input found a fault.
#define FUZZ_CHECK(condition)                                                          \
  do {                                                                                 \
    if (!(condition)) {                                                                \
      std::fprintf(stderr, "%s:%d: invariant broken: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                    \
    }                                                                                  \
  } while (false)

namespace fuzz {

// The bytes read as UTF-8, so that seeds are readable text; a byte that
// starts no well-formed sequence stands for the character of its value.
// Every input gives a text, never longer than the input.
inline std::wstring WideFromBytes(const std::uint8_t* data, std::size_t size) {
  std::wstring text;
  text.reserve(size);
  std::size_t i = 0;
  while (i < size) {
    const std::uint8_t lead = data[i];
    std::size_t length = lead < 0x80                  ? 1
                         : lead >= 0xC2 && lead < 0xE0 ? 2
                         : lead >= 0xE0 && lead < 0xF0 ? 3
                                                       : 0;
    // Characters beyond the first plane stay out: a 16-bit wchar_t cannot
    // hold them in one unit.
    std::uint32_t code = length == 1 ? lead : length == 2 ? lead & 0x1Fu : lead & 0x0Fu;
    bool wellFormed = length > 0 && i + length <= size;
    for (std::size_t k = 1; wellFormed && k < length; ++k) {
      wellFormed = (data[i + k] & 0xC0) == 0x80;
      code = (code << 6) | (data[i + k] & 0x3Fu);
    }
    if (wellFormed && length == 3 && code < 0x800) wellFormed = false;
    if (!wellFormed) {
      length = 1;
      code = lead;
    }
    text += static_cast<wchar_t>(code);
    i += length;
  }
  return text;
}

inline std::wstring WideFromBytes(const std::string& bytes) {
  return WideFromBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace fuzz
