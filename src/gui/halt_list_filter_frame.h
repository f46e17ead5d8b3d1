// The filter dialog of the stop list: switches, the name text and the two goods lists. It holds
// no state of its own; every change edits the stop list's static settings and re-sorts the list
// window at once (each click re-filters the whole list).
#pragma once

#include "gui/components/action_listener.h"
#include "gui/components/gui_aligned_container.h"
#include "gui/components/gui_button.h"
#include "gui/components/gui_scrollpane.h"
#include "gui/components/gui_textinput.h"
#include "gui/gui_frame.h"
#include "gui/halt_list_frame.h"

class goods_desc_t;
class player_t;

class halt_list_filter_frame_t : public gui_frame_t, public action_listener_t {
public:
    enum { FILTER_BUTTONS = 16 };

    // One goods check box of either list; exactly one of ware_ab and ware_an is set.
    class ware_item_t : public button_t {
    public:
        ware_item_t(halt_list_filter_frame_t* parent, const goods_desc_t* ware_ab,
                    const goods_desc_t* ware_an);
        // Shown pressed while its goods is in its list.
        void draw(scr_coord offset) override;
        // A left release toggles the goods, then the event is a button's.
        bool infowin_event(const event_t* ev) override;
        const goods_desc_t* get_ware_ab() const { return ware_ab; }
        const goods_desc_t* get_ware_an() const { return ware_an; }

    private:
        const goods_desc_t* ware_ab;
        const goods_desc_t* ware_an;
        halt_list_filter_frame_t* parent;
    };

    halt_list_filter_frame_t(player_t* player, halt_list_frame_t* main_frame);
    ~halt_list_filter_frame_t() override;

    void draw(scr_coord pos, scr_size size) override;
    bool action_triggered(gui_action_creator_t* comp, value_t extra) override;
    // Toggles the goods in the hands-out and/or accepts list, then re-sorts the list window.
    void ware_item_triggered(const goods_desc_t* ware_ab, const goods_desc_t* ware_an);
    bool has_min_sizer() const override { return true; }
    const char* get_help_filename() const override { return "haltlist_filter.txt"; }

    button_t& get_filter_button(int i) { return filter_buttons[i]; }
    gui_textinput_t& get_name_filter_input() { return name_filter_input; }
    button_t& get_ware_alle_ab() { return ware_alle_ab; }
    button_t& get_ware_keine_ab() { return ware_keine_ab; }
    button_t& get_ware_invers_ab() { return ware_invers_ab; }
    button_t& get_ware_alle_an() { return ware_alle_an; }
    button_t& get_ware_keine_an() { return ware_keine_an; }
    button_t& get_ware_invers_an() { return ware_invers_an; }
    const gui_aligned_container_t& get_ware_cont_ab() const { return ware_cont_ab; }
    const gui_aligned_container_t& get_ware_cont_an() const { return ware_cont_an; }

    static const halt_list_frame_t::filter_flag_t filter_buttons_types[FILTER_BUTTONS];
    static const char* const filter_buttons_text[FILTER_BUTTONS];

private:
    // One goods column: head box, all / none / invert and the scrolled goods boxes.
    void add_goods_column(button_t& head, button_t& all, button_t& none, button_t& invert,
                          gui_aligned_container_t& cont, gui_scrollpane_t& scrolly, bool hands_out);

    halt_list_frame_t* main_frame;
    button_t filter_buttons[FILTER_BUTTONS];
    gui_textinput_t name_filter_input;
    button_t ware_alle_ab, ware_keine_ab, ware_invers_ab;
    gui_aligned_container_t ware_cont_ab;
    gui_scrollpane_t ware_scrolly_ab;
    button_t ware_alle_an, ware_keine_an, ware_invers_an;
    gui_aligned_container_t ware_cont_an;
    gui_scrollpane_t ware_scrolly_an;
};
