// A small view of the world around one 3-D position inside a window, drawn unzoomed at the
// pak's base tile size exactly as the main view draws it. Cost per drawing: the squares of its
// offset list (a few dozen), tiles prepared only when the viewed rectangle changes.
#pragma once

#include "dataobj/koord3d.h"
#include "dataobj/rect.h"
#include "gui/components/gui_component.h"
#include "tpl/vector_tpl.h"

class obj_t;

class world_view_t : public gui_component_t {
public:
    explicit world_view_t(scr_size size);
    ~world_view_t() override;

    // Sets the size and recomputes the squares drawn; the minimum size stays.
    void set_size(scr_size size) override;
    scr_size get_min_size() const override { return min_size; }
    scr_size get_max_size() const override { return min_size; }
    // A left click moves the main view to the location (when on the map); every event is used.
    bool infowin_event(const event_t* ev) override;
    // The position shown.
    virtual koord3d get_location() const = 0;

    // Makes every world view prepare its tiles again at its next drawing.
    static void invalidate_all();
    // Every world view in existence, in order of creation.
    static const vector_tpl<world_view_t*>& get_view_list() { return view_list; }

    const vector_tpl<koord>& get_offsets() const { return offsets; }
    const rect_t& get_display_rect() const { return display_rect; }
    const rect_t& get_prepared_rect() const { return prepared_rect; }

protected:
    // The square offsets around the viewed square in back-to-front order, and their bounding
    // rectangle; dy_off rows reach further down.
    void calc_offsets(scr_size size, sint16 dy_off);
    // Draws the view at its position plus offset; obj (or null) is centred by its pixel offsets.
    void internal_draw(scr_coord offset, const obj_t* obj);

private:
    static vector_tpl<world_view_t*> view_list;

    rect_t prepared_rect;
    rect_t display_rect;
    vector_tpl<koord> offsets;
    sint16 raster;
    scr_size min_size;
};
