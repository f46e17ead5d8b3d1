// A vehicle of a convoy: a moving map object that belongs to its convoy, not to its tile, and
// the driver its route searches ask. The leading vehicle checks the way ahead before every hop;
// hop_check and hop run every frame and allocate nothing.
#pragma once

#include "dataobj/test_driver.h"
#include "halthandle_t.h"
#include "jorware.h"
#include "tpl/slist_tpl.h"
#include "tpl/vector_tpl.h"
#include "vehicle/jorvehicle.h"

class cbuffer_t;
class convoi_t;
class goods_desc_t;
class route_t;
class player_t;
class vehicle_desc_t;

class vehicle_t : public vehicle_base_t, public test_driver_t {
public:
    // The empty vehicle a savegame fills.
    vehicle_t();
    // A new vehicle for a depot or builder, bought in the world's current month.
    vehicle_t(koord3d pos, const vehicle_desc_t* desc, player_t* player);
    // Redraws the minimap pixel where the vehicle stood.
    ~vehicle_t() override;

    // Each kind drives on its own way type.
    waytype_t get_waytype() const override = 0;
    // Convoy vehicles are never removed with the removal tool.
    const char* is_deletable(const player_t* p) override;

    using test_driver_t::check_next_tile;
    // Whether the vehicle may enter gr; every kind decides, the base refuses.
    bool check_next_tile(const grund_t*) const override { return false; }
    // The ground's way directions for the vehicle's way type, one-way masks applied.
    ribi_t::ribi get_ribi(const grund_t* gr) const override;
    // Step costs and targets belong to each kind; the base pays 1 a tile and has no target.
    int get_cost(const grund_t*, const weg_t*, sint32, ribi_t::ribi) override { return 1; }
    bool is_target(const grund_t*, const grund_t*) override { return false; }

    const vehicle_desc_t* get_desc() const { return desc; }
    convoi_t* get_convoi() const { return cnv; }
    // Opens its convoy's information window.
    void show_info() override;
    // Its convoy's short information text (nothing without a convoy).
    void info(cbuffer_t& buf) const override;
    // Binds the vehicle to a convoy (one without convoy, or already in c); null unbinds.
    virtual void set_convoi(convoi_t* c);

    // The ground of pos_next when the leading vehicle may go on; tells the convoy of
    // arrivals, blocked ways and vanished tiles.
    grund_t* hop_check() override;
    // Moves onto the next route tile: direction, waypoints, speed limit and friction.
    void hop(grund_t* gr) override;
    // Without convoy, or while its convoy waits or tries to start.
    bool is_stuck() override;
    // Entering repaints the tile on a shown minimap; leaving does so for the last vehicle.
    void enter_tile(grund_t* gr) override;
    void leave_tile() override;
    // Whether the leading vehicle may enter pos_next now; no ground there asks the convoy for
    // a new route (when second_check_count is 0).
    bool can_enter_tile(sint32& restart_speed, uint8 second_check_count);
    // The kind's entry rule for gr; the least form is a free way without reservations.
    virtual bool can_enter_tile(const grund_t* gr, sint32& restart_speed, uint8 second_check_count);
    // Places the vehicle on its convoy's route at start_route_index; recalc also takes the
    // direction from the route and restarts the step count.
    void initialise_journey(uint16 start_route_index, bool recalc);
    // Friction of gr: 1 straight, 8 in a bend, more uphill and less downhill.
    virtual void calc_friction(const grund_t* gr);
    // Searches a route for this kind from start to ziel into route; false when there is none.
    virtual bool calc_route(koord3d start, koord3d ziel, sint32 max_speed, route_t* route);
    // The direction from pos_next to the route point after it; none at the route's end.
    ribi_t::ribi get_next_90direction() const;
    // Puts a smoke cloud on the tile while below 7/8 of the convoy's limit (steam always).
    void make_smoke() const;
    void play_sound() const;
    // The image for the current direction: the one for the goods of the first packet on board,
    // the empty one without cargo.
    void calc_image() override;
    // The south-facing image chosen by the cargo in the same way (the convoy windows show it).
    image_id get_loaded_image() const;
    // The state text and colour index of the label over a leading vehicle; false for none.
    // show_all chooses every state, else only no route and stuck.
    bool get_state_label(char* buf, size_t size, uint8& colour, bool show_all) const;
    void display_overlay(int xpos, int ypos) const override;
    // Also turns the previous direction and the last loading position with the map.
    void rotate90() override;
    // The price, lowered once driven and by 0.3 % for every month since the purchase.
    sint64 calc_sale_value() const;
    // The world month in which the vehicle was bought.
    sint32 get_purchase_time() const { return purchase_time; }
    // Whether the vehicle needs electrified ways (its engine, as long as it has no convoy).
    bool needs_electrification() const;

