// Base of the information and news windows: a text buffer shown word-wrapped at a fixed width,
// with one optional component at the top right that the text flows around. Laying out the text
// walks it once; call recalc_size() after changing the buffer.
#pragma once

#include "gui/components/gui_container.h"
#include "gui/components/gui_fixedwidth_textarea.h"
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
    void set_width(scr_coord_val w) override;
    scr_coord_val get_width() const { return text.get_size().w; }
    gui_component_t* get_embedded() const { return embedded; }
    const cbuffer_t& get_buf() const { return buf; }
    const gui_fixedwidth_textarea_t& get_textarea() const { return text; }

protected:
    cbuffer_t buf;

private:
    // The text and the embedded component over it, sized by recalc_size.
    gui_container_t area;
    gui_fixedwidth_textarea_t text;
    gui_component_t* embedded = nullptr;
};
