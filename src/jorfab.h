// A factory on the map: its descriptor, building and fields, fixed-point input and output slots,
// month statistics and passenger/mail arrival rings, links, power and boosts. Stepped by the
// world; stock and statistic operations are constant time per slot.
#pragma once

#include <string>

#include "dataobj/koord.h"
#include "dataobj/koord3d.h"
#include "dataobj/ware_production.h"
#include "halthandle_t.h"
#include "jortypes.h"
#include "tpl/array_tpl.h"
#include "tpl/vector_tpl.h"
#include "utils/plainstring.h"

class factory_desc_t;
class factory_product_desc_t;
class factory_supplier_desc_t;
class goods_desc_t;
class leitung_t;
class loadsave_t;
class player_t;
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

    // The factories with a tile in the rectangle min..max (both included), in the world's order.
    static vector_tpl<fabrik_t*> sind_da_welche(koord min, koord max);
    // Adds or removes a stop in the list of stops serving the factory.
    void link_halt(halthandle_t halt) { halt_list.append_unique(halt); }
    void unlink_halt(halthandle_t halt) { halt_list.remove(halt); }
    const vector_tpl<halthandle_t>& get_halt_list() const { return halt_list; }
    // Goods arriving for the factory's input storage.
    virtual void liefere_an(const goods_desc_t* desc, uint32 amount);
    // A factory-bound packet starts (add) or stops being under way to the factory at its target.
    static void update_transit(const ware_t* ware, bool add);
    // Counts the packet's amount in (add) or out of the goods under way to this factory.
    virtual void add_transit(const ware_t& ware, bool add);
    // Amount received through liefere_an and amount now under way to the factory.
    uint64 get_delivered() const { return delivered; }
    sint64 get_in_transit() const { return in_transit; }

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
    void set_transformer(leitung_t* t) { transformer = t; }
    // Power actually exchanged with the net: a plant's supply times the share its net uses, a
    // consumer's demand times the share its net serves; 0 without a transformer.
    uint32 get_power() const;
    sint32 get_prodfactor_electric() const { return prodfactor_electric; }
    void set_prodfactor_electric(sint32 f) { prodfactor_electric = f; }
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
    void set_base_production(sint32 p);
    // Stock of the first output (input) slot of ware in whole units, menge >> 10 (not scaled by
    // the factor), or -1 without such a slot.
    sint32 vorrat_an(const goods_desc_t* ware) const;
    sint32 input_vorrat_an(const goods_desc_t* ware) const;
    // Adds a consumer position once; the factory there lists this one as its supplier.
    void add_lieferziel(koord k);
    // Adds a supplier position once.
    void add_supplier(koord k) { suppliers.append_unique(k); }
    void add_target_city(stadt_t* city) { target_cities.append_unique(city); }
    const vector_tpl<koord>& get_lieferziele() const { return lieferziele; }
    const vector_tpl<koord>& get_suppliers() const { return suppliers; }
    const vector_tpl<stadt_t*>& get_target_cities() const { return target_cities; }
    // Power the factory consumes or feeds at full work, power-net units.
    uint32 scaled_electric_demand = 0;

    // ---- slots, statistics and state
    const array_tpl<ware_production_t>& get_input() const { return input; }
    const array_tpl<ware_production_t>& get_output() const { return output; }
    array_tpl<ware_production_t>& access_input() { return input; }
    array_tpl<ware_production_t>& access_output() { return output; }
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

private:
    // Sets the control, demand and boost types from just_in_time and the slot counts.
    void set_types();
    // Builds the field objects of a loaded factory's field list, dropping entries that cannot stand.
    void rebuild_fields();
    // Puts a field of class cls at k (the ground turned into a foundation), or false.
    bool place_field(koord k, uint16 cls);
    // The production value the statistics book: (prodbase x factor) >> 8 scaled to the month.
    sint64 production_for_stats() const;

    sint64 statistics[MAX_MONTH][MAX_FAB_STAT];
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
    uint32 delta_menge = 0;
    uint32 menge_remainder = 0;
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
    arrival_statistics_t arrival_stats_pax;
    arrival_statistics_t arrival_stats_mail;
    plainstring name;
    sint32 delta_slot = 0;

    // Covered area, serving stops, deliveries and goods in transit of the least form.
    koord size = koord(1, 1);
    vector_tpl<halthandle_t> halt_list;
    uint64 delivered = 0;
    sint64 in_transit = 0;

    // ---- links, power, demands and distribution (their own concern)
};
