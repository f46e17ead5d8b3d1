// A factory on the map: its descriptor, building and fields, fixed-point input and output slots,
// month statistics and passenger/mail arrival rings, links, power and boosts. Stepped by the
// world; stock and statistic operations are constant time per slot.
#pragma once

#include <cstddef>
#include <string>

#include "dataobj/koord.h"
#include "dataobj/koord3d.h"
#include "dataobj/ware_production.h"
#include "halthandle_t.h"
#include "jorfab_rest_slot.h"
#include "jorware.h"
#include "jortypes.h"
#include "tpl/array_tpl.h"
#include "tpl/vector_tpl.h"
#include "utils/plainstring.h"

class factory_desc_t;
class factory_product_desc_t;
class factory_supplier_desc_t;
class cbuffer_t;
class goods_desc_t;
class leitung_t;
class loadsave_t;
class player_t;
class pumpe_t;
class senke_t;
class stadt_t;
class ware_t;

// Factory statistic columns; production in goods units per month, power in power-net units
// (positive fed, negative drawn), boosts 256 = 100 %, passengers and mail as counted.
enum {
    FACTORY_STAT_PRODUCTION = 0,
    FACTORY_STAT_POWER = 1,
    FACTORY_STAT_BOOST_ELECTRIC = 2,
    FACTORY_STAT_BOOST_PAX = 3,
    FACTORY_STAT_BOOST_MAIL = 4,
    FACTORY_STAT_PAX_GENERATED = 5,
    FACTORY_STAT_PAX_DEPARTED = 6,
    FACTORY_STAT_PAX_ARRIVED = 7,
    FACTORY_STAT_MAIL_GENERATED = 8,
    FACTORY_STAT_MAIL_DEPARTED = 9,
    FACTORY_STAT_MAIL_ARRIVED = 10,
    MAX_FAB_STAT = 11
};

// Slot units times factor (18 fraction bits) to whole units, rounded.
inline sint64 convert_goods(sint64 v) {
    return (v + (1 << 17)) >> 18;
}
// Power-net units to MW.
inline sint64 convert_power(sint64 v) {
    return v >> 12;
}
// Boost (256 = 100 %) to percent, rounded.
inline sint64 convert_boost(sint64 v) {
    return (v * 100 + 128) >> 8;
}
// Production scaled by a 16-bit work rate, rounded up.
inline sint64 work_scale_production(sint64 prod, sint64 work) {
    return (prod * work + 0xFFFF) >> 16;
}
// The work rate (65536 = 100 %) an amount of prod means, rounded up; 0 when prod is 0.
inline sint64 work_from_production(sint64 prod, sint64 amount) {
    return prod == 0 ? 0 : (amount * 65536 + prod - 1) / prod;
}

class fabrik_t {
public:
    // Fixed point of slot stocks: 10 fraction bits.
    enum { precision_bits = 10, old_precision_bits = 10, precision_mask = 1023 };
    // Status values, shown by status_to_color.
    enum { bad = 0, medium = 1, good = 2, inactive = 3, nothing = 4 };
    static const uint8 status_to_color[5];

    // How the step produces.
    enum CL_TYPE {
        CL_NONE = 0,
        CL_PROD_CLASSIC = 1,
        CL_PROD_MANY = 2,
        CL_FACT_CLASSIC = 3,
        CL_FACT_MANY = 4,
        CL_CONS_CLASSIC = 5,
        CL_CONS_MANY = 6,
        CL_ELEC_PROD = 7,
        CL_ELEC_CLASSIC = 8
    };
    // How input demand is tracked.
    enum DL_TYPE { DL_NONE = 0, DL_SYNC = 1, DL_ASYNC = 2, DL_OLD = 3 };
    // Which boosts apply.
    enum BL_TYPE { BL_NONE = 0, BL_PAXM = 1, BL_POWER = 2, BL_CLASSIC = 3 };

