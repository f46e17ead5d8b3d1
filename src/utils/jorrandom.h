// The game's synchronised random generator (the same sequence on every machine of a network
// game), the free-running generator for eye candy, value noise, and integer log and root.
// Nothing here is locked: the game generator belongs to the code paths that run identically everywhere.
#pragma once

#include "jortypes.h"

// Random-mode flags: what kind of code is running. Only INTERACTIVE_RANDOM is enforced.
enum {
    INTERACTIVE_RANDOM = 1, // user interface or drawing: the game generator must not be used
    STEP_RANDOM = 2,
    SYNC_STEP_RANDOM = 4,
    LOAD_RANDOM = 8,
    MAP_CREATE_RANDOM = 16
};

// Seeds the game generator (unless seed is 0xFFFFFFFF) and the noise (unless noise_seed is
// 0xFFFFFFFF); seeding the generator clears the random modes. Returns the previous noise seed.
uint32 setjorrand(uint32 seed, uint32 noise_seed);

// The game generator's state (MT19937), inline so that a town's many draws cost no call;
// only the functions below touch it.
namespace jorrand_state {
constexpr int N = 624;
extern uint32 words[N];
// The next word to temper; N + 1 marks a generator that was never seeded.
extern int index;
extern uint8 origin;
// Twists all words anew (seeding with 5489 first when never seeded); index becomes 0.
[[gnu::noinline]] void regenerate();
// Stops the program: the game generator was called while INTERACTIVE_RANDOM is set.
[[gnu::noinline, gnu::cold]] void misuse();

inline uint32 temper(uint32 y) {
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
}
inline uint32 next() {
    if (index >= N) [[unlikely]]
        regenerate();
    return temper(words[index++]);
}
} // namespace jorrand_state

// A game random number in [0, max); 0 without drawing for max < 2. Stops the program when
// called while INTERACTIVE_RANDOM is set.
inline uint32 jorrand(uint32 max) {
    if (jorrand_state::origin & INTERACTIVE_RANDOM) [[unlikely]]
        jorrand_state::misuse();
    if (max < 2) return 0;
    return jorrand_state::next() % max;
}
// The next raw generator output, without the mode check.
inline uint32 jorrand_plain() {
    return jorrand_state::next();
}
// The raw output `ahead` draws from now (0: the next one) into out, without drawing; false
// when the words must be twisted before then. For prefetching what a later draw will pick.
inline bool jorrand_peek(uint32 ahead, uint32& out) {
    const int i = jorrand_state::index + (int)ahead;
    if (i >= jorrand_state::N) return false;
    out = jorrand_state::temper(jorrand_state::words[i]);
    return true;
}
// The generator's current state word, not consumed; machines compare it to detect desyncs.
uint32 get_random_seed();

void set_random_mode(uint8 flags);
void clear_random_mode(uint8 flags);
uint8 get_random_mode();

// A random number in [0, max) that may differ between machines; 0 for max 0.
uint32 jor_async_rand(uint32 max);

// A uniformly drawn element of a container with get_count() and operator[].
template <class C>
auto& pick_any(C& container) {
    return container[jorrand(container.get_count())];
}
template <class T, size_t N>
T& pick_any(T (&array)[N]) {
    return array[jorrand((uint32)N)];
}
// An element drawn with probability proportional to its weight.
template <class W>
auto& pick_any_weighted(W& container) {
    return container.at_weight(jorrand(container.get_sum_weight()));
}

// Precomputes the base noise for a world of w x h tiles; perlin_noise_2D gives the same
// values with or without it, only faster.
void init_perlin_map(sint32 w, sint32 h);
void exit_perlin_map();
// Six octaves of smoothed value noise at a map position, base period 64 tiles.
double perlin_noise_2D(double x, double y, double persistence);

// floor(log2(n)); 0 for n = 0.
uint32 log2(uint32 n);
// Fast estimate of the decimal exponent: ((log2(n) + 1) * 1233) >> 12, uncorrected.
uint32 log10(uint32 n);
// floor(sqrt(n)).
uint32 sqrt_i32(uint32 n);
uint64 sqrt_i64(uint64 n);
