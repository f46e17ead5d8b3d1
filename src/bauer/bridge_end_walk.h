// The bridge end search from one start in one direction, kept between its answers: asked again
// for a longer minimum length it goes on from the tile where it stopped, answering exactly as
// bridge_builder_t::find_end_pos would when walking again from the start. Changes nothing.
#pragma once

#include "dataobj/koord3d.h"
#include "jortypes.h"

class bridge_desc_t;
class grund_t;
class player_t;

class bridge_end_walk_t {
public:
    // The walk from the ground at pos in the unit step zv; ai_bridge and high_bridge as for
    // find_end_pos. Nothing is read before the first next().
    bridge_end_walk_t(player_t* player, koord3d pos, koord zv, const bridge_desc_t* desc, bool ai_bridge,
                      bool high_bridge);

    // find_end_pos's answer for min_length; after an answer it walks on only as far as the
    // new minimum needs, and a smaller minimum than before (or 0 after another) walks again
    // from the start.
    koord3d next(uint32 min_length, const char*& error_msg, sint8& bridge_height);

private:
    enum state_t : uint8 { fresh, walking, stopped_at_end, finished };
    // Reads the start ground: the deck heights it allows; false when no bridge starts there.
    bool start();
    // The answer given when the walk stops for good, and for every later call.
    koord3d finish(koord3d result);
    // The answer given at a tile that the next call with a longer minimum walks past.
    koord3d stop_at(koord3d result);
    bool okay(int h) const;
    void forbid(int h);

    player_t* const player;
    const koord3d start_pos;
    const koord zv;
    const bridge_desc_t* const desc;
    const bool ai_bridge;
    const bool high_bridge;

    state_t state = fresh;
    // The walk's place: the tile reached and its length from the start.
    koord3d pos;
    uint16 length = 0;
    const grund_t* g = nullptr;
    int hang_height = 0;
    // The deck heights the start allows, start_height to max_height, and which are still open.
    int start_height = 0;
    int min_height = 0;
    int max_height = 0;
    int min_bridge_height = 0;
    bool height_okay[3] = {};
    // The open heights and the message before the end checks of the stopping tile, which a
    // walk past it takes.
    bool okay_before_end[3] = {};
    const char* error_before_end = nullptr;
    // The minimum length of the call that walked to the stop.
    uint32 walked_min = 0;
    koord3d result;
    const char* error = nullptr;
    sint8 height = 0;
    bool height_given = false;
};