    // One field tile: where, and which of the descriptor's field classes. Equal by location.
    struct field_data_t {
        koord location;
        uint16 field_class_index = 0;
        field_data_t() = default;
        field_data_t(koord k, uint16 cls = 0) : location(k), field_class_index(cls) {}
        bool operator==(const field_data_t& o) const { return location == o.location; }
    };

    // Ring of arrivals (passengers or mail) over 64 time slots; drives the boosts.
    class arrival_statistics_t {
    public:
        enum { SLOT_COUNT = 64 };
        enum { ARRIVALS_CHANGED = 1, ACTIVE_SLOTS_INCREMENTED = 2 };
        arrival_statistics_t() { init(); }
        // Every field 0.
        void init();
        void set_scaled_demand(uint32 d) { scaled_demand = d; }
        uint16 get_active_slots() const { return active_slots; }
        uint32 get_aggregate_arrival() const { return aggregate_arrival; }
        uint32 get_scaled_demand() const { return scaled_demand; }
        uint16 get_current_slot() const { return current_slot; }
        uint16 get_slot(uint16 i) const { return slots[i]; }
        // Counts an arrival into the current slot; the first after an empty ring opens the window.
        void book_arrival(uint16 amount);
        // Moves to the next slot, dropping what it held; flags ARRIVALS_CHANGED and
        // ACTIVE_SLOTS_INCREMENTED.
        sint32 advance_slot();
        void rdwr(loadsave_t* file);

    private:
        uint16 slots[SLOT_COUNT];
        uint16 current_slot;
        uint16 active_slots;
        uint32 aggregate_arrival;
        uint32 scaled_demand;
    };

    explicit fabrik_t(const factory_desc_t* desc);
    // A new factory of desc at pos for owner, not yet on the map; initial_prod_base < 0 draws
    // productivity + jorrand(range).
    fabrik_t(koord3d pos, player_t* owner, const factory_desc_t* desc, sint32 initial_prod_base);
    // Removes the fields from the map, unlinks the transformer, closes the window.
    virtual ~fabrik_t();
    fabrik_t(const fabrik_t&) = delete;
    fabrik_t& operator=(const fabrik_t&) = delete;

    const factory_desc_t* get_desc() const { return desc; }

    // The origin tile and the size of the area the factory's building covers.
    void set_area(koord3d origin, koord size);
    koord3d get_pos() const { return pos; }
    koord3d get_pos_origin() const { return pos_origin; }
    koord get_size() const { return size; }
    // The factory whose building stands on the top ground at k, or null.
    static fabrik_t* get_fab(koord k);

    // ---- fields
    // Enters a field tile of class cls; false when the tile is already one of the fields.
    bool add_field(koord k, uint16 cls = 0);
    // Tries to add one field on a free tile near the building; probability per 10000.
    bool add_random_field(uint16 probability);
    // Forgets the field at k and lowers the base production by its class's share.
    void remove_field_at(koord k);
    uint32 get_field_count() const { return fields.get_count(); }
    const vector_tpl<field_data_t>& get_fields() const { return fields; }

    // Its buildings animate only while it produces.
    bool is_currently_producing() const { return currently_producing; }
    void set_currently_producing(bool on) { currently_producing = on; }
    // The factory's own name, else its kind's translated name.
    const char* get_name() const;
    // Null or the kind's translated name clears the own name; the open window refreshes.
    void set_name(const char* n);

    // Follows a quarter turn of the map (y_size: the old map's last y index).
    void rotate90(sint16 y_size);

    // The power plant's feeder or the consumer's transformer; set and cleared by the transformer.
    leitung_t* get_transformer() const { return transformer; }
    void set_transformer(leitung_t* t) {
        wake();
        transformer = t;
    }
    sint32 get_prodfactor_electric() const { return prodfactor_electric; }
    void set_prodfactor_electric(sint32 f) {
        wake();
        prodfactor_electric = f;
    }
    sint32 get_prodfactor_pax() const { return prodfactor_pax; }
    sint32 get_prodfactor_mail() const { return prodfactor_mail; }
    // 256 + the three boosts.
    sint32 get_prodfactor() const { return 256 + prodfactor_electric + prodfactor_pax + prodfactor_mail; }

