// The bridge tool: builds the bridge named by its parameter, in one click from a way's dead
// end or a slope (straight ahead) or between two clicks the bridge builder confirms; while
// dragging it previews ramps, spans and cost when the pointed tile is exactly the end found.
#pragma once

#include "boden/wege/strasse.h"
#include "dataobj/ribi.h"
#include "jortool_two_click.h"

class bridge_desc_t;

class tool_build_bridge_t : public two_click_tool_t {
public:
    tool_build_bridge_t() : two_click_tool_t(uint16(int(TOOL_BUILD_BRIDGE) | GENERAL_TOOL)) {}

    image_id get_icon(player_t* player) const override;
    // A selected road bridge tool shows its mode letter in the street flags' colour.
    void draw_after(scr_coord pos, bool dirty) const override;
    // Name, price, maintenance, speed and longest span; empty without a bridge.
    const char* get_tooltip(const player_t* player) const;
    // Refused (false) when no bridge has the parameter's name or the timeline does not offer
    // it (except to the public service).
    bool init(player_t* player) override;
    bool exit(player_t* player) override;
    waytype_t get_waytype() const override;
    bool remove_preview_necessary() const override { return !first_click_var; }
    // The two-click state, the allowed directions, mode and street flags; bad ones refused.
    void rdwr_custom_data(memory_rw_t* packet) override;
    // The bridge of the parameter's name, or null.
    const bridge_desc_t* get_desc() const;

    overtaking_mode_t overtaking_mode = twoway_mode;
    uint8 street_flag = 0;

protected:
    void mark_tiles(player_t* player, const koord3d& start, const koord3d& end) override;
    const char* do_work(player_t* player, const koord3d& start, const koord3d& end) override;
    uint8 is_valid_pos(player_t* player, const koord3d& pos, const char*& error,
                       const koord3d& start) override;
    // The far end the builder finds from start towards end (invalid when none) and the height.
    koord3d find_end(player_t* player, const koord3d& start, const koord3d& end, sint8& height) const;

    // Directions in which the second click may lie.
    ribi_t::ribi ribi = ribi_t::none;
};
