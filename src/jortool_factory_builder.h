// The base of the tools that build factories at a clicked square: reading the parameter
// ("<1 ignores climates><layout digit or #><production>,<name>"), the cursor of init, the site
// test with one turn, and what follows a build (view, cost, cross links).
#pragma once

#include "jortool_kartenboden.h"

class factory_desc_t;

class tool_factory_builder_t : public kartenboden_tool_t {
public:
    using kartenboden_tool_t::kartenboden_tool_t;

    // Locally the cursor takes the named factory's footprint; false for a name not registered.
    bool init(player_t* player) override;
    bool is_init_network_save() const override { return true; }

protected:
    // What the parameter (or its absence) asks for at a square.
    struct order_t {
        const factory_desc_t* desc = nullptr;
        // The layout digit, or -1 for a random layout.
        int layout = -1;
        bool ignore_climates = false;
        // Start production per month scaled to the world's month; -1 for the builder's own.
        sint32 production = -1;
    };
    // The order for square k; its desc is null when the parameter names no factory or no
    // random consumer suits k.
    order_t read_order(koord k) const;
    // Chooses the layout (random ones from random_range layouts) and tests the site, turning
    // once where allowed; -1 when the factory does not fit.
    static int fit(koord k, const order_t& order, uint32 random_range);
    // After a build of count factories at pos: the issuing machine's view moves there, the
    // player pays, and with the setting on every factory links to all its suppliers.
    void finish(player_t* player, koord3d pos, int count) const;
};
