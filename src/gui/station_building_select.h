// The window that offers the rotations of a station building of several layouts (extension
// buildings and flat docks): the building drawn once per layout with a button under each; a
// click on either selects the station tool with "name,rotation" as its parameter and closes it.
#pragma once

#include "gui/components/action_listener.h"
#include "gui/components/gui_button.h"
#include "gui/gui_frame.h"

class building_desc_t;
class gui_building_t;
class tool_build_station_t;

class station_building_select_t : public gui_frame_t, private action_listener_t {
public:
    explicit station_building_select_t(const building_desc_t* desc);

    const building_desc_t* get_desc() const { return desc; }
    // Number of rotations offered: the building's layouts, at most four.
    int get_rotation_count() const;
    // Selects the station tool with the building turned by rotation for the active company,
    // then closes the window; a rotation not offered does nothing.
    void choose(int rotation);
    // The station tool the choices select, one for every such window.
    static tool_build_station_t& get_tool();

    // The button and the picture of a rotation (tests click them); null when not offered.
    button_t* get_button(int rotation);
    gui_building_t* get_picture(int rotation);

private:
    bool action_triggered(gui_action_creator_t* comp, value_t v) override;

    const building_desc_t* desc;
    button_t actionbutton[4];
    // Owned by the window's grid.
    gui_building_t* pictures[4] = {};
};
