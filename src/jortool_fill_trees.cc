/*
 * Fills the map with trees as soon as the tool is chosen.
 */
#include "jortool_fill_trees.h"

#include <cstdlib>

#include "jortool_plant_tree.h"
#include "obj/baum.h"
#include "jortool_tooltip.h"

image_id tool_fill_trees_t::get_icon(player_t*) const {
    return tool_plant_tree_t::tree_icon(icon);
}

// All the work happens here; false keeps the tool from being selected. Without a tree kind or
// parameter nothing is planted.
bool tool_fill_trees_t::init(player_t*) {
    if (baum_t::get_count() > 0 && *get_default_param()) baum_t::fill_trees(std::atoi(get_default_param()));
    return false;
}

const char* tool_fill_trees_t::get_tooltip(const player_t*) const {
    return tool_tooltip::plain("Fill trees");
}
