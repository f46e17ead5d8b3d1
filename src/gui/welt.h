// The new-world window: map number and size with a terrain preview and a memory estimate, the
// counts of towns, factories and attractions, start year and beginner mode; it starts the world.
// It edits its settings in place; every handled control recomputes the 62 x 62 preview.
#pragma once

#include "display/jorgraph.h"
#include "gui/components/action_listener.h"
#include "gui/components/gui_button.h"
#include "gui/components/gui_label_buf.h"
#include "gui/components/gui_map_preview.h"
#include "gui/components/gui_numberinput.h"
#include "gui/gui_frame.h"
#include "tpl/array2d_tpl.h"

class settings_t;

class welt_gui_t : public gui_frame_t, public action_listener_t {
public:
    // The longer side of the preview in pixels; the shorter one is never below MIN_PREVIEW.
    static constexpr int PREVIEW = 62;
    static constexpr int MIN_PREVIEW = 14;

    explicit welt_gui_t(settings_t* sets);

    const char* get_help_filename() const override { return "new_world.txt"; }
    bool has_sticky() const override { return false; }
    // Every event counts as handled, so nothing reaches the world behind the dialog.
    bool infowin_event(const event_t* ev) override;
    // Follows changes made elsewhere (height map name, river number, memory) before drawing.
    void draw(scr_coord pos, scr_size size) override;
    bool action_triggered(gui_action_creator_t* comp, value_t v) override;

    // Redraws the preview from the map number, or from the height map named in the settings when
    // load_heightfield is true or a height map is already loaded.
    void update_preview(bool load_heightfield);
    // Writes the estimated memory of a world of these settings into label.
    static void update_memory(gui_label_buf_t* label, const settings_t* sets);
    // The preview size for a map of size_x by size_y tiles.
    static scr_size preview_size(sint32 size_x, sint32 size_y);

    settings_t* get_settings() const { return sets; }
    const array2d_tpl<PIXVAL>& get_preview() const { return map; }
    bool is_heightfield_loaded() const { return loaded_heightfield; }

    gui_numberinput_t inp_map_number, inp_x_size, inp_y_size, inp_number_of_towns, inp_town_size,
        inp_intercity_road_len, inp_other_industries, inp_tourist_attractions, inp_intro_date;
    gui_label_buf_t size_label;
    button_t random_map, load_map, use_intro_dates, use_beginner_mode, open_setting_gui, open_climate_gui,
        load_game, load_scenario, start_game, quit_game;

private:
    // Scales the counts of towns, factories, attractions and rivers with the map's edge length.
    void update_densities();
    // Reads the height map as size and preview; false (nothing changed) when it cannot be read.
    bool update_from_heightfield(const char* filename);
    void resize_preview();
    void start_new_world();

    settings_t* sets;
    array2d_tpl<PIXVAL> map;
    gui_map_preview_t map_preview;
    bool loaded_heightfield = false;
    double city_density = 0, industry_density = 0, attraction_density = 0, river_density = 0;
};
