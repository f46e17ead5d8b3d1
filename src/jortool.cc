#include "jortool.h"

#include "dataobj/environment.h"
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
vector_tpl<tool_t*> tool_t::simple_tool;
vector_tpl<tool_t*> tool_t::dialog_tool;
vector_tpl<tool_t*> tool_t::char_to_tool;
sint16 tool_t::failure_sound = -1;

bool tool_placeholder_t::answer(net_t net) {
    return net == NET_SAFE || (net == NET_OFFLINE && !env_t::networkmode);
}

namespace {
// Network answers (init, work) of the numbers that have no class yet, one letter a number as
// tool_placeholder_t::net_t reads them; '-' marks the empty slot.
constexpr char general_work_net[] = "ynnnnnnnnnnnyynnnnnnnnnnnnnnnnnnnnynnnnnnn";
constexpr char simple_net[] = "ooynnynnyyyyyyyyoynyynnnnnn-nnnnnyyynyy";
constexpr char dialog_init_net[] = "yyyyyyyyyyyyyyyyyyyyyyyynynnyyyy";
constexpr char dialog_work_net[] = "yyyyyyyyyyyynnyyyyyyyyyynynnyynn";
static_assert(sizeof(general_work_net) == tool_t::GENERAL_TOOL_COUNT + 1);
static_assert(sizeof(simple_net) == tool_t::SIMPLE_TOOL_COUNT + 1);
static_assert(sizeof(dialog_init_net) == tool_t::DIALOG_TOOL_COUNT + 1);
static_assert(sizeof(dialog_work_net) == tool_t::DIALOG_TOOL_COUNT + 1);

using net_t = tool_placeholder_t::net_t;

// The objects the menu made and owns (init_menu's tables and read_menu's copies).
vector_tpl<tool_t*>& menu_tools() {
    static vector_tpl<tool_t*> tools;
    return tools;
}

void delete_toolbars() {
    for (toolbar_t* t : tool_t::toolbar_tool) delete t;
    tool_t::toolbar_tool.clear();
}
} // namespace

tool_t* create_general_tool(int n) {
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
    case tool_t::TOOL_SLICED_AND_UNDERGROUND_VIEW:
        // The sliced view is the underground view's tool under the general number.
        return create_simple_tool(tool_t::TOOL_SHOW_UNDERGROUND);
    default:
        if (n < 0 || n >= tool_t::GENERAL_TOOL_COUNT) {
            dbg->error("create_general_tool()", "cannot satisfy request for general_tool[%i]!", n);
            return nullptr;
        }
        return new tool_placeholder_t(uint16(n | tool_t::GENERAL_TOOL), net_t::NET_SAFE,
                                      net_t(general_work_net[n]));
    }
}

tool_t* create_simple_tool(int n) {
    switch (n) {
    case tool_t::TOOL_CHANGE_CONVOI:
        return new tool_change_convoi_t();
    case tool_t::TOOL_CHANGE_DEPOT:
        return new tool_change_depot_t();
    case tool_t::TOOL_ADD_MESSAGE & 0xFFF:
        return new tool_add_message_t();
    case tool_t::UNUSED_WKZ_PWDHASH_TOOL:
        dbg->warning("create_simple_tool()", "deprecated tool [%i] requested", n);
        return nullptr;
    default:
        if (n < 0 || n >= tool_t::SIMPLE_TOOL_COUNT) {
            dbg->error("create_simple_tool()", "cannot satisfy request for simple_tool[%i]!", n);
            return nullptr;
        }
        return new tool_placeholder_t(uint16(n | tool_t::SIMPLE_TOOL), net_t(simple_net[n]),
                                      net_t(simple_net[n]));
    }
}

tool_t* create_dialog_tool(int n) {
    if (n < 0 || n >= tool_t::DIALOG_TOOL_COUNT) {
        dbg->error("create_dialog_tool()", "cannot satisfy request for dialog_tool[%i]!", n);
        return nullptr;
    }
    return new tool_placeholder_t(uint16(n | tool_t::DIALOG_TOOL), net_t(dialog_init_net[n]),
                                  net_t(dialog_work_net[n]));
}

tool_t* create_tool(int id) {
    tool_t* tool = nullptr;
    if (id & tool_t::GENERAL_TOOL) {
        tool = create_general_tool(id & 0xFFF);
    } else if (id & tool_t::SIMPLE_TOOL) {
        tool = create_simple_tool(id & 0xFFF);
    } else if (id & tool_t::DIALOG_TOOL) {
        tool = create_dialog_tool(id & 0xFFF);
    }
    if (!tool) dbg->error("create_tool()", "cannot satisfy request for tool with id %i!", id);
    return tool;
}

void tool_t::copy_settings_from(const tool_t& other) {
    icon = other.icon;
    id = other.id;
    default_param = other.default_param;
    cursor = other.cursor;
    cursor_area = other.cursor_area;
    cursor_centered = other.cursor_centered;
    cursor_offset = other.cursor_offset;
    cursor_yoff = other.cursor_yoff;
    ok_sound = other.ok_sound;
    callback_id = other.callback_id;
    flags = other.flags;
    command_key = other.command_key;
}

void tool_t::init_cursor(zeiger_t* zeiger) const {
    zeiger->set_yoff(cursor_yoff);
    zeiger->set_image(cursor);
    zeiger->set_area(cursor_area, cursor_centered, cursor_offset);
}

void tool_t::init_menu() {
    if (!menu_tools().empty()) return;
    for (int n = 0; n < GENERAL_TOOL_COUNT; n++) {
        tool_t* tool = create_general_tool(n);
        menu_tools().append(tool);
        general_tool.insert_at((uint32)n, tool);
    }
    simple_tool.clear();
    for (int n = 0; n < SIMPLE_TOOL_COUNT; n++) {
        tool_t* tool = n == UNUSED_WKZ_PWDHASH_TOOL ? nullptr : create_simple_tool(n);
        if (tool) menu_tools().append(tool);
        simple_tool.append(tool);
    }
    dialog_tool.clear();
    for (int n = 0; n < DIALOG_TOOL_COUNT; n++) {
        tool_t* tool = create_dialog_tool(n);
        menu_tools().append(tool);
        dialog_tool.append(tool);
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
    simple_tool.clear();
    dialog_tool.clear();
    char_to_tool.clear();
    delete_toolbars();
}

void tool_t::update_toolbars() {}

bool tool_t::is_selected() const {
    const karte_t* welt = karte_t::world;
    return welt && welt->get_tool(welt->get_active_player_nr()) == this;
}
