/*
 * Three independent sources live here: the Mersenne Twister words behind the header's inline
 * draws, a congruential seed for jor_async_rand, and a hash of coordinates and noise_seed for the
 * noise. perlin_noise_2D passes through interpolation, smoothing and the hash, and takes each
 * value from a precomputed table where one covers the position. The tables keep the values of the
 * noise seed in force while init_perlin_map ran, so setjorrand has to set that seed first.
 */
#include "utils/jorrandom.h"

#include <cmath>
#include <cstdlib>

#include "jordebug.h"
#include "jorsys_s2.h"

namespace {

using jorrand_state::N;
const int MT_M = 397;

uint32 async_rand_seed = dr_time() + 12345678;

uint32 noise_seed = 0;

// Raw noise with a border of one on every side: map_w is the world's width plus 2, and (x, y) lies
// at (y + 1) * map_w + (x + 1).
float* map = nullptr;
sint32 map_w = 0;
sint32 map_h = 0;
// The smoothed noise from x = -1, y = -1 on: the octaves sample at most half the map's
// coordinates, so it covers a quarter of the map.
float* smooth_map = nullptr;
sint32 smooth_w = 0;
sint32 smooth_h = 0;

float int_noise(sint32 x, sint32 y) {
    // Unsigned arithmetic throughout, so negative coordinates and overflowing products wrap in a
    // defined way and give the same value everywhere.
    uint32 n = (uint32)x + 101u * (uint32)y + noise_seed;
    n = (n << 13) ^ n;
    const uint32 v = (n * (n * n * 15731u + 789221u) + 1376312589u) & 0x7FFFFFFFu;
    // Maps v linearly: 0 gives 1.0, 1073741824 gives 0.0 and the largest v about -1.
    return (float)(1.0 - v / 1073741824.0);
}

// The table covers x from -1 to w and y from -1 to h; anything else is computed.
float base_noise(sint32 x, sint32 y) {
    if (map && x >= -1 && y >= -1 && x < map_w - 1 && y < map_h - 1) {
        return map[(y + 1) * map_w + (x + 1)];
    }
    return int_noise(x, y);
}

float smoothed_noise(sint32 x, sint32 y) {
    // The weights add up to 1 (4/16 for corners, 4/8 for sides, 1/4 for the centre), so smoothing
    // keeps the range of the raw noise.
    const float corners = (base_noise(x - 1, y - 1) + base_noise(x + 1, y - 1) + base_noise(x - 1, y + 1) +
                           base_noise(x + 1, y + 1)) /
                          16;
    const float sides =
        (base_noise(x - 1, y) + base_noise(x + 1, y) + base_noise(x, y - 1) + base_noise(x, y + 1)) / 8;
    const float center = base_noise(x, y) / 4;
    return corners + sides + center;
}

float cached_smoothed_noise(sint32 x, sint32 y) {
    if (smooth_map && x >= -1 && y >= -1 && x < smooth_w - 1 && y < smooth_h - 1) {
        return smooth_map[(y + 1) * smooth_w + (x + 1)];
    }
    return smoothed_noise(x, y);
}

double interpolated_noise(double x, double y) {
    // A plain cast would round towards zero. With floor, x = -0.25 gives cell -1 and weight 0.75,
    // so the blend stays continuous across zero.
    const double fx = floor(x);
    const double fy = floor(y);
    const sint32 ix = (sint32)fx;
    const sint32 iy = (sint32)fy;
    const double wx = x - fx;
    const double wy = y - fy;

    const double v1 = cached_smoothed_noise(ix, iy);
    const double v2 = cached_smoothed_noise(ix + 1, iy);
    const double v3 = cached_smoothed_noise(ix, iy + 1);
    const double v4 = cached_smoothed_noise(ix + 1, iy + 1);

    const double i1 = v1 + (v2 - v1) * wx;
    const double i2 = v3 + (v4 - v3) * wx;
    return i1 + (i2 - i1) * wy;
}

void init_twister(uint32 seed) {
    jorrand_state::words[0] = seed;
    for (int i = 1; i < N; i++) {
        const uint32 prev = jorrand_state::words[i - 1];
        jorrand_state::words[i] = 1812433253u * (prev ^ (prev >> 30)) + (uint32)i;
    }
    // Marks all words as used up, so the next draw twists them before tempering the first one.
    jorrand_state::index = N;
}

} // namespace

namespace jorrand_state {

uint32 words[N];
int index = N + 1;
uint8 origin = 0;

void regenerate() {
    if (index == N + 1) init_twister(5489);
    // Three runs without wrapping indices: the values are those of one loop over k modulo N.
    // The odd words' constant is masked in rather than looked up, so that the runs vectorise.
    auto twist = [](int k, int next, int far) {
        // Joins the top bit of one word with the low 31 bits of its successor; the mask below is
        // all ones only when the result is odd.
        const uint32 y = (words[k] & 0x80000000u) | (words[next] & 0x7FFFFFFFu);
        words[k] = words[far] ^ (y >> 1) ^ (0x9908B0DFu & (0u - (y & 1u)));
    };
    int k = 0;
    // The order matters because the words are changed in place. The first 227 steps read far words
    // not yet twisted, the later ones read words[k - 227], already new, and the last step wraps
    // round to the new words[0].
    for (; k < N - MT_M; k++) twist(k, k + 1, k + MT_M);
    for (; k < N - 1; k++) twist(k, k + 1, k + MT_M - N);
    twist(N - 1, 0, MT_M - 1);
    index = 0;
}

void misuse() {
    dbg->fatal("jorrand", "Assertion failed: %s", "(random_origin&INTERACTIVE_RANDOM) == 0");
}

} // namespace jorrand_state

