/*
 * Shows a text buffer word-wrapped at a fixed width and keeps the window as tall as the wrapped
 * text. set_width and set_embedded both end in recalc_size, which places the component, reserves
 * its corner in the text, and only then measures the text and fits the window around it.
 */
#include "gui/base_info.h"

#include <algorithm>

#include "gui/gui_theme.h"

base_infowin_t::base_infowin_t(const char* title, const player_t* owner)
    : gui_frame_t(title, owner),
      text(&buf, (sint16)(3 * gui_theme_t::gui_hspace + 4 * gui_theme_t::gui_button_size.w)) {
    set_table_layout(1, 0);
    set_margin_from_theme();
    area.add_component(&text);
    add_component(&area);
}

base_infowin_t::~base_infowin_t() {
    if (embedded) area.remove_component(embedded);
    area.remove_component(&text);
    remove_component(&area);
}

void base_infowin_t::set_embedded(gui_component_t* comp) {
    if (embedded) area.remove_component(embedded);
    embedded = comp;
    if (embedded) area.add_component(embedded);
    recalc_size();
}

void base_infowin_t::set_width(scr_coord_val w) {
    text.set_width(std::max<scr_coord_val>(w, 1));
    recalc_size();
}

void base_infowin_t::recalc_size() {
    const scr_coord_val width = text.get_size().w;
    scr_size reserved(0, 0);
    if (embedded) {
        const scr_size e = embedded->get_min_size();
        embedded->set_size(e);
        // Right-aligned: at a text width of 400 a component 64 wide starts at x = 336. The
        // reserved corner is one gap wider and taller, so wrapped lines keep clear of it.
        embedded->set_pos(scr_coord((scr_coord_val)(width - e.w), 0));
        reserved = scr_size((scr_coord_val)(e.w + gui_theme_t::gui_hspace),
                            (scr_coord_val)(e.h + gui_theme_t::gui_vspace));
    }
    text.set_reserved_area(reserved);
    text.recalc_size();
    // The text area is at least as tall as the reserved area, so the view and its gap fit.
    const scr_coord_val h = text.get_min_size().h;
    area.set_size(scr_size(width, h));
    reset_min_windowsize();
    set_windowsize(get_min_windowsize());
}
