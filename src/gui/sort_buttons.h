// The sort row of the list windows: a "hl_txt_sort" label over the criterion button, which steps
// through the modes, and the direction button, which flips between ascending and descending.
#pragma once

#include "gui/components/action_listener.h"
#include "gui/components/gui_aligned_container.h"
#include "gui/components/gui_button.h"
#include "gui/components/gui_label.h"
#include "gui/gui_theme.h"

namespace sort_buttons {

inline const char* direction_text(bool reverse) {
    return reverse ? "hl_btn_sort_desc" : "hl_btn_sort_asc";
}

// Adds the label and the two buttons, showing by_text and the direction, reporting to listener.
inline void add_row(gui_aligned_container_t& into, button_t& by, button_t& dir, const char* by_text,
                    bool reverse, action_listener_t* listener) {
    into.new_component<gui_label_t>("hl_txt_sort", gui_theme_t::gui_color_text, gui_label_t::left);
    into.add_table(2, 1);
    by.init(button_t::roundbox, by_text);
    dir.init(button_t::roundbox, direction_text(reverse));
    for (button_t* b : {&by, &dir}) {
        b->add_listener(listener);
        into.add_component(b);
    }
    into.end_table();
}

// A click on by takes the next of the modes (its text from texts), one on dir flips reverse;
// true when comp was one of the two, so that the list sorts again.
template <class mode_t>
bool click(const gui_action_creator_t* comp, button_t& by, button_t& dir, mode_t& mode, int modes,
           bool& reverse, const char* const* texts) {
    if (comp == &by) {
        mode = (mode_t)(((int)mode + 1) % modes);
        by.set_text(texts[(int)mode]);
        return true;
    }
    if (comp == &dir) {
        reverse = !reverse;
        dir.set_text(direction_text(reverse));
        return true;
    }
    return false;
}

} // namespace sort_buttons