    // Opens the factory's information window.
    void open_info_window();

    // Builds the building in layout rotate, its fields (build_fields: new ones; a loaded
    // factory rebuilds its list) and sets the control, demand and boost types.
    void build(sint32 rotate, bool build_fields, bool force_initial_prodbase);
    player_t* get_owner() const { return owner; }
    uint8 get_rotate() const { return rotate; }
    sint32 get_base_production() const { return prodbase; }
    // Sets the base production and everything that follows from it.
    void set_base_production(sint32 p);
    // Stock of the first output (input) slot of ware in whole units, menge >> 10 (not scaled by
    // the factor), or -1 without such a slot.
    sint32 vorrat_an(const goods_desc_t* ware) const;
    sint32 input_vorrat_an(const goods_desc_t* ware) const;
    const vector_tpl<koord>& get_lieferziele() const { return lieferziele; }
    const vector_tpl<koord>& get_suppliers() const { return suppliers; }
    const vector_tpl<stadt_t*>& get_target_cities() const { return target_cities; }
    // Power the factory consumes or feeds at full work, power-net units.
    uint32 scaled_electric_demand = 0;

    // ---- slots, statistics and state
    const array_tpl<ware_production_t>& get_input() const { return input; }
    const array_tpl<ware_production_t>& get_output() const { return output; }
    array_tpl<ware_production_t>& access_input() {
        wake();
        return input;
    }
    array_tpl<ware_production_t>& access_output() {
        wake();
        return output;
    }
    CL_TYPE get_control_type() const { return control_type; }
    DL_TYPE get_demand_type() const { return demand_type; }
    BL_TYPE get_boost_type() const { return boost_type; }
    uint8 get_status() const { return status; }
    uint32 get_total_in() const { return total_input; }
    uint32 get_total_transit() const { return total_transit; }
    uint32 get_total_out() const { return total_output; }
    uint32 get_scaled_electric_demand() const { return scaled_electric_demand; }
    uint32 get_scaled_pax_demand() const { return scaled_pax_demand; }
    uint32 get_scaled_mail_demand() const { return scaled_mail_demand; }
    uint8 get_inactive_inputs() const { return inactive_inputs; }
    uint8 get_inactive_outputs() const { return inactive_outputs; }
    uint8 get_inactive_demands() const { return inactive_demands; }
    uint32 get_lieferziele_active_last_month() const { return lieferziele_active_last_month; }
    arrival_statistics_t& get_arrival_stats_pax() { return arrival_stats_pax; }
    arrival_statistics_t& get_arrival_stats_mail() { return arrival_stats_mail; }
    // Base production times the production factor, per second.
    double get_production_per_second() const { return (double)prodbase * get_prodfactor() / 65536.0; }

    // The whole statistics table and the six weighted sums 0.
    void init_stats();
    const sint64 (*get_stats() const)[MAX_FAB_STAT] { return statistics; }
    sint64 get_stat(int month, int column) const { return statistics[month][column]; }
    void book_stat(sint64 value, int column) { statistics[0][column] += value; }
    void set_stat(sint64 value, int column) { statistics[0][column] = value; }
    // Adds a step of delta_time ms to this month's weighted sums (storage, production, boosts,
    // power).
    void book_weighted_sums(sint64 delta_time);
    // The month change: averages, rolls every table, seeds the new month with the current state.
    void new_month();

    // 1 << precision when minimum >= maximum or minimum >= amount, 0 when amount >= maximum,
    // else the linear fall between them, never below 3276 (5 % of 65536).
    static sint32 calculate_work_rate_ramp(sint32 amount, sint32 minimum, sint32 maximum, uint32 precision);

