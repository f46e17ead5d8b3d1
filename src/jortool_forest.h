// The forest tool: an elliptic forest filling a dragged rectangle; each tree planted costs
// cst_remove_tree. It exists only while tree kinds are registered.
#pragma once

#include "jortool_two_click.h"

class tool_forest_t : public two_click_tool_t {
public:
    tool_forest_t() : two_click_tool_t(uint16(int(TOOL_FOREST) | GENERAL_TOOL)) {}
    // The tool's name (and price) for the toolbar.
    const char* get_tooltip(const player_t* player) const override;
    image_id get_icon(player_t*) const override;
    bool init(player_t* player) override;
    bool is_init_network_save() const override { return true; }
    // A marker on the surface ground of every square of the rectangle.
    void mark_tiles(player_t* player, const koord3d& start, const koord3d& end) override;

protected:
    uint8 is_valid_pos(player_t*, const koord3d&, const char*& error, const koord3d&) override {
        error = nullptr;
        return 2;
    }
    // A forest centred on the rectangle between start and end.
    const char* do_work(player_t* player, const koord3d& start, const koord3d& end) override;
};
