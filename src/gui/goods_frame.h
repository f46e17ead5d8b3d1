// The goods list: every goods of the pak set with the revenue it earns at a chosen speed on a
// chosen kind of line, sortable and filterable. The choices are static and outlive the window;
// rows are rebuilt only on an action or a load, never per frame.
#pragma once

#include "gui/components/action_listener.h"
#include "gui/components/gui_button.h"
#include "gui/components/gui_combobox.h"
#include "gui/components/gui_fixedwidth_textarea.h"
#include "gui/components/gui_numberinput.h"
#include "gui/components/gui_scrollpane.h"
#include "gui/goods_stats.h"
#include "gui/gui_frame.h"
#include "gui/jorwin.h"
#include "jorline.h"
#include "tpl/vector_tpl.h"
#include "utils/cbuffer.h"

class goods_desc_t;

class goods_frame_t : public gui_frame_t, public action_listener_t {
public:
    enum sort_mode_t { unsortiert = 0, nach_name, nach_gewinn, nach_bonus, nach_catg, SORT_MODES };

    goods_frame_t();

    uint32 get_rdwr_id() override { return magic_goodslist; }
    void rdwr(loadsave_t* file) override;
    const char* get_help_filename() const override { return "goods_filter.txt"; }
    bool has_min_sizer() const override { return true; }
    bool action_triggered(gui_action_creator_t* comp, value_t extra) override;

    // Refills the line-type choice; with show_used only kinds with vehicles on sale.
    void build_linetype_list(bool show_used);
    // Chooses a kind of line and speed; a speed of 0 keeps the speed's ratio to the average.
    void set_linetype(jorline_t::linetype linetype, int speed_value);
    // Rebuilds the message, the sort buttons' texts and the rows.
    void sort_list();
    // True when w1 is listed before w2.
    static bool compare_goods(const goods_desc_t* w1, const goods_desc_t* w2);
    // The world's average speed of a kind of line, never below 1.
    static sint32 average_speed(jorline_t::linetype lt);

    static const char* sort_text[SORT_MODES];
    static sint32 selected_speed;
    static bool average_selection;
    static sort_mode_t sortby;
    static bool sortreverse;
    static bool filter_goods;
    static jorline_t::linetype last_scheduletype;

    const vector_tpl<const goods_desc_t*>& get_good_list() const { return good_list; }
    const char* get_speed_message() const { return speed_message; }
    const char* get_tiles_text() const { return tiles_label->get_text_pointer(); }
    button_t& get_sortedby() { return sortedby; }
    button_t& get_sorteddir() { return sorteddir; }
    button_t& get_filter_toggle() { return filter_goods_toggle; }
    gui_numberinput_t& get_speed() { return speed; }
    gui_combobox_t& get_scheduletype() { return scheduletype; }
    const goods_stats_t& get_goods_stats() const { return goods_stats; }

private:
    cbuffer_t speed_message;
    vector_tpl<const goods_desc_t*> good_list;
    button_t sortedby;
    button_t sorteddir;
    gui_numberinput_t speed;
    gui_combobox_t scheduletype;
    gui_fixedwidth_textarea_t speed_text;
    gui_aligned_container_t* sort_row = nullptr;
    button_t filter_goods_toggle;
    goods_stats_t goods_stats;
    gui_scrollpane_t scrolly;
    jorline_t::linetype linetype_selection_map[9] = {};
    gui_label_t* tiles_label = nullptr;
};
