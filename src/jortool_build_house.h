// The house tool: places a named, listed or random attraction or city building on a click, or
// one on every square of a rectangle dragged with Ctrl; every random choice is the game's, so
// all machines place the same. The list travels with the tool's network command.
#pragma once

#include "jortool_two_click_kartenboden.h"
#include "tpl/vector_tpl.h"

class building_desc_t;

class tool_build_house_t : public two_click_kartenboden_tool_t {
public:
    // A click places at once, also for a caller that never ran init.
    tool_build_house_t() : two_click_kartenboden_tool_t(uint16(int(TOOL_BUILD_HOUSE) | GENERAL_TOOL)) {
        one_click = true;
    }
    const char* get_tooltip(const player_t* player) const override;
    bool is_init_network_save() const override { return true; }
    // Locally the cursor takes the named building's footprint in the parameter's layout.
    bool init(player_t* player) override;
    // The two-click state, then the list's names; a read list loses names that name no
    // building, and a count beyond the buildings or the bytes left leaves it empty.
    void rdwr_custom_data(memory_rw_t* packet) override;
    // The list each placement picks from at random (empty: the parameter's building).
    void set_buildings(const vector_tpl<const building_desc_t*>& list) { buildings = list; }
    const vector_tpl<const building_desc_t*>& get_buildings() const { return buildings; }

protected:
    uint8 is_valid_pos(player_t*, const koord3d&, const char*&, const koord3d&) override { return 2; }
    // A marker on the surface ground of every square of the rectangle.
    void mark_tiles(player_t* player, const koord3d& start, const koord3d& end) override;
    const char* do_work(player_t* player, const koord3d& start, const koord3d& end) override;

private:
    // Places one building with its north-west corner at the surface of pos; null on success.
    const char* place(player_t* player, koord3d pos);

    vector_tpl<const building_desc_t*> buildings;
};
