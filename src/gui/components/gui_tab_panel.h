// Shows one of several pages at a time, chosen by a row of text or image headers; arrows scroll
// the header row by whole tabs when it is wider than the panel. Pages are not owned. Layout
// walks all tabs once; drawing draws every visible header and the shown page.
#pragma once
#include "gui/components/action_listener.h"
#include "gui/components/gui_action_creator.h"
#include "gui/components/gui_button.h"
#include "gui/components/gui_component.h"
#include "tpl/slist_tpl.h"

class image_t;
class loadsave_t;
class skin_desc_t;

class gui_tab_panel_t : public gui_action_creator_t, public action_listener_t, public gui_component_t {
public:
    // One header and its page.
    struct tab {
        gui_component_t* component;
        const char* title;
        const image_t* img;
        const char* tooltip;
        sint16 x_offset = 0;
        sint16 width = 0;
        tab(gui_component_t* c, const char* name, const image_t* image, const char* tip)
            : component(c), title(name), img(image), tooltip(tip) {}
    };

    // Header height of every new panel.
    static scr_coord_val header_vsize;

    gui_tab_panel_t();

    // Appends a tab: an image tab with desc's first image, else a text tab titled name.
    void add_tab(gui_component_t* c, const char* name, const skin_desc_t* desc = nullptr,
                 const char* tooltip = nullptr);
    // Removes all tabs; the pages stay alive.
    void clear();
    // Moves all tabs of other to the end of this panel, without a new layout.
    void take_tabs(gui_tab_panel_t* other);

    int get_count() const { return (int)tabs.get_count(); }
    // The page of tab i; null out of range.
    gui_component_t* get_tab(uint8 i) const;
    // The shown page; null without tabs.
    gui_component_t* get_aktives_tab() const { return get_tab((uint8)active_tab); }
    int get_active_tab_index() const;
    // Shows tab i (the last one when i is larger); listeners are not called.
    void set_active_tab_index(int i);
    scr_size get_required_size() const { return required_size; }
    int get_offset_tab() const { return offset_tab; }

    // Saves or restores the shown tab.
    void rdwr(loadsave_t* file);

    void set_size(scr_size size) override;
    scr_size get_min_size() const override;
    bool infowin_event(const event_t* ev) override;
    void draw(scr_coord offset) override;
    bool is_focusable() override;
    gui_component_t* get_focus() override;
    scr_coord get_focus_pos() override;
    bool action_triggered(gui_action_creator_t* comp, value_t extra) override;

private:
    // The arrows show when the headers are wider than the panel or scrolled.
    bool arrows_shown() const { return required_size.w > size.w || offset_tab > 0; }
    // Sets the active tab and the shown page's place; no listeners.
    void activate(int i);

    slist_tpl<tab> tabs;
    int active_tab = 0;
    int offset_tab = 0;
    scr_size required_size;
    button_t left, right;
};
