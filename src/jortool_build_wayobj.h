// The way-object tool: places the way object named by its parameter (else the one last
// chosen, else the timeline's overhead line for tracks) on every spacing-th tile of the
// connected route of its way type between two clicks, with a costed preview. The route is a
// test vehicle's route search.
#pragma once

#include "jortool_two_click.h"

class route_t;
class way_obj_desc_t;

class tool_build_wayobj_t : public two_click_tool_t {
public:
    tool_build_wayobj_t() : tool_build_wayobj_t(true) {}

    // The parameter's way object, else the last chosen, else the overhead line for tracks of
    // the timeline month; null when there is none.
    const way_obj_desc_t* get_desc() const;
    waytype_t get_waytype() const override;
    // The selected tool is a way-object tool of the same kind (building or removing) and way
    // object.
    bool is_selected() const override;
    // A selected tool shows its spacing on the icon.
    void draw_after(scr_coord pos, bool dirty) const override;
    // Name, price, maintenance (and speed of an overhead line); null without a way object.
    const char* get_tooltip(const player_t* player) const;
    bool init(player_t* player) override;
    bool exit(player_t* player) override;
    using tool_t::get_default_param;
    // With a company: the name of the way object the tool builds, so that no machine falls
    // back to its own last choice.
    const char* get_default_param(player_t* player) const override;
    // The two-click state and the spacing (kept within 1 to 50).
    void rdwr_custom_data(memory_rw_t* packet) override;
    // The route between start and end for the tool's waytype; a depot at either end chooses
    // the vehicle for tracks.
    bool calc_route(route_t& route, player_t* player, const koord3d& start, const koord3d& end);
    // The builder tool of desc when it is a way-object tool, else null.
    static tool_build_wayobj_t* get_build_wayobj_tool_from_toolbar(const way_obj_desc_t* desc);

    // The way object any such tool chose last.
    static const way_obj_desc_t* default_electric;
    // Take the spacing from the builder tool of the same way object.
    bool look_toolbar = false;
    // Work on every spacing-th route tile, 1 to 50.
    uint8 spacing = 1;
    static constexpr uint8 MIN_SPACING = 1;
    static constexpr uint8 MAX_SPACING = 50;
    // Clamps a spacing from outside to 1..50.
    static uint8 clamp_spacing(uint8 v) {
        return v < MIN_SPACING ? MIN_SPACING : v > MAX_SPACING ? MAX_SPACING : v;
    }

protected:
    // build false: the remover of way objects.
    explicit tool_build_wayobj_t(bool build);
    void mark_tiles(player_t* player, const koord3d& start, const koord3d& end) override;
    const char* do_work(player_t* player, const koord3d& start, const koord3d& end) override;
    uint8 is_valid_pos(player_t* player, const koord3d& pos, const char*& error,
                       const koord3d& start) override;
    // desc and wt from the parameter.
    void refresh();
    // The spacing in force: the toolbar tool's with look_toolbar.
    uint8 current_spacing() const;

    const bool build;
    const way_obj_desc_t* desc = nullptr;
    waytype_t wt = invalid_wt;
};
