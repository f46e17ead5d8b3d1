// A snapshot of what a road vehicle's tile search reads of each surface road square: its
// directions, neighbours, entry costs and heights, one small record a square in one array, so an
// expansion reads a few adjacent records in place of grounds, object lists and ways. Filling it
// asks the driver once per road square; it answers for one driver, speed and state of the map
// and must be refreshed wherever the map changes. The records lie on large pages where the system
// gives them: a search's steps north and south would otherwise each need a page of their own.
#pragma once

#include <vector>

#include "dataobj/koord.h"
#include "dataobj/ribi.h"
#include "jortypes.h"

class grund_t;
class karte_t;
class test_driver_t;

class route_step_cache_t {
public:
    // What the search reads of one surface ground with the driver's way, in 16 bytes so that a
    // line of the cache holds four squares.
    struct square_t {
        enum { kept = 1, passable = 2 };
        sint8 z = 0;
        uint8 flags = 0;        // kept: the square has a record; passable: the driver enters it
        uint8 ribi = 0;         // the driver's directions on it
        uint8 neighbour = 0;    // per direction bit: the neighbour there is a kept surface ground
        uint8 other = 0;        // per direction bit: the neighbour there is another ground
        uint8 sign_bars = 0;    // per direction bit: a step in that direction may not enter
        uint8 cost_in[4] = {};  // per direction: the driver's cost of a step in it into the square
        sint8 vmove_in[4] = {}; // per direction: the height entered by a step in it
        uint8 spare[2] = {};
    };
    static_assert(sizeof(square_t) == 16);

    route_step_cache_t() = default;
    ~route_step_cache_t();
    route_step_cache_t(const route_step_cache_t&) = delete;
    route_step_cache_t& operator=(const route_step_cache_t&) = delete;

    // Keeps every surface square of the driver's ways on the map, for searches at max_speed.
    void fill(karte_t* welt, test_driver_t* driver, sint32 max_speed);
    // Reads the squares of the rectangle spanned by a and b, grown by margin, again.
    void refresh(koord a, koord b, sint16 margin);
    // Drops every square: searches read the map again.
    void clear();

    // Whether the cache answers for searches on that world with that driver and speed.
    bool serves(const karte_t* welt, const test_driver_t* driver, sint32 max_speed) const;
    sint32 get_width() const { return width; }
    const square_t& at(uint32 index) const { return squares[index]; }
    // Starts fetching the records north and south of the square (those east and west mostly
    // share its line).
    void prefetch_around(uint32 index) const {
        const size_t w = (size_t)width;
        if (index >= w) __builtin_prefetch(&squares[index - w]);
        if (index + w < square_count) __builtin_prefetch(&squares[index + w]);
    }
    // The surface ground of a kept square.
    const grund_t* ground(uint32 index) const { return grounds[index]; }

private:
    void read_square(sint32 x, sint32 y);

    square_t* squares = nullptr; // square_count records, x + y * width
    size_t square_count = 0;
    size_t square_bytes = 0;             // as allocated
    std::vector<const grund_t*> grounds; // per square, the ground of a kept one
    karte_t* world = nullptr;
    test_driver_t* tdriver = nullptr;
    sint32 speed = 0;
    sint32 width = 0;
    sint32 height = 0;
};
