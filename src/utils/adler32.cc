#include "utils/adler32.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr uint32 BASE = 65521;
// The most bytes whose sums cannot overflow 32 bits before they are reduced.
constexpr size_t NMAX = 5552;

#if defined(__SSE2__)
// Sum of the four 32-bit lanes.
uint32 lane_sum(__m128i v) {
    v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
    v = _mm_add_epi32(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1)));
    return uint32(_mm_cvtsi128_si32(v));
}

// Adds n bytes (a multiple of 16, at most NMAX) to the unreduced sums a and b.
void add_block(uint32& a, uint32& b, const uint8* p, size_t n) {
    const __m128i zero = _mm_setzero_si128();
    // Byte i of 16 is counted 16 - i times in b.
    const __m128i weights_lo = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9);
    const __m128i weights_hi = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
    __m128i sum_a = zero, sum_b = zero, earlier_a = zero;
    b += a * uint32(n);
    for (size_t i = 0; i < n; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        // Each chunk adds 16 times the bytes before it to b.
        earlier_a = _mm_add_epi32(earlier_a, sum_a);
        sum_a = _mm_add_epi32(sum_a, _mm_sad_epu8(bytes, zero));
        const __m128i lo = _mm_madd_epi16(_mm_unpacklo_epi8(bytes, zero), weights_lo);
        const __m128i hi = _mm_madd_epi16(_mm_unpackhi_epi8(bytes, zero), weights_hi);
        sum_b = _mm_add_epi32(sum_b, _mm_add_epi32(lo, hi));
    }
    sum_b = _mm_add_epi32(sum_b, _mm_slli_epi32(earlier_a, 4));
    a += lane_sum(sum_a);
    b += lane_sum(sum_b);
}
#else
void add_block(uint32& a, uint32& b, const uint8* p, size_t n) {
    for (size_t i = 0; i < n; i++) {
        a += p[i];
        b += a;
    }
}
#endif

} // namespace

uint32 adler32_update(uint32 adler, const void* data, size_t n) {
    const uint8* p = static_cast<const uint8*>(data);
    uint32 a = adler & 0xFFFF, b = adler >> 16;
    while (n >= 16) {
        const size_t block = (n < NMAX ? n : NMAX) & ~size_t(15);
        add_block(a, b, p, block);
        p += block;
        n -= block;
        a %= BASE;
        b %= BASE;
    }
    for (size_t i = 0; i < n; i++) {
        a += p[i];
        b += a;
    }
    // The tail is under 16 bytes: one reduction suffices.
    a %= BASE;
    b %= BASE;
    return b << 16 | a;
}
