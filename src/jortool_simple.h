// The simple tools that act at the moment they are selected: display toggles, view changes,
// pause and speed, screenshot, undo and quit; also the game lock, the error message carrier and
// the sliced underground view of the general tools. Toggles show as pressed while their option
// is on, and most leave by exit = init, so a right click on the pressed icon switches back.
#pragma once

#include "dataobj/environment.h"
#include "jortool.h"

// Numbers of the two world toggles among the simple tools; the misspelt names stay for scripts
// and menus that use them.
enum {
    TOOL_TOGGLE_PAX = 21,
    TOOL_TOGGLE_PEDESTRIANS = 22,
    TOOL_TOOGLE_PAX = TOOL_TOGGLE_PAX,
    TOOL_TOOGLE_PEDESTRIANS = TOOL_TOGGLE_PEDESTRIANS
};

// The simple tool class of number n, or null for a number that has none here.
tool_t* create_simple_tool_object(int n);

// Network answers of a simple tool, one letter: y on this machine
// alone, n through the server, o alone only outside network games.
template <char NET>
class simple_tool_t : public tool_t {
public:
    explicit simple_tool_t(uint16 number) : tool_t(uint16(number | SIMPLE_TOOL)) {}
    // Does its job at once and is never kept as the selected tool.
    bool init(player_t*) override { return false; }
    bool is_init_network_save() const override { return answer(); }
    bool is_work_network_save() const override { return answer(); }

protected:
    static bool answer() { return NET == 'y' || (NET == 'o' && !env_t::networkmode); }
};

class tool_pause_t : public simple_tool_t<'o'> {
public:
    tool_pause_t() : simple_tool_t(0) {}
    image_id get_icon(player_t*) const override { return env_t::networkmode ? IMG_EMPTY : icon; }
    const char* get_tooltip(const player_t*) const override;
    bool is_selected() const override;
    bool init(player_t*) override;
    bool exit(player_t* p) override { return init(p); }
};

class tool_fastforward_t : public simple_tool_t<'o'> {
public:
    tool_fastforward_t() : simple_tool_t(1) {}
    image_id get_icon(player_t*) const override { return env_t::networkmode ? IMG_EMPTY : icon; }
    const char* get_tooltip(const player_t*) const override;
    bool is_selected() const override;
    bool init(player_t*) override;
    bool exit(player_t* p) override { return init(p); }
};

class tool_screenshot_t : public simple_tool_t<'y'> {
public:
    tool_screenshot_t() : simple_tool_t(2) {}
    const char* get_tooltip(const player_t*) const override;
    // With Ctrl and an open window the top window alone, else the whole screen.
    bool init(player_t*) override;
};

class tool_undo_t : public simple_tool_t<'n'> {
public:
    tool_undo_t() : simple_tool_t(4) {}
    const char* get_tooltip(const player_t*) const override;
    bool init(player_t* player) override;
};

class tool_switch_player_t : public simple_tool_t<'y'> {
public:
    tool_switch_player_t() : simple_tool_t(5) {}
    const char* get_tooltip(const player_t*) const override;
    bool init(player_t*) override;
};

class tool_step_year_t : public simple_tool_t<'n'> {
public:
    tool_step_year_t() : simple_tool_t(6) {}
    const char* get_tooltip(const player_t*) const override;
    bool init(player_t*) override;
};

class tool_change_game_speed_t : public simple_tool_t<'n'> {
public:
    tool_change_game_speed_t() : simple_tool_t(7) {}
    const char* get_tooltip(const player_t*) const override;
    // Changes the time multiplier by the parameter's number (in network games only for the
    // public service); a parameter that is no number changes nothing.
    bool init(player_t* player) override;
};

class tool_zoom_in_t : public simple_tool_t<'y'> {
public:
    tool_zoom_in_t() : simple_tool_t(8) {}
    const char* get_tooltip(const player_t*) const override;
    bool init(player_t*) override;
};

class tool_zoom_out_t : public simple_tool_t<'y'> {
public:
    tool_zoom_out_t() : simple_tool_t(9) {}
    const char* get_tooltip(const player_t*) const override;
    bool init(player_t*) override;
};

