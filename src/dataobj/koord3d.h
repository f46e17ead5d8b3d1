// A tile position with a height level; (-1,-1,-1) is koord3d::invalid ("no position").
// A small value type; get_str and get_fullstr share static buffers (main thread).
#pragma once

#include "dataobj/koord.h"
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
