// The marker window: the marker's text in an edit field, its owner's name and a view of its
// place. A confirmed edit by the owner travels as a rename command; the window then closes.
#pragma once

#include "gui/components/gui_action_creator.h"
#include "gui/components/gui_textinput.h"
#include "gui/components/location_view.h"
#include "gui/gui_frame.h"

class label_t;

class label_info_t : public gui_frame_t, public action_listener_t {
public:
    explicit label_info_t(label_t* label);

    void map_rotate90(sint16 new_ysize) override;
    // A confirmed edit: sends the changed text for the owner, then closes.
    bool action_triggered(gui_action_creator_t* comp, value_t v) override;
    gui_textinput_t& get_input() { return input; }
    const location_view_t& get_view() const { return view; }

private:
    label_t* label;
    gui_textinput_t input;
    location_view_t view;
    char edit_name[256];
};
