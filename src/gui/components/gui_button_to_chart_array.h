// The chart toggles of one window: owns its ties and keeps which buttons were on in the window
// block of the savegame.
#pragma once

#include "gui/components/gui_button_to_chart.h"
#include "tpl/vector_tpl.h"

class loadsave_t;

class gui_button_to_chart_array_t {
public:
    gui_button_to_chart_array_t() = default;
    ~gui_button_to_chart_array_t();
    gui_button_to_chart_array_t(const gui_button_to_chart_array_t&) = delete;
    gui_button_to_chart_array_t& operator=(const gui_button_to_chart_array_t&) = delete;

    // Takes ownership of the tie.
    void append(gui_button_to_chart_t* b) { buttons.append(b); }
    // Deletes every tie (the buttons and charts stay).
    void clear();
    uint32 get_count() const { return buttons.get_count(); }
    gui_button_to_chart_t* operator[](uint32 i) const { return buttons[i]; }

    // Writes or reads the pressed state per tie; entries beyond the own ties are read and dropped.
    void rdwr(loadsave_t* file);

private:
    vector_tpl<gui_button_to_chart_t*> buttons;
};
