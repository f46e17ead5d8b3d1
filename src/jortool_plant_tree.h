// The tree tool: one tree per click, of a named or a random kind; dragging plants along the way.
// It exists only while tree kinds are registered; each tree costs cst_remove_tree.
#pragma once

#include "jortool.h"

class tool_plant_tree_t : public tool_t {
public:
    tool_plant_tree_t() : tool_t(uint16(int(TOOL_PLANT_TREE) | GENERAL_TOOL)) {}
    // The tool's name (and price) for the toolbar.
    const char* get_tooltip(const player_t* player) const override;
    image_id get_icon(player_t*) const override;
    bool init(player_t*) override;
    bool is_init_network_save() const override { return true; }
    bool move_has_effects() const override { return true; }
    // Plants at every position passed with a button held (through the server in a network game).
    const char* move(player_t* player, uint16 buttons, koord3d pos) override;
    // Plants one tree as the parameter "%i%i,%s" says: climate test unless the first character
    // is not '0', random age with '1' second, the kind's name from the fourth character.
    const char* work(player_t* player, koord3d pos) override;
    // The icon while tree kinds exist; the other tree tools share the rule.
    static image_id tree_icon(image_id icon);
};
