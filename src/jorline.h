// A line: a named group of one company's convoys sharing one schedule, with monthly statistics
// summed over them and the stops it serves registered while it has convoys. Owns its schedule.
#pragma once

#include "convoihandle_t.h"
#include "display/jorgraph.h"
#include "jortypes.h"
#include "linehandle_t.h"
#include "tpl/minivec_tpl.h"
#include "tpl/vector_tpl.h"
#include "utils/plainstring.h"

class loadsave_t;
class player_t;
class schedule_t;

// Statistics kinds of a line (the second index of its history).
enum {
    LINE_CAPACITY = 0,
    LINE_TRANSPORTED_GOODS = 1,
    LINE_CONVOIS = 2,
    LINE_REVENUE = 3,
    LINE_OPERATIONS = 4,
    LINE_PROFIT = 5,
    LINE_DISTANCE = 6,
    LINE_MAXSPEED = 7,
    LINE_WAYTOLL = 8,
    MAX_LINE_COST = 9
};

class jorline_t {
public:
    static constexpr int MAX_MONTHS = 12;

    enum linetype {
        line = 0,
        truckline = 1,
        trainline = 2,
        shipline = 3,
        airline = 4,
        monorailline = 5,
        tramline = 6,
        maglevline = 7,
        narrowgaugeline = 8,
        MAX_LINE_TYPE = 9
    };

    static waytype_t linetype_to_waytype(linetype lt);
    // The line type of a waytype; MAX_LINE_TYPE for waytypes no line runs on.
    static linetype waytype_to_linetype(waytype_t wt);
    // The translated name of a line type ("All" for line).
    static const char* get_linetype_name(linetype lt);
    // The line kind into which a convoy books its statistics kind (0..7).
    static uint8 convoi_to_line_catgory(uint8 convoi_kind);

    // A new line with a new handle, named after that handle, with an empty schedule of its type.
    jorline_t(player_t* player, linetype type);
    // Reads a line; it takes its stored handle id, or stays unbound for id 0 until finish_rd.
    jorline_t(player_t* player, linetype type, loadsave_t* file);
    // The line must have no convoys left.
    ~jorline_t();
    jorline_t(const jorline_t&) = delete;
    jorline_t& operator=(const jorline_t&) = delete;

    linehandle_t get_handle() const { return self; }
    schedule_t* get_schedule() const { return schedule; }
    const char* get_name() const { return name.c_str() ? name.c_str() : ""; }
    void set_name(const char* new_name) { name = new_name; }
    player_t* get_owner() const { return player; }
    linetype get_linetype() const { return type; }
    // True when the line has convoys and all of them are being withdrawn.
    bool get_withdraw() const { return withdraw; }
    // The colour in which lists show the line.
    PIXVAL get_state_color() const { return state_color; }

    // Replaces the schedule (the old one is unregistered and deleted); registers no stops.
    void set_schedule(schedule_t* s);
    // Gives the line a new empty schedule of its type.
    void create_schedule();

    // Enters the line in the registered lines of every stop of s the owner may use.
    void register_stops(schedule_t* s);
    void unregister_stops(schedule_t* s);
    void unregister_stops();
    // Registers the line's schedule again when it has convoys.
    void renew_stops();

    // Convoy membership; the first convoy registers the stops, the last one unregisters them.
    void add_convoy(convoihandle_t cnv);
    void remove_convoy(convoihandle_t cnv);
    uint32 count_convoys() const { return line_managed_convoys.get_count(); }
    convoihandle_t get_convoy(int i) const { return line_managed_convoys[(uint32)i]; }
    const vector_tpl<convoihandle_t>& get_convoys() const { return line_managed_convoys; }

    // The goods category indices the line's convoys carry, each once.
    const minivec_tpl<uint8>& get_goods_catg_index() const { return goods_catg_index; }
    // Rebuilds the goods categories and withdraw flag from the member convoys.
    void recalc_catg_index();
    // Recomputes the status colour (a line without convoys also stops withdrawing).
    void recalc_status();
    // Monthly change: the months move one place back.
    void new_month();
    // Withdraws (or keeps) every member convoy.
    void set_withdraw(bool yes);
    // Asks every convoy to drop cargo whose route has gone.
    void check_freight();

    const sint64* get_finance_history() const { return &financial_history[0][0]; }
    // 0 outside the twelve months and nine kinds.
    sint64 get_finance_history(int month, int kind) const {
        return month >= 0 && month < MAX_MONTHS && kind >= 0 && kind < MAX_LINE_COST
                   ? financial_history[month][kind]
                   : 0;
    }
    // Adds amount to the current month of a kind.
    void book(sint64 amount, int kind) { financial_history[0][kind] += amount; }
    // A statistic for display: money kinds in whole currency units, rounded half up.
    sint64 get_stat_converted(int month, int kind) const;

    void rdwr(loadsave_t* file);
    // After all lines are read: binds a line stored with id 0 and registers stops.
    void finish_rd();
    // Reads or writes a reference to a line (the line may be read later).
    static void rdwr_linehandle_t(loadsave_t* file, linehandle_t& line);

private:
    void init_financial_history();
    // Whether the timeline is on and a member convoy has obsolete vehicles.
    bool has_obsolete_member() const;

    schedule_t* schedule = nullptr;
    player_t* player;
    linetype type;
    bool withdraw = false;
    plainstring name;
    linehandle_t self;
    PIXVAL state_color;
    vector_tpl<convoihandle_t> line_managed_convoys;
    minivec_tpl<uint8> goods_catg_index;
    sint64 financial_history[MAX_MONTHS][MAX_LINE_COST];
};
