#include "gui/convoy_item.h"

#include <cstring>
#include <string>

#include "display/colors.h"
#include "jorconvoi.h"
#include "jortool_rename.h"
#include "jorworld.h"

convoy_scrollitem_t::convoy_scrollitem_t(convoihandle_t c)
    : gui_scrolled_list_t::const_text_scrollitem_t(nullptr, color_idx_to_rgb(155)), cnv(c) {}

PIXVAL convoy_scrollitem_t::get_color() const {
    return cnv.is_bound() ? cnv->get_status_color() : color_idx_to_rgb(155);
}

const char* convoy_scrollitem_t::get_text() const {
    return cnv.is_bound() ? cnv->get_name() : "";
}

void convoy_scrollitem_t::set_text(const char* text) {
    if (!text || !*text || !cnv.is_bound() || strcmp(text, cnv->get_name()) == 0) return;
    karte_t* welt = karte_t::world;
    if (!welt) return;
    // The name changes when the command runs (on every machine of a network game).
    tool_t* tool = create_tool(tool_rename_t::ID);
    if (!tool) return;
    const std::string param = "c" + std::to_string(cnv.get_id()) + "," + text;
    tool->set_default_param(param.c_str());
    welt->set_tool(tool, cnv->get_owner());
    delete tool;
}