class tool_show_coverage_t : public simple_tool_t<'y'> {
public:
    tool_show_coverage_t() : simple_tool_t(10) {}
    const char* get_tooltip(const player_t*) const override;
    bool is_selected() const override { return env_t::station_coverage_show != 0; }
    bool init(player_t*) override;
    bool exit(player_t* p) override { return init(p); }
};

class tool_show_name_t : public simple_tool_t<'y'> {
public:
    tool_show_name_t() : simple_tool_t(11) {}
    // By the name style: what the next step shows.
    const char* get_tooltip(const player_t*) const override;
    // Steps env_t::show_names through 0, 1, 5, 9, 13, 2, 3, 7, 11 and back to 0.
    bool init(player_t*) override;
};

class tool_show_grid_t : public simple_tool_t<'y'> {
public:
    tool_show_grid_t() : simple_tool_t(12) {}
    const char* get_tooltip(const player_t*) const override;
    bool is_selected() const override;
    bool init(player_t*) override;
    bool exit(player_t* p) override { return init(p); }
};

class tool_show_trees_t : public simple_tool_t<'y'> {
public:
    tool_show_trees_t() : simple_tool_t(13) {}
    const char* get_tooltip(const player_t*) const override;
    bool is_selected() const override { return env_t::hide_trees; }
    bool init(player_t*) override;
    bool exit(player_t* p) override { return init(p); }
};

class tool_show_houses_t : public simple_tool_t<'y'> {
public:
    tool_show_houses_t() : simple_tool_t(14) {}
    // By the current state: what the next step does.
    const char* get_tooltip(const player_t*) const override;
    // Steps env_t::hide_buildings 0 -> 1 -> 2 -> 0.
    bool init(player_t*) override;
};

// The underground view by its one-letter parameter: U full underground, C sliced at a clicked
// height, K sliced at the cursor, D and I move the slice down and up.
class tool_show_underground_t : public simple_tool_t<'y'> {
public:
    // Also general tool 34, under this id.
    tool_show_underground_t() : simple_tool_t(TOOL_SHOW_UNDERGROUND) {}
    const char* get_tooltip(const player_t*) const override;
    bool is_selected() const override;
    // True only for "C" from the normal view: the tool waits for the click that picks the height.
    bool init(player_t*) override;
    bool exit(player_t*) override { return false; }
    // Slices the view at the clicked height and hands the active company the query tool.
    const char* work(player_t* player, koord3d pos) override;
    bool is_work_network_save() const override { return true; }
    // The highlight, and with a letter in level mode the slice level on the icon.
    void draw_after(scr_coord pos, bool dirty) const override;

    // The slice level to return to; 127 and -128 mean none.
    static sint8 save_underground_level;

private:
    // Stores the previous slice, refreshes toolbars and the underground images.
    static void after_change(sint8 previous);
};

class tool_rotate90_t : public simple_tool_t<'o'> {
public:
    tool_rotate90_t() : simple_tool_t(16) {}
    image_id get_icon(player_t*) const override { return env_t::networkmode ? IMG_EMPTY : icon; }
    const char* get_tooltip(const player_t*) const override;
    bool init(player_t*) override;
    // Outside network games the compass of the current rotation over the icon, then the highlight.
    void draw_after(scr_coord pos, bool dirty) const override;
};

class tool_quit_t : public simple_tool_t<'y'> {
public:
    tool_quit_t() : simple_tool_t(17) {}
    const char* get_tooltip(const player_t*) const override;
    // Closes every window, pinned ones too, and ends the program.
    bool init(player_t*) override;
};

// Day and night view: "+" one step brighter, "-" one step darker, any other text toggles
// between daylight and the text's level.
class tool_daynight_level_t : public simple_tool_t<'y'> {
public:
    tool_daynight_level_t() : simple_tool_t(19) {}
    const char* get_tooltip(const player_t*) const override;
    bool init(player_t*) override;
    // The darkest level a "-" step reaches: the darkest of the day and night cycle.
    static constexpr sint8 DARKEST_LEVEL = 4;
};

class tool_vehicle_tooltips_t : public simple_tool_t<'y'> {
public:
    tool_vehicle_tooltips_t() : simple_tool_t(20) {}
    const char* get_tooltip(const player_t*) const override;
    // Steps env_t::show_vehicle_states 0 -> 1 -> 2 -> 0.
    bool init(player_t*) override;
};

