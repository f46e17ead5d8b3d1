/*
 * Compares the game generator draw by draw with std::mt19937, then checks the asynchronous
 * generator, the picks from containers, the Perlin noise and the integer logs and roots. Generator
 * state, mode bits and noise seed are global to the process, so a test that depends on a sequence
 * seeds first. Checks that need an undrawn generator, or that end in an assertion, run in
 * death-test child processes. The second argument of setjorrand seeds the noise, the first one the
 * draws.
 */
#include "utils/jorrandom.h"

#include "jorsys_s2.h"
#include "tpl/vector_tpl.h"
#include "tpl/weighted_vector_tpl.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

// The modes are global, so a bit left set would reach the tests that follow. The destructor clears
// bits 0 to 7 on every way out of the scope.
struct mode_guard {
    ~mode_guard() { clear_random_mode(0xFF); }
};

TEST(jorrandom_death, unseeded_generator_starts_like_mt19937_with_5489) {
    // The threadsafe style starts a new process for the child instead of only forking, so draws
    // made by earlier tests are not inherited.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A fresh process, so that no other test has drawn yet.
    EXPECT_EXIT(exit(jorrand_plain() == 3499211612u ? 0 : 1), ::testing::ExitedWithCode(0), "");
    // Two peeks come before the first draw here. They must agree with each other and must not use
    // up the first output.
    EXPECT_EXIT(exit(get_random_seed() == get_random_seed() && jorrand_plain() == 3499211612u ? 0 : 1),
                ::testing::ExitedWithCode(0), "");
}

TEST(jorrandom, seeding_matches_the_reference_generator) {
    // The reference MT19937 of the standard library, seeded alike.
    setjorrand(42, 0xFFFFFFFF);
    std::mt19937 reference(42);
    // MT19937 keeps 624 words, so 2000 draws go through the state three times and compare the
    // regeneration as well as the first fill.
    for (int i = 0; i < 2000; i++) ASSERT_EQ(jorrand_plain(), reference()) << i;

    setjorrand(42, 0xFFFFFFFF);
    std::vector<uint32> first;
    for (int i = 0; i < 10; i++) first.push_back(jorrand(1000));
    setjorrand(42, 0xFFFFFFFF);
    std::mt19937 ref2(42);
    for (int i = 0; i < 10; i++) {
        // The limits 0 and 1 must return 0 without using a draw. If either used one, v would run
        // ahead of both the first pass and ref2, which draws once per round.
        EXPECT_EQ(jorrand(0), 0u);
        EXPECT_EQ(jorrand(1), 0u);
        const uint32 v = jorrand(1000);
        EXPECT_EQ(v, first[i]);
        EXPECT_EQ(v, ref2() % 1000);
    }
}

TEST(jorrandom, random_seed_peeks_without_advancing) {
    setjorrand(7, 0xFFFFFFFF);
    for (int i = 0; i < 700; i++) { // crosses a regeneration
        const uint32 peek = get_random_seed();
        EXPECT_EQ(peek, get_random_seed());
        jorrand_plain();
    }
    // After 700 draws the position is somewhere in the second set of words. Seeding must reset
    // that position too, or the two peeks below would differ.
    setjorrand(7, 0xFFFFFFFF);
    const uint32 a = get_random_seed();
    setjorrand(7, 0xFFFFFFFF);
    EXPECT_EQ(get_random_seed(), a);
    setjorrand(8, 0xFFFFFFFF);
    EXPECT_NE(get_random_seed(), a);
}

TEST(jorrandom, peeking_sees_the_coming_draws_until_the_words_are_twisted) {
    setjorrand(11, 0xFFFFFFFF);
    std::mt19937 reference(11);
    int refused = 0;
    for (int i = 0; i < 1500; i++) { // crosses two twists
        const uint32 seed = get_random_seed();
        // The copy runs up to five outputs ahead, while reference itself stays level with the game
        // generator and moves one step per round.
        std::mt19937 ahead = reference;
        for (uint32 a = 0; a < 5; a++) {
            uint32 seen = 0;
            const uint32 v = ahead();
            // The offset 0 means the very next draw. A refusal returns false and leaves nothing to
            // compare, but a value that is returned has to be the right one.
            if (jorrand_peek(a, seen))
                ASSERT_EQ(seen, v) << i << "+" << a;
            else
                refused++;
        }
        // Peeking drew nothing.
        ASSERT_EQ(get_random_seed(), seed);
        ASSERT_EQ(jorrand_plain(), reference()) << i;
    }
    // At least one refusal proves that the loop reached offsets whose words were not twisted yet.
    // Without it the branch above might never have been tested.
    EXPECT_GT(refused, 0);
}

