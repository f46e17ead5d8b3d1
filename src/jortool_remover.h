// The remover: one click takes one thing off one ground, the first removable object in a fixed
// order of kinds, else one way; Shift repeats until nothing is left, Ctrl on the first click
// removes over a rectangle. The parameter may restrict it to one object kind. Removal goes
// through the builders and the objects' own clean-up, which book the costs.
#pragma once

#include "jortool_two_click.h"

class building_desc_t;

class tool_remover_t : public two_click_tool_t {
public:
    tool_remover_t() : two_click_tool_t(uint16(int(TOOL_REMOVER) | GENERAL_TOOL)) { one_click = true; }
    // The tool's name (and price) for the toolbar.
    const char* get_tooltip(const player_t* player) const override;

    bool init(player_t* player) override;
    bool exit(player_t* player) override;
    bool is_init_network_save() const override { return true; }
    // One removal at pos with the neighbours' images redrawn; null on success, else the
    // message (empty when nothing was there).
    const char* process(player_t* player, koord3d pos);
    // One removal of the kind (-1: any); false with msg set (possibly empty) on failure.
    bool tool_remover_intern(player_t* player, koord3d pos, sint16 kind, const char*& msg);
    // The preview of an area removal: a marker on every ground the area would clear.
    void mark_tiles(player_t* player, const koord3d& start, const koord3d& end) override;
    // The object kind a parameter asks for; -1 for everything.
    static sint16 requested_kind(const char* param);
    // Whether the building keeps its tiles when the map turns: its turned layout shows the same
    // tiles as layout 0.
    static bool can_rotate(const building_desc_t* desc);

protected:
    // Ctrl on the first click starts an area; else one removal, repeated with Shift.
    const char* do_work(player_t* player, const koord3d& start, const koord3d& end) override;
    uint8 is_valid_pos(player_t*, const koord3d&, const char*&, const koord3d&) override { return 2; }

private:
    // The grounds an area between start and end covers, as do_work and mark_tiles see them.
    template <class F>
    void for_area_grounds(const koord3d& start, const koord3d& end, bool all_heights, F&& f) const;
};
