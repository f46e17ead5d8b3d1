/*
 * Supplies the upward half of the land tools: the base class decides when to act, and these
 * overrides give the step, its limits and its price.
 */
#include "jortool_raise.h"

#include "boden/grund.h"
#include "jorworld.h"
#include "jortool_tooltip.h"
#include <cstdlib>

int tool_raise_t::step(player_t* player, koord k, const char*& err) {
    return karte_t::world->grid_raise(player, k, err);
}

const char* tool_raise_t::check_limit(koord k) const {
    // With a maximum of 20, a point at 19 may still rise to 20, while one at 20 is refused.
    return get_drag_height(k) > karte_t::world->get_world_maximum_height()
               ? "Maximum tile height difference reached."
               : nullptr;
}

const char* tool_raise_t::check_pos(player_t*, koord3d pos) {
    // drag_height is one above the point where the drag began, so this compares that starting
    // height with the visible level and ends the drag.
    if (is_dragging && drag_height - 1 > grund_t::underground_level) {
        is_dragging = false;
        return "";
    }
    if (!karte_t::world->is_within_grid_limits(pos.get_2d())) return "";
    if (get_drag_height(pos.get_2d()) > grund_t::underground_level)
        return "Terraforming not possible\nhere in underground view";
    return nullptr;
}

const char* tool_raise_t::get_tooltip(const player_t*) const {
    return tooltip_with_price("Anheben", karte_t::world->get_settings().get_cst_alter_land());
}