uint32 setjorrand(uint32 seed, uint32 new_noise_seed) {
    const uint32 old_noise_seed = noise_seed;
    if (seed != 0xFFFFFFFFu) {
        init_twister(seed);
        jorrand_state::origin = 0;
        async_rand_seed = seed + dr_time();
    }
    // Kept as a product: 2 is stored as 31462, and the stored form is what a later call returns.
    if (new_noise_seed != 0xFFFFFFFFu) noise_seed = new_noise_seed * 15731u;
    return old_noise_seed;
}

uint32 get_random_seed() {
    // Twisting here instead of at the next draw leaves the sequence unchanged, because index stays
    // on the same word. The word is returned untempered.
    if (jorrand_state::index >= N) jorrand_state::regenerate();
    return jorrand_state::words[jorrand_state::index];
}

void set_random_mode(uint8 flags) {
    jorrand_state::origin |= flags;
}

void clear_random_mode(uint8 flags) {
    jorrand_state::origin &= (uint8)~flags;
}

uint8 get_random_mode() {
    return jorrand_state::origin;
}

uint32 jor_async_rand(uint32 max) {
    if (max == 0) return 0;
    async_rand_seed = async_rand_seed * 3141592621u + 1u;
    // The low bits of such a generator repeat soonest, so they are dropped. That leaves 24 bits:
    // results stay below 16777216 even for a larger max.
    return (async_rand_seed >> 8) % max;
}

void init_perlin_map(sint32 w, sint32 h) {
    exit_perlin_map();
    if (w < 0 || h < 0) return;
    const sint32 tw = w + 2;
    const sint32 th = h + 2;
    map = new float[(size_t)tw * (size_t)th];
    map_w = tw;
    map_h = th;
    for (sint32 y = -1; y <= h; y++) {
        // Calls int_noise directly: map is already set, so base_noise would read cells that are
        // not filled yet.
        for (sint32 x = -1; x <= w; x++) map[(y + 1) * tw + (x + 1)] = int_noise(x, y);
    }
    // The highest octave has frequency 32/64. For w = 256, x = 255 samples 127.5 and needs columns
    // 127 and 128; the table reaches 130.
    const sint32 sw = w / 2 + 4;
    const sint32 sh = h / 2 + 4;
    float* smooth = new float[(size_t)sw * (size_t)sh];
    for (sint32 y = -1; y < sh - 1; y++) {
        for (sint32 x = -1; x < sw - 1; x++) smooth[(y + 1) * sw + (x + 1)] = smoothed_noise(x, y);
    }
    smooth_map = smooth;
    smooth_w = sw;
    smooth_h = sh;
}

void exit_perlin_map() {
    delete[] smooth_map;
    smooth_map = nullptr;
    smooth_w = 0;
    smooth_h = 0;
    delete[] map;
    map = nullptr;
    map_w = 0;
    map_h = 0;
}

double perlin_noise_2D(double x, double y, double persistence) {
    double total = 0.0;
    double amplitude = 1.0;
    for (int i = 0; i < 6; i++) {
        // Frequencies run from 1/64 to 32/64. With persistence 0.5 the amplitudes add up to
        // 1.96875, so the total is not limited to -1..1.
        const double frequency = (double)(1 << i) / 64.0;
        total += amplitude * interpolated_noise(x * frequency, y * frequency);
        amplitude *= persistence;
    }
    return total;
}

uint32 log2(uint32 n) {
    uint32 result = 0;
    while (n > 1) {
        n >>= 1;
        result++;
    }
    return result;
}

uint32 log10(uint32 n) {
    // 1233/4096 approximates log10(2). For 1000, log2 is 9 and 12330 >> 12 gives 3; for 8 the
    // estimate is already 1.
    return ((log2(n) + 1) * 1233) >> 12;
}

uint32 sqrt_i32(uint32 n) {
    uint32 result = 0;
    uint32 bit = 1u << 30;
    while (bit > n) bit >>= 2;
    // Finds one binary digit of the root per round, with n holding the remainder. For 10, bit 4
    // leaves 6 and result 4, then bit 1 leaves 1 and result 3.
    while (bit != 0) {
        if (n >= result + bit) {
            n -= result + bit;
            result = (result >> 1) + bit;
        } else {
            result >>= 1;
        }
        bit >>= 2;
    }
    return result;
}

// Capping r at 0xFFFFFFFF keeps the squares within 64 bits. For the largest n the double rounds up
// to 2^64, whose root 2^32 is stepped down to 4294967295.
uint64 sqrt_i64(uint64 n) {
    // The floating point root is off by at most a little; the integer steps make it exact.
    uint64 r = (uint64)std::sqrt((double)n);
    while (r > 0xFFFFFFFFull || r * r > n) r--;
    while (r < 0xFFFFFFFFull && (r + 1) * (r + 1) <= n) r++;
    return r;
}
