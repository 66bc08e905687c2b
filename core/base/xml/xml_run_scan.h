#pragma once
// Finding where a text or a quoted value ends: at one markup byte, "&" or
// NUL. They are the long runs of a document, searched sixteen bytes at a
// time where the processor has SSE2, byte by byte elsewhere and for the last
// bytes before the buffer's end. (Names and the blanks between tags are
// short: a byte loop, which the processor runs ahead through by prediction,
// finds their end sooner than a vector compare whose result the next step
// must wait for.)

#include <cstddef>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace core {

// The first byte at or after p that is stop, "&" or NUL. limit is the NUL
// that ends the buffer: nothing beyond it is read.
template <char kStop>
inline char* FindRunEnd(char* p, const char* limit) {
#ifdef __SSE2__
  const __m128i stop = _mm_set1_epi8(kStop);
  const __m128i ampersand = _mm_set1_epi8('&');
  const __m128i nul = _mm_setzero_si128();
  while (limit - p >= 15) {  // sixteen bytes up to and with the limit
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i found =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, stop), _mm_cmpeq_epi8(bytes, ampersand)),
                     _mm_cmpeq_epi8(bytes, nul));
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(found));
    if (mask != 0) return p + __builtin_ctz(mask);
    p += 16;
  }
#else
  (void)limit;
#endif
  while (*p != kStop && *p != '&' && *p != '\0') ++p;
  return p;
}

}  // namespace core
