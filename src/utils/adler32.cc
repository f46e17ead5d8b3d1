#include "utils/adler32.h"

#if defined(__SSE2__)
#include <immintrin.h>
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

// The same 32 bytes at a time, for processors that have AVX2 (asked once at run time).
__attribute__((target("avx2"))) void add_block_avx2(uint32& a, uint32& b, const uint8* p, size_t n) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i weights = _mm256_setr_epi8(32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17,
                                             16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1);
    const __m256i ones = _mm256_set1_epi16(1);
    __m256i sum_a = zero, sum_b = zero, earlier_a = zero;
    const size_t whole = n & ~size_t(31);
    b += a * uint32(whole);
    for (size_t i = 0; i < whole; i += 32) {
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
        earlier_a = _mm256_add_epi32(earlier_a, sum_a);
        sum_a = _mm256_add_epi32(sum_a, _mm256_sad_epu8(bytes, zero));
        sum_b = _mm256_add_epi32(sum_b, _mm256_madd_epi16(_mm256_maddubs_epi16(bytes, weights), ones));
    }
    sum_b = _mm256_add_epi32(sum_b, _mm256_slli_epi32(earlier_a, 5));
    a += lane_sum(_mm_add_epi32(_mm256_castsi256_si128(sum_a), _mm256_extracti128_si256(sum_a, 1)));
    b += lane_sum(_mm_add_epi32(_mm256_castsi256_si128(sum_b), _mm256_extracti128_si256(sum_b, 1)));
    if (whole < n) add_block(a, b, p + whole, n - whole);
}

const bool has_avx2 = [] {
    __builtin_cpu_init(); // may run before the library's own start-up code
    return __builtin_cpu_supports("avx2") != 0;
}();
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
#if defined(__SSE2__)
        if (has_avx2) {
            add_block_avx2(a, b, p, block);
        } else {
            add_block(a, b, p, block);
        }
#else
        add_block(a, b, p, block);
#endif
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
