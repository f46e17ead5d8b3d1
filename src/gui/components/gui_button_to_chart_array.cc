/*
 * Owns the ties between buttons and chart curves and stores in a savegame which buttons were
 * pressed, as one pair of flag and curve per tie.
 */
#include "gui/components/gui_button_to_chart_array.h"

#include "dataobj/loadsave.h"
#include "gui/components/gui_button.h"

gui_button_to_chart_array_t::~gui_button_to_chart_array_t() {
    for (gui_button_to_chart_t* b : buttons) delete b;
}

void gui_button_to_chart_array_t::clear() {
    for (gui_button_to_chart_t* b : buttons) delete b;
    buttons.clear();
}

void gui_button_to_chart_array_t::rdwr(loadsave_t* file) {
    uint32 count = buttons.get_count();
    file->rdwr_long(count);
    // When loading, count now comes from the file, hence the bounds checks on buttons.
    for (uint32 i = 0; i < count; i++) {
        // A broken count must not keep reading past the end of the file.
        if (file->is_loading() && (file->is_error() || file->is_eof())) break;
        bool pressed = false;
        sint32 curve = -1;
        if (file->is_saving() && i < buttons.get_count()) {
            pressed = buttons[i]->get_button()->pressed;
            curve = buttons[i]->get_curve();
        }
        file->rdwr_bool(pressed);
        file->rdwr_long(curve);
        // A stored false releases nothing, and an entry for a different curve is skipped.
        if (file->is_loading() && i < buttons.get_count() && pressed && curve == buttons[i]->get_curve()) {
            buttons[i]->set_pressed();
        }
    }
}
