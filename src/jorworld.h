// The world: map, clocks and game loop. So far only its frame clock and calendar exist; the
// rest of the model grows here. One world per program run.
#pragma once

#include "jortypes.h"

class player_t;

class karte_t {
public:
    enum step_mode_t { NORMAL = 0, PAUSE_FLAG = 1, FAST_FORWARD = 2, FIX_RATIO = 4 };

    // The single world, null before it is created.
    static karte_t* world;

    karte_t();
    ~karte_t();
    karte_t(const karte_t&) = delete;
    karte_t& operator=(const karte_t&) = delete;

    // Advances the frame clock by delta_t ms (at most 10000; the clock only when do_sync_step)
    // and, with display, draws one frame.
    void sync_step(uint32 delta_t, bool do_sync_step, bool display);

    uint8 get_step_mode() const { return step_mode; }
    void set_step_mode(uint8 mode) { step_mode = mode; }
    bool is_fast_forward() const { return step_mode == FAST_FORWARD; }

    // Game speed: 16 is normal.
    sint32 get_time_multiplier() const { return time_multiplier; }
    void set_time_multiplier(sint32 m) { time_multiplier = m; }

    // The frame clock in milliseconds.
    uint32 get_ticks() const { return ticks; }
    void set_ticks(uint32 t) { ticks = t; }

    // A month lasts 2^shift ticks.
    uint32 ticks_per_world_month() const { return 1u << ticks_per_world_month_shift; }
    uint32 get_ticks_per_world_month_shift() const { return ticks_per_world_month_shift; }
    void set_ticks_per_world_month_shift(uint32 shift) { ticks_per_world_month_shift = shift; }

    // Calendar: month 0..11, year, season 0..3 (current_month = year * 12 + month).
    sint32 get_last_month() const { return last_month; }
    sint32 get_last_year() const { return last_year; }
    uint8 get_season() const { return season; }
    uint32 get_current_month() const { return (uint32)(last_year * 12 + last_month); }
    void set_date(sint32 year, sint32 month, uint8 season);

    // The company in slot n (0..15), null for an empty slot.
    player_t* get_player(uint8 n) const { return n < 16 ? players[n] : nullptr; }
    void set_player(uint8 n, player_t* player) {
        if (n < 16) players[n] = player;
    }

    // Requests a full redraw of the view.
    void set_dirty() { dirty = true; }
    bool is_dirty() const { return dirty; }
    void unset_dirty() { dirty = false; }

private:
    uint8 step_mode = NORMAL;
    sint32 time_multiplier = 16;
    uint32 ticks = 0;
    uint32 ticks_per_world_month_shift = 20;
    sint32 last_month = 0;
    sint32 last_year = 1930;
    uint8 season = 0;
    bool dirty = false;
    player_t* players[16] = {};
};
