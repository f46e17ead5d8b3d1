// The factory link tool: from a first factory to a second one, the second takes the first as
// supplier (or, failing that, the other way round); with Ctrl both forget each other. No cost.
#pragma once

#include "jortool_two_click.h"

class tool_link_factory_t : public two_click_tool_t {
public:
    tool_link_factory_t() : two_click_tool_t(uint16(int(TOOL_LINK_FACTORY) | GENERAL_TOOL)) {}
    const char* get_tooltip(const player_t* player) const override;
    bool is_init_network_save() const override { return true; }

protected:
    // 2 on a factory's square, else 0.
    uint8 is_valid_pos(player_t* player, const koord3d& pos, const char*& error,
                       const koord3d& start) override;
    // The tool's own cursor.
    image_id get_marker_image() const override { return cursor; }
    const char* do_work(player_t* player, const koord3d& start, const koord3d& end) override;
};