    // ---- fixed point and descriptor reading (shared by every factory concern)
    // A real amount a to slot units of factor f: ceil((a << 18) / f).
    static sint64 real_to_slot(sint64 a, uint32 f) { return ((a << 18) + f - 1) / f; }
    // Slot units m of factor f to real units, rounded or truncated.
    static sint64 slot_to_real_rounded(sint64 m, uint32 f) { return (m * f + (1 << 17)) >> 18; }
    static sint64 slot_to_real(sint64 m, uint32 f) { return (m * f) >> 18; }
    // A 64-bit amount saturated into a sint32 field.
    static sint32 saturate_sint32(sint64 v);
    // Sum and product saturated at the sint64 limits.
    static sint64 add_saturated(sint64 a, sint64 b);
    static sint64 mul_saturated(sint64 a, sint64 b);
    // The descriptor's consumption of input i, factor of output j and productivity; a 0 there is
    // read as 1 (logged once per descriptor) so that no division by it can fail.
    uint32 get_input_factor(uint32 i) const;
    uint32 get_output_factor(uint32 j) const;
    uint32 get_desc_productivity() const;
    static uint32 read_consumption(const factory_supplier_desc_t* s);
    static uint32 read_factor(const factory_product_desc_t* p);
    static uint32 read_productivity(const factory_desc_t* d);
    // The initial stocks and inactive counts of a new factory by the scheme in force, from the
    // slots' capacities.
    void init_stocks();
    // Lowers an inactive count by one, never below 0.
    static void lower_inactive(uint8& count) {
        if (count > 0) count--;
    }

    // ---- links: consumers, suppliers, target cities and stops (jorfab_links.cc)
    // Adds a consumer position once, nearest first (equal distances in insertion order); the
    // factory standing there lists this one as its supplier.
    void add_lieferziel(koord k);
    void rem_lieferziel(koord k);
    // Adds a supplier position once, in distance order; in the classic scheme the inputs' in-transit
    // limits grow by the share of the supplier's output capacity the settings allow.
    void add_supplier(koord k);
    // Removes a supplier; the in-transit limits are recomputed from the suppliers left.
    void rem_supplier(koord k);
    // Links fab as a supplier when it makes one of this factory's inputs; false otherwise.
    bool add_supplier(fabrik_t* fab);
    // Every other factory of the world making one of the inputs ships here.
    void add_all_suppliers();
    // Whether a shipment went to consumer k last month; k must be one of the consumers.
    bool is_active_lieferziel(koord k) const;
    // Appends the city unless listed and announces the demand again.
    void add_target_city(stadt_t* city);
    // Withdraws the demand from a listed city and shares it among the others.
    void remove_target_city(stadt_t* city);
    // Withdraws the demand from every target city and forgets them (nothing is recomputed).
    void clear_target_cities();
    // Writes the passenger and mail demand (4 fraction bits) into the target cities' factory
    // sets; with enforced demand shared by inhabitants and distance.
    void recalc_demands_at_target_cities();
    // A serving stop joins (leaves) the stop list of the map square at the factory's position,
    // where distribution looks.
    void link_halt(halthandle_t halt);
    void unlink_halt(halthandle_t halt);
    // The goods of the outputs in slot order; a new list the caller deletes.
    vector_tpl<const goods_desc_t*>* get_produced_goods() const;
    // The distinct factories with a building on a tile of min..max (both included, tiles off the
    // map skipped), in order of first appearance row by row. One list, reused by every call.
    static const vector_tpl<fabrik_t*>& sind_da_welche(koord min, koord max);
    // Every tile of the building rectangle from pos whose top ground holds this factory's building.
    void get_tile_list(vector_tpl<koord>& list) const;

