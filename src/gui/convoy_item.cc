/*
 * Shows a convoy's current name and state colour as a list row and turns an edited text into a
 * rename command issued for the convoy's owner. Name and colour are asked from the convoy at each
 * call, so a finished rename shows without touching the row.
 */
#include "gui/convoy_item.h"

#include <cstring>
#include <string>

#include "display/colors.h"
#include "jorconvoi.h"
#include "jortool_rename.h"
#include "jorworld.h"
#include "unicode.h"

convoy_scrollitem_t::convoy_scrollitem_t(convoihandle_t c)
    : gui_scrolled_list_t::const_text_scrollitem_t(nullptr, color_idx_to_rgb(155)), cnv(c) {}

PIXVAL convoy_scrollitem_t::get_color() const {
    return cnv.is_bound() ? (PIXVAL)cnv->get_status_color() : color_idx_to_rgb(155);
}

const char* convoy_scrollitem_t::get_text() const {
    return cnv.is_bound() ? cnv->get_name() : "";
}

void convoy_scrollitem_t::set_text(const char* text) {
    if (!text || !*text || !cnv.is_bound() || strcmp(text, cnv->get_name()) == 0) return;
    karte_t* welt = karte_t::world;
    if (!welt) return;
    tool_t* tool = create_tool(tool_rename_t::ID);
    if (!tool) return;
    tool->set_default_param(tool_rename_t::command_text('c', cnv.get_id(), text).c_str());
    welt->set_tool(tool, cnv->get_owner());
    delete tool;
}
