// The minimap window: the minimap in a scroll view with mode buttons, network filters, zoom,
// projection, an industry legend and a colour scale. Mode, panels, size and zoom carry over to
// the next window of the run; it changes nothing in the world.
#pragma once

#include "gui/components/gui_action_creator.h"
#include "gui/components/gui_aligned_container.h"
#include "gui/components/gui_button.h"
#include "gui/components/gui_combobox.h"
#include "gui/components/gui_label_buf.h"
#include "gui/gui_frame.h"
#include "gui/jorwin.h"
#include "tpl/vector_tpl.h"

class gui_scrollpane_t;
class goods_desc_t;

class map_frame_t : public gui_frame_t, public action_listener_t {
public:
    // The mode buttons in table order.
    static constexpr int MAP_MAX_BUTTONS = 22;

    map_frame_t();

    uint32 get_rdwr_id() override { return magic_reliefmap; }
    // Panels, mode, zoom, size, scroll and chooser states; chooser indices past the lists are
    // logged and read as entry 0.
    void rdwr(loadsave_t* file) override;
    // Also keeps the size for the next window.
    void set_windowsize(scr_size size) override;
    const char* get_help_filename() const override { return "map.txt"; }
    bool has_min_sizer() const override { return true; }
    bool infowin_event(const event_t* ev) override;
    // Tells the minimap its visible part and keeps the main view's position in sight.
    void draw(scr_coord pos, scr_size size) override;
    bool action_triggered(gui_action_creator_t* comp, value_t v) override;

    // Presses the mode buttons of env_t::default_mapmode in their colours.
    void update_buttons();
    void show_hide_legend(bool show);
    void show_hide_scale(bool show);
    void show_hide_directory(bool show);
    void update_factory_legend();
    // One zoom step; nothing at the limit.
    void zoom(bool magnify);

    // The mode that a click on a button of mode m makes of mode d.
    static uint32 mode_after_click(uint32 d, uint32 m);

    button_t& get_filter_button(int i) { return filter_buttons[i]; }
    button_t& get_zoom_button(int i) { return zoom_buttons[i]; }
    button_t& get_rotate45() { return b_rotate45; }
    button_t& get_show_legend() { return b_show_legend; }
    button_t& get_show_scale() { return b_show_scale; }
    button_t& get_show_directory() { return b_show_directory; }
    button_t& get_overlay_networks() { return b_overlay_networks; }
    button_t& get_load_factor() { return b_overlay_networks_load_factor; }
    button_t& get_filter_factory_list() { return b_filter_factory_list; }
    gui_combobox_t& get_player_chooser() { return viewed_player_c; }
    gui_combobox_t& get_transport_chooser() { return transport_type_c; }
    gui_combobox_t& get_freight_chooser() { return freight_type_c; }
    const char* get_zoom_text() const { return zoom_value_label.get_text_pointer(); }
    gui_scrollpane_t* get_scrolly() const { return p_scrolly; }
    const gui_aligned_container_t& get_directory() const { return directory_container; }
    const gui_aligned_container_t& get_filters() const { return filter_container; }
    const gui_aligned_container_t& get_scale() const { return scale_container; }

    static scr_size window_size;
    static scr_coord screenpos;
    static bool legend_visible, scale_visible, directory_visible, filter_factory_list;
    static bool is_cursor_hidden;

private:
    void show_zoom_factors();
    // Centres the scroll view on a minimap pixel.
    void centre_on(scr_coord p);
    // Reads one chooser's index, keeping entry 0 for an index past its list.
    static void rdwr_chooser(loadsave_t* file, gui_combobox_t& c, const char* name);
    // Whether a point relative to the window lies over the minimap.
    bool over_map(sint32 x, sint32 y) const;

    bool is_dragging = false;
    bool zoomed = false;
    int viewable_players[17];
    vector_tpl<const goods_desc_t*> viewable_freight_types;
    gui_aligned_container_t filter_container, scale_container, directory_container;
    gui_aligned_container_t* zoom_row = nullptr;
    gui_scrollpane_t* p_scrolly = nullptr;
    button_t filter_buttons[MAP_MAX_BUTTONS];
    button_t zoom_buttons[2];
    button_t b_rotate45, b_show_legend, b_show_scale, b_show_directory;
    button_t b_overlay_networks, b_overlay_networks_load_factor, b_filter_factory_list;
    gui_label_buf_t zoom_value_label;
    gui_combobox_t viewed_player_c, transport_type_c, freight_type_c;
};