    // ---- power, demands and capacities (jorfab_power.cc)
    // All of them answer 0 (or do nothing) without a transformer of the fitting kind.
    void set_power_supply(uint32 supply);
    uint32 get_power_supply() const;
    // The share of the feeder's offer the net takes, 16 fraction bits.
    sint32 get_power_consumption() const;
    void set_power_demand(uint32 demand);
    uint32 get_power_demand() const;
    // The share of the request the net delivers, 16 fraction bits.
    sint32 get_power_satisfaction() const;
    // Power fed (a power plant, positive) or drawn (negative, magnitude rounded up).
    sint64 get_power() const;
    // The electric boost scaled by the power satisfaction.
    sint32 get_jit2_power_boost() const;
    bool is_transformer_connected() const { return transformer != nullptr; }
    void update_scaled_electric_demand();
    void update_scaled_pax_demand();
    void update_scaled_mail_demand();
    // The boost the arrivals of the window earn against its demand.
    void update_prodfactor_pax();
    void update_prodfactor_mail();
    // Capacities and minimum shipments of every slot from the base production or the fields.
    void recalc_storage_capacities();
    // Recounts empty inputs, full demand buffers and full outputs.
    void rebuild_inactive_cache();

    // ---- distribution and delivery (jorfab_distribute.cc)
    // One candidate shipment: the packet, the stop that would take it, and its ranking.
    struct distribute_ware_t {
        ware_t ware;
        halthandle_t halt;
        sint32 space_left = 0;
        sint32 amount_waiting = 0;
        sint32 ratio_free_space = 0;
        distribute_ware_t() = default;
        distribute_ware_t(const ware_t& w, halthandle_t h, sint32 space, sint32 capacity, sint32 waiting);
    };
    // Ships at most one minimum shipment of output product to a consumer through a stop.
    // Not reentrant: all factories share one candidate list.
    void verteile_waren(uint32 product);
    // Delivers goods (passengers and mail feed the boosts); the amount taken, -1 without an input
    // of those goods.
    virtual sint32 liefere_an(const goods_desc_t* goods, sint32 menge);
    // Whether the input of goods places orders, -1 without such an input.
    sint8 is_needed(const goods_desc_t* goods) const;
    // A packet bound for the factory at its target appears (add) or vanishes.
    static void update_transit(const ware_t* ware, bool add);
    // The same on this factory, for any goods.
    virtual void update_transit_intern(const ware_t* ware, bool add);
    // Books a new shipment at its consumer: in transit, and in the second scheme its demand.
    static void apply_transit(const ware_t* ware);
    // The candidates of the last distribution, best first (kept until the next one).
    static const vector_tpl<distribute_ware_t>& get_distribution_candidates();

