// A stop: the tiles that gather into one station with an owner and its facilities. So far only
// its tiles, owner, station type and its status bar over the base tile, which the map squares
// and grounds need; goods, routing and the stop windows build on this class. A stop is reached
// through its halthandle_t.
#pragma once

#include "dataobj/koord.h"
#include "dataobj/koord3d.h"
#include "halthandle_t.h"
#include "tpl/vector_tpl.h"

class grund_t;
class player_t;

class haltestelle_t {
public:
    // Facility bits of a stop.
    enum stationtyp {
        invalid = 0,
        loadingbay = 1,
        railstation = 2,
        dock = 4,
        busstop = 8,
        airstop = 16,
        monorailstop = 32,
        tramstop = 64,
        maglevstop = 128,
        narrowgaugestop = 256
    };

    // Every stop in existence.
    static vector_tpl<halthandle_t> alle_haltestellen;

    // Creates a stop without tiles and binds a handle to it.
    static halthandle_t create(player_t* owner, uint16 station_type);
    // Unbinds and deletes the stop; its grounds are left alone.
    static void destroy(halthandle_t halt);
    // Deletes every stop.
    static void destroy_all();
    // The stops' share of a world step: connection rebuilding and rerouting within a budget
    // (nothing to do until stops route goods).
    static void step_all() {}
    // A stop's monthly work (none until stops keep statistics).
    void new_month() {}
    // Marks (or unmarks) the catchment area around every tile of the stop.
    void mark_unmark_coverage(bool mark) const;

    // Binds the ground to this stop and makes it one of its tiles.
    void add_grund(grund_t* gr);
    // Removes a ground tile (called when a ground bound to the stop is destroyed).
    void rem_grund(grund_t* gr);

    // The position of the first (base) tile, koord3d::invalid without tiles.
    koord3d get_basis_pos3d() const;
    // The position of the tile nearest to start, or koord::invalid without tiles.
    koord get_next_pos(koord start) const;
    // Draws the waiting-goods bars (one per goods category with waiting cargo; none until stops
    // hold goods) and the status bar above the base tile drawn at (xpos, ypos), marking only
    // what changed since the last drawing dirty.
    void display_status(sint16 xpos, sint16 ypos);
    // Palette index of the status colour (171 yellow: nothing waits and nothing left).
    uint8 get_status_color() const { return status_color; }
    player_t* get_owner() const { return owner; }
    uint16 get_station_type() const { return station_type; }
    uint32 get_tile_count() const { return tiles.get_count(); }

private:
    haltestelle_t(player_t* owner, uint16 station_type) : owner(owner), station_type(station_type) {}

    halthandle_t self;
    player_t* owner;
    uint16 station_type;
    vector_tpl<grund_t*> tiles;
    uint8 status_color = 171;
    // 76 at creation, so that the first drawing marks the status bar dirty.
    uint8 last_status_color = 76;
    uint32 last_bar_count = 0;
    vector_tpl<sint16> last_bar_height;
};
