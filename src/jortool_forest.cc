/*
 * Plants a forest in the rectangle spanned by two corners. mark_tiles previews the area by setting
 * a land_marker on each surface ground in it, in whichever direction the corners lie. do_work
 * turns the corners into a centre and a size, leaves the planting to baum_t::create_forest and
 * charges by the number of trees it reports.
 */
#include "jortool_forest.h"

#include <algorithm>

#include "boden/grund.h"
#include "jortool_land_marker.h"
#include "jortool_plant_tree.h"
#include "jordebug.h"
#include "jorworld.h"
#include "obj/baum.h"
#include "player/jorplay.h"
#include "jortool_tooltip.h"

image_id tool_forest_t::get_icon(player_t*) const {
    return tool_plant_tree_t::tree_icon(icon);
}

bool tool_forest_t::init(player_t* player) {
    two_click_tool_t::init(player);
    return baum_t::get_count() != 0;
}

void tool_forest_t::mark_tiles(player_t*, const koord3d& from, const koord3d& to) {
    cleanup(false);
    karte_t* welt = karte_t::world;
    for (sint16 y = std::min(from.y, to.y); y <= std::max(from.y, to.y); y++) {
        for (sint16 x = std::min(from.x, to.x); x <= std::max(from.x, to.x); x++) {
            if (grund_t* gr = welt->lookup_kartenboden(koord(x, y))) land_marker::mark(gr, marked);
        }
    }
}

const char* tool_forest_t::do_work(player_t* player, const koord3d& from, const koord3d& end) {
    // Without a second corner the first one serves as both, which gives a size of 1 by 1.
    const koord3d to = end == koord3d::invalid ? from : end;
    karte_t* welt = karte_t::world;
    if (!welt->is_within_limits(from.get_2d()) || !welt->is_within_limits(to.get_2d())) {
        dbg->warning("tool_forest_t::do_work()", "a corner lies off the map");
        return "";
    }
    // Both corners count, so x from 3 to 6 gives width 4 and centre 3 + 4 / 2 = 5.
    const koord size(std::abs(to.x - from.x) + 1, std::abs(to.y - from.y) + 1);
    const koord centre(std::min(from.x, to.x) + size.x / 2, std::min(from.y, to.y) + size.y / 2);
    const uint32 planted = baum_t::create_forest(centre, size);
    player_t::book_construction_costs(player, planted * welt->get_settings().get_cst_remove_tree(),
                                      to.get_2d(), ignore_wt);
    return nullptr;
}

const char* tool_forest_t::get_tooltip(const player_t*) const {
    return tool_tooltip::plain("Add forest");
}
