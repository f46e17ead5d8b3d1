// The tool that builds the company's headquarters or raises them one level, in place when the
// next level has the same footprint, else at the clicked square; one per headquarters building
// with a cursor skin, kept in tool_t::general_tool, and the one at its general tool number.
#pragma once

#include "jortool.h"

class building_desc_t;

class tool_headquarter_t : public tool_t {
public:
    tool_headquarter_t() : tool_t(uint16(int(TOOL_HEADQUARTER) | GENERAL_TOOL)) {}

    // Stand-in until the tools land: the building the parameter names when it is a
    // headquarters, else the next level's; null at the top level.
    const building_desc_t* next_level(const player_t* player) const;
    // "build HQ" or "upgrade HQ" with the next level's price and monthly maintenance; null when
    // there is no next level.
    const char* get_tooltip(const player_t* player) const override;
    // Builds or upgrades at the surface of pos; null on success, else the message.
    const char* work(player_t* player, koord3d pos) override;
};
