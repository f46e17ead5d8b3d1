// Divides by a convoy's weight with a cached reciprocal: the acceleration step divides by the same
// weight every frame, and a multiply is a tenth of a divide. Exact for |n| < 2^61 and 0 < d < 2^56.
#pragma once

#include "jortypes.h"

class convoi_divisor_t {
public:
    // n / d rounded towards zero, as the built-in division; the reciprocal is made again when d
    // differs from the last divisor.
    sint64 divide(sint64 n, sint64 d) {
        if (d != divisor) set(d);
        const uint64 mag = n < 0 ? (uint64)0 - (uint64)n : (uint64)n;
        const sint64 q = (sint64)(uint64)(((unsigned __int128)mag * multiplier) >> shift);
        return n < 0 ? -q : q;
    }

private:
    // With l = ceil(log2 d) and shift = 61 + l, multiplier = ceil(2^shift / d) leaves an error
    // below d <= 2^l, and n < 2^61 keeps n * error / 2^shift below 1: the floor is exact.
    void set(sint64 d) {
        divisor = d;
        const int l = d > 1 ? 64 - __builtin_clzll((uint64)d - 1) : 0;
        shift = (uint8)(61 + l);
        const unsigned __int128 p = (unsigned __int128)1 << shift;
        multiplier = (uint64)((p - 1) / (uint64)d + 1);
    }

    sint64 divisor = 0;
    uint64 multiplier = 0;
    uint8 shift = 0;
};