class tool_toggle_pax_station_t : public simple_tool_t<'n'> {
public:
    tool_toggle_pax_station_t() : simple_tool_t(21) {}
    const char* get_tooltip(const player_t*) const override;
    bool is_selected() const override;
    bool init(player_t*) override;
    bool exit(player_t* p) override { return init(p); }
};

class tool_toggle_pedestrians_t : public simple_tool_t<'n'> {
public:
    tool_toggle_pedestrians_t() : simple_tool_t(22) {}
    const char* get_tooltip(const player_t*) const override;
    bool is_selected() const override;
    bool init(player_t*) override;
    bool exit(player_t* p) override { return init(p); }
};

class tool_traffic_level_t : public simple_tool_t<'n'> {
public:
    tool_traffic_level_t() : simple_tool_t(23) {}
    const char* get_tooltip(const player_t*) const override;
    bool is_selected() const override { return false; }
    // The parameter's number, clamped to 0..16, becomes the world's traffic level (in network
    // games only for the public service).
    bool init(player_t* player) override;
};

class tool_industry_increase_every_t : public simple_tool_t<'n'> {
public:
    // Beyond the menu's numbered tools: scripts alone send it (id 0x2027).
    static constexpr int NUMBER = 39;

    tool_industry_increase_every_t() : simple_tool_t(NUMBER) {}
    const char* get_tooltip(const player_t*) const override { return ""; }
    bool is_selected() const override { return false; }
    // The parameter's number (negative as 0, cut to 32 bits) becomes the inhabitant step of
    // city industry growth (in network games only for the public service).
    bool init(player_t* player) override;
};

class tool_toggle_reservation_t : public simple_tool_t<'y'> {
public:
    tool_toggle_reservation_t() : simple_tool_t(33) {}
    const char* get_tooltip(const player_t*) const override;
    bool is_selected() const override;
    bool init(player_t*) override;
};

class tool_view_owner_t : public simple_tool_t<'y'> {
public:
    tool_view_owner_t() : simple_tool_t(34) {}
    const char* get_tooltip(const player_t*) const override;
    bool is_selected() const override;
    bool init(player_t*) override;
};

class tool_hide_under_cursor_t : public simple_tool_t<'y'> {
public:
    tool_hide_under_cursor_t() : simple_tool_t(35) {}
    const char* get_tooltip(const player_t*) const override;
    bool is_selected() const override { return env_t::hide_under_cursor; }
    // Hiding goes on only from off and with a non-zero range.
    bool init(player_t*) override;
    bool exit(player_t* p) override { return init(p); }
};

class tool_show_ribi_t : public simple_tool_t<'y'> {
public:
    tool_show_ribi_t() : simple_tool_t(37) {}
    const char* get_tooltip(const player_t*) const override;
    bool is_selected() const override;
    // Needs the ribi_arrow skin; without it only a warning is logged.
    bool init(player_t*) override;
};

class tool_money_messages_t : public simple_tool_t<'y'> {
public:
    tool_money_messages_t() : simple_tool_t(38) {}
    // The same key as the vehicle tooltips: both cycle what floats above the map.
    const char* get_tooltip(const player_t*) const override;
    // Steps env_t::show_money_message 0 -> 1 -> 2 -> 0.
    bool init(player_t*) override;
};

// General tool 28: a click locks the game for the public service's password holder.
class tool_lock_game_t : public tool_t {
public:
    tool_lock_game_t() : tool_t(uint16(int(TOOL_LOCK_GAME) | int(GENERAL_TOOL))) {}
    image_id get_icon(player_t*) const override { return env_t::networkmode ? IMG_EMPTY : icon; }
    const char* get_tooltip(const player_t*) const override;
    bool init(player_t*) override { return !env_t::networkmode; }
    const char* work(player_t* player, koord3d pos) override;
};

// General tool 37: a server sends it with the refusal text as parameter to the client whose
// command it refused; its work hands that text back to be shown.
class tool_error_message_t : public tool_t {
public:
    tool_error_message_t() : tool_t(uint16(int(TOOL_ERROR_MESSAGE) | int(GENERAL_TOOL))) {}
    const char* work(player_t*, koord3d) override { return get_default_param(); }
};
