// Ties a toggle button to one curve of a chart: pressing the button shows the curve, releasing
// it hides the curve. The button and chart are not owned and must outlive the tie.
#pragma once

#include "gui/components/action_listener.h"

class button_t;
class gui_chart_t;

class gui_button_to_chart_t : public action_listener_t {
public:
    // Stores the three and listens to the button.
    gui_button_to_chart_t(button_t* button, gui_chart_t* chart, int curve);

    // Shows or hides the curve by the button's state; false, so other listeners are asked too.
    bool action_triggered(gui_action_creator_t* creator, value_t value) override;

    button_t* get_button() const { return button; }
    gui_chart_t* get_chart() const { return chart; }
    int get_curve() const { return curve; }
    // Presses the button and shows the curve.
    void set_pressed();

private:
    button_t* button;
    gui_chart_t* chart;
    int curve;
};
