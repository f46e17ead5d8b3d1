// Test access to the depot window's parts: texts, buttons, lists and their entries, and the
// screen points of components for synthetic clicks.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>

#include "gui/depot_frame.h"
#include "gui/gui_theme.h"
#include "gui/jorwin.h"

// Reaches the window's parts.
class depot_frame_probe {
public:
    explicit depot_frame_probe(depot_frame_t* w) : w(w) {}
    // A plain pointer that the probe neither owns nor checks. A probe is good for one window: once
    // that window is destroyed, the tests open a new one and build a new probe for it.
    depot_frame_t* w;

    std::string counter() const { return w->txt_convois.get_str(); }
    std::string speed() const { return w->txt_convoi_speed.get_str(); }
    std::string count_line() const { return w->txt_convoi_count.get_str(); }
    std::string number() const { return w->txt_convoi_number.get_str(); }
    scr_coord number_pos() const { return w->lb_convoi_number.get_pos(); }
    sint32 new_vehicle_sb() const { return w->new_vehicle_length_sb; }
    // The screen centre of vehicle i of the convoy picture (no horizontal scrolling).
    scr_coord centre_of_convoy_vehicle(int i) const {
        // Adds up the nested offsets from the outside in: window, title bar, scroll pane, border,
        // then whole cells and half a cell. With cells 16 wide, vehicle 1 lies 16 + 8 = 24 pixels
        // right of the border.
        const scr_coord at = win_get_pos(w);
        const scr_coord g = w->convoi.get_grid();
        return scr_coord(at.x + w->scrolly_convoi.get_pos().x + gui_image_list_t::BORDER + i * g.x + g.x / 2,
                         at.y + gui_theme_t::gui_titlebar_height + w->scrolly_convoi.get_pos().y +
                             gui_image_list_t::BORDER + g.y / 2);
    }
    std::string weight() const { return w->txt_convoi_weight.get_str(); }
    sint32 ok_sb() const { return w->convoi_length_ok_sb; }
    sint32 too_slow_sb() const { return w->convoi_length_too_slow_sb; }
    // Calls the window's handler directly, so neither the mouse position nor a button's enabled
    // state plays a part. The value is the entry index for lists and selectors.
    bool act(gui_action_creator_t* c, long v = 0) { return w->action_triggered(c, value_t(v)); }
    button_t& start() { return w->bt_start; }
    button_t& schedule() { return w->bt_schedule; }
    button_t& copy() { return w->bt_copy_convoi; }
    button_t& sell() { return w->bt_sell; }
    button_t& veh_action_button() { return w->bt_veh_action; }
    uint8 veh_action() const { return w->veh_action; }
    // Writes the action without pressing the button. The lists must be rebuilt afterwards, because
    // which kinds they hold and how their bars are coloured depends on the action.
    void set_veh_action(uint8 a) {
        w->veh_action = a;
        w->build_vehicle_lists();
    }
    gui_combobox_t& convoy_selector() { return w->convoy_selector; }
    gui_combobox_t& line_selector() { return w->line_selector; }
    gui_image_list_t& convoy_picture() { return w->convoi; }
    gui_tab_panel_t& tabs() { return w->tabs; }
    vector_tpl<depot_frame_t::image_data_t*>& convoy_pics() { return w->convoi_pics; }
    // The list component and entry index of a kind, or null.
    gui_image_list_t* list_of(const char* name, int& index) {
        // Pairs each list component with the vector that holds its entries, since an index means
        // something only within one of them. The first match in this order wins, and index stays
        // untouched when the name is not found.
        std::pair<gui_image_list_t*, vector_tpl<depot_frame_t::image_data_t*>*> lists[] = {
            {&w->pas, &w->pas_vec},
            {&w->electrics, &w->electrics_vec},
            {&w->loks, &w->loks_vec},
            {&w->waggons, &w->waggons_vec}};
        for (auto& l : lists) {
            for (uint32 i = 0; i < l.second->get_count(); i++) {
                if (strcmp((*l.second)[i]->text, name) == 0) {
                    index = (int)i;
                    return l.first;
                }
            }
        }
        return nullptr;
    }
    const depot_frame_t::image_data_t* entry(const char* name) {
        int i = 0;
        gui_image_list_t* l = list_of(name, i);
        if (!l) return nullptr;
        // Turns the component back into its vector; the last branch stands for the waggons, the
        // one list left over from list_of.
        vector_tpl<depot_frame_t::image_data_t*>* v = l == &w->pas         ? &w->pas_vec
                                                      : l == &w->electrics ? &w->electrics_vec
                                                      : l == &w->loks      ? &w->loks_vec
                                                                           : &w->waggons_vec;
        return (*v)[(uint32)i];
    }
    bool click_entry(const char* name) {
        int i = 0;
        gui_image_list_t* l = list_of(name, i);
        // A kind that is not listed gives false and sends nothing. Otherwise the result is the
        // handler's own, which can be true even if no command came of it.
        return l && act(l, i);
    }
    gui_image_list_t& loks() { return w->loks; }
    gui_scrollpane_t& convoy_pane() { return w->scrolly_convoi; }
    gui_label_t& count_label() { return w->lb_convoi_count; }
    scr_coord_val convoy_cell() const { return w->convoy_cell_w; }
    // The screen centre of a component placed in the window's client area.
    scr_coord centre_of(const gui_component_t& c) const {
        const scr_coord at = win_get_pos(w);
        return scr_coord(at.x + c.get_pos().x + c.get_size().w / 2,
                         at.y + gui_theme_t::gui_titlebar_height + c.get_pos().y + c.get_size().h / 2);
    }
    // The screen centre of a kind's picture in the shown vehicle list; (-1, -1) when the kind is
    // not in the shown tab.
    scr_coord centre_of_entry(const char* name) {
        int i = 0;
        gui_image_list_t* l = list_of(name, i);
        gui_component_t* page = w->tabs.get_aktives_tab();
        // Finding the kind is not enough: its list must be the component inside the active tab's
        // scroll pane, or the point would lie on another list.
        if (!l || !page || dynamic_cast<gui_scrollpane_t*>(page)->get_component() != l)
            return scr_coord(-1, -1);
        const scr_coord g = l->get_grid();
        // Repeats the row breaking of the list. A usable width of 64 with cells of 28 gives 2
        // columns, so entry 3 sits in column 1 of row 1, its centre 28 + 14 = 42 pixels in. At
        // least one column is assumed, which also keeps the divisions below from dividing by zero.
        const int columns = std::max(1, (l->get_size().w - 2 * gui_image_list_t::BORDER) / g.x);
        const scr_coord at = win_get_pos(w);
        return scr_coord(at.x + w->tabs.get_pos().x + page->get_pos().x + gui_image_list_t::BORDER +
                             (i % columns) * g.x + g.x / 2,
                         at.y + gui_theme_t::gui_titlebar_height + w->tabs.get_pos().y + page->get_pos().y +
                             gui_image_list_t::BORDER + (i / columns) * g.y + g.y / 2);
    }
};
