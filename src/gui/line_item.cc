/*
 * Presents a line through its handle, reading name and colour from the line at each call, so a
 * rename or state change shows without touching the row. A row whose line is gone turns invalid,
 * with an empty text and a fallback colour. Edited text goes out as a tool command, and the static
 * sort mode selects what the comparison looks at.
 */
#include "gui/line_item.h"

#include <cctype>
#include <cstring>
#include <string>

#include "display/colors.h"
#include "jorline.h"
#include "jortool_rename.h"
#include "jorworld.h"

line_scrollitem_t::sort_modes_t line_scrollitem_t::sort_mode = line_scrollitem_t::SORT_BY_NAME;

// The base gets no text of its own, because get_text and get_color are overridden to ask the line.
line_scrollitem_t::line_scrollitem_t(linehandle_t l)
    : gui_scrolled_list_t::const_text_scrollitem_t(nullptr, color_idx_to_rgb(155)), line(l) {}

PIXVAL line_scrollitem_t::get_color() const {
    return line.is_bound() ? line->get_state_color() : color_idx_to_rgb(155);
}

const char* line_scrollitem_t::get_text() const {
    return line.is_bound() ? line->get_name() : "";
}

bool line_scrollitem_t::is_valid() const {
    return line.is_bound();
}

void line_scrollitem_t::set_text(const char* text) {
    if (!text || !*text || !line.is_bound() || strcmp(text, line->get_name()) == 0) return;
    karte_t* welt = karte_t::world;
    if (!welt) return;
    // The name changes when the command runs (on every machine of a network game).
    tool_t* tool = create_tool(tool_rename_t::ID);
    if (!tool) return;
    tool->set_default_param(tool_rename_t::command_text('l', line.get_id(), text).c_str());
    // Issued for the line's owner, whichever company is active; the tool remains owned here and is
    // deleted after the call.
    welt->set_tool(tool, line->get_owner());
    delete tool;
}

sint64 line_scrollitem_t::leading_number(const char* name) {
    if (!name) return 0;
    const char* p = name;
    if (*p == '(') ++p;
    // A name such as "x 12" or "-3" has no leading digit and gives 0. Eighteen digits stay below
    // 10^18, which fits a sint64.
    if (!isdigit((unsigned char)*p)) return 0;
    sint64 n = 0;
    // Digits past 18 cannot change the order of real names; stopping keeps the sum exact.
    for (int i = 0; isdigit((unsigned char)*p) && i < 18; ++p, ++i) n = n * 10 + (*p - '0');
    return n;
}

bool line_scrollitem_t::compare(const gui_component_t* a, const gui_component_t* b) {
    const linehandle_t la = dynamic_cast<const line_scrollitem_t*>(a)->line;
    const linehandle_t lb = dynamic_cast<const line_scrollitem_t*>(b)->line;
    // Bound rows come before unbound ones, and two unbound rows are equal. Past this point both
    // handles can be followed.
    if (!la.is_bound() || !lb.is_bound()) return !la.is_bound() < !lb.is_bound();
    auto last = [](linehandle_t l, int kind) { return l->get_finance_history(1, kind); };
    switch (sort_mode) {
    case SORT_BY_ID:
        return false;
    case SORT_BY_PROFIT:
        return last(la, LINE_PROFIT) < last(lb, LINE_PROFIT);
    case SORT_BY_TRANSPORTED:
        return last(la, LINE_TRANSPORTED_GOODS) < last(lb, LINE_TRANSPORTED_GOODS);
    case SORT_BY_CONVOIS:
        return last(la, LINE_CONVOIS) < last(lb, LINE_CONVOIS);
    case SORT_BY_DISTANCE: {
        auto per_convoy = [&](linehandle_t l) {
            const sint64 n = last(l, LINE_CONVOIS);
            // Whole-number distance per convoy: 900 with 3 convoys gives 300. A line without
            // convoys divides by 1, so its 900 stays 900.
            return last(l, LINE_DISTANCE) / (n < 1 ? 1 : n);
        };
        return per_convoy(la) < per_convoy(lb);
    }
    default: {
        // Numbers are compared by value, so "(2) b" precedes "(10) a", where plain text order
        // would put "(10) a" first. Names without a number count as 0; equal numbers fall back to
        // the text.
        const sint64 na = leading_number(la->get_name()), nb = leading_number(lb->get_name());
        if (na != nb) return na < nb;
        return strcmp(la->get_name(), lb->get_name()) < 0;
    }
    }
}
