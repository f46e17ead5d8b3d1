// The map editor's factory dialog: factory types by the world's date and chain kind, a preview
// and description, a rotation and a proposed base production (drawn from the asynchronous
// random numbers); a choice arms the single factory, land chain or city chain tool.
#pragma once

#include "gui/components/gui_numberinput.h"
#include "gui/extend_edit.h"
#include "tpl/vector_tpl.h"

class factory_desc_t;
class karte_t;
class tool_build_factory_t;
class tool_build_land_chain_t;
class tool_city_chain_t;

class factory_edit_frame_t : public extend_edit_gui_t {
public:
    explicit factory_edit_frame_t(player_t* player);

    player_t* get_player() const { return player; }
    // Resizes, then gives the rotation drop-down and the production input one width.
    void set_windowsize(scr_size size) override;
    const char* get_help_filename() const override { return "factory_build.txt"; }
    void fill_list(bool translate) override;
    void change_item_info(sint32 entry) override;
    bool action_triggered(gui_action_creator_t* comp, value_t v) override;

    // The proposed base production of a type: productivity, a random part below its range and
    // one drawn field class per minimum field, scaled to the world's month length; summed in 64
    // bits and clamped to what the tool parameter carries.
    static uint32 propose_production(const factory_desc_t* desc, const karte_t* welt);

    // The three tools every factory dialog arms and their parameter "%i%c%i,%s" (ignore
    // climates, rotation character, production, name); all outlive the windows.
    static tool_build_land_chain_t& get_land_chain_tool();
    static tool_city_chain_t& get_city_chain_tool();
    static tool_build_factory_t& get_fab_tool();
    static const cbuffer_t& get_param() { return param_str; }

    const factory_desc_t* get_desc() const { return fac_desc; }
    uint32 get_production() const { return production; }
    const vector_tpl<const factory_desc_t*>& get_factory_list() const { return factory_list; }
    button_t bt_city_chain, bt_land_chain;
    gui_numberinput_t inp_production;

private:
    static cbuffer_t param_str;
    const factory_desc_t* fac_desc = nullptr;
    uint32 production = 0;
    vector_tpl<const factory_desc_t*> factory_list{16};
};
