// A tile position on the map (x grows east, y grows south) and the distance functions.
// A small value type, copied freely; get_str and get_fullstr share static buffers (main thread).
#pragma once

#include <cstdlib>

#include "dataobj/ribi.h"
#include "jortypes.h"

class loadsave_t;

class koord {
public:
    sint16 x;
    sint16 y;

    constexpr koord() : x(0), y(0) {}
    constexpr koord(sint16 xp, sint16 yp) : x(xp), y(yp) {}
    // The step for a set of direction bits (opposite directions cancel).
    explicit koord(ribi_t::ribi r) : koord(from_ribi[r & 15]) {}
    // The step towards which a slope rises; (0,0) for any other shape.
    explicit koord(slope_t::type slope) : koord(from_hang[slope]) {}
    // The named values, which would otherwise be ambiguous between the two above.
    explicit koord(ribi_t::_ribi r) : koord((ribi_t::ribi)r) {}
    explicit koord(slope_t::_type slope) : koord((slope_t::type)slope) {}

    static const koord invalid;
    static const koord north;
    static const koord south;
    static const koord east;
    static const koord west;
    // north, south, east, west: the order of ribi_t::nsew.
    static const koord nsew[4];
    // The eight surrounding squares, clockwise from north-west to north.
    static const koord neighbours[8];
    static const koord from_ribi[16];
    static const koord from_hang[81];

    // Weights distances in weight_by_distance; set by the world from the game settings.
    static uint32 locality_factor;

    koord& operator+=(const koord& k) {
        x += k.x;
        y += k.y;
        return *this;
    }
    koord& operator-=(const koord& k) {
        x -= k.x;
        y -= k.y;
        return *this;
    }

    // A quarter turn clockwise on a map whose largest y index is y_size; leaves positions
    // with both components negative (such as invalid) alone.
    void rotate90(sint16 y_size) {
        if (x < 0 && y < 0) return;
        const sint16 new_x = (sint16)(y_size - y);
        y = x;
        x = new_x;
    }
    // Each component becomes the larger of its own and k's.
    void clip_min(const koord& k) {
        if (x < k.x) x = k.x;
        if (y < k.y) y = k.y;
    }
    // Each component becomes the smaller of its own and k's.
    void clip_max(const koord& k) {
        if (x > k.x) x = k.x;
        if (y > k.y) y = k.y;
    }

    // A position in [0, xrange) x [0, yrange) from the game generator, x drawn first.
    static koord koord_random(uint16 xrange, uint16 yrange);

    // x then y as 16-bit values, inside the XML element "koord".
    void rdwr(loadsave_t* file);

    // "x,y", or "koord invalid"; a static buffer overwritten by the next call.
    const char* get_str() const;
    // "(x,y)", or "koord invalid"; a static buffer overwritten by the next call.
    const char* get_fullstr() const;
};

inline bool operator==(const koord& a, const koord& b) {
    return a.x == b.x && a.y == b.y;
}
inline bool operator!=(const koord& a, const koord& b) {
    return !(a == b);
}
inline koord operator+(const koord& a, const koord& b) {
    return koord((sint16)(a.x + b.x), (sint16)(a.y + b.y));
}
inline koord operator-(const koord& a, const koord& b) {
    return koord((sint16)(a.x - b.x), (sint16)(a.y - b.y));
}
inline koord operator*(const koord& a, sint32 m) {
    return koord((sint16)(a.x * m), (sint16)(a.y * m));
}
inline koord operator/(const koord& a, sint32 d) {
    return koord((sint16)(a.x / d), (sint16)(a.y / d));
}

// Manhattan distance; heights are ignored.
template <class A, class B>
uint32 koord_distance(const A& a, const B& b) {
    return (uint32)(abs(a.x - b.x) + abs(a.y - b.y));
}

// Distance with diagonal steps counting about sqrt(2) (181/128).
template <class A, class B>
uint32 shortest_distance(const A& a, const B& b) {
    const uint32 dx = (uint32)abs(a.x - b.x);
    const uint32 dy = (uint32)abs(a.y - b.y);
    if (dx >= dy) return (dx - dy) + ((dy * 181 + 64) >> 7);
    return (dy - dx) + ((dx * 181 + 64) >> 7);
}

// A weight reduced with the distance by koord::locality_factor; 0 for weight <= 0.
inline uint32 weight_by_distance(sint32 weight, uint32 distance) {
    if (weight <= 0) return 0;
    const sint64 d = distance < 4 ? 4 : distance;
    const sint64 f = koord::locality_factor;
    return (uint32)(1 + ((sint64)weight * 256 * f) / (d + f));
}
