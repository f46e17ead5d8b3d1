// The way-object tool: places the way object named by its parameter (else the one last
// chosen, else the timeline's overhead line for tracks) on every tile of the connected route
// of its way type between two clicks. The route is a test vehicle's route search.
#pragma once

#include "jortool_two_click.h"

class way_obj_desc_t;

class tool_build_wayobj_t : public two_click_tool_t {
public:
    tool_build_wayobj_t() : two_click_tool_t(uint16(int(TOOL_BUILD_WAYOBJ) | GENERAL_TOOL)) {}

    // Stand-in until the tools land: the parameter's way object, else the last chosen, else the
    // overhead line for tracks of the timeline month; null when there is none.
    const way_obj_desc_t* get_desc() const;
    waytype_t get_waytype() const override;

    // The way object any such tool chose last.
    static const way_obj_desc_t* default_electric;
    // Set for the menu's own copies: they show their way object's look in the toolbar.
    bool look_toolbar = false;

protected:
    const char* do_work(player_t* player, const koord3d& start, const koord3d& end) override;
    uint8 is_valid_pos(player_t* player, const koord3d& pos, const char*& error,
                       const koord3d& start) override;
};
