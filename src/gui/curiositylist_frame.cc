#include "gui/curiositylist_frame.h"

#include "dataobj/translator.h"
#include "gui/components/gui_label.h"
#include "gui/gui_theme.h"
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
    new_component<gui_label_t>("hl_txt_sort", gui_theme_t::gui_color_text, gui_label_t::left);
    add_table(2, 1);
    sortedby.init(button_t::roundbox, sort_text[curiositylist_stats_t::sortby]);
    sorteddir.init(button_t::roundbox,
                   curiositylist_stats_t::sortreverse ? "hl_btn_sort_desc" : "hl_btn_sort_asc");
    for (button_t* b : {&sortedby, &sorteddir}) {
        b->add_listener(this);
        add_component(b);
    }
    end_table();
    add_component(&scrolly);
    fill_list();
    reset_min_windowsize();
    set_resizemode(diagonal_resize);
    set_windowsize(get_min_windowsize());
}

void curiositylist_frame_t::fill_list() {
    scrolly.clear_elements();
    const karte_t* welt = karte_t::world;
    attraction_count = welt ? welt->get_attractions().get_count() : 0;
    if (welt)
        for (gebaeude_t* gb : welt->get_attractions())
            if (gb && gb->get_first_tile() == gb && gb->get_passagier_level() != 0)
                scrolly.new_component<curiositylist_stats_t>(gb);
    scrolly.sort(0);
    scrolly.set_size(scrolly.get_size());
}

bool curiositylist_frame_t::action_triggered(gui_action_creator_t* comp, value_t) {
    if (comp == &sortedby) {
        curiositylist_stats_t::sortby =
            (curiositylist::sort_mode_t)((curiositylist_stats_t::sortby + 1) % curiositylist::SORT_MODES);
        sortedby.set_text(sort_text[curiositylist_stats_t::sortby]);
        scrolly.sort(0);
    } else if (comp == &sorteddir) {
        curiositylist_stats_t::sortreverse = !curiositylist_stats_t::sortreverse;
        sorteddir.set_text(curiositylist_stats_t::sortreverse ? "hl_btn_sort_desc" : "hl_btn_sort_asc");
        scrolly.sort(0);
    }
    return true;
}

void curiositylist_frame_t::draw(scr_coord pos, scr_size size) {
    const karte_t* welt = karte_t::world;
    if (welt && welt->get_attractions().get_count() != attraction_count) fill_list();
    gui_frame_t::draw(pos, size);
}
