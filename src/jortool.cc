#include "jortool.h"

#include <map>

#include "dataobj/tabfile.h"
#include "jordebug.h"
#include "jormenu.h"
#include "jorworld.h"
#include "jortool_add_message.h"
#include "jortool_build_bridge.h"
#include "jortool_build_station.h"
#include "jortool_build_tunnel.h"
#include "jortool_build_way.h"
#include "jortool_build_wayobj.h"
#include "jortool_change_convoi.h"
#include "jortool_change_depot.h"
#include "jortool_headquarter.h"
#include "jortool_placeholder.h"
#include "jortool_remover.h"
#include "jortool_wayremover.h"
#include "obj/zeiger.h"

vector_tpl<toolbar_t*> tool_t::toolbar_tool;
vector_tpl<tool_t*> tool_t::general_tool;
sint16 tool_t::failure_sound = -1;

namespace {
std::map<uint16, tool_t* (*)()>& tool_kinds() {
    static std::map<uint16, tool_t* (*)()> kinds;
    return kinds;
}

// The objects init_menu put in front of general_tool, in number order.
vector_tpl<tool_t*>& menu_tools() {
    static vector_tpl<tool_t*> tools;
    return tools;
}

// The object of general tool number n.
tool_t* make_general_tool(int n) {
    switch (n) {
    case tool_t::TOOL_REMOVER:
        return new tool_remover_t();
    case tool_t::TOOL_BUILD_WAY:
        return new tool_build_way_t();
    case tool_t::TOOL_BUILD_BRIDGE:
        return new tool_build_bridge_t();
    case tool_t::TOOL_BUILD_TUNNEL:
        return new tool_build_tunnel_t();
    case tool_t::TOOL_WAYREMOVER:
        return new tool_wayremover_t();
    case tool_t::TOOL_BUILD_WAYOBJ:
        return new tool_build_wayobj_t();
    case tool_t::TOOL_BUILD_STATION:
        return new tool_build_station_t();
    case tool_t::TOOL_HEADQUARTER:
        return new tool_headquarter_t();
    default:
        return new tool_placeholder_t(uint16(n | tool_t::GENERAL_TOOL));
    }
}

void delete_toolbars() {
    for (toolbar_t* t : tool_t::toolbar_tool) delete t;
    tool_t::toolbar_tool.clear();
}
} // namespace

void tool_t::register_tool_kind(uint16 tool_id, tool_t* (*make)()) {
    if (make) {
        tool_kinds()[tool_id] = make;
    } else {
        tool_kinds().erase(tool_id);
    }
}

tool_t* create_tool(uint16 id) {
    if (id == tool_t::TOOL_ADD_MESSAGE) return new tool_add_message_t();
    if (id == tool_change_convoi_t::ID) return new tool_change_convoi_t();
    if (id == tool_change_depot_t::TOOL_CHANGE_DEPOT) return new tool_change_depot_t();
    auto it = tool_kinds().find(id);
    if (it == tool_kinds().end()) {
        dbg->error("create_tool()", "no tool of id %u", (unsigned)id);
        return nullptr;
    }
    return it->second();
}

void tool_t::init_cursor(zeiger_t* zeiger) const {
    zeiger->set_yoff(cursor_yoff);
    zeiger->set_image(cursor);
    zeiger->set_area(cursor_area, cursor_centered, cursor_offset);
}

void tool_t::init_menu() {
    if (!menu_tools().empty()) return;
    for (int n = 0; n < GENERAL_TOOL_COUNT; n++) {
        tool_t* tool = make_general_tool(n);
        menu_tools().append(tool);
        general_tool.insert_at((uint32)n, tool);
    }
}

void tool_t::read_menu(const std::string& pak_folder) {
    delete_toolbars();
    tabfile_t menuconf;
    const std::string path = pak_folder + "config/menuconf.tab";
    if (!menuconf.open(path.c_str())) {
        dbg->warning("tool_t::read_menu()", "no %s; only the main menu exists", path.c_str());
    }
    toolbar_tool.append(new toolbar_t("toolbar[0]"));
}

void tool_t::exit_menu() {
    for (tool_t* tool : menu_tools()) {
        general_tool.remove(tool);
        delete tool;
    }
    menu_tools().clear();
    delete_toolbars();
}

void tool_t::update_toolbars() {}

bool tool_t::is_selected() const {
    const karte_t* welt = karte_t::world;
    return welt && welt->get_tool(welt->get_active_player_nr()) == this;
}