    // ---- savegame record, production step and texts (jorfab_rdwr.cc, jorfab_step.cc, jorfab_texts.cc)
    // The loading constructor: reads one record and builds the factory. One whose kind is missing,
    // whose position is off the map or whose record is broken stays without descriptor (get_desc()
    // null) and unbuilt; the world's loader deletes it.
    explicit fabrik_t(loadsave_t* file);
    // A factory without kind, as fabrik_t(desc) with a null descriptor (keeps the plain null unambiguous).
    explicit fabrik_t(std::nullptr_t) : fabrik_t(static_cast<const factory_desc_t*>(nullptr)) {}
    // Writes or reads the record by the stream's version; slots are matched to the kind by goods.
    void rdwr(loadsave_t* file);
    // Completes a loaded factory once the whole world is read: production, consumers, orders.
    void finish_rd();
    // Advances the factory by delta_t ms: boosts, production by control type, demand, statistics,
    // power, and every 1024 ms distribution, orders, status and growth. Allocates nothing.
    void step(uint32 delta_t);
    // Whether the factory rests: its steps only add time until its distribution period ends or
    // something wakes it (see wake()). Off, every step runs in full (the plain step to compare).
    bool is_resting() const { return resting; }
    static bool rest_when_idle;
    // Books the steps a resting factory has put off, exactly as they would have been booked one
    // by one, and ends the rest. Called before anything changes what those steps book.
    void wake();
    using rest_slot_t = fab_rest_slot_t;
    // Ties the factory to its note in the world's array (null: none); what it skipped is taken over.
    void attach_rest_slot(rest_slot_t* slot);
    // Asks the cache for the record's lines a step reads (the goods arrays need these first);
    // reads nothing itself, changes nothing. The world calls it a few factories ahead.
    void prefetch_step() const;
    // Asks the cache for the lines of the goods a step books; the record's lines must be loaded.
    void prefetch_step_goods() const;
    // The part of amount that output product may take, tapered by its free storage.
    uint32 scale_output_production(uint32 product, uint32 amount) const;
    // Recomputes total_input, total_transit, total_output and status.
    void recalc_factory_status();
    // The stop count of the factory's map square, -1 without one; read again only after a count
    // of any square changed (or the factory moved).
    sint32 halts_at_square();
    // Emits a smoke cloud and the factory sound (eye candy only; remembers when it sounded).
    void smoke();
    // Growth at every 256th activity check: a new field, or an expansion of the base production.
    void grow();
    sint32 get_times_expanded() const { return times_expanded; }
    uint8 get_activity_count() const { return activity_count; }
    // The month's production: (prodbase x factor) >> 8 scaled with the month length.
    sint32 get_current_production() const;
    // The production text and the list of connected stops of the factory window.
    void info_prod(cbuffer_t& buf) const;
    void info_conn(cbuffer_t& buf) const;

private:
    // Sets the control, demand and boost types from just_in_time and the slot counts.
    void set_types();
    // Builds the field objects of a loaded factory's field list, dropping entries that cannot stand.
    void rebuild_fields();
    // Puts a field of class cls at k (the ground turned into a foundation), or false.
    bool place_field(koord k, uint16 cls);
    // The production value the statistics book: (prodbase x factor) >> 8 scaled to the month.
    sint64 production_for_stats() const;
    // The same for a month of 2^shift ms.
    sint64 production_for_stats(uint32 month_shift) const;
    // How the next steps would book nothing but time.
    enum rest_kind_t : uint8 {
        REST_NONE = 0,
        // Whatever they produce (nothing to consume or no room to store).
        REST_ANY = 1,
        // As long as what they produce does nothing (see idle_with()).
        REST_IF_IDLE = 2
    };
    // Whether the state after a full step lets the next steps rest: a classic consumer, producer
    // or manufacturer without power or sums near their limits whose steps would only add time.
    // delta_t: the step just run, taken for the length of the next.
    rest_kind_t may_rest(uint32 delta_t) const;
    // The slot units a step of delta_t ms makes after done ms of put-off steps.
    uint32 step_production(uint32 done, uint32 delta_t) const;
    // Whether a step making prod slot units books nothing but time, in the state that let the
    // factory rest: a consumer with stock consumes nothing, the outputs take nothing.
    bool idle_with(uint32 prod) const;
    // The most slot units a step may make with idle_with() true.
    uint32 idle_production() const;
    // Puts off a step of delta_t ms of a resting factory when it ends no period, or only quiet
    // ones; false if it must run.
    bool rest_step(uint32 delta_t);
    // Whether the end of a distribution period would change nothing in the state as it is: no
    // stop at the square (nothing ships), no smoke due, orders and status as they stand. Holds
    // through a rest while no stop count changes and nothing books at the inputs (which wakes).
    bool quiet_period_end();
    // The orders an input places after a period end.
    bool orders_after_period(const ware_production_t& in) const;
    // The status for h stops at the square, with the three totals.
    uint8 status_for(uint32 h, uint32& in_total, uint32& transit_total, uint32& out_total) const;

