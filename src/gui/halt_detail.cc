/*
 * Fills a stop's connections page as a two-column table, section by section, from what the stop
 * itself reports. The halt info window calls update_connections repeatedly, and a comparison of
 * cached counters makes repeated calls cheap when nothing changed. Rows for lines and convoys hold
 * handles rather than pointers, and the button objects test those handles again whenever they are
 * drawn or pressed, because the page can outlive what it lists.
 */
#include "gui/halt_detail.h"

#include <cstring>

#include "bauer/goods_manager.h"
#include "dataobj/translator.h"
#include "display/colors.h"
#include "descriptor/goods_desc.h"
#include "gui/components/gui_empty.h"
#include "gui/components/gui_label.h"
#include "gui/components/gui_label_buf.h"
#include "gui/convoi_info.h"
#include "jorconvoi.h"
#include "jorfab.h"
#include "jorhalt.h"
#include "jorline.h"
#include "jorlinemgmt.h"
#include "jorworld.h"
#include "player/jorplay.h"
#include "tpl/vector_tpl.h"

// The button listens to itself, so a press comes back to its own action_triggered and the page
// needs no table of buttons.
gui_halt_detail_t::gui_line_button_t::gui_line_button_t(linehandle_t line) : line(line) {
    init(button_t::posbutton, nullptr);
    add_listener(this);
}

// Repeats the ownership test made in draw, since the active player may have changed after the last
// drawing. Returns true even when nothing was opened.
bool gui_halt_detail_t::gui_line_button_t::action_triggered(gui_action_creator_t*, value_t) {
    karte_t* welt = karte_t::world;
    player_t* player = welt ? welt->get_active_player() : nullptr;
    if (line.is_bound() && player && line->get_owner() == player) jorlinemgmt_t::show_lineinfo(player, line);
    return true;
}

// A foreign line's button is left undrawn but keeps its cell, so the name beside it stays in the
// second column.
void gui_halt_detail_t::gui_line_button_t::draw(scr_coord offset) {
    const karte_t* welt = karte_t::world;
    if (line.is_bound() && welt && line->get_owner() == welt->get_active_player()) button_t::draw(offset);
}

gui_halt_detail_t::gui_convoi_button_t::gui_convoi_button_t(convoihandle_t cnv) : convoi(cnv) {
    init(button_t::posbutton, nullptr);
    add_listener(this);
}

// The convoy may have gone since the page was built, in which case the press does nothing.
bool gui_halt_detail_t::gui_convoi_button_t::action_triggered(gui_action_creator_t*, value_t) {
    if (convoi.is_bound()) convoi_info_t::open_for(convoi);
    return true;
}

// Fills both cells of a row. Adding one component less would shift everything after it by a
// column.
void gui_halt_detail_t::insert_empty_row() {
    new_component<gui_label_t>("     ");
    new_component<gui_empty_t>();
}

void gui_halt_detail_t::insert_show_nothing() {
    new_component<gui_empty_t>();
    new_component<gui_label_t>("keine");
}

namespace {
// Things without an owner get the normal label colour instead of a player's colour.
PIXVAL owner_colour(const player_t* p) {
    return p ? color_idx_to_rgb(p->get_player_color1()) : gui_label_t::default_color();
}
} // namespace

