/*
 * Collects new text in one buffer while the label shows another, so appending does not disturb the
 * text on display. Appends go through buf(), which marks the change that draw() looks for before
 * it calls update().
 */
#include "gui/components/gui_label_buf.h"

#include "gui/gui_theme.h"

gui_label_buf_t::gui_label_buf_t(PIXVAL c, align_t a) : gui_label_t(nullptr, c, a) {
    init(c, a);
}

void gui_label_buf_t::init(PIXVAL c, align_t a) {
    set_color(c);
    set_align(a);
    buf_changed = false;
}

cbuffer_t& gui_label_buf_t::buf() {
    buf_changed = true;
    return buffer_write;
}

void gui_label_buf_t::update() {
    buffer_read = buffer_write;
    buffer_write.clear();
    buf_changed = false;
    // Set again after each copy, as the read buffer's storage may have moved; the width stays.
    set_text_pointer(buffer_read.get_str(), false);
}

void gui_label_buf_t::append_money(double value) {
    buf().append_money(value);
    set_color(value >= 0 ? gui_theme_t::gui_color_text_plus : gui_theme_t::gui_color_text_minus);
}

void gui_label_buf_t::draw(scr_coord offset) {
    if (buf_changed) update();
    gui_label_t::draw(offset);
}
