// Screen positions, sizes and rectangles in pixels, as the renderer and the windows use them.
// Plain value types; every operation is a few integer steps.
#pragma once

#include "jortypes.h"

// 32-bit so that sizes such as scr_size::inf can be stored.
typedef sint32 scr_coord_val;

// A position on the screen.
struct scr_coord {
    scr_coord_val x = 0, y = 0;
    constexpr scr_coord() = default;
    constexpr scr_coord(scr_coord_val x_, scr_coord_val y_) : x(x_), y(y_) {}
    constexpr bool operator==(const scr_coord&) const = default;
    constexpr scr_coord operator+(const scr_coord& o) const {
        return scr_coord(scr_coord_val(x + o.x), scr_coord_val(y + o.y));
    }
    constexpr scr_coord operator-(const scr_coord& o) const {
        return scr_coord(scr_coord_val(x - o.x), scr_coord_val(y - o.y));
    }
    // (-1, -1): no position.
    static const scr_coord invalid;
};
inline constexpr scr_coord scr_coord::invalid{-1, -1};

// A width and height on the screen.
struct scr_size {
    scr_coord_val w = 0, h = 0;
    constexpr scr_size() = default;
    constexpr scr_size(scr_coord_val w_, scr_coord_val h_) : w(w_), h(h_) {}
    constexpr bool operator==(const scr_size&) const = default;
    // (-1, -1): no size.
    static const scr_size invalid;
    // The largest size, for "no limit".
    static const scr_size inf;
};
inline constexpr scr_size scr_size::invalid{-1, -1};
inline constexpr scr_size scr_size::inf{2147483647, 2147483647};

// A rectangle given by its top-left corner and its size; empty when w or h is not positive.
struct scr_rect {
    scr_coord_val x = 0, y = 0, w = 0, h = 0;
    constexpr scr_rect() = default;
    constexpr scr_rect(scr_coord_val x_, scr_coord_val y_, scr_coord_val w_, scr_coord_val h_)
        : x(x_), y(y_), w(w_), h(h_) {}
    constexpr scr_rect(scr_coord pos, scr_size size) : x(pos.x), y(pos.y), w(size.w), h(size.h) {}
    constexpr bool operator==(const scr_rect&) const = default;
    constexpr bool is_empty() const { return w <= 0 || h <= 0; }
    constexpr scr_coord get_pos() const { return scr_coord(x, y); }
    constexpr scr_size get_size() const { return scr_size(w, h); }
    // Exclusive right and bottom edges.
    constexpr scr_coord_val get_right() const { return scr_coord_val(x + w); }
    constexpr scr_coord_val get_bottom() const { return scr_coord_val(y + h); }
    constexpr bool contains(scr_coord p) const { return x <= p.x && p.x < x + w && y <= p.y && p.y < y + h; }
};
