/*
 * Puts the text into the scroll pane and passes link clicks on; the bars are set last because
 * fitting the text can change the height they cover.
 */
#include "gui/components/gui_flowtext.h"

gui_flowtext_t::gui_flowtext_t()
    : gui_scrollpane_t(nullptr, true, true), flowtext(new gui_flowtext_intern_t()) {
    set_component(flowtext.get());
    flowtext->add_listener(this);
}

void gui_flowtext_t::set_size(scr_size s) {
    gui_scrollpane_t::set_size(s);
    flowtext->set_size(flowtext->get_preferred_size());
    recalc_sliders(get_size());
}

bool gui_flowtext_t::action_triggered(gui_action_creator_t*, value_t value) {
    call_listeners(value);
    return true;
}
