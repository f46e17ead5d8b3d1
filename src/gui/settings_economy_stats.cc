/*
 * Builds and stores the economy rows on one settings object. rows() runs once per pass, and a
 * write-back finds its inputs by position, so the calls must come in the same order and number as
 * in the build. Two values are also copied to env_t when they change. The starting money calls
 * number() itself instead of num_row(), because it is converted between hundredths and whole units
 * on the way.
 */
#include "gui/settings_economy_stats.h"

#include "dataobj/environment.h"
#include "dataobj/settings.h"

namespace {

// The locality rows' labels; the labels keep pointers, so the texts live here.
const char* const locality_labels[settings_t::YEARLY_TABLE_SIZE][2] = {
    {"locality_factor[0].year", "locality_factor[0].factor"},
    {"locality_factor[1].year", "locality_factor[1].factor"},
    {"locality_factor[2].year", "locality_factor[2].factor"},
    {"locality_factor[3].year", "locality_factor[3].factor"},
    {"locality_factor[4].year", "locality_factor[4].factor"},
    {"locality_factor[5].year", "locality_factor[5].factor"},
    {"locality_factor[6].year", "locality_factor[6].factor"},
    {"locality_factor[7].year", "locality_factor[7].factor"},
    {"locality_factor[8].year", "locality_factor[8].factor"},
    {"locality_factor[9].year", "locality_factor[9].factor"}};

} // namespace

void settings_economy_stats_t::init(const settings_t* sets) {
    begin_pass(this, true);
    // The rows only read while building.
    rows(const_cast<settings_t*>(sets));
    end_pass();
}

void settings_economy_stats_t::read(settings_t* sets) {
    // Needs an earlier init(): without a build the row lists are empty, number() and checkbox()
    // find their end at once, and the settings stay as they are.
    begin_pass(this, false);
    rows(sets);
    end_pass();
}

