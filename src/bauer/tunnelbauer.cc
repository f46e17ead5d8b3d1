/*
 * Keeps the tunnel types in one table by name and pairs each with the builder tool that menus
 * offer for it. Registration fills the table and creates the tool; lookups, the speed choice and
 * the menu then only read it. Clearing drops the tools first and then the entries, so pointers
 * obtained earlier must not be used for building afterwards.
 */
#include "bauer/tunnelbauer.h"

#include <algorithm>
#include <cstring>

#include "bauer/builder_tool_menu.h"
#include "bauer/speed_maintenance_choice.h"
#include "descriptor/tunnel_desc.h"
#include "gui/tool_selector.h"
#include "jordebug.h"
#include "jortool_build_tunnel.h"
#include "tpl/stringhashtable_tpl.h"

namespace {
// Walked bucket by bucket, names in byte order within one: that order breaks the ties.
stringhashtable_tpl<tunnel_desc_t*>& tunnel_by_name() {
    static stringhashtable_tpl<tunnel_desc_t*> table;
    return table;
}

// Menu order: slower first, then earlier, then by name.
bool tunnel_before(const tunnel_desc_t* a, const tunnel_desc_t* b) {
    if (a->get_topspeed() != b->get_topspeed()) return a->get_topspeed() < b->get_topspeed();
    if (a->get_intro_year_month() != b->get_intro_year_month())
        return a->get_intro_year_month() < b->get_intro_year_month();
    return strcmp(a->get_name(), b->get_name()) < 0;
}
} // namespace

// ---------------------------------------------------------------- registry and choice

void tunnel_builder_t::register_desc(tunnel_desc_t* desc) {
    // The old entry leaves the table before the new one goes in, so a name leads to one type and
    // the menu cannot reach the deleted tool through it.
    if (tunnel_desc_t* old = tunnel_by_name().remove(desc->get_name())) {
        dbg->doubled("tunnel", desc->get_name());
        builder_tool_menu::delete_tool(old);
        // Dropped as a replaced bridge is; a parent node may still point at it, so it is freed
        // with the pak set.
    }
    tool_t* tool = builder_tool_menu::make_tool<tool_build_tunnel_t>(desc->get_cursor(), desc->get_name());
    tool_t::general_tool.append(tool);
    desc->set_builder(tool);
    tunnel_by_name().put(desc->get_name(), desc);
}

const tunnel_desc_t* tunnel_builder_t::get_desc(const char* name) {
    return name ? tunnel_by_name().get(name) : nullptr;
}

// With min_speed 100 and types met as speed 80 at cost 5, 120 at 30 and 160 at 20, the 120
// replaces the too slow 80, then the cheaper 160 wins.
const tunnel_desc_t* tunnel_builder_t::get_tunnel_desc(waytype_t wtyp, sint32 min_speed, uint16 time) {
    return choose_by_speed_and_maintenance<tunnel_desc_t>(tunnel_by_name(), wtyp, min_speed, time);
}

void tunnel_builder_t::fill_menu(tool_selector_t* selector, waytype_t wtyp, sint16) {
    if (!builder_tool_menu::tool_allowed(uint16(int(tool_t::TOOL_BUILD_TUNNEL) | tool_t::GENERAL_TOOL), wtyp))
        return;
    const uint16 month = builder_tool_menu::timeline_month();
    vector_tpl<const tunnel_desc_t*> tunnels;
    for (const auto& entry : tunnel_by_name()) {
        const tunnel_desc_t* desc = entry.value;
        if (desc->get_waytype() != wtyp || !desc->is_available(month)) continue;
        // Inserting at the upper bound keeps the list sorted throughout: with speeds 80 and 160
        // present, a 120 goes to index 1.
        const auto* at = std::upper_bound(tunnels.begin(), tunnels.end(), desc, tunnel_before);
        tunnels.insert_at(uint32(at - tunnels.begin()), desc);
    }
    for (const tunnel_desc_t* desc : tunnels) selector->add_tool_selector(desc->get_builder());
}

// The returned list is shared and refilled by the next call, whatever its way type, so copy it to
// keep it.
const vector_tpl<const tunnel_desc_t*>& tunnel_builder_t::get_available_tunnels(waytype_t wtyp) {
    static vector_tpl<const tunnel_desc_t*> list;
    list.clear();
    const uint16 month = builder_tool_menu::timeline_month();
    for (const auto& entry : tunnel_by_name()) {
        if (entry.value->get_waytype() == wtyp && entry.value->is_available(month)) list.append(entry.value);
    }
    return list;
}

void tunnel_builder_t::clear_descs() {
    // Tools are deleted while the table still leads to their descriptors.
    for (auto& entry : tunnel_by_name()) builder_tool_menu::delete_tool(entry.value);
    tunnel_by_name().clear();
}
