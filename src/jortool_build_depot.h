// The tool that builds the depot named by its default parameter on a way end (or on open water
// for ship depots); one per depot building with a cursor skin, kept in tool_t::general_tool,
// and the one at its general tool number.
#pragma once

#include "jortool.h"

class building_desc_t;

class tool_build_depot_t : public tool_t {
public:
    tool_build_depot_t() : tool_t(uint16(int(TOOL_BUILD_DEPOT) | GENERAL_TOOL)) {}

    // The depot building the parameter names, or null.
    const building_desc_t* get_desc() const;
    // No icon for the public service, an unknown depot or one not available this month.
    image_id get_icon(player_t* player) const override;
    // Kind, price and maintenance; null for an unknown depot.
    const char* get_tooltip(const player_t* player) const override;
    // Takes the depot's cursor; false for an unknown depot or the public service.
    bool init(player_t* player) override;
    // Builds the depot at pos; after a local click the player's tool becomes the query tool.
    const char* work(player_t* player, koord3d pos) override;
    // The depot's way type from its extra data; invalid_wt for an unknown depot.
    waytype_t get_waytype() const override;

private:
    // Builds the depot on a dead end of wt (open water for ships) at pos; null or the message.
    const char* tool_depot_aux(player_t* player, koord3d pos, const building_desc_t* desc, waytype_t wt);
};
