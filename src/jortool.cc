#include "jortool.h"

#include <map>

#include "dataobj/tabfile.h"
#include "jordebug.h"
#include "jormenu.h"
#include "jorworld.h"
#include "jortool_add_message.h"
#include "jortool_change_convoi.h"
#include "jortool_change_depot.h"
#include "obj/zeiger.h"

vector_tpl<toolbar_t*> tool_t::toolbar_tool;
vector_tpl<tool_t*> tool_t::general_tool;
sint16 tool_t::failure_sound = -1;

namespace {
std::map<uint16, tool_t* (*)()>& tool_kinds() {
    static std::map<uint16, tool_t* (*)()> kinds;
    return kinds;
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

void tool_t::init_menu() {}

void tool_t::read_menu(const std::string& pak_folder) {
    exit_menu();
    tabfile_t menuconf;
    const std::string path = pak_folder + "config/menuconf.tab";
    if (!menuconf.open(path.c_str())) {
        dbg->warning("tool_t::read_menu()", "no %s; only the main menu exists", path.c_str());
    }
    toolbar_tool.append(new toolbar_t("toolbar[0]"));
}

void tool_t::exit_menu() {
    for (toolbar_t* t : toolbar_tool) delete t;
    toolbar_tool.clear();
}

void tool_t::update_toolbars() {}

bool tool_t::is_selected() const {
    const karte_t* welt = karte_t::world;
    return welt && welt->get_tool(welt->get_active_player_nr()) == this;
}
