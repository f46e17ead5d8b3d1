/*
 * The sign of the parameter picks tooltip and cursor, and its value is the change in inhabitants
 * that work applies.
 */
#include "jortool_change_city_size.h"

#include <cstdlib>

#include "jorcity.h"
#include "jortool_tooltip.h"
#include "jorworld.h"

const char* tool_change_city_size_t::get_tooltip(const player_t*) const {
    return tool_tooltip::plain(atoi(get_default_param()) < 0 ? "Shrink city" : "Grow city");
}

bool tool_change_city_size_t::init(player_t*) {
    const int n = atoi(get_default_param()) <= 0 ? TOOL_LOWER_LAND : TOOL_RAISE_LAND;
    // The cursor is borrowed only if the tool list holds that tool; otherwise the present one
    // stays.
    if ((uint32)n < general_tool.get_count() && general_tool[(uint32)n])
        cursor = general_tool[(uint32)n]->cursor;
    return true;
}

const char* tool_change_city_size_t::work(player_t*, koord3d pos) {
    karte_t* welt = karte_t::world;
    stadt_t* city = welt->find_nearest_city(pos.get_2d());
    if (!city) return "";
    city->change_size(atoi(get_default_param()), false);
    // Its weight in every destination list follows the new size.
    for (stadt_t* c : welt->get_cities()) {
        // Removed before being added again, so that each list holds the city once; the city's own
        // list is included.
        c->remove_target_city(city);
        c->add_target_city(city);
    }
    return nullptr;
}
