// A road: a way with overtaking rules, a one-way mask, street flags, traffic per axis and a
// table of the four tile quarters that road vehicles reserve while driving through.
// Reservation calls are a few bit operations; nothing here is saved except rules and counters.
#pragma once

#include "boden/wege/weg.h"

class way_desc_t;
class vehicle_base_t;

// A savegame may hold any byte here; loading reports the odd ones and keeps them.
enum overtaking_mode_t : sint8 {
    halt_mode = -1,
    oneway_mode = 0,
    twoway_mode = 1,
    loading_only_mode = 2,
    prohibited_mode = 3,
    inverted_mode = 4,
    invalid_mode = 63
};

class strasse_t : public weg_t {
public:
    enum { AVOID_CITYROAD = 0x01, CITYCAR_NO_ENTRY = 0x02, USE_GIVEN_HEIGHT = 0x04 };

    // Chosen by way_builder_t::successfully_loaded; null when the pak set has none.
    static inline const way_desc_t* default_strasse = nullptr;
    // Outline reserved roads; show one-way arrows and street-flag colours.
    static inline bool show_reservations = false;
    static inline bool show_masked_ribi = false;

    strasse_t();
    explicit strasse_t(loadsave_t* file);

    waytype_t get_waytype() const override { return road_wt; }
    void rotate90() override;
    image_id get_front_image() const override;
    uint32 get_outline_colour() const override;
    image_id get_outline_image() const override { return get_image(); }
    void rdwr(loadsave_t* file) override;
    void init_statistics() override;
    void new_month() override;
    // Without the one-way mask unless the road is one-way (or halt) only.
    ribi_t::ribi get_ribi() const override;

    // With a sidewalk the speed is 50 at most; taking it away keeps the speed.
    void set_gehweg(bool on);

    overtaking_mode_t get_overtaking_mode() const { return overtaking_mode; }
    void set_overtaking_mode(overtaking_mode_t m) { overtaking_mode = m; }
    ribi_t::ribi get_ribi_mask_oneway() const { return ribi_mask_oneway; }
    void set_ribi_mask_oneway(ribi_t::ribi r) { ribi_mask_oneway = (uint8)(r & 15); }
    bool get_street_flag(uint8 f) const { return street_flags & f; }
    void set_street_flag(uint8 f, bool on) {
        street_flags = on ? (uint8)(street_flags | f) : (uint8)(street_flags & ~f);
    }
    bool get_avoid_cityroad() const { return get_street_flag(AVOID_CITYROAD); }
    void set_avoid_cityroad(bool on) { set_street_flag(AVOID_CITYROAD, on); }
    bool get_citycar_no_entry() const { return get_street_flag(CITYCAR_NO_ENTRY); }
    void set_citycar_no_entry(bool on) { set_street_flag(CITYCAR_NO_ENTRY, on); }
    uint8 get_prior_direction_setting() const { return prior_direction_setting; }

    // Forbids mask and permits allow (single directions or 0); on a two-direction road the
    // other direction follows. Invalid arguments are logged and applied anyway.
    void update_ribi_mask_oneway(ribi_t::ribi mask, ribi_t::ribi allow);
    // Books to the way's counter and to the counter of the axis of dir.
    void book(int amount, way_statistics type, ribi_t::ribi dir);
    using weg_t::book;
    sint16 get_directional_statistics(int month, int type, int axis) const {
        return directional_statistics[month][type][axis];
    }
    // The busier axis by convoys (last month, then this month): 5, 10, or 15 on a tie.
    ribi_t::ribi get_prior_direction() const;

    // The quarters (bit 0 north-west, 1 north-east, 2 south-west, 3 south-east) a
    // right-hand vehicle occupies entering from dir_in and leaving to dir_out.
    static uint8 calc_reservation_flag(ribi_t::ribi dir_in, ribi_t::ribi dir_out);
    // Claims the quarters of the passage; false (nothing changed) when another holds one.
    bool reserve(const vehicle_base_t* v, bool is_overtaking, koord3d pos_prev, koord3d pos_next);
    bool is_reserved_by_others(const vehicle_base_t* v, bool is_overtaking, koord3d pos_prev,
                               koord3d pos_next) const;
    // Frees the quarters of v; whether it held any.
    bool unreserve(const vehicle_base_t* v);
    // Frees every quarter; each road vehicle holding one gives up all its reserved tiles.
    void unreserve_all();
    // A removed road frees its quarters and the reservations of the vehicles holding them.
    void cleanup(player_t* player) override;
    const vehicle_base_t* get_reserved_by(int quarter) const { return reserved_by[quarter]; }

    // The road lines of the way information.
    void info_road(cbuffer_t& buf) const;

private:
    // The quarters of a passage with the traffic side and overtaking applied.
    uint8 passage_mask(bool is_overtaking, koord3d pos_prev, koord3d pos_next) const;

    overtaking_mode_t overtaking_mode;
    uint8 ribi_mask_oneway : 4;
    uint8 street_flags;
    uint8 prior_direction_setting;
    // [month][statistic][axis: 0 north-south, 1 east-west]
    sint16 directional_statistics[2][MAX_WAY_STATISTICS][2];
    const vehicle_base_t* reserved_by[4];
};
