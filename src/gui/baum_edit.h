// The map editor's tree dialog: every tree kind sorted by translated name, its climates, seasons
// and picture; choosing one arms the dialog's tree tool, so that each click plants one tree.
#pragma once

#include "gui/components/gui_image.h"
#include "gui/extend_edit.h"
#include "tpl/vector_tpl.h"

class tree_desc_t;
class tool_plant_tree_t;

class baum_edit_frame_t : public extend_edit_gui_t {
public:
    explicit baum_edit_frame_t(player_t* player);

    player_t* get_player() const { return player; }
    const char* get_help_filename() const override { return "baum_build.txt"; }
    void fill_list(bool translate) override;
    void change_item_info(sint32 entry) override;

    // The one tree tool of every tree dialog, and its parameter "%i%i,%s" (ignore climates,
    // random age, kind); both outlive the windows.
    static tool_plant_tree_t& get_tool();
    static const cbuffer_t& get_param() { return param_str; }

    const tree_desc_t* get_desc() const { return desc; }
    const vector_tpl<const tree_desc_t*>& get_tree_list() const { return tree_list; }
    gui_image_t tree_image;

private:
    static cbuffer_t param_str;
    const tree_desc_t* desc = nullptr;
    vector_tpl<const tree_desc_t*> tree_list{16};
};