    // ---- savegame record (vehicle_rdwr.cc)
    // Vehicles are saved by their convoy or depot only: writes nothing.
    void rdwr(loadsave_t* file) override;
    // Writes or reads the vehicle's record inside its convoy's or depot's record.
    virtual void rdwr_from_convoi(loadsave_t* file);
    // Whether the record read said the vehicle had reserved its target stop.
    bool had_target_halt_reservation() const { return loaded_target_halt; }
    // Whether the vehicle holds positions in its target stop (road vehicles).
    virtual bool has_target_halt() const { return false; }

    // ---- cargo (vehicle_cargo.cc)
    // Hands halt the packets bound for it (every packet with unload_all); the amount unloaded.
    uint16 unload_cargo(halthandle_t halt, bool unload_all);
    // Fetches from halt up to the free capacity for the given next stops; the amount loaded.
    uint16 load_cargo(halthandle_t halt, const vector_tpl<halthandle_t>& destination_halts);
    // Redirects packets whose next stop left the schedule, dropping those no entry accepts.
    void remove_stale_cargo();
    // Throws all cargo away (factories forget it in transit).
    void discard_cargo();
    // Revenue in hundredths of the cargo on board for a drive from start to end.
    sint64 calc_revenue(const koord3d& start, const koord3d& end) const;
    uint32 get_cargo_weight() const;
    // The mass unit text of the freight type.
    const char* get_cargo_mass() const;
    // One line per packet on board ("leer" when empty).
    void get_cargo_info(cbuffer_t& buf) const;
    void rotate90_freight_destinations(sint16 y_size);
    const slist_tpl<ware_t>& get_cargo() const { return fracht; }
    uint16 get_cargo_max() const;
    bool is_full() const { return total_freight >= get_cargo_max(); }
    uint32 get_total_weight() const { return sum_weight; }

    void set_leading(bool v) { leading = v; }
    void set_last(bool v) { last = v; }
    bool is_leading() const { return leading; }
    bool is_last() const { return last; }
    bool get_smoke() const { return smoke; }
    void set_smoke(bool v) { smoke = v; }
    bool get_check_for_finish() const { return check_for_finish; }
    void set_driven() { has_driven = true; }
    bool get_has_driven() const { return has_driven; }

    // Index of the next route tile.
    uint16 route_index = 1;
    // Speed units; unlimited until the first way sets it.
    sint32 speed_limit;
    // Weight with cargo in kilograms.
    uint32 sum_weight = 10;
    sint16 current_friction = 4;
    uint16 total_freight = 0;
    ribi_t::ribi previous_direction = ribi_t::none;
    // Where the vehicle last loaded.
    koord3d last_stop_pos = koord3d(0, 0, 0);

protected:
    // The packets on board in loading order.
    slist_tpl<ware_t> fracht;
    const vehicle_desc_t* desc = nullptr;
    convoi_t* cnv = nullptr;
    sint32 purchase_time = 0;
    bool leading = false;
    bool last = false;
    bool smoke = true;
    bool check_for_finish = false;
    bool has_driven = false;
    // Read from a savegame until the convoy binds the vehicle.
    bool loaded_target_halt = false;

private:
    // The goods whose images the vehicle shows: those of the first packet, none when empty.
    const goods_desc_t* get_image_goods() const;
    // The image for direction index dir; a missing one of the last four directions is the
    // one four places earlier.
    image_id image_for(uint8 dir) const;
};
