/*
 * Shows or hides one chart curve to match a toggle button, read from pressed whenever the button
 * calls its listeners.
 */
#include "gui/components/gui_button_to_chart.h"

#include "gui/components/gui_button.h"
#include "gui/components/gui_chart.h"

gui_button_to_chart_t::gui_button_to_chart_t(button_t* b, gui_chart_t* c, int id)
    : button(b), chart(c), curve(id) {
    button->add_listener(this);
}

bool gui_button_to_chart_t::action_triggered(gui_action_creator_t* creator, value_t) {
    if (creator == button) {
        if (button->pressed) {
            chart->show_curve(unsigned(curve));
        } else {
            chart->hide_curve(unsigned(curve));
        }
    }
    return false;
}

// Setting pressed calls no listeners, so the curve is shown here directly.
void gui_button_to_chart_t::set_pressed() {
    button->pressed = true;
    chart->show_curve(unsigned(curve));
}
