// The common window of the map editor's placing dialogs: a list of object kinds under two tabs
// (translated or object names), three filter checkboxes, a free area for the dialog's own
// controls and an info text. Subclasses fill the list and arm their tool; the list is rebuilt
// only on a real change (tab, checkbox), never on a timer.
#pragma once

#include <initializer_list>

#include "gui/components/action_listener.h"
#include "gui/components/gui_aligned_container.h"
#include "gui/components/gui_building.h"
#include "gui/components/gui_button.h"
#include "gui/components/gui_combobox.h"
#include "gui/components/gui_fixedwidth_textarea.h"
#include "gui/components/gui_scrolled_list.h"
#include "gui/components/gui_scrollpane.h"
#include "gui/components/gui_tab_panel.h"
#include "gui/gui_frame.h"
#include "tpl/vector_tpl.h"
#include "utils/cbuffer.h"

class building_desc_t;
class player_t;
class tool_t;

// A rotation choice of the dialogs' drop-down: a layout number 0-3, or automatic or random.
class gui_rotation_item_t : public gui_scrolled_list_t::const_text_scrollitem_t {
public:
    enum special_rotations_t : uint8 { automatic = 254, random = 255 };

    explicit gui_rotation_item_t(uint8 rotation);

    const char* get_text() const override { return text; }
    uint8 get_rotation() const { return rotation; }

private:
    const char* text;
    uint8 rotation;
};

class extend_edit_gui_t : public gui_frame_t, public action_listener_t {
public:
    // name is the already translated title.
    extend_edit_gui_t(const char* name, player_t* player);

    // Rebuilds the list (translated or object names), reselects the kind shown before and ends
    // in change_item_info with the list's selection.
    virtual void fill_list(bool /*translate*/) {}
    // Shows list entry entry and arms the dialog's tool; -1 (or out of range) chooses nothing.
    virtual void change_item_info(sint32 /*entry*/) {}

    bool action_triggered(gui_action_creator_t* comp, value_t v) override;
    // The close notice first lets the dialog disarm its tool.
    bool infowin_event(const event_t* ev) override;
    bool has_min_sizer() const override { return true; }

    // The rotation of the drop-down's selected item: 0-3, 254 automatic, 255 random; 0 without
    // a rotation item selected.
    int get_rotation() const;

    // Components, public for the tests that click them.
    gui_scrolled_list_t scl;
    gui_tab_panel_t tabs;
    gui_building_t building_image;
    button_t bt_obsolete;
    button_t bt_timeline;
    button_t bt_climates;
    gui_combobox_t cb_rotation;
    const cbuffer_t& get_info() const { return buf; }
    // The page both tabs show: the list and the pictures.
    const gui_component_t& get_tab_page() const { return cont_left; }
    bool shows_translated_names() const { return is_show_trans_name; }

protected:
    // Selects the query tool for the dialog's company when tool is its selected tool (or
    // always with force); true when it did.
    bool disarm(const tool_t* tool, bool force = false);
    // Readies a dialog's own house tool: no parameter yet, the cursor of the general house tool.
    static void ready_house_tool(tool_t& tool);
    // Adds the dialog's kind checkboxes to the right column; a click toggles one and refills.
    void add_kind_buttons(std::initializer_list<button_t*> buttons);
    // Adds the "Rotation" label and the drop-down (random only) to the open table of the right column.
    void add_rotation_choice();
    // Offers random, automatic when asked, and each layout of desc; preselects automatic when
    // offered for several layouts, else the only layout, else random.
    void offer_rotations(const building_desc_t* desc, bool with_automatic);
    // Offers random only, for no choice.
    void offer_random_rotation();
    // The built-from and built-until years of desc, each on a new line.
    void append_build_dates(const building_desc_t* desc);
    // The house part of the info text: name, passenger and mail levels, build dates, author.
    void append_house_details(const building_desc_t* desc);
    // Pixel width of n letters "m" in the current font.
    static scr_coord_val m_width(int n);

    player_t* player;
    gui_aligned_container_t cont_left;
    gui_aligned_container_t cont_right;
    cbuffer_t buf;
    gui_fixedwidth_textarea_t info_text;
    gui_scrollpane_t scrolly;
    bool is_show_trans_name = true;

private:
    vector_tpl<button_t*> kind_buttons;
};
