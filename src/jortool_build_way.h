// The tool that builds the way named by its default parameter; one per way type with a menu
// icon, made by the way registry and kept in tool_t::general_tool. Finding its way is a
// hash-table lookup.
#pragma once

#include "boden/wege/strasse.h"
#include "dataobj/koord3d.h"
#include "jortool.h"

class grund_t;
class karte_t;
class way_desc_t;

class tool_build_way_t : public tool_t {
public:
    tool_build_way_t() : tool_t(uint16(int(TOOL_BUILD_WAY) | GENERAL_TOOL)) {}

    // Refused (false, logged) when the pak set has no way of the parameter's name.
    bool init(player_t* player) override;
    // Refused without building anything when the parameter names no way of the pak set.
    const char* work(player_t* player, koord3d pos) override;
    waytype_t get_waytype() const override;
    // The way of the parameter's name available in the world's timeline month, or null.
    const way_desc_t* get_desc() const;
    overtaking_mode_t overtaking_mode = twoway_mode;
    // Whether the way is taken from the open toolbar instead of the parameter.
    bool look_toolbar = false;
    uint8 street_flag = 0;
    uint8 height_offset = 0;
};

// ---- the ground a way tool works on (shared with the stop, depot and remover tools)
// The ground at exactly pos carrying a way of wt (a tram way: a track of the tram kind) that
// player may change, or null.
grund_t* tool_intern_koord_to_weg_grund(const player_t* player, const karte_t* welt, koord3d pos,
                                        waytype_t wt);
