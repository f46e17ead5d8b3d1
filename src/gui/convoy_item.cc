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
    // A longer text is cut before a character that would cross the limit, so the name stays
    // valid UTF-8.
    size_t len = strlen(text);
    if (len > MAX_NAME_BYTES) {
        len = MAX_NAME_BYTES;
        while (len > 0 && ((unsigned char)text[len] & 0xC0) == 0x80) len--;
    }
    tool_t* tool = create_tool(tool_rename_t::ID);
    if (!tool) return;
    // Appended piece by piece: g++ 12 warns falsely on the chained operator+ here.
    std::string param = "c";
    param += std::to_string(cnv.get_id());
    param += ',';
    param.append(text, len);
    tool->set_default_param(param.c_str());
    welt->set_tool(tool, cnv->get_owner());
    delete tool;
}
