// Base of the information and news windows: a text buffer shown word-wrapped at a fixed width,
// with one optional component at the top right that the text flows around. Laying out the text
// walks it once; call recalc_size() after changing the buffer.
#pragma once

#include "gui/components/gui_container.h"
#include "gui/gui_frame.h"
#include "utils/cbuffer.h"

class base_infowin_t : public gui_frame_t {
public:
    base_infowin_t(const char* title, const player_t* owner = nullptr);
    ~base_infowin_t() override;

    // Fits the text area to the buffer and the window to its content.
    void recalc_size();
    // Installs comp (not owned; null removes it) at the top right and resizes the window.
    void set_embedded(gui_component_t* comp);
    // The text width in pixels; the window follows.
    void set_width(scr_coord_val w);
    scr_coord_val get_width() const { return area.width; }
    gui_component_t* get_embedded() const { return embedded; }
    const cbuffer_t& get_buf() const { return buf; }

    // Lays out text wrapped at width keeping free a corner of reserved size at the top right;
    // draws it at pos when draw is set. Returns the height used.
    static scr_coord_val wrap_text(const char* text, scr_coord_val width, scr_size reserved, bool draw,
                                   scr_coord pos, PIXVAL color);

protected:
    cbuffer_t buf;

private:
    // The text and the embedded component, sized by recalc_size.
    struct text_area_t : public gui_container_t {
        const cbuffer_t* text = nullptr;
        scr_coord_val width = 0;
        scr_size reserved{0, 0};
        void draw(scr_coord offset) override;
    };

    text_area_t area;
    gui_component_t* embedded = nullptr;
};
