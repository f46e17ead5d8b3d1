// The city-road tool: the way tool for the world's city road, always built with sidewalks and
// without the road options of the toolbar.
#pragma once

#include "jortool_build_way.h"

class tool_build_cityroad_t : public tool_build_way_t {
public:
    tool_build_cityroad_t() { id = uint16(int(TOOL_BUILD_CITYROAD) | GENERAL_TOOL); }

    // The world's city road, whatever the parameter.
    const way_desc_t* get_desc(uint16 timeline_year_month, bool remember) const override;
    image_id get_icon(player_t*) const override { return icon; }
    // Selected only when this very tool is.
    bool is_selected() const override { return tool_t::is_selected(); }
    waytype_t get_waytype() const override { return road_wt; }

protected:
    const char* do_work(player_t* player, const koord3d& start, const koord3d& end) override;
};

using tool_build_cityroad = tool_build_cityroad_t;
