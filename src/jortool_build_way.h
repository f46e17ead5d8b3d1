// The way tool: builds the way of its parameter (a way name, or a waytype number meaning the
// way of that type chosen last) along the route the way builder finds between two clicks,
// with a costed preview while dragging. A preview costs one route search per cursor move.
#pragma once

#include "boden/wege/strasse.h"
#include "dataobj/koord3d.h"
#include "jortool_two_click.h"

class grund_t;
class karte_t;
class way_builder_t;
class way_desc_t;

class tool_build_way_t : public two_click_tool_t {
public:
    tool_build_way_t() : two_click_tool_t(uint16(int(TOOL_BUILD_WAY) | GENERAL_TOOL)) {}

    // Entries of defaults: waytypes 0 to 16, the power line (128) at 0.
    static constexpr int DEFAULTS_COUNT = 17;
    // The way last chosen per waytype (index: waytype masked with 63).
    static const way_desc_t* defaults[DEFAULTS_COUNT];

    // The way the parameter gives in that month (0: any); remember stores it in defaults.
    virtual const way_desc_t* get_desc(uint16 timeline_year_month, bool remember) const;
    // The way chosen by the last init; null before.
    const way_desc_t* get_chosen_desc() const { return desc; }
    using tool_t::get_default_param;
    // With a company: the name of the way the tool builds (so a network command carries no
    // machine's own default), else the parameter.
    const char* get_default_param(player_t* player) const override;
    image_id get_icon(player_t* player) const override;
    // The selected tool is a way tool building the same way.
    bool is_selected() const override;
    // A selected road or elevated way tool shows its mode letter in the street flags' colour
    // and its height offset on the icon.
    void draw_after(scr_coord pos, bool dirty) const override;
    // Name, price, maintenance and top speed of the way; empty without a way.
    const char* get_tooltip(const player_t* player) const;
    waytype_t get_waytype() const override;
    bool init(player_t* player) override { return init(player, false); }
    // called_from_move: a drag came back to the start, so no dialog opens.
    bool init(player_t* player, bool called_from_move);
    bool exit(player_t* player) override;
    bool remove_preview_necessary() const override;
    // Refuses (keeps its values, logged) a mode outside -1..4 and 63, street flags above 3
    // and a height offset above 32.
    void rdwr_custom_data(memory_rw_t* packet) override;
    // Sets the builder's kind, descriptor, reuse rules and route between start and end.
    void calc_route(way_builder_t& builder, const koord3d& start, const koord3d& end);

    // The one-letter text of a mode ("X" for unknown ones).
    static void set_mode_str(char* str, overtaking_mode_t mode);
    // The palette colour of the mode letter for street flags.
    static uint8 get_flag_color(uint8 flag);
    // The builder tool of desc when it is a way tool, else null.
    static tool_build_way_t* get_build_way_tool_from_toolbar(const way_desc_t* desc);

    overtaking_mode_t overtaking_mode = twoway_mode;
    // Take mode, street flags and height offset from the builder tool of the same way.
    bool look_toolbar = false;
    uint8 street_flag = 0;
    // Extra height of elevated ways, 0 to 32.
    uint8 height_offset = 0;

    static constexpr uint8 MAX_HEIGHT_OFFSET = 32;

protected:
    void start_at(const koord3d& pos) override;
    void reinit_from_move(player_t* player) override { init(player, true); }
    void mark_tiles(player_t* player, const koord3d& start, const koord3d& end) override;
    const char* do_work(player_t* player, const koord3d& start, const koord3d& end) override;
    uint8 is_valid_pos(player_t* player, const koord3d& pos, const char*& error,
                       const koord3d& start) override;
    // The tool that holds mode, flags and height offset: the toolbar's builder or this one.
    const tool_build_way_t* config_tool() const;
    // An elevated way other than a runway.
    bool is_elevated() const;

    const way_desc_t* desc = nullptr;
};

// The ground at exactly pos carrying a way of wt (a tram way: a track of the tram kind, a
// power line: the line itself; any_wt: any way) that player may change, or null.
grund_t* tool_intern_koord_to_weg_grund(const player_t* player, const karte_t* welt, koord3d pos,
                                        waytype_t wt);

// The waytype a decimal parameter names: 0 to 16 or 128; false (logged) for any other text.
bool tool_parse_waytype(const char* param, waytype_t& wt);
