// The map editor's attraction dialog: city and land attractions and the monuments not yet
// built, by the world's date; a choice arms the dialog's house tool with the building and its
// rotation. A monument built meanwhile drops out at the next draw.
#pragma once

#include "gui/extend_edit.h"
#include "tpl/vector_tpl.h"

class building_desc_t;
class tool_build_house_t;

class curiosity_edit_frame_t : public extend_edit_gui_t {
public:
    explicit curiosity_edit_frame_t(player_t* player);

    player_t* get_player() const { return player; }
    const char* get_help_filename() const override { return "curiosity_build.txt"; }
    // Drops a selected monument that has been built meanwhile, then draws.
    void draw(scr_coord pos, scr_size size) override;
    void fill_list(bool translate) override;
    void change_item_info(sint32 entry) override;
    bool action_triggered(gui_action_creator_t* comp, value_t v) override;

    // The house tool of every attraction dialog (not the city building dialog's) and its
    // parameter "%i%c%s"; both outlive the windows.
    static tool_build_house_t& get_tool();
    static const cbuffer_t& get_param() { return param_str; }

    const building_desc_t* get_desc() const { return desc; }
    const vector_tpl<const building_desc_t*>& get_building_list() const { return building_list; }
    button_t bt_city_attraction, bt_land_attraction, bt_monuments;

private:
    static cbuffer_t param_str;
    const building_desc_t* desc = nullptr;
    vector_tpl<const building_desc_t*> building_list{16};
};
