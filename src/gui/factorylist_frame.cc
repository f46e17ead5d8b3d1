/*
 * Builds the window and keeps its rows in step with the world. The constructor and draw, on a
 * changed factory count, call fill_list, while a sort button only reorders the existing rows.
 * Criterion and direction live as statics in the row class, where its compare function reads them.
 */
#include "gui/factorylist_frame.h"

#include "dataobj/translator.h"
#include "gui/components/gui_label.h"
#include "gui/gui_theme.h"
#include "gui/sort_buttons.h"
#include "jorworld.h"

// Indexed by the sort mode, so the texts have to stay in the order of factorylist::sort_mode_t.
const char* factorylist_frame_t::sort_text[factorylist::SORT_MODES] = {"Fabrikname", "Input",  "Output",
                                                                       "Produktion", "Rating", "Power"};

factorylist_frame_t::factorylist_frame_t()
    : gui_frame_t(translator::translate("fl_title")),
      scrolly(gui_scrolled_list_t::windowskin, factorylist_stats_t::compare) {
    set_table_layout(1, 0);
    set_margin_from_theme();
    set_spacing_from_theme();
    sort_buttons::add_row(*this, sortedby, sorteddir, sort_text[factorylist_stats_t::sort_mode],
                          factorylist_stats_t::reverse, this);
    add_component(&scrolly);
    fill_list();
    reset_min_windowsize();
    set_resizemode(diagonal_resize);
    set_windowsize_showing(scrolly);
}

void factorylist_frame_t::fill_list() {
    scrolly.clear_elements();
    if (const karte_t* welt = karte_t::world)
        for (fabrik_t* fab : welt->get_fab_list()) scrolly.new_component<factorylist_stats_t>(fab);
    scrolly.sort(0);
    scrolly.set_size(scrolly.get_size());
}

bool factorylist_frame_t::action_triggered(gui_action_creator_t* comp, value_t) {
    if (sort_buttons::click(comp, sortedby, sorteddir, factorylist_stats_t::sort_mode,
                            factorylist::SORT_MODES, factorylist_stats_t::reverse, sort_text))
        scrolly.sort(0);
    return true;
}

void factorylist_frame_t::draw(scr_coord pos, scr_size size) {
    const karte_t* welt = karte_t::world;
    // Checked before the base class draws, so that this very frame shows the new rows.
    if (welt && (int)welt->get_fab_list().get_count() != scrolly.get_count()) fill_list();
    gui_frame_t::draw(pos, size);
}
