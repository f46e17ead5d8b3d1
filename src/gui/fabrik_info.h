// The information window of a factory: its name to edit, the production text with boost symbols
// and a view of the building over a status colour, and tabs for connections, the two chart tabs
// and an optional description. The lists are rebuilt only when their entry counts change; the
// only change it makes to the world is a rename handed to the world as a tool.
#pragma once

#include "dataobj/koord3d.h"
#include "gui/components/action_listener.h"
#include "gui/components/gui_aligned_container.h"
#include "gui/components/gui_colorbox.h"
#include "gui/components/gui_flowtext.h"
#include "gui/components/gui_image.h"
#include "gui/components/gui_scrollpane.h"
#include "gui/components/gui_tab_panel.h"
#include "gui/components/gui_textarea.h"
#include "gui/components/gui_textinput.h"
#include "gui/components/obj_view.h"
#include "gui/factory_chart.h"
#include "gui/gui_frame.h"
#include "utils/cbuffer.h"

class fabrik_t;
class gebaeude_t;

class fabrik_info_t : public gui_frame_t, private action_listener_t {
public:
    // Without a factory the window stays empty until rdwr fills it.
    fabrik_info_t(fabrik_t* fab, const gebaeude_t* building);
    ~fabrik_info_t() override;

    // Binds the factory and its building and builds the layout.
    void init(fabrik_t* fab, const gebaeude_t* building);
    fabrik_t* get_fabrik() const { return fab; }
    const gebaeude_t* get_building() const { return building; }
    // Takes the factory's current name as title and field text, then refreshes the rest.
    void update_info();
    // Refreshes both texts and rebuilds the lists whose entry count changed; every draw.
    void update_components();
    // Unbinds the window while its factory is being deleted (no rename on close).
    void forget_fabrik() { fab = nullptr; }

    // The blend flags of a boost symbol: none while the boost works, else faint in outline.
    static uint32 boost_blend(sint32 prodfactor);

    uint32 get_rdwr_id() override;
    // The factory's place, size, shown curves, scroll and tab; a restored window whose factory is
    // gone closes itself after reading.
    void rdwr(loadsave_t* file) override;
    const char* get_help_filename() const override { return "industry_info.txt"; }
    bool has_min_sizer() const override { return true; }
    koord3d get_weltpos(bool going) override;
    bool is_weltpos() override;
    void draw(scr_coord pos, scr_size size) override;
    void map_rotate90(sint16 new_ysize) override;
    bool action_triggered(gui_action_creator_t* comp, value_t extra) override;

    // For tests.
    gui_textinput_t& get_input() { return input; }
    gui_tab_panel_t& get_tabs() { return switch_mode; }
    factory_chart_t& get_chart() { return chart; }
    const gui_colorbox_t& get_indicator() const { return indicator_color; }
    const gui_image_t& get_boost(int i) const {
        return i == 0 ? boost_electric : i == 1 ? boost_passenger : boost_mail;
    }
    gui_aligned_container_t& get_suppliers() { return all_suppliers; }
    gui_aligned_container_t& get_consumers() { return all_consumers; }
    gui_aligned_container_t& get_cities() { return all_cities; }
    const char* get_details_text() const { return details_buf.get_str(); }
    uint32 get_update_count() const { return update_count; }

private:
    // Sends the rename tool when the field holds another, non-empty name and the factory is still
    // the one listed at its place.
    void rename_factory();
    // The factory when it is still in the world's list and is the one found at its place.
    fabrik_t* live_fab() const;

    fabrik_t* fab = nullptr;
    const gebaeude_t* building = nullptr;
    cbuffer_t info_buf, prod_buf, details_buf;
    factory_chart_t chart;
    obj_view_t view;
    char fabname[256];
    gui_textinput_t input;
    gui_textarea_t prod, txt;
    gui_colorbox_t indicator_color;
    gui_tab_panel_t switch_mode;
    gui_image_t boost_electric, boost_passenger, boost_mail;
    gui_aligned_container_t container_info, container_details;
    gui_aligned_container_t all_suppliers, all_consumers, all_cities;
    uint32 old_suppliers_count = 0, old_consumers_count = 0, old_cities_count = 0;
    gui_scrollpane_t scroll_info;
    gui_flowtext_t details;
    uint32 update_count = 0;
};