TEST(jorrandom, modes_and_seeding) {
    mode_guard guard;
    set_random_mode(STEP_RANDOM | LOAD_RANDOM);
    EXPECT_EQ(get_random_mode(), STEP_RANDOM | LOAD_RANDOM);
    clear_random_mode(STEP_RANDOM);
    EXPECT_EQ(get_random_mode(), LOAD_RANDOM);
    setjorrand(1, 0xFFFFFFFF); // seeding clears the modes
    EXPECT_EQ(get_random_mode(), 0);

    setjorrand(0xFFFFFFFF, 7);
    set_random_mode(MAP_CREATE_RANDOM);
    // With 0xFFFFFFFF as the first argument the draws are not seeded, and so the modes are not
    // cleared as they were by the call with seed 1.
    EXPECT_EQ(setjorrand(0xFFFFFFFF, 1), 110117u);
    EXPECT_EQ(get_random_mode(), MAP_CREATE_RANDOM); // the generator was left alone
}

TEST(jorrandom_death, interactive_mode_forbids_the_game_generator) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The mode is set inside the death statement, so it changes only in the child process and the
    // parent needs no mode_guard.
    EXPECT_DEATH(
        {
            set_random_mode(INTERACTIVE_RANDOM);
            jorrand(10);
        },
        "random_origin&INTERACTIVE_RANDOM");
}

TEST(jorrandom, async_generator) {
    EXPECT_EQ(jor_async_rand(0), 0u);
    for (int i = 0; i < 1000; i++) EXPECT_LT(jor_async_rand(7), 7u);
    // The game generator is untouched by the asynchronous one.
    setjorrand(3, 0xFFFFFFFF);
    // A peek shows the position without moving it, so one game draw made by the ten calls below
    // would be noticed.
    const uint32 seed = get_random_seed();
    for (int i = 0; i < 10; i++) jor_async_rand(100);
    EXPECT_EQ(get_random_seed(), seed);

    // Seeding adds the platform clock to the seed.
    dr_set_time_source([]() -> uint32 { return 1000; });
    // The clock is read during seeding, so the fixed time source must be set before this call and
    // may be taken away right after it.
    setjorrand(5, 0xFFFFFFFF);
    dr_set_time_source(nullptr);
    // The state starts at 1005 and steps modulo 2^32. A 32-bit value shifted right by 8 is below 1
    // << 24, so with that limit the result shows all the bits that are left.
    uint32 s = 5 + 1000;
    for (int i = 0; i < 3; i++) {
        s = s * 3141592621u + 1u;
        EXPECT_EQ(jor_async_rand(1u << 24), s >> 8) << i;
    }
}

TEST(jorrandom, pick_any_draws_within_the_container) {
    setjorrand(5, 0xFFFFFFFF);
    int values[3] = {10, 20, 30};
    vector_tpl<int> vec;
    for (int v : values) vec.append(v);
    int seen[3] = {0, 0, 0};
    for (int i = 0; i < 300; i++) {
        const int v = pick_any(values);
        ASSERT_TRUE(v == 10 || v == 20 || v == 30);
        // The values 10, 20 and 30 map to the places 0, 1 and 2. The ASSERT before it keeps the
        // index in range.
        seen[v / 10 - 1]++;
        const int w = pick_any(vec);
        ASSERT_TRUE(w == 10 || w == 20 || w == 30);
    }
    for (int n : seen) EXPECT_GT(n, 0);
    // One draw per pick, the same as drawing the index directly.
    setjorrand(5, 0xFFFFFFFF);
    const uint32 index = jorrand(3);
    setjorrand(5, 0xFFFFFFFF);
    EXPECT_EQ(pick_any(vec), values[index]);
}

TEST(jorrandom, pick_any_weighted_follows_the_weights) {
    setjorrand(9, 0xFFFFFFFF);
    weighted_vector_tpl<int> wv;
    // The weightless values stand at the front and between the two others, so a mistake at the
    // border of a weight range would show up as a pick of 1 or 3.
    wv.append(1, 0);
    wv.append(2, 30);
    wv.append(3, 0);
    wv.append(4, 10);
    int seen[5] = {0, 0, 0, 0, 0};
    for (int i = 0; i < 400; i++) seen[pick_any_weighted(wv)]++;
    EXPECT_EQ(seen[1], 0);
    EXPECT_EQ(seen[3], 0);
    // The weights 30 and 10 of 40 in total lead to about 300 and 100 of the 400 picks. The fixed
    // seed makes the counts the same in each run.
    EXPECT_GT(seen[2], seen[4]);
    EXPECT_GT(seen[4], 0);
    // pick_any ignores the weights.
    bool zero_weight_picked = false;
    for (int i = 0; i < 200 && !zero_weight_picked; i++) zero_weight_picked = pick_any(wv) == 1;
    EXPECT_TRUE(zero_weight_picked);
}

