/*
 * Binds the routing rows to one settings object, with no side effects beyond its fields. init()
 * builds the inputs and read() repeats the same calls to store the changed ones, so a row added to
 * rows() is covered by both passes without further code.
 */
#include "gui/settings_routing_stats.h"

#include "dataobj/settings.h"

void settings_routing_stats_t::init(const settings_t* sets) {
    begin_pass(this, true);
    // The rows only read while building.
    rows(const_cast<settings_t*>(sets));
    end_pass();
}

void settings_routing_stats_t::read(settings_t* sets) {
    begin_pass(this, false);
    rows(sets);
    end_pass();
}

void settings_routing_stats_t::rows(settings_t* s) {
    constexpr sint32 lin = gui_numberinput_t::AUTOLINEAR, pow2 = gui_numberinput_t::POWER2;
    check_row(s->separate_halt_capacities, "separate_halt_capacities");
    check_row(s->avoid_overcrowding, "avoid_overcrowding");
    check_row(s->no_routing_over_overcrowding, "no_routing_over_overcrowded");
    num_row(s->station_coverage_size, "station_coverage", 1, 8, lin, false);
    num_row(s->allow_merge_distant_halt, "allow_merge_distant_halt", 0, 2147483647, pow2, false);
    separator();
    num_row(s->max_route_steps, "max_route_steps", 0, 2147483647, pow2, false);
    num_row(s->max_choose_route_steps, "max_choose_route_steps", 0, 2147483647, pow2, false);
    num_row(s->max_hops, "max_hops", 100, 65000, pow2, false);
    num_row(s->max_transfers, "max_transfers", 1, 100, lin, false);
    separator();
    // The limits apply to what the input shows, not to the stored field: a way_count_straight of 0
    // appears as 1, and stays 0 unless the user changes the row.
    num_row(s->way_count_straight, "way_straight", 1, 1000, lin, false);
    num_row(s->way_count_curve, "way_curve", 1, 1000, lin, false);
    num_row(s->way_count_double_curve, "way_double_curve", 1, 1000, lin, false);
    num_row(s->way_count_90_curve, "way_90_curve", 1, 1000, lin, false);
    num_row(s->way_count_slope, "way_slope", 1, 1000, lin, false);
    num_row(s->way_count_tunnel, "way_tunnel", 1, 1000, lin, false);
    num_row(s->way_max_bridge_len, "way_max_bridge_len", 1, 1000, lin, false);
    num_row(s->way_count_leaving_road, "way_leaving_road", 1, 1000, lin, false);
    separator();
    num_row(s->citycar_max_look_forward, "citycar_max_look_forward", 5, 250, lin, false);
    num_row(s->citycar_route_weight_crowded, "citycar_route_weight_crowded", 0, 1000, lin, false);
    num_row(s->citycar_route_weight_vacant, "citycar_route_weight_vacant", 0, 1000, lin, false);
    // The only range in this tab that goes below zero. num_row() casts the result back to the
    // field's type, which therefore has to be able to hold -100.
    num_row(s->citycar_route_weight_speed, "citycar_route_weight_speed", -100, 100, lin, false);
    separator();
    check_row(s->advance_to_end, "advance_to_end");
}
