// The remover: one click takes one thing off one ground, the first removable object in a fixed
// order of kinds (stop, depot, building, other objects), else one way. The parameter may
// restrict it to one object kind. Removal goes through the builders, which book the costs.
#pragma once

#include "jortool_two_click.h"

class tool_remover_t : public two_click_tool_t {
public:
    tool_remover_t() : two_click_tool_t(uint16(int(TOOL_REMOVER) | GENERAL_TOOL)) { one_click = true; }

    bool init(player_t* player) override {
        two_click_tool_t::init(player);
        one_click = true;
        return true;
    }
    // Stand-in until the tools land: one removal at pos with the neighbours' images redrawn;
    // null on success, else the message (empty when nothing was there).
    const char* process(player_t* player, koord3d pos);
    // One removal of the kind (-1: any); false with msg set (possibly empty) on failure.
    bool tool_remover_intern(player_t* player, koord3d pos, sint8 kind, const char*& msg);

protected:
    // A single click removes at start; areas and repeated removal are not part of the stand-in.
    const char* do_work(player_t* player, const koord3d& start, const koord3d& end) override;
    uint8 is_valid_pos(player_t*, const koord3d&, const char*&, const koord3d&) override { return 2; }
};