TEST(jorrandom, perlin_noise_same_with_and_without_table) {
    setjorrand(0xFFFFFFFF, 33);
    std::vector<double> direct;
    // The coordinates run from -3 to beyond 64, so they cover points inside the 64 by 64 area
    // given to init_perlin_map and points outside it on all sides.
    for (int y = -3; y < 70; y += 3) {
        for (int x = -3; x < 70; x += 2) direct.push_back(perlin_noise_2D(x, y, 0.6));
    }
    init_perlin_map(64, 64);
    size_t i = 0;
    for (int y = -3; y < 70; y += 3) {
        // The loops run in the same order as above, so i meets the matching value. The doubles
        // must be exactly equal, as no tolerance is allowed between the two ways.
        for (int x = -3; x < 70; x += 2) EXPECT_EQ(perlin_noise_2D(x, y, 0.6), direct[i++]) << x << "," << y;
    }
    exit_perlin_map();
    // The noise depends on the seed and stays within the octave bounds.
    const double a = perlin_noise_2D(100, 200, 0.5);
    setjorrand(0xFFFFFFFF, 34);
    EXPECT_NE(perlin_noise_2D(100, 200, 0.5), a);
    EXPECT_LE(std::abs(a), 2.0);
}

TEST(integer_math, logs_and_roots) {
    // The result is rounded down, so 1025 gives 10 like 1024. The input 0 has no logarithm and is
    // defined to give 0.
    const uint32 log2_cases[][2] = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {1024, 10}, {1025, 10}, {0xFFFFFFFF, 31}};
    for (const auto& c : log2_cases) EXPECT_EQ(log2(c[0]), c[1]) << c[0];
    // These values pin an approximate logarithm: 9 gives 1 and 64 gives 2, where rounding down
    // would give 0 and 1.
    const uint32 log10_cases[][2] = {{1, 0}, {9, 1}, {64, 2}, {1000, 3}};
    for (const auto& c : log10_cases) EXPECT_EQ(log10(c[0]), c[1]) << c[0];
    const uint32 sqrt_cases[][2] = {
        {0, 0}, {1, 1}, {15, 3}, {16, 4}, {17, 4}, {0xFFFFFFFF, 65535}, {1u << 30, 1u << 15}};
    for (const auto& c : sqrt_cases) EXPECT_EQ(sqrt_i32(c[0]), c[1]) << c[0];
    EXPECT_EQ(sqrt_i64(0), 0u);
    EXPECT_EQ(sqrt_i64(99), 9u);
    EXPECT_EQ(sqrt_i64(0xFFFFFFFFFFFFFFFFull), 0xFFFFFFFFull);
    EXPECT_EQ(sqrt_i64(1ull << 62), 1ull << 31);
    // This input is 0xFFFFFFFF squared, the smallest value with that root. One less must already
    // give 0xFFFFFFFE.
    EXPECT_EQ(sqrt_i64(0xFFFFFFFE00000001ull), 0xFFFFFFFFull);
    EXPECT_EQ(sqrt_i64(0xFFFFFFFE00000000ull), 0xFFFFFFFEull);
    for (uint32 n = 0; n < 5000; n++) {
        const uint32 r = sqrt_i32(n);
        ASSERT_TRUE(r * r <= n && (r + 1) * (r + 1) > n) << n;
    }
    // Just below, at and just above large squares, where a floating point root rounds wrongly.
    for (uint64 r = 3; r < 0xFFFFFFFFull; r = r * 3 + 1) {
        for (const uint64 q : {r - 1, r, r + 1}) {
            // The last value with root q is (q + 1)^2 - 1, which is sq + 2 * q. For q = 10 the
            // inputs are 99, 100 and 120 with the roots 9, 10 and 10. As q is at most 0xFFFFFFFF,
            // sq + 2 * q reaches at most the largest uint64 and does not overflow.
            const uint64 sq = q * q;
            EXPECT_EQ(sqrt_i64(sq - 1), q - 1) << sq;
            EXPECT_EQ(sqrt_i64(sq), q) << sq;
            EXPECT_EQ(sqrt_i64(sq + 2 * q), q) << sq;
        }
    }
}

} // namespace