void settings_economy_stats_t::rows(settings_t* s) {
    constexpr sint32 lin = gui_numberinput_t::AUTOLINEAR, pow2 = gui_numberinput_t::POWER2;
    num_row(s->remove_dummy_player_months, "remove_dummy_player_months", 0, 300, 12, false);
    num_row(s->unprotect_abandoned_player_months, "unprotect_abandoned_player_months", 0, 300, 12, false);
    // num_row() returns true only in a write-back that changed the value, so building the tab does
    // not touch env_t. The assignment copies the value already stored in the settings, so both
    // hold the same number after an edit.
    if (num_row(s->default_ai_construction_speed, "ai_construction_speed", 0, 1000000000, 1000, false))
        env_t::default_ai_construction_speed = s->default_ai_construction_speed;
    separator();
    // Whole units of the starting money of the starting year; a change fixes the amount, so an
    // untouched row leaves a money table in charge.
    sint64 money = s->get_starting_money(s->starting_year) / 100;
    // A starting money of 20000000 shows as 200000, and typing 250000 stores 25000000. An amount
    // that is not a multiple of 100 loses its remainder only when the row is changed, because
    // otherwise the divided value is dropped.
    if (number(money, "starting_money", 1, 2147483647, 10000, false)) s->starting_money = money * 100;
    num_row(s->pay_for_total_distance, "pay_for_total_distance", 0, 2, lin, true);
    num_row(s->bonus_basefactor, "bonus_basefactor", 0, 1000, lin, false);
    // This checkbox exists only if the new-world dialog was open at build time. new_world is not
    // refreshed for a write-back, so both passes visit or skip the row alike and the later
    // checkboxes stay matched to their buttons.
    if (new_world) check_row(s->beginner_mode, "first_beginner");
    num_row(s->beginner_price_factor, "beginner_price_factor", 1, 25000, lin, false);
    separator();
    check_row(s->allow_buying_obsolete_vehicles, "allow_buying_obsolete_vehicles");
    num_row(s->used_vehicle_reduction, "used_vehicle_reduction", 1, 1000, lin, false);
    num_row(s->max_rail_convoi_length, "max_rail_convoi_length", 1, 254, lin, false);
    num_row(s->max_road_convoi_length, "max_road_convoi_length", 1, 254, lin, false);
    num_row(s->max_ship_convoi_length, "max_ship_convoi_length", 1, 254, lin, false);
    num_row(s->max_air_convoi_length, "max_air_convoi_length", 1, 254, lin, false);
    separator();
    check_row(s->stop_at_intersection_without_traffic_light, "stop_at_intersection_without_traffic_light");
    num_row(s->way_toll_runningcost_percentage, "toll_runningcost_percentage", 0, 100, lin, false);
    num_row(s->way_toll_waycost_percentage, "toll_waycost_percentage", 0, 100, lin, false);
    check_row(s->disable_make_way_public, "disable_make_way_public");
    separator();
    // A change here reaches env_t as well; an unchanged row leaves env_t::just_in_time alone, even
    // if it differs from the settings.
    if (num_row(s->just_in_time, "just_in_time", 0, 2, lin, false)) env_t::just_in_time = s->just_in_time;
    num_row(s->factory_maximum_intransit_percentage, "maximum_intransit_percentage", 0, 32767, lin, false);
    check_row(s->crossconnect_factories, "crossconnect_factories");
    num_row(s->crossconnect_factor, "crossconnect_factories_percentage", 0, 100, lin, false);
    num_row(s->industry_increase, "industry_increase_every", 0, 100000, 100, false);
    num_row(s->min_factory_spacing, "min_factory_spacing", 1, 32767, lin, false);
    num_row(s->max_factory_spacing_percentage, "max_factory_spacing_percent", 0, 100, lin, false);
    num_row(s->max_factory_spacing, "max_factory_spacing", 1, 32767, lin, false);
    num_row(s->electric_promille, "electric_promille", 0, 1000, lin, false);
    check_row(s->allow_underground_transformers, "allow_underground_transformers");
    num_row(s->way_height_clearance, "way_height_clearance", 1, 2, lin, true);
    separator();
    num_row(s->passenger_factor, "passenger_factor", 0, 16, lin, false);
    num_row(s->minimum_city_distance, "minimum_city_distance", 1, 20000, 10, false);
    num_row(s->special_building_distance, "special_building_distance", 1, 150, 1, false);
    num_row(s->factory_worker_radius, "factory_worker_radius", 0, 32767, lin, false);
    num_row(s->factory_worker_minimum_towns, "factory_worker_minimum_towns", 0, 32767, lin, false);
    num_row(s->factory_worker_maximum_towns, "factory_worker_maximum_towns", 0, 32767, lin, false);
    num_row(s->factory_arrival_periods, "factory_arrival_periods", 1, 16, lin, false);
    check_row(s->factory_enforce_demand, "factory_enforce_demand");
    num_row(s->factory_worker_percentage, "factory_worker_percentage", 0, 100, lin, false);
    num_row(s->tourist_percentage, "tourist_percentage", 0, 100, lin, false);
    separator();
    for (int i = 0; i < settings_t::YEARLY_TABLE_SIZE; i++) {
        // A reference, since both rows must store into the table itself; a copy would lose the
        // edits. Each entry adds two inputs, year before factor, so entry 3 owns the seventh and
        // eighth input of this loop.
        yearly_locality_factor_t& entry = s->locality_factor_per_year[i];
        num_row(entry.year, locality_labels[i][0], 0, 2999, 10, false);
        num_row(entry.factor, locality_labels[i][1], 1, 2147483647, pow2, false);
    }
    separator();
    num_row(s->passenger_multiplier, "passenger_multiplier", 0, 100, lin, false);
    num_row(s->mail_multiplier, "mail_multiplier", 0, 100, lin, false);
    num_row(s->goods_multiplier, "goods_multiplier", 0, 100, lin, false);
    separator();
    num_row(s->growthfactor_small, "growthfactor_villages", 1, 10000, 10, false);
    num_row(s->growthfactor_medium, "growthfactor_cities", 1, 10000, 10, false);
    num_row(s->growthfactor_large, "growthfactor_capitals", 1, 10000, 10, false);
    separator();
    check_row(s->random_pedestrians, "random_pedestrians");
    // From here on the key differs from the field: the row labelled stop_pedestrians edits
    // show_pax, and the two below it edit traffic_level and stadtauto_duration.
    check_row(s->show_pax, "stop_pedestrians");
    num_row(s->traffic_level, "citycar_level", 0, 16, 1, false);
    num_row(s->stadtauto_duration, "default_citycar_life", 1, 1200, 12, false);
}
