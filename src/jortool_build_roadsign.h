// The sign and signal tool: one click places the sign named by its parameter on a way (or
// turns the same sign standing there); a dragged route gets signs at the company's spacing,
// optionally removing the signs between and replacing other kinds. Each company keeps its own
// spacing and options on the tool.
#pragma once

#include "jortool_two_click.h"
#include "tpl/vector_tpl.h"

class grund_t;
class roadsign_desc_t;
class route_t;

class tool_build_roadsign_t : public two_click_tool_t {
public:
    tool_build_roadsign_t() : two_click_tool_t(uint16(int(TOOL_BUILD_ROADSIGN) | GENERAL_TOOL)) {}

    // A company's spacing (tiles between signs, 1 to 50) and options.
    struct signal_info {
        uint8 spacing = 2;
        bool remove_intermediate = true;
        bool replace_other = true;
    };
    static constexpr uint8 MIN_SPACING = 1;
    static constexpr uint8 MAX_SPACING = 50;
    static constexpr int COMPANIES = 16;

    waytype_t get_waytype() const override;
    // A selected tool shows the active company's spacing on the icon.
    void draw_after(scr_coord pos, bool dirty) const override;
    // The sign's name and price; null when no sign has the parameter's name.
    const char* get_tooltip(const player_t* player) const;
    bool init(player_t* player) override;
    bool exit(player_t* player) override;
    // The two-click state, then the current spacing (kept within 1 to 50) and options.
    void rdwr_custom_data(memory_rw_t* packet) override;
    // Stores the company's settings and makes them the current ones.
    void set_values(player_t* player, uint8 spacing, bool remove, bool replace);
    void get_values(player_t* player, uint8& spacing, bool& remove, bool& replace) const;
    const signal_info& get_current() const { return current; }

    // Null when a sign of the tool may stand at pos, else the refusal.
    const char* check_pos_intern(player_t* player, koord3d pos);
    // The route of the sign's waytype between start and end; false also for a detour between
    // two neighbours that the way joins directly.
    bool calc_route(route_t& route, player_t* player, const koord3d& start, const koord3d& end);
    // Places (or turns) one sign of desc (null: the tool's) on gr; null, or the refusal.
    const char* place_sign_intern(player_t* player, grund_t* gr, const roadsign_desc_t* desc = nullptr);
    // For each preview marker, in order: the directions its sign faces, 0 for a removal.
    const vector_tpl<uint8>& get_directions() const { return directions; }

protected:
    void mark_tiles(player_t* player, const koord3d& start, const koord3d& end) override;
    const char* do_work(player_t* player, const koord3d& start, const koord3d& end) override;
    uint8 is_valid_pos(player_t* player, const koord3d& pos, const char*& error,
                       const koord3d& start) override;
    // The company's entry (the last one for numbers out of range).
    signal_info& entry(const player_t* player);

    const roadsign_desc_t* desc = nullptr;
    signal_info signal[COMPANIES];
    signal_info current;
    vector_tpl<uint8> directions;
};
