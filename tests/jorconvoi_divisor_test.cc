#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "jorconvoi_divisor.h"

namespace {

constexpr sint64 N_LIMIT = (sint64(1) << 61) - 1;
constexpr sint64 D_LIMIT = (sint64(1) << 56) - 1;

// Divisors at the edges of each reciprocal width and the numerators that round worst for them
// (just below and at multiples, the largest allowed) give what the built-in division gives.
TEST(convoi_divisor_test, edges_match_builtin_division) {
    const sint64 divisors[] = {1,
                               2,
                               3,
                               5,
                               7,
                               10,
                               1000,
                               1023,
                               1024,
                               1025,
                               65535,
                               65536,
                               65537,
                               (sint64(1) << 32) - 1,
                               sint64(1) << 32,
                               (sint64(1) << 32) + 1,
                               (sint64(1) << 55) + 1,
                               D_LIMIT - 1,
                               D_LIMIT};
    convoi_divisor_t div;
    for (sint64 d : divisors) {
        const sint64 nums[] = {
            0, 1, d - 1, d, d + 1, 2 * d - 1, N_LIMIT, N_LIMIT - 1, N_LIMIT / d * d, N_LIMIT / d * d - 1};
        for (sint64 n : nums) {
            EXPECT_EQ(div.divide(n, d), n / d) << n << " / " << d;
            EXPECT_EQ(div.divide(-n, d), -n / d) << -n << " / " << d;
        }
    }
}

// Random pairs over the whole range, alternating divisors so the reciprocal is remade each time.
TEST(convoi_divisor_test, random_pairs_match_builtin_division) {
    std::mt19937_64 rng(62669);
    convoi_divisor_t div;
    for (int i = 0; i < 200000; i++) {
        const int dbits = 1 + (int)(rng() % 56), nbits = 1 + (int)(rng() % 61);
        const sint64 d = std::max<sint64>(1, (sint64)(rng() >> (64 - dbits)) & D_LIMIT);
        sint64 n = (sint64)(rng() >> (64 - nbits)) & N_LIMIT;
        if (rng() & 1) n = -n;
        ASSERT_EQ(div.divide(n, d), n / d) << n << " / " << d;
    }
}

} // namespace
