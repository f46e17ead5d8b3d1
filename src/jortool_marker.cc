/*
 * Places a text label on a surface ground. work first refuses ground that already has a text or is
 * held by someone else, then shortens the parameter if needed and adds the label.
 */
#include "jortool_marker.h"

#include <string>

#include "boden/grund.h"
#include "jorworld.h"
#include "obj/label.h"
#include "player/jorplay.h"
#include "jortool_tooltip.h"
#include <cstdlib>

namespace {
const char* const NOT_YOURS = "Das Feld gehoert\neinem anderen Spieler\n";
} // namespace

const char* tool_marker_t::work(player_t* player, koord3d pos) {
    karte_t* welt = karte_t::world;
    grund_t* gr = welt ? welt->lookup_kartenboden(pos.get_2d()) : nullptr;
    if (!gr || gr->get_text()) return NOT_YOURS;
    // Only the first object decides. Another owner's building is refused even where check_owner
    // would let the player through.
    if (const obj_t* first = gr->obj_bei(0)) {
        const player_t* owner = first->get_owner();
        if (owner && owner != player &&
            (!player_t::check_owner(owner, player) || first->get_typ() == obj_t::gebaeude))
            return NOT_YOURS;
    }
    std::string text = default_param;
    if (text.size() > MAX_TEXT) {
        size_t cut = MAX_TEXT;
        // Back to the start of the character the limit falls into.
        while (cut > 0 && ((unsigned char)text[cut] & 0xC0) == 0x80) cut--;
        text.resize(cut);
    }
    auto* label = new label_t(gr->get_pos(), player, text.c_str());
    gr->obj_add(label);
    // The label's window opens only for the player who placed it on this machine, not for scripts
    // or remote calls.
    if ((flags & WFL_LOCAL) && !(flags & WFL_SCRIPT)) label->show_info();
    return nullptr;
}

const char* tool_marker_t::get_tooltip(const player_t*) const {
    return tooltip_with_price("Marker", karte_t::world->get_settings().get_cst_buy_land());
}
