/*
 * Turns a typed "x,y" into a move of the main view. The constructor fills the field with the tile
 * the view is on. Return and the button both end in action_triggered, which parses the buffer
 * shared with the field and moves the view there. A number outside 16 bits or a tile off the map
 * leaves the view alone.
 */
#include "gui/jump_frame.h"

#include <cctype>
#include <cstdio>

#include "dataobj/translator.h"
#include "display/viewport.h"
#include "gui/components/gui_divider.h"
#include "jorworld.h"

namespace {

// One signed decimal number after optional white space; false when none is there. A number
// past 16 bits is read in full and flagged.
bool read_number(const char*& p, sint16& out, bool& overflow) {
    const char* q = p;
    while (*q && isspace((unsigned char)*q)) q++;
    bool negative = false;
    if (*q == '+' || *q == '-') negative = *q++ == '-';
    if (!isdigit((unsigned char)*q)) return false;
    sint64 v = 0;
    for (; isdigit((unsigned char)*q); q++) {
        // The sum stops growing past 100000, so long input can't overflow it: 123456789 stays at
        // 123456, which still fails the range test.
        if (v <= 100000) v = v * 10 + (*q - '0');
    }
    if (negative) v = -v;
    if (v < -32768 || v > 32767) overflow = true;
    out = overflow ? 0 : (sint16)v;
    p = q;
    return true;
}

} // namespace

jump_frame_t::jump_frame_t() : gui_frame_t(translator::translate("Jump to")) {
    buf[0] = 0;
    if (const karte_t* welt = karte_t::world) {
        if (const viewport_t* vp = welt->get_viewport()) {
            const koord k = vp->get_world_position();
            snprintf(buf, sizeof(buf), "%i,%i", k.x, k.y);
        }
    }
    set_table_layout(1, 0);
    input.set_text(buf, 62);
    input.add_listener(this);
    add_component(&input);
    new_component<gui_divider_t>();
    jumpbutton.init(button_t::roundbox, "Jump to");
    jumpbutton.add_listener(this);
    add_component(&jumpbutton);
    set_focus(&input);
    reset_min_windowsize();
    set_resizemode(no_resize);
}

bool jump_frame_t::parse_position(const char* text, koord& pos) {
    pos = koord(0, 0);
    if (!text) return true;
    bool overflow = false;
    const char* p = text;
    sint16 x = 0, y = 0;
    if (read_number(p, x, overflow)) {
        pos.x = x;
        // The comma must follow the first number directly: "12, 5" gives (12,5), "12" alone gives
        // (12,0), and text without a leading number gives (0,0).
        if (*p == ',') {
            p++;
            if (read_number(p, y, overflow)) pos.y = y;
        }
    }
    return !overflow;
}

bool jump_frame_t::action_triggered(gui_action_creator_t* comp, value_t) {
    if (comp != &input && comp != &jumpbutton) return true;
    karte_t* welt = karte_t::world;
    viewport_t* vp = welt ? welt->get_viewport() : nullptr;
    koord k;
    if (!vp || !parse_position(buf, k) || !welt->is_within_limits(k)) return true;
    vp->change_world_position(koord3d(k, welt->min_hgt(k)));
    return true;
}
