/*
 * Builds the marker rows and keeps them in step with the sort buttons, the filter and the world.
 * The sort mode, direction and filter are statics of the row class, where the row comparison reads
 * them too, so a reopened window starts with the last choice. A change of order only sorts the
 * existing rows, while a filter change or a new marker count goes through fill_list.
 */
#include "gui/labellist_frame.h"

#include "boden/grund.h"
#include "dataobj/translator.h"
#include "gui/components/gui_label.h"
#include "gui/gui_theme.h"
#include "jorworld.h"
#include "obj/label.h"

// Indexed by sort_mode_t, so the order must follow by_name, by_koord, by_player.
const char* labellist_frame_t::sort_text[labellist::SORT_MODES] = {"hl_btn_sort_name", "koord", "player"};

labellist_frame_t::labellist_frame_t()
    : gui_frame_t(translator::translate("labellist_title")),
      scrolly(gui_scrolled_list_t::windowskin, labellist_stats_t::compare) {
    set_table_layout(1, 0);
    set_margin_from_theme();
    set_spacing_from_theme();
    new_component<gui_label_t>("hl_txt_sort", gui_theme_t::gui_color_text, gui_label_t::left);
    add_table(3, 1);
    sortedby.init(button_t::roundbox, sort_text[labellist_stats_t::sortby]);
    sorteddir.init(button_t::roundbox,
                   labellist_stats_t::sortreverse ? "hl_btn_sort_desc" : "hl_btn_sort_asc");
    filter.init(button_t::square_automatic, "Active player only");
    // The handler flips only the static, so the button has to start from the same state.
    filter.pressed = labellist_stats_t::filter;
    for (button_t* b : {&sortedby, &sorteddir, &filter}) {
        b->add_listener(this);
        add_component(b);
    }
    end_table();
    add_component(&scrolly);
    fill_list();
    set_resizemode(diagonal_resize);
    reset_min_windowsize();
    set_windowsize_showing(scrolly);
}

void labellist_frame_t::fill_list() {
    scrolly.clear_elements();
    const karte_t* welt = karte_t::world;
    // Counts all markers before filtering. With 100 markers and 3 rows shown it stores 100;
    // storing 3 would make draw rebuild the list every frame.
    last_label_count = welt ? welt->get_label_list().get_count() : 0;
    if (welt) {
        for (koord k : welt->get_label_list()) {
            const grund_t* gr = welt->lookup_kartenboden(k);
            const label_t* l = gr ? static_cast<const label_t*>(gr->suche_obj(obj_t::label)) : nullptr;
            // Tiles whose marker is gone and markers without a text get no row.
            if (!l || !gr->get_text()) continue;
            if (labellist_stats_t::filter && l->get_owner() != welt->get_active_player()) continue;
            scrolly.new_component<labellist_stats_t>(k);
        }
    }
    scrolly.sort(0);
    scrolly.set_size(scrolly.get_size());
    reset_min_windowsize();
}

bool labellist_frame_t::action_triggered(gui_action_creator_t* comp, value_t) {
    if (comp == &sortedby) {
        // Steps to the next mode and wraps round: by_player is 2, and (2 + 1) % 3 gives 0,
        // by_name.
        labellist_stats_t::sortby =
            (labellist::sort_mode_t)((labellist_stats_t::sortby + 1) % labellist::SORT_MODES);
        sortedby.set_text(sort_text[labellist_stats_t::sortby]);
        scrolly.sort(0);
    } else if (comp == &sorteddir) {
        labellist_stats_t::sortreverse = !labellist_stats_t::sortreverse;
        sorteddir.set_text(labellist_stats_t::sortreverse ? "hl_btn_sort_desc" : "hl_btn_sort_asc");
        scrolly.sort(0);
    } else if (comp == &filter) {
        labellist_stats_t::filter = !labellist_stats_t::filter;
        // Sorting is not enough here, since filtered markers have no row at all and must be looked
        // up again.
        fill_list();
    }
    return true;
}

void labellist_frame_t::draw(scr_coord pos, scr_size size) {
    const karte_t* welt = karte_t::world;
    // Rebuilds before the base class draws, so the new rows appear in this same frame.
    if (welt && welt->get_label_list().get_count() != last_label_count) fill_list();
    gui_frame_t::draw(pos, size);
}

void labellist_frame_t::map_rotate90(sint16 new_ysize) {
    for (int i = 0; i < scrolly.get_count(); i++)
        if (auto* row = dynamic_cast<labellist_stats_t*>(scrolly.get_element(i)))
            row->map_rotate90(new_ysize);
}
