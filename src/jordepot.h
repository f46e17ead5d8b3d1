// depot_t: a company's building on a way tile that keeps a store of loose vehicles and the
// convoys not in service; it buys, sells, couples, copies and starts them. Every depot is in
// one global list; find_depot walks that list once per call.
#pragma once

#include "convoihandle_t.h"
#include "jorline.h"
#include "linehandle_t.h"
#include "obj/gebaeude.h"
#include "tpl/slist_tpl.h"
#include "tpl/vector_tpl.h"

class depot_frame_t;
class loadsave_t;
class vehicle_desc_t;
class vehicle_t;

class depot_t : public gebaeude_t {
public:
    depot_t(koord3d pos, player_t* owner, const building_tile_desc_t* tile);
    explicit depot_t(loadsave_t* file);
    // Closes the depot's window, leaves the global list and deletes the stored vehicles and
    // the empty convoys it still lists.
    ~depot_t() override;

    // Enters the savegame readers of the eight kinds with the object lists.
    static void register_loaders();

    // The depot of kind typ and owner next after (forward) or before start in the order by
    // (y, x, height); null when there is none.
    static depot_t* find_depot(koord3d start, obj_t::typ typ, const player_t* player, bool forward);
    static const slist_tpl<depot_t*>& get_depot_list() { return all_depots; }
    // Empties the list of depots for a world that goes as a whole; the depots stay.
    static void forget_all() { all_depots.clear(); }
    // Rebuilds the vehicle lists of every open depot window (availability changes monthly).
    static void update_all_win();
    static void new_month() { update_all_win(); }

    // Sends the command letter with this depot's position, the convoy's id (0 when unbound)
    // and extra through the depot tool, as a tool call of the owner.
    void call_depot_tool(char command, convoihandle_t cnv, const char* extra);

    // Takes an arriving convoy in; schedule_adjust empties the vehicles and drops the
    // schedule's entry at this depot.
    void convoi_arrived(convoihandle_t cnv, bool schedule_adjust);

    // Buys a vehicle of desc into the store (the price is booked).
    vehicle_t* buy_vehicle(const vehicle_desc_t* desc);
    // Sells a stored vehicle and deletes it.
    void sell_vehicle(vehicle_t* veh);
    // Couples veh to cnv (a new convoy when cnv is unbound), taking it out of the store.
    void append_vehicle(convoihandle_t cnv, vehicle_t* veh, bool infront, bool local_execution);
    // Uncouples the vehicle at ipos into the store.
    void remove_vehicle(convoihandle_t cnv, int ipos);
    // Uncouples the vehicles from ipos to the end into the store.
    void remove_vehicles_to_end(convoihandle_t cnv, int ipos);
    // A stored vehicle of desc: the newest with flag set, else the oldest; null when none.
    vehicle_t* find_oldest_newest(const vehicle_desc_t* desc, bool flag);
    // The stored vehicle of desc bought first (first in the store of equal times).
    vehicle_t* get_oldest_vehicle(const vehicle_desc_t* desc);

    // An empty convoy of the owner in this depot.
    convoihandle_t add_convoi(bool local_execution);
    // Whether every vehicle of cnv is stored or still for sale.
    bool check_obsolete_inventory(convoihandle_t cnv);
    // A copy of cnv with the same vehicles, line or schedule; unbound when it cannot be made.
    convoihandle_t copy_convoi(convoihandle_t old, bool local_execution);
    // Takes cnv out of the convoy list, moving the window's selection as needed.
    void remove_convoi(convoihandle_t cnv);
    // Breaks cnv up, its vehicles into the store or sold with it; false when unbound.
    bool disassemble_convoi(convoihandle_t cnv, bool sell);
    // Starts cnv on its schedule; false (and nothing changed) when it cannot start.
    bool start_convoi(convoihandle_t cnv, bool local_execution);
    // Starts every convoy that can start; true when none is left.
    bool start_all_convoys();

    // The vehicle kinds of the depot's way type in one sort order.
    const vector_tpl<const vehicle_desc_t*>& get_vehicle_type(uint8 sortkey) const;
    // Rebuilds the vehicle lists of this depot's open window.
    void update_win();

    unsigned convoi_count() const { return convois.get_count(); }
    // The convoy at i, unbound beyond the list.
    convoihandle_t get_convoi(unsigned i) const {
        return i < convois.get_count() ? convois.at(i) : convoihandle_t();
    }
    const slist_tpl<convoihandle_t>& get_convoy_list() const { return convois; }
    const slist_tpl<vehicle_t*>& get_vehicle_list() const { return vehicles; }
    void set_last_selected_line(linehandle_t line) { last_selected_line = line; }
    linehandle_t get_last_selected_line() const { return last_selected_line; }
    bool is_command_pending() const { return command_pending; }
    void set_command_pending() { command_pending = true; }
    void clear_command_pending() { command_pending = false; }
    sint32 selected_filter = 1;
    sint32 selected_sort_by = 0;

    void rdwr(loadsave_t* file) override;
    void show_info() override;
    // Null when player may remove the depot, else the reason.
    const char* is_deletable(const player_t* player) override;

    // The type of the lines this depot serves.
    virtual jorline_t::linetype get_line_type() const = 0;
    virtual const char* get_electrics_name() const { return "Electrics_tab"; }
    virtual const char* get_passenger_name() const { return "Pas_tab"; }
    virtual const char* get_zieher_name() const { return "Lokomotive_tab"; }
    virtual const char* get_haenger_name() const { return "Waggon_tab"; }
    // Cell size and image offset of vehicles in the depot window, for a 64-pixel tile.
    virtual int get_x_grid() const = 0;
    virtual int get_y_grid() const = 0;
    virtual int get_x_placement() const = 0;
    virtual int get_y_placement() const = 0;
    // The most vehicles one convoy of this depot may have (a game setting).
    virtual unsigned get_max_convoi_length() const = 0;

private:
    // The open depot window of this depot, or null.
    depot_frame_t* window() const;
    // Reads the stored vehicles of one list of the record.
    void read_vehicles(loadsave_t* file);

    slist_tpl<vehicle_t*> vehicles;
    slist_tpl<convoihandle_t> convois;
    linehandle_t last_selected_line;
    bool command_pending = false;

    static slist_tpl<depot_t*> all_depots;
};
