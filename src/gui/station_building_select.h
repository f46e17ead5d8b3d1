// The window that offers the rotations of a station building of several layouts (extension
// buildings and flat docks); a choice selects the station tool for that building turned so,
// with "name,rotation" as its parameter, and closes the window. Until the toolkit draws its
// rotation buttons, they call choose.
#pragma once

#include "gui/gui_frame.h"

class building_desc_t;
class tool_build_station_t;

class station_building_select_t : public gui_frame_t {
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

private:
    const building_desc_t* desc;
};