void gui_halt_detail_t::update_connections(halthandle_t halt) {
    if (!halt.is_bound()) {
        remove_all();
        return;
    }
    const uint32 lines = halt->get_registered_lines().get_count();
    const uint32 convoys = halt->get_registered_convoys().get_count();
    // Both cached counts start at 0xFFFFFFFF, so the first call rebuilds even if the reconnect
    // counter happens to be 255, the start value of destination_counter.
    if (haltestelle_t::get_reconnect_counter() == destination_counter && lines == cached_line_count &&
        convoys == cached_convoy_count)
        return;

    remove_all();
    set_table_layout(2, 0);

    new_component_span<gui_label_t>(2, "Fabrikanschluss");
    // Collected while the factories are listed and used by the next section. append_unique keeps a
    // good wanted by two factories from appearing twice.
    vector_tpl<const goods_desc_t*> inputs;
    if (halt->get_fab_list().empty()) insert_show_nothing();
    for (const fabrik_t* fab : halt->get_fab_list()) {
        button_t* b = new_component<button_t>();
        b->init(button_t::posbutton_automatic, nullptr);
        b->set_targetpos(fab->get_pos().get_2d());
        gui_label_buf_t* l = new_component<gui_label_buf_t>();
        l->buf().printf("%s (%d, %d)\n", translator::translate(fab->get_name()), fab->get_pos().x,
                        fab->get_pos().y);
        l->update();
        for (const auto& in : fab->get_input())
            if (in.get_typ()) inputs.append_unique(in.get_typ());
    }

    insert_empty_row();
    new_component_span<gui_label_t>(2, "Angenommene Waren");
    if (!inputs.empty() && (halt->get_enables() & haltestelle_t::WARE)) {
        // Walking the goods manager instead of the collected list gives the goods in its index
        // order, whatever the order of the factories.
        for (uint8 i = 0; i < goods_manager_t::get_count(); i++) {
            const goods_desc_t* g = goods_manager_t::get_info((uint16)i);
            if (!inputs.is_contained(g)) continue;
            new_component<gui_empty_t>();
            new_component<gui_label_t>(g->get_name());
        }
    } else {
        insert_show_nothing();
    }

    insert_empty_row();
    new_component_span<gui_label_t>(2, "Lines serving this stop");
    if (halt->get_registered_lines().empty()) insert_show_nothing();
    for (linehandle_t line : halt->get_registered_lines()) {
        if (!line.is_bound()) continue;
        new_component<gui_line_button_t>(line);
        gui_label_buf_t* l = new_component<gui_label_buf_t>(owner_colour(line->get_owner()));
        l->buf().append(line->get_name());
        l->update();
    }

    insert_empty_row();
    new_component_span<gui_label_t>(2, "Lineless convoys serving this stop");
    if (halt->get_registered_convoys().empty()) insert_show_nothing();
    for (convoihandle_t cnv : halt->get_registered_convoys()) {
        if (!cnv.is_bound()) continue;
        new_component<gui_convoi_button_t>(cnv);
        gui_label_buf_t* l = new_component<gui_label_buf_t>(owner_colour(cnv->get_owner()));
        l->buf().append(cnv->get_name());
        l->update();
    }

    insert_empty_row();
    new_component_span<gui_label_t>(2, "Direkt erreichbare Haltestellen");
    bool any = false;
    for (uint8 c = 0; c < goods_manager_t::get_max_catg_index(); c++) {
        const vector_tpl<haltestelle_t::connection_t>& conns = halt->get_connections(c);
        if (conns.empty()) continue;
        vector_tpl<haltestelle_t::connection_t> sorted;
        for (const haltestelle_t::connection_t& conn : conns) {
            if (!conn.halt.is_bound()) continue;
            bool seen = false;
            // The count serves as "no place found yet". With Alpha and Mill in the list, Dock
            // compares greater than Alpha and less than Mill, so it goes in at 1; Zoo finds no
            // place and is appended at 2. The scan continues past the place found, because
            // different stops may share a name and the duplicate test needs the handles.
            uint32 at = sorted.get_count();
            for (uint32 i = 0; i < sorted.get_count(); i++) {
                if (sorted[i].halt == conn.halt) seen = true;
                if (at == sorted.get_count() &&
                    std::strcmp(conn.halt->get_name(), sorted[i].halt->get_name()) <= 0)
                    at = i;
            }
            if (!seen) sorted.insert_at(at, conn);
        }
        // A category whose links all lead to unbound stops gets no heading and does not count as a
        // result.
        if (sorted.empty()) continue;
        any = true;
        const goods_desc_t* g = goods_manager_t::get_info_catg_index(c);
        // Category 0 has no common name to show here, so the good's own name is the heading.
        const char* cat = g ? (g->get_catg() != 0 ? g->get_catg_name() : g->get_name()) : "";
        gui_label_buf_t* h = new_component_span<gui_label_buf_t>(2);
        h->buf().printf(" \xB7%s:\n", translator::translate(cat));
        h->update();
        for (const haltestelle_t::connection_t& conn : sorted) {
            button_t* b = new_component<button_t>();
            b->init(button_t::posbutton_automatic, nullptr);
            b->set_targetpos(conn.halt->get_basis_pos());
            gui_label_buf_t* l = new_component<gui_label_buf_t>();
            l->buf().printf("%s <%u>", conn.halt->get_name(), (unsigned)conn.weight);
            l->update();
        }
    }
    if (!any) insert_show_nothing();

    // Stored after the rebuild, so that the next call compares against what the page now shows.
    destination_counter = haltestelle_t::get_reconnect_counter();
    cached_line_count = lines;
    cached_convoy_count = convoys;
    set_size(get_min_size());
}
