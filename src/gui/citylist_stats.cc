/*
 * Shows one city as a table row and supplies the comparison by which the list sorts such rows. The
 * text is written from the city again at each drawing, so a new name, population or growth appears
 * without rebuilding the row. All rows share sort_mode, so one change to it affects the next sort
 * of the whole list.
 */
#include "gui/citylist_stats.h"

#include <cassert>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "gui/components/gui_button.h"
#include "gui/components/gui_empty.h"
#include "gui/gui_theme.h"
#include "jorcity.h"
#include "jorevent.h"
#include "jorworld.h"

int citylist_stats_t::sort_mode = SORT_BY_NAME;

namespace {

// The number a name starts with ("12 x" or "(12) x"), else 0; large numbers saturate.
sint64 leading_number(const char* s) {
    // The bracket is skipped just when a digit follows, so "(a) x" counts as 0.
    if (s[0] == '(' && isdigit((unsigned char)s[1])) s++;
    if (!isdigit((unsigned char)s[0])) return 0;
    sint64 n = 0;
    // The loop ends once n reaches 31 bits, long before 64 bits could overflow: of 99999999999 it
    // keeps the first ten digits.
    for (; isdigit((unsigned char)*s) && n < 0x7FFFFFFF; s++) n = n * 10 + (*s - '0');
    return n;
}

} // namespace

citylist_stats_t::citylist_stats_t(stadt_t* c) : city(c) {
    set_table_layout(3, 1);
    button_t* pos = new_component<button_t>();
    pos->init(button_t::posbutton_automatic, nullptr);
    pos->set_targetpos(city->get_center());
    label.init(gui_theme_t::gui_color_text, gui_label_t::left);
    add_component(&label);
    new_component<gui_empty_t>();
    update_label();
}

void citylist_stats_t::update_label() {
    cbuffer_t& b = label.buf();
    b.printf("%s: ", city->get_name());
    b.append((double)city->get_einwohner(), 0);
    b.append(" (");
    // Growth is held in tenths: 25 is shown as 2.5.
    b.append(city->get_wachstum() / 10.0, 1);
    b.append(")");
    label.update();
}

void citylist_stats_t::draw(scr_coord offset) {
    update_label();
    gui_aligned_container_t::draw(offset);
}

void citylist_stats_t::set_size(scr_size size) {
    gui_aligned_container_t::set_size(size);
    label.set_size(scr_size(get_size().w - label.get_pos().x, label.get_size().h));
}

bool citylist_stats_t::infowin_event(const event_t* ev) {
    // The child components get the event first; a click taken by the position button must not open
    // the city window too.
    const bool taken = gui_aligned_container_t::infowin_event(ev);
    if (!taken && ev->ev_class == EV_RELEASE && ev->ev_code == BUTTON_LEFT) {
        city->open_info_window();
        return true;
    }
    return taken;
}

const char* citylist_stats_t::get_text() const {
    return city->get_name();
}

bool citylist_stats_t::is_valid() const {
    const karte_t* welt = karte_t::world;
    // Looks for the pointer itself and reads nothing through it.
    return welt && welt->get_cities().is_contained(city);
}

bool citylist_stats_t::compare(const gui_component_t* aa, const gui_component_t* bb) {
    const auto* a = dynamic_cast<const citylist_stats_t*>(aa);
    const auto* b = dynamic_cast<const citylist_stats_t*>(bb);
    assert(a != NULL && b != NULL);
    if (!a || !b) return false;
    // Swapping keeps equal rows equal in descending order, as a sort needs; negating the result
    // would put each before the other.
    if (sort_mode > SORT_MODES) std::swap(a, b);
    switch (sort_mode & 0x1f) {
    case SORT_BY_SIZE:
        return a->city->get_einwohner() < b->city->get_einwohner();
    case SORT_BY_GROWTH:
        return a->city->get_wachstum() < b->city->get_wachstum();
    default: {
        // Compared, not subtracted: the numbers may lie further apart than 32 bits hold.
        const sint64 na = leading_number(a->get_text()), nb = leading_number(b->get_text());
        // Numbers decide first, so "9 x" precedes "12 x", which plain text order would reverse.
        if (na != nb) return na < nb;
        return strcmp(a->get_text(), b->get_text()) < 0;
    }
    }
}
