/*
 * Shows one marker through its tile alone: ground, marker, owner and text are looked up again at
 * each use, so a removed marker yields null or an empty text instead of a stale pointer. Drawing
 * formats the row from these lookups, and a click passes through the child components before it
 * opens the marker's window. The comparison reads the static sort settings that the list window
 * changes.
 */
#include "gui/labellist_stats.h"

#include <cstring>

#include "boden/grund.h"
#include "display/colors.h"
#include "gui/components/gui_button.h"
#include "gui/gui_theme.h"
#include "jorevent.h"
#include "jorworld.h"
#include "obj/label.h"
#include "player/jorplay.h"

labellist::sort_mode_t labellist_stats_t::sortby = labellist::by_name;
bool labellist_stats_t::sortreverse = false;
bool labellist_stats_t::filter = false;

namespace {

const grund_t* ground_at(koord k) {
    const karte_t* welt = karte_t::world;
    return welt ? welt->lookup_kartenboden(k) : nullptr;
}

// Compares instead of subtracting, so no difference can overflow.
int sign_of(int a, int b) {
    return a < b ? -1 : a > b ? 1 : 0;
}

} // namespace

labellist_stats_t::labellist_stats_t(koord k) : label_pos(k) {
    set_table_layout(2, 1);
    pos_button = new_component<button_t>();
    pos_button->init(button_t::posbutton_automatic, nullptr);
    pos_button->set_targetpos(label_pos);
    label.init(gui_theme_t::gui_color_text, gui_label_t::left);
    add_component(&label);
}

label_t* labellist_stats_t::get_label() const {
    const grund_t* gr = ground_at(label_pos);
    return gr ? static_cast<label_t*>(gr->suche_obj(obj_t::label)) : nullptr;
}

bool labellist_stats_t::is_valid() const {
    return get_label() != nullptr;
}

const char* labellist_stats_t::get_text() const {
    static char buf[256];
    const grund_t* gr = ground_at(label_pos);
    const char* t = gr ? gr->get_text() : nullptr;
    if (!t) return "";
    // For a text of 254 ASCII bytes and then a two-byte character, n is 255 and t[255] is a
    // continuation byte; the loop steps back to 254 and the whole character is dropped.
    size_t n = strnlen(t, sizeof(buf) - 1);
    // Never half a character: step back over continuation bytes of a cut sequence.
    if (t[n] != 0)
        while (n > 0 && ((unsigned char)t[n] & 0xC0) == 0x80) n--;
    memcpy(buf, t, n);
    buf[n] = 0;
    return buf;
}

void labellist_stats_t::draw(scr_coord offset) {
    const label_t* l = get_label();
    const player_t* owner = l ? l->get_owner() : nullptr;
    label.set_color(owner ? color_idx_to_rgb(owner->get_player_color1()) : gui_theme_t::gui_color_text);
    label.buf().printf("(%s) %s", label_pos.get_str(), get_text());
    label.update();
    pos_button->set_targetpos(label_pos);
    set_size(get_size());
    gui_aligned_container_t::draw(offset);
}

bool labellist_stats_t::infowin_event(const event_t* ev) {
    const bool taken = gui_aligned_container_t::infowin_event(ev);
    // A release that a child has taken, such as the position button, must not open the window as
    // well.
    if (!taken && ev->ev_class == EV_RELEASE && ev->ev_code == BUTTON_LEFT) {
        if (label_t* l = get_label()) l->show_info();
        return true;
    }
    return taken;
}

void labellist_stats_t::map_rotate90(sint16 y_size) {
    // Only a tile with both coordinates negative counts as invalid and stays as it is.
    if (label_pos.x < 0 && label_pos.y < 0) return;
    // With y_size 63 the tile (10,5) becomes (58,10).
    label_pos = koord((sint16)(y_size - label_pos.y), label_pos.x);
    pos_button->set_targetpos(label_pos);
}

bool labellist_stats_t::compare(const gui_component_t* aa, const gui_component_t* bb) {
    const auto* a = dynamic_cast<const labellist_stats_t*>(aa);
    const auto* b = dynamic_cast<const labellist_stats_t*>(bb);
    if (!a || !b) return false;
    int c = 0;
    if (sortby == labellist::by_koord) {
        c = sign_of(a->label_pos.x, b->label_pos.x);
        if (c == 0) c = sign_of(a->label_pos.y, b->label_pos.y);
    } else if (sortby == labellist::by_player && !filter) {
        const label_t* la = a->get_label();
        const label_t* lb = b->get_label();
        const player_t* pa = la ? la->get_owner() : nullptr;
        const player_t* pb = lb ? lb->get_owner() : nullptr;
        // A marker without owner counts as -1 and sorts before player 0. If either marker is gone,
        // c stays 0 and the text decides.
        if (la && lb) c = sign_of(pa ? pa->get_player_nr() : -1, pb ? pb->get_player_nr() : -1);
    }
    if (c == 0) {
        // get_text shares one buffer: the first text is copied before the second is read.
        char ta[256];
        strcpy(ta, a->get_text());
        c = strcmp(ta, b->get_text());
    }
    // Reversing swaps the test rather than negating it: equal rows must give false both ways, as a
    // strict ordering requires.
    return sortreverse ? c > 0 : c < 0;
}
