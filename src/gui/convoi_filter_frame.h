// The filter dialog of a convoy list: name text, kind, special state and goods switches. The
// criteria are statics shared by the dialogs of all companies for the program run; every change
// is pushed into the list window that opened the dialog, which re-filters all its rows.
#pragma once

#include "gui/components/action_listener.h"
#include "gui/components/gui_aligned_container.h"
#include "gui/components/gui_button.h"
#include "gui/components/gui_scrollpane.h"
#include "gui/components/gui_textinput.h"
#include "gui/gui_frame.h"
#include "tpl/slist_tpl.h"

class convoi_frame_t;
class goods_desc_t;
class player_t;

class convoi_filter_frame_t : public gui_frame_t, public action_listener_t {
public:
    enum filter_flag_t : uint32 {
        any_filter = 1,
        name_filter = 2,
        typ_filter = 4,
        ware_filter = 8,
        spezial_filter = 16,
        lkws_filter = 32,
        zuege_filter = 64,
        schiffe_filter = 128,
        aircraft_filter = 256,
        noroute_filter = 512,
        noschedule_filter = 1024,
        noincome_filter = 2048,
        indepot_filter = 4096,
        noline_filter = 8192,
        stucked_filter = 16384,
        monorail_filter = 32768,
        maglev_filter = 0x10000,
        narrowgauge_filter = 0x20000,
        tram_filter = 0x40000,
        obsolete_filter = 0x80000,
        // Flags from here on are choices under a main switch.
        sub_filter = 32
    };
    enum { FILTER_BUTTONS = 19 };

    // One goods check box; a left release toggles it and pushes the criteria.
    class ware_item_t : public button_t {
    public:
        ware_item_t(convoi_filter_frame_t* parent, const goods_desc_t* ware, const char* text);
        bool infowin_event(const event_t* ev) override;
        const goods_desc_t* get_ware() const { return ware; }

    private:
        const goods_desc_t* ware;
        convoi_filter_frame_t* parent;
    };

    convoi_filter_frame_t(player_t* player, convoi_frame_t* main);

    // Collects the pressed goods and pushes all criteria into the list window.
    void sort_list();
    bool action_triggered(gui_action_creator_t* comp, value_t extra) override;
    bool has_min_sizer() const override { return true; }
    const char* get_help_filename() const override { return "convoi_filter.txt"; }

    button_t& get_filter_button(int i) { return filter_buttons[i]; }
    gui_textinput_t& get_name_filter_input() { return name_filter_input; }
    button_t& get_ware_alle() { return ware_alle; }
    button_t& get_ware_keine() { return ware_keine; }
    button_t& get_ware_invers() { return ware_invers; }
    const slist_tpl<ware_item_t*>& get_wares() const { return all_ware; }

    static uint32 filter_flags;
    static slist_tpl<const goods_desc_t*> active_ware;
    static const filter_flag_t filter_buttons_types[FILTER_BUTTONS];
    static const char* const filter_buttons_text[FILTER_BUTTONS];
    static char name_filter_text[64];

private:
    slist_tpl<ware_item_t*> all_ware;
    convoi_frame_t* main_frame;
    button_t filter_buttons[FILTER_BUTTONS];
    gui_textinput_t name_filter_input;
    button_t ware_alle;
    button_t ware_keine;
    button_t ware_invers;
    gui_aligned_container_t ware_cont;
    gui_scrollpane_t ware_scrolly;
};
