#pragma once
// Byte work on the short runs of a document (names, texts, values):
// comparing, hashing and moving eight bytes at a time. The runs are short,
// and a call to memcmp, memmove or a general hash costs more than the work.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace core {

inline std::uint64_t LoadNameWord(const char* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

inline std::uint32_t LoadNameHalfWord(const char* at) {
  std::uint32_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

// Whether the n bytes at a and at b are the same. Overlapping loads cover
// the bytes a loop of whole words leaves.
inline bool SameNameBytes(const char* a, const char* b, std::size_t n) {
  if (n >= 8) {
    for (std::size_t i = 0; i + 8 < n; i += 8) {
      if (LoadNameWord(a + i) != LoadNameWord(b + i)) return false;
    }
    return LoadNameWord(a + n - 8) == LoadNameWord(b + n - 8);
  }
  if (n >= 4) {
    return LoadNameHalfWord(a) == LoadNameHalfWord(b) &&
           LoadNameHalfWord(a + n - 4) == LoadNameHalfWord(b + n - 4);
  }
  // One to three bytes: the first, the middle and the last cover them.
  if (n == 0) return true;
  return a[0] == b[0] && a[n / 2] == b[n / 2] && a[n - 1] == b[n - 1];
}

// Moves n bytes from in to out, where out may overlap in (everything is
// read before anything is written, up to sixteen bytes).
inline void MoveShortRun(char* out, const char* in, std::size_t n) {
  if (n > 16) {
    std::memmove(out, in, n);
  } else if (n >= 8) {
    const std::uint64_t head = LoadNameWord(in);
    const std::uint64_t tail = LoadNameWord(in + n - 8);
    std::memcpy(out, &head, sizeof head);
    std::memcpy(out + n - 8, &tail, sizeof tail);
  } else if (n >= 4) {
    const std::uint32_t head = LoadNameHalfWord(in);
    const std::uint32_t tail = LoadNameHalfWord(in + n - 4);
    std::memcpy(out, &head, sizeof head);
    std::memcpy(out + n - 4, &tail, sizeof tail);
  } else {
    for (std::size_t i = 0; i < n; ++i) out[i] = in[i];
  }
}

// A hash of every byte of the name and of its length.
inline std::size_t HashNameBytes(const char* at, std::size_t n) {
  std::uint64_t hash = 0x9E3779B97F4A7C15u * (n + 1);
  std::uint64_t last = 0;
  if (n >= 8) {
    for (std::size_t i = 0; i + 8 < n; i += 8) {
      hash = (hash ^ LoadNameWord(at + i)) * 0xBF58476D1CE4E5B9u;
      hash ^= hash >> 31;
    }
    last = LoadNameWord(at + n - 8);
  } else if (n >= 4) {
    last = (std::uint64_t{LoadNameHalfWord(at)} << 32) | LoadNameHalfWord(at + n - 4);
  } else {
    for (std::size_t i = 0; i < n; ++i) last = (last << 8) | static_cast<unsigned char>(at[i]);
  }
  hash = (hash ^ last) * 0x94D049BB133111EBu;
  return static_cast<std::size_t>(hash ^ (hash >> 32));
}

// Clears a small table that every document starts with. The compiler
// turns a plain clearing (an initialiser, memset, a loop) into "rep stos",
// which takes about as long for a few hundred bytes as parsing a small
// document's elements; stores of sixteen bytes that it keeps as they are
// take a fraction of that.
template <class T, std::size_t kCount>
inline void ClearTable(T (&table)[kCount]) {
  static_assert(std::is_trivially_copyable_v<T>);
#ifdef __SSE2__
  static_assert(sizeof(table) % 16 == 0);
  char* at = reinterpret_cast<char*>(table);
  for (std::size_t offset = 0; offset < sizeof(table); offset += 16) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at + offset), _mm_setzero_si128());
    // Keeps the loop a loop of stores rather than one memset.
    asm volatile("" : : : );
  }
#else
  std::memset(table, 0, sizeof(table));
#endif
}

}  // namespace core
