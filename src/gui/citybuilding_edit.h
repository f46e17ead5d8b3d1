// The map editor's city building dialog: residential, commercial and industrial city houses by
// the world's date, sorted by name or level; one or several choices arm the dialog's house tool,
// which places one of them (at random) per click.
#pragma once

#include "gui/extend_edit.h"
#include "tpl/vector_tpl.h"

class building_desc_t;
class tool_build_house_t;

class citybuilding_edit_frame_t : public extend_edit_gui_t {
public:
    explicit citybuilding_edit_frame_t(player_t* player);

    player_t* get_player() const { return player; }
    const char* get_help_filename() const override { return "citybuilding_build.txt"; }
    void fill_list(bool translate) override;
    void change_item_info(sint32 entry) override;
    bool action_triggered(gui_action_creator_t* comp, value_t v) override;

    // Level, type, object name (the "Object" tab).
    static bool compare_building_desc(const building_desc_t* a, const building_desc_t* b);
    // Translated name, level, type (the "Translation" tab).
    static bool compare_building_desc_trans(const building_desc_t* a, const building_desc_t* b);

    // The house tool of every city building dialog and its parameter "%i%c%s" (ignore
    // climates, rotation character, name); both outlive the windows.
    static tool_build_house_t& get_tool();
    static const cbuffer_t& get_param() { return param_str; }

    const building_desc_t* get_desc() const { return desc; }
    const vector_tpl<const building_desc_t*>& get_building_list() const { return building_list; }
    button_t bt_res, bt_com, bt_ind;

private:
    static cbuffer_t param_str;
    const building_desc_t* desc = nullptr;
    vector_tpl<const building_desc_t*> building_list{16};
};
