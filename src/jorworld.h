// The world: map, clocks and game loop. So far its frame clock, calendar, the map squares with
// their grid and water heights, the settings, news and speed records; the rest grows here.
// One world per program run. Map lookups are inline and cost a bounds check and an index.
#pragma once

#include <memory>

#include "convoihandle_t.h"
#include "dataobj/koord.h"
#include "dataobj/koord3d.h"
#include "dataobj/records.h"
#include "dataobj/settings.h"
#include "jormesg.h"
#include "jorplan.h"
#include "jortypes.h"

class grund_t;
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

    // The settings of this game.
    settings_t& get_settings() { return settings; }
    const settings_t& get_settings() const { return settings; }

    // Replaces the map by w x h empty squares; grid and water heights become the groundwater
    // height, the speed records are cleared. w and h at most 32766 (positions are 16-bit).
    void init_tiles(sint16 w, sint16 h);

    // The map size in tiles.
    koord get_size() const { return koord(size_x, size_y); }
    sint32 get_size_max() const { return size_x > size_y ? size_x : size_y; }
    bool is_within_limits(sint16 x, sint16 y) const { return x >= 0 && y >= 0 && x < size_x && y < size_y; }
    bool is_within_limits(koord k) const { return is_within_limits(k.x, k.y); }
    // Grid points run from 0 to the map size inclusive.
    bool is_within_grid_limits(sint16 x, sint16 y) const {
        return x >= 0 && y >= 0 && x <= size_x && y <= size_y;
    }

    // The square of a tile, null outside the map.
    planquadrat_t* access(koord k) { return is_within_limits(k) ? &plan[k.x + k.y * size_x] : nullptr; }
    const planquadrat_t* access(koord k) const {
        return is_within_limits(k) ? &plan[k.x + k.y * size_x] : nullptr;
    }
    planquadrat_t* access_nocheck(koord k) { return &plan[k.x + k.y * size_x]; }
    // The tile position of one of this world's squares.
    koord get_pos_of(const planquadrat_t* pl) const {
        const sint32 i = (sint32)(pl - plan.get());
        return size_x ? koord((sint16)(i % size_x), (sint16)(i / size_x)) : koord::invalid;
    }

    // The ground at a tile and height, any level; null outside the map or without one.
    grund_t* lookup(koord3d pos) const {
        const planquadrat_t* pl = access(pos.get_2d());
        return pl ? pl->get_boden_in_hoehe(pos.z) : nullptr;
    }
    // The surface ground, null outside the map or for an empty square.
    grund_t* lookup_kartenboden(sint16 x, sint16 y) const {
        return is_within_limits(x, y) ? plan[x + y * size_x].get_kartenboden() : nullptr;
    }
    grund_t* lookup_kartenboden(koord k) const { return lookup_kartenboden(k.x, k.y); }

    // The terrain height of a grid corner; the groundwater height outside the grid.
    sint8 lookup_hgt(koord k) const {
        return is_within_grid_limits(k.x, k.y) ? grid_hgts[k.x + k.y * (size_x + 1)] : get_groundwater();
    }
    // The caller passes a point inside the grid.
    void set_grid_hgt(koord k, sint8 h) { grid_hgts[k.x + k.y * (size_x + 1)] = h; }
    // The water height of a tile; the groundwater height outside the map.
    sint8 get_water_hgt(koord k) const {
        return is_within_limits(k) ? water_hgts[k.x + k.y * size_x] : get_groundwater();
    }
    // The caller passes a tile inside the map.
    void set_water_hgt(koord k, sint8 h) { water_hgts[k.x + k.y * size_x] = h; }
    // The highest of the tile's four grid-corner heights.
    sint8 max_hgt(koord k) const;
    sint8 get_groundwater() const { return (sint8)settings.get_groundwater(); }

    // The month number when the settings use the timeline, else 0.
    uint16 get_timeline_year_month() const {
        return settings.get_use_timeline() ? (uint16)get_current_month() : 0;
    }

    // The slot number 0..15 of a company; null gives 15; a pointer that is no company stops.
    uint8 sp2num(const player_t* player) const;
    // The public-service company (slot 1).
    player_t* get_public_player() const { return players[1]; }

    message_t* get_message() { return &msg; }

    // Speed records of this world.
    sint32 get_record_speed(waytype_t wt) const { return records.get_record_speed(wt); }
    void notify_record(convoihandle_t cnv, sint32 max_speed, koord k) {
        records.notify_record(cnv, max_speed, k, get_current_month());
    }
    records_t& get_records() { return records; }

    // Monthly statistics (month 0 current, 1 last completed); not yet kept, so 0.
    enum {
        WORLD_CITICENS = 0,
        WORLD_GROWTH,
        WORLD_TOWNS,
        WORLD_FACTORIES,
        WORLD_CONVOIS,
        WORLD_CITYCARS,
        WORLD_PAS_RATIO,
        WORLD_PAS_GENERATED,
        WORLD_MAIL_RATIO,
        WORLD_MAIL_GENERATED,
        WORLD_GOODS_RATIO,
        WORLD_TRANSPORTED_GOODS,
        MAX_WORLD_COST
    };
    sint64 get_finance_history_month(int month, int index) const;
    void set_finance_history_month(int month, int index, sint64 value);

    // Counts of the world's lists; the lists themselves come with their classes.
    uint32 get_factory_count() const { return 0; }
    uint32 get_attraction_count() const { return 0; }
    uint32 get_city_count() const { return 0; }
    sint64 get_citizen_count() const { return 0; }
    uint32 get_convoi_count() const { return 0; }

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

    settings_t settings;
    message_t msg;
    records_t records{&msg};

    sint16 size_x = 0;
    sint16 size_y = 0;
    std::unique_ptr<planquadrat_t[]> plan;
    std::unique_ptr<sint8[]> grid_hgts;
    std::unique_ptr<sint8[]> water_hgts;
    sint64 finance_history_month[2][MAX_WORLD_COST] = {};
};
