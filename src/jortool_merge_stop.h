// The tool that merges two stops of the player: the first click picks the stop that remains,
// the second the one merged into it, for a price that doubles with every tile of distance.
#pragma once

#include "halthandle_t.h"
#include "jortool_two_click.h"

class tool_merge_stop_t : public two_click_tool_t {
public:
    tool_merge_stop_t() : two_click_tool_t(uint16(int(TOOL_MERGE_STOP) | GENERAL_TOOL)) {}

    image_id get_marker_image() const override { return cursor; }
    const char* get_tooltip(const player_t*) const override;
    // Shows the price of merging the stops at start and end as the static tooltip.
    void mark_tiles(player_t* player, const koord3d& start, const koord3d& end) override;
    // The smallest Manhattan distance between a tile of a and one of b (huge for an empty stop).
    static uint32 distance(halthandle_t a, halthandle_t b);
    // The price of merging stops d tiles apart, scaled to the month length (negative).
    static sint64 cost(uint32 d);

protected:
    uint8 is_valid_pos(player_t* player, const koord3d& pos, const char*& error,
                       const koord3d& start) override;
    const char* do_work(player_t* player, const koord3d& start, const koord3d& end) override;

private:
    // Sets the static tooltip to the estimate for the two stops.
    void show_estimate() const;

    halthandle_t halt_be_merged_from;
    halthandle_t halt_be_merged_to;
};
