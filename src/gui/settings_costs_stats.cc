/*
 * Offers the maintenance and cost settings as rows of number inputs, with one sequence of rows for
 * both directions: init builds the inputs from the settings, read writes them back. The flag given
 * to begin_pass decides which kind of pass it is and end_pass closes it, so rows has to be called
 * between the two.
 */
#include "gui/settings_costs_stats.h"

#include "dataobj/settings.h"

void settings_costs_stats_t::init(const settings_t* sets) {
    begin_pass(this, true);
    // The rows only read while building.
    rows(const_cast<settings_t*>(sets));
    end_pass();
}

void settings_costs_stats_t::read(settings_t* sets) {
    begin_pass(this, false);
    rows(sets);
    end_pass();
}

void settings_costs_stats_t::rows(settings_t* s) {
    constexpr sint64 top = 100000000;
    num_row(s->maint_building, "maintenance_building", 1, top, 100, false);
    struct cost_t {
        // A pointer to member names the field without binding the table to one settings object, so
        // the static table serves every call.
        sint64 settings_t::*field;
        const char* key;
    };
    static const cost_t costs[] = {
        {&settings_t::cst_multiply_dock, "cost_multiply_dock"},
        {&settings_t::cst_multiply_station, "cost_multiply_station"},
        {&settings_t::cst_multiply_roadstop, "cost_multiply_roadstop"},
        {&settings_t::cst_multiply_airterminal, "cost_multiply_airterminal"},
        {&settings_t::cst_multiply_post, "cost_multiply_post"},
        {&settings_t::cst_multiply_headquarter, "cost_multiply_headquarter"},
        {&settings_t::cst_depot_air, "cost_depot_air"},
        {&settings_t::cst_depot_rail, "cost_depot_rail"},
        {&settings_t::cst_depot_road, "cost_depot_road"},
        {&settings_t::cst_depot_ship, "cost_depot_ship"},
        {&settings_t::cst_buy_land, "cost_buy_land"},
        {&settings_t::cst_alter_land, "cost_alter_land"},
        {&settings_t::cst_set_slope, "cost_set_slope"},
        {&settings_t::cst_alter_climate, "cost_alter_climate"},
        {&settings_t::cst_found_city, "cost_found_city"},
        {&settings_t::cst_multiply_found_industry, "cost_multiply_found_industry"},
        {&settings_t::cst_remove_tree, "cost_remove_tree"},
        {&settings_t::cst_multiply_remove_haus, "cost_multiply_remove_haus"},
        {&settings_t::cst_multiply_remove_field, "cost_multiply_remove_field"},
        {&settings_t::cst_transformer, "cost_transformer"},
        {&settings_t::cst_maintain_transformer, "cost_maintain_transformer"},
    };
    // s->*c.field is the field in the settings passed in, so a read pass works on that object
    // directly. The rows follow the order of the table.
    for (const cost_t& c : costs) cost_row(s->*c.field, c.key, 1, top, 10);
    // Stays outside the loop because its range differs: 0 is allowed here, while the rows above
    // start at 1.
    num_row(s->cst_make_public_months, "cost_make_public_months", 0, 36000, gui_numberinput_t::AUTOLINEAR,
            false);
}
