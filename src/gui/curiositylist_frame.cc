/*
 * Lists the world's attractions as sortable rows and rebuilds them when their number changes. The
 * sort mode and direction are static members of the row class, which its compare function reads,
 * so a click on a sort button changes those and then only sorts the existing rows again.
 */
#include "gui/curiositylist_frame.h"

#include "dataobj/translator.h"
#include "gui/components/gui_label.h"
#include "gui/gui_theme.h"
#include "gui/sort_buttons.h"
#include "jorworld.h"
#include "obj/gebaeude.h"

const char* curiositylist_frame_t::sort_text[curiositylist::SORT_MODES] = {"hl_btn_sort_name",
                                                                           "Passagierrate"};

curiositylist_frame_t::curiositylist_frame_t()
    : gui_frame_t(translator::translate("curlist_title")),
      scrolly(gui_scrolled_list_t::windowskin, curiositylist_stats_t::compare) {
    set_table_layout(1, 0);
    set_margin_from_theme();
    set_spacing_from_theme();
    sort_buttons::add_row(*this, sortedby, sorteddir, sort_text[curiositylist_stats_t::sortby],
                          curiositylist_stats_t::sortreverse, this);
    add_component(&scrolly);
    fill_list();
    reset_min_windowsize();
    set_resizemode(diagonal_resize);
    set_windowsize_showing(scrolly);
}

void curiositylist_frame_t::fill_list() {
    scrolly.clear_elements();
    const karte_t* welt = karte_t::world;
    // Counts the whole world list, including the entries skipped below, because draw compares it
    // with that same unfiltered count; counting rows instead would cause a rebuild at every draw
    // once an entry is skipped.
    attraction_count = welt ? welt->get_attractions().get_count() : 0;
    // A building of several tiles gets one row, through its first tile; those with passenger level
    // 0 get none.
    if (welt)
        for (gebaeude_t* gb : welt->get_attractions())
            if (gb && gb->get_first_tile() == gb && gb->get_passagier_level() != 0)
                scrolly.new_component<curiositylist_stats_t>(gb);
    scrolly.sort(0);
    scrolly.set_size(scrolly.get_size());
}

bool curiositylist_frame_t::action_triggered(gui_action_creator_t* comp, value_t) {
    if (sort_buttons::click(comp, sortedby, sorteddir, curiositylist_stats_t::sortby,
                            curiositylist::SORT_MODES, curiositylist_stats_t::sortreverse, sort_text))
        scrolly.sort(0);
    return true;
}

void curiositylist_frame_t::draw(scr_coord pos, scr_size size) {
    const karte_t* welt = karte_t::world;
    if (welt && welt->get_attractions().get_count() != attraction_count) fill_list();
    gui_frame_t::draw(pos, size);
}