    // What a step reads and writes lies together from here through this month's statistics row.
    sint64 weighted_sum_production = 0;
    sint64 weighted_sum_boost_electric = 0;
    sint64 weighted_sum_boost_pax = 0;
    sint64 weighted_sum_boost_mail = 0;
    sint64 weighted_sum_power = 0;
    sint64 aggregate_weight = 0;
    CL_TYPE control_type = CL_NONE;
    DL_TYPE demand_type = DL_NONE;
    BL_TYPE boost_type = BL_NONE;
    vector_tpl<koord> lieferziele;
    uint32 lieferziele_active_last_month = 0;
    vector_tpl<koord> suppliers;
    vector_tpl<field_data_t> fields;
    vector_tpl<stadt_t*> target_cities;
    player_t* owner = nullptr;
    const factory_desc_t* desc;
    uint8 rotate = 0;
    sint32 prodbase = 0;
    sint32 prodfactor_electric = 0;
    sint32 prodfactor_pax = 0;
    sint32 prodfactor_mail = 0;
    array_tpl<ware_production_t> input;
    array_tpl<ware_production_t> output;
    sint32 delta_sum = 0;
    sint32 delta_slot = 0;
    uint32 delta_menge = 0;
    uint32 menge_remainder = 0;
    // The time a resting factory has put off, and the month length its rest began with.
    uint32 rest_deferred = 0;
    uint32 rest_shift = 0;
    bool resting = false;
    rest_kind_t rest_kind = REST_NONE;
    // Whether the rest may pass period ends (quiet_period_end()), with the count of stop changes
    // it was judged at.
    bool rest_quiet = false;
    uint64 rest_quiet_changes = 0;
    // What halts_at_square() last read, where and at which count of changes.
    sint32 halts_seen = -1;
    koord halts_seen_at = koord::invalid;
    uint64 halts_seen_changes = 0;
    rest_slot_t* rest_slot = nullptr;
    // Takes the time the world skipped into rest_deferred.
    void take_skipped();
    // The time a resting factory surely puts off beyond rest_deferred, given the world's month
    // length and arrival periods as now; told to its note.
    void tell_slack();
    uint8 activity_count = 0;
    leitung_t* transformer = nullptr;
    bool currently_producing = false;
    uint32 last_sound_ms = 0;
    uint32 total_input = 0;
    uint32 total_transit = 0;
    uint32 total_output = 0;
    uint8 status = nothing;
    uint8 inactive_outputs = 0;
    uint8 inactive_inputs = 0;
    uint8 inactive_demands = 0;
    koord3d pos = koord3d::invalid;
    koord3d pos_origin = koord3d::invalid;
    uint16 times_expanded = 0;
    uint32 scaled_pax_demand = 0;
    uint32 scaled_mail_demand = 0;
    // Row 0 is this month's; the older rows are read at the month change and by the windows.
    sint64 statistics[MAX_MONTH][MAX_FAB_STAT];
    arrival_statistics_t arrival_stats_pax;
    arrival_statistics_t arrival_stats_mail;
    plainstring name;

    // Covered area of the least form.
    koord size = koord(1, 1);

    // ---- links, power, demands and distribution (their own concern)
    // Raises the inputs' in-transit limits by the outputs of the supplier at k.
    void raise_transit_limits(koord k, uint16 pct);
    pumpe_t* get_feeder() const;
    senke_t* get_consumer_transformer() const;
    // Per-month demand of d per productivity into ring; the same scaled to the world's month.
    uint32 scaled_demand_of(uint16 d, arrival_statistics_t& ring) const;
    // The first input slot of goods (of goods index), or null.
    ware_production_t* find_input(const goods_desc_t* goods);
    ware_production_t* find_input_by_index(uint8 goods_index, uint32* slot);
    // Raises (add) or lowers the demand buffer of input slot by amount real units, keeping the
    // count of full buffers.
    void book_demand(ware_production_t& in, uint32 slot, sint64 amount, bool add);
    // The map square was missing once; logged then.
    bool distribution_square_missing = false;
};
