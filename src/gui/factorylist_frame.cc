#include "gui/factorylist_frame.h"

#include "dataobj/translator.h"
#include "gui/components/gui_label.h"
#include "gui/gui_theme.h"
#include "jorworld.h"

const char* factorylist_frame_t::sort_text[factorylist::SORT_MODES] = {"Fabrikname", "Input",  "Output",
                                                                       "Produktion", "Rating", "Power"};

factorylist_frame_t::factorylist_frame_t()
    : gui_frame_t(translator::translate("fl_title")),
      scrolly(gui_scrolled_list_t::windowskin, factorylist_stats_t::compare) {
    set_table_layout(1, 0);
    set_margin_from_theme();
    set_spacing_from_theme();
    new_component<gui_label_t>("hl_txt_sort", gui_theme_t::gui_color_text, gui_label_t::left);
    add_table(2, 1);
    sortedby.init(button_t::roundbox, sort_text[factorylist_stats_t::sort_mode]);
    sorteddir.init(button_t::roundbox, factorylist_stats_t::reverse ? "hl_btn_sort_desc" : "hl_btn_sort_asc");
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

void factorylist_frame_t::fill_list() {
    scrolly.clear_elements();
    if (const karte_t* welt = karte_t::world)
        for (fabrik_t* fab : welt->get_fab_list()) scrolly.new_component<factorylist_stats_t>(fab);
    scrolly.sort(0);
    scrolly.set_size(scrolly.get_size());
}

bool factorylist_frame_t::action_triggered(gui_action_creator_t* comp, value_t) {
    if (comp == &sortedby) {
        factorylist_stats_t::sort_mode = (factorylist_stats_t::sort_mode + 1) % factorylist::SORT_MODES;
        sortedby.set_text(sort_text[factorylist_stats_t::sort_mode]);
        scrolly.sort(0);
    } else if (comp == &sorteddir) {
        factorylist_stats_t::reverse = !factorylist_stats_t::reverse;
        sorteddir.set_text(factorylist_stats_t::reverse ? "hl_btn_sort_desc" : "hl_btn_sort_asc");
        scrolly.sort(0);
    }
    return true;
}

void factorylist_frame_t::draw(scr_coord pos, scr_size size) {
    const karte_t* welt = karte_t::world;
    if (welt && (int)welt->get_fab_list().get_count() != scrolly.get_count()) fill_list();
    gui_frame_t::draw(pos, size);
}
