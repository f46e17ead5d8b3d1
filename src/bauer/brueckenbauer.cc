#include "bauer/brueckenbauer.h"

#include <algorithm>

#include "bauer/builder_tool_menu.h"
#include "bauer/speed_maintenance_choice.h"
#include "descriptor/bridge_desc.h"
#include "gui/tool_selector.h"
#include "jordebug.h"
#include "jortool_build_bridge.h"
#include "tpl/stringhashtable_tpl.h"

namespace {
// Walked bucket by bucket, names in byte order within one: that order breaks the ties.
stringhashtable_tpl<bridge_desc_t*>& desc_table() {
    static stringhashtable_tpl<bridge_desc_t*> table;
    return table;
}
} // namespace

// ---------------------------------------------------------------- registry and choice

void bridge_builder_t::register_desc(bridge_desc_t* desc) {
    if (bridge_desc_t* old = desc_table().remove(desc->get_name())) {
        dbg->doubled("bridge", desc->get_name());
        builder_tool_menu::delete_tool(old);
        // The replaced descriptor is only forgotten: a parent node may still point at it; it is
        // freed with the pak set.
    }
    tool_t* tool = builder_tool_menu::make_tool<tool_build_bridge_t>(desc->get_cursor(), desc->get_name());
    tool_t::general_tool.append(tool);
    desc->set_builder(tool);
    desc_table().put(desc->get_name(), desc);
}

const bridge_desc_t* bridge_builder_t::get_desc(const char* name) {
    return name ? desc_table().get(name) : nullptr;
}

const bridge_desc_t* bridge_builder_t::find_bridge(waytype_t wtyp, sint32 min_speed, uint16 time) {
    return choose_by_speed_and_maintenance<bridge_desc_t>(desc_table(), wtyp, min_speed, time);
}

void bridge_builder_t::fill_menu(tool_selector_t* selector, waytype_t wtyp, sint16) {
    if (!builder_tool_menu::tool_allowed(uint16(int(tool_t::TOOL_BUILD_BRIDGE) | tool_t::GENERAL_TOOL), wtyp))
        return;
    const uint16 month = builder_tool_menu::timeline_month();
    vector_tpl<const bridge_desc_t*> bridges;
    for (const auto& entry : desc_table()) {
        const bridge_desc_t* desc = entry.value;
        if (desc->get_waytype() != wtyp || !desc->is_available(month)) continue;
        // After every bridge of the same speed, so equal speeds keep registry order.
        const auto* at = std::upper_bound(bridges.begin(), bridges.end(), desc,
                                          [](const bridge_desc_t* a, const bridge_desc_t* b) {
                                              return a->get_topspeed() < b->get_topspeed();
                                          });
        bridges.insert_at(uint32(at - bridges.begin()), desc);
    }
    for (const bridge_desc_t* desc : bridges) selector->add_tool_selector(desc->get_builder());
}

const vector_tpl<const bridge_desc_t*>& bridge_builder_t::get_available_bridges(waytype_t wtyp) {
    static vector_tpl<const bridge_desc_t*> list;
    list.clear();
    const uint16 month = builder_tool_menu::timeline_month();
    for (const auto& entry : desc_table()) {
        if (entry.value->get_waytype() == wtyp && entry.value->is_available(month)) list.append(entry.value);
    }
    return list;
}

void bridge_builder_t::clear_descs() {
    for (auto& entry : desc_table()) builder_tool_menu::delete_tool(entry.value);
    desc_table().clear();
}
