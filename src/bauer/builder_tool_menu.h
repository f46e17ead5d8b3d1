// What the builder registries share for their build tools and menus: the tool made
// from a cursor skin, the scenario's permission, and the month the menus use. All O(1).
#pragma once

#include "dataobj/scenario.h"
#include "descriptor/skin_desc.h"
#include "jortool.h"
#include "jorworld.h"

namespace builder_tool_menu {

// Sets the tool's icon (image 1) and cursor (image 0) from the skin, the empty image where the
// skin has none, and its parameter to the descriptor's name.
template <class tool_kind_t>
tool_kind_t* make_tool(const skin_desc_t* cursor, const char* name) {
    tool_kind_t* tool = new tool_kind_t();
    tool->icon = cursor ? cursor->get_image_id(1) : IMG_EMPTY;
    tool->cursor = cursor ? cursor->get_image_id(0) : IMG_EMPTY;
    tool->set_default_param(name);
    return tool;
}

// Takes the descriptor's tool out of the general tools and deletes it.
template <class desc_t>
void delete_tool(desc_t* desc) {
    tool_t* tool = desc->get_builder();
    if (!tool) return;
    tool_t::general_tool.remove(tool);
    desc->set_builder(nullptr);
    delete tool;
}

// Whether the world's scenario lets the active company use the tool for the way type (always
// without a world or scenario).
inline bool tool_allowed(uint16 tool_id, waytype_t wtyp) {
    const karte_t* welt = karte_t::world;
    const scenario_t* scen = welt ? welt->get_scenario() : nullptr;
    return !scen || scen->is_tool_allowed(welt->get_active_player(), tool_id, wtyp);
}

// The world's timeline month, 0 without a world or timeline.
inline uint16 timeline_month() {
    return karte_t::world ? karte_t::world->get_timeline_year_month() : 0;
}

} // namespace builder_tool_menu
