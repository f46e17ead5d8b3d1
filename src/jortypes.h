// Fixed-width integer names and small helpers shared by every part of the game.
// Header only; no cost beyond the includes.
#pragma once

#include <cstddef>
#include <cstdint>

typedef int8_t sint8;
typedef uint8_t uint8;
typedef int16_t sint16;
typedef uint16_t uint16;
typedef int32_t sint32;
typedef uint32_t uint32;
typedef int64_t sint64;
typedef uint64_t uint64;

// Number of elements of a C array.
template <typename T, size_t N>
constexpr size_t lengthof(T (&)[N]) {
    return N;
}

#if defined(__GNUC__)
#define JOR_PRINTF(fmt, first) __attribute__((format(printf, fmt, first)))
#define JOR_NORETURN __attribute__((noreturn))
#else
#define JOR_PRINTF(fmt, first)
#define JOR_NORETURN
#endif

// Kinds of way: the type of a way, of the vehicles using it and of the infrastructure on it.
enum waytype_t {
    invalid_wt = -1,
    ignore_wt = 0,
    road_wt = 1,
    track_wt = 2,
    water_wt = 3,
    overheadlines_wt = 4,
    monorail_wt = 5,
    maglev_wt = 6,
    tram_wt = 7,
    narrowgauge_wt = 8,
    air_wt = 16,
    powerline_wt = 128,
    any_wt = 255
};
