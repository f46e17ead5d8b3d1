// A tile position that lends the padding byte of koord3d to its owner: grounds and objects keep
// one small field of theirs there (spare) and so stay a word smaller. Reads as a koord3d in one
// copy; writing a koord3d leaves spare alone.
#pragma once

#include <cstddef>
#include <cstring>

#include "dataobj/koord.h"
#include "dataobj/koord3d.h"
#include "jortypes.h"

template <typename S>
struct koord3d_spare_t {
    sint16 x;
    sint16 y;
    sint8 z;
    S spare;

    koord3d_spare_t(const koord3d& k, S s) : x(k.x), y(k.y), z(k.z), spare(s) {}
    koord3d_spare_t(const koord3d_spare_t&) = delete;
    koord3d_spare_t& operator=(const koord3d_spare_t&) = delete;
    koord3d_spare_t& operator=(const koord3d& k) {
        x = k.x;
        y = k.y;
        z = k.z;
        return *this;
    }

    // The spare byte lands in the padding of the copy, which nothing reads.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
// GCC 12 warns about the copy on paths where a caller's record pointer may be null.
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overread"
#endif
    operator koord3d() const {
        koord3d k;
        std::memcpy(static_cast<void*>(&k), this, sizeof(k));
        return k;
    }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
    koord get_2d() const { return koord(x, y); }
    // As koord3d::get_str: a static buffer overwritten by the next call.
    const char* get_str() const { return koord3d(*this).get_str(); }
};

static_assert(sizeof(koord3d_spare_t<uint8>) == sizeof(koord3d));
static_assert(offsetof(koord3d_spare_t<uint8>, x) == offsetof(koord3d, x) &&
              offsetof(koord3d_spare_t<uint8>, y) == offsetof(koord3d, y) &&
              offsetof(koord3d_spare_t<uint8>, z) == offsetof(koord3d, z));
