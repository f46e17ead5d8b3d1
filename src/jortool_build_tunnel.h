// The tunnel tool: one click on a hillside digs the whole tunnel named by its parameter (Ctrl:
// the portal only); two clicks from a tunnel ground build a straight way underground between
// them, previewed with its cost while dragging.
#pragma once

#include "boden/wege/strasse.h"
#include "jortool_two_click.h"

class tunnel_desc_t;
class way_builder_t;
class way_desc_t;

class tool_build_tunnel_t : public two_click_tool_t {
public:
    tool_build_tunnel_t() : two_click_tool_t(uint16(int(TOOL_BUILD_TUNNEL) | GENERAL_TOOL)) {}

    // Name, price, maintenance and speed; empty without a tunnel.
    const char* get_tooltip(const player_t* player) const;
    // Refused (false) when no tunnel has the parameter's name or the timeline does not offer
    // it (except to the public service).
    bool init(player_t* player) override;
    bool exit(player_t* player) override;
    waytype_t get_waytype() const override;
    // Every position in the full underground view, else the visibility check.
    const char* check_pos(player_t* player, koord3d pos) override;
    // A selected road tunnel tool shows its mode letter in the street flags' colour.
    void draw_after(scr_coord pos, bool dirty) const override;
    bool remove_preview_necessary() const override { return !first_click_var; }
    // The two-click state, mode and street flags; bad ones refused.
    void rdwr_custom_data(memory_rw_t* packet) override;
    // The tunnel of the parameter's name, or null.
    const tunnel_desc_t* get_desc() const;
    // The way laid in the tunnel: its own, else the best of its waytype for its speed.
    const way_desc_t* get_way_desc() const;
    // Sets up the builder for the straight underground route between start and end.
    void calc_route(way_builder_t& builder, const koord3d& start, const koord3d& end);

    overtaking_mode_t overtaking_mode = twoway_mode;
    uint8 street_flag = 0;

protected:
    void mark_tiles(player_t* player, const koord3d& start, const koord3d& end) override;
    const char* do_work(player_t* player, const koord3d& start, const koord3d& end) override;
    uint8 is_valid_pos(player_t* player, const koord3d& pos, const char*& error,
                       const koord3d& start) override;
    // Takes away the end mark the preview set (and only that one).
    void clear_end_mark();

    // The ground whose marked flag the preview set; invalid when none.
    koord3d end_mark = koord3d::invalid;
};
