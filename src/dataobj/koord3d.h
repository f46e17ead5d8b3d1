// A tile position with a height level; (-1,-1,-1) is koord3d::invalid ("no position").
// A small value type; get_str and get_fullstr share static buffers (main thread).
#pragma once

#include "dataobj/koord.h"
#include "dataobj/ribi.h"
#include "tpl/vector_tpl.h"
#include "jortypes.h"

class koord3d {
public:
    sint16 x;
    sint16 y;
    sint8 z;

    constexpr koord3d() : x(0), y(0), z(0) {}
    constexpr koord3d(sint16 xp, sint16 yp, sint8 zp) : x(xp), y(yp), z(zp) {}
    constexpr koord3d(const koord& k, sint8 zp) : x(k.x), y(k.y), z(zp) {}

    static const koord3d invalid;

    koord get_2d() const { return koord(x, y); }

    koord3d& operator+=(const koord3d& k) {
        x += k.x;
        y += k.y;
        z += k.z;
        return *this;
    }
    koord3d& operator-=(const koord3d& k) {
        x -= k.x;
        y -= k.y;
        z -= k.z;
        return *this;
    }
    // Moves x and y only.
    koord3d& operator+=(const koord& k) {
        x += k.x;
        y += k.y;
        return *this;
    }
    koord3d& operator-=(const koord& k) {
        x -= k.x;
        y -= k.y;
        return *this;
    }

    // A quarter turn clockwise on a map whose largest y index is y_size (also for invalid).
    void rotate90(sint16 y_size) {
        const sint16 new_x = (sint16)(y_size - y);
        y = x;
        x = new_x;
    }

    // Inside the XML element "koord3d": x, y, then z (a byte; before version 99005 a 16-bit
    // value in sixteenths of a level). Heights of games up to 112006 are converted by
    // env_t::pak_height_conversion_factor when loading.
    void rdwr(loadsave_t* file);

    // "x,y,z", or "koord3d invalid"; a static buffer overwritten by the next call.
    const char* get_str() const;
    // "(x,y,z)", or "koord3d invalid"; a static buffer overwritten by the next call.
    const char* get_fullstr() const;
};

inline bool operator==(const koord3d& a, const koord3d& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
inline bool operator!=(const koord3d& a, const koord3d& b) {
    return !(a == b);
}
inline koord3d operator+(const koord3d& a, const koord3d& b) {
    return koord3d((sint16)(a.x + b.x), (sint16)(a.y + b.y), (sint8)(a.z + b.z));
}
inline koord3d operator-(const koord3d& a, const koord3d& b) {
    return koord3d((sint16)(a.x - b.x), (sint16)(a.y - b.y), (sint8)(a.z - b.z));
}
inline koord3d operator+(const koord3d& a, const koord& b) {
    return koord3d((sint16)(a.x + b.x), (sint16)(a.y + b.y), a.z);
}
inline koord3d operator-(const koord3d& a, const koord& b) {
    return koord3d((sint16)(a.x - b.x), (sint16)(a.y - b.y), a.z);
}

// Route points in order, with the directions between neighbouring points.
class koord3d_vector_t : public vector_tpl<koord3d> {
public:
    // Directions from point i towards its neighbours in the list, whatever their distance.
    ribi_t::ribi get_ribi(uint32 i) const;
    // As get_ribi, but only neighbours one step away count (bridges and tunnels give no bit).
    ribi_t::ribi get_short_ribi(uint32 i) const;
    // Turns every point a quarter clockwise on a map whose largest y index is y_size.
    void rotate90(sint16 y_size);
};
