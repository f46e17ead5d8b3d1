// A label that owns its text: callers write it with printf-style appends into buf(), and the
// new text replaces the shown one at update() or at the next draw. Two growable buffers.
#pragma once

#include "gui/components/gui_label.h"
#include "utils/cbuffer.h"

class gui_label_buf_t : public gui_label_t {
public:
    explicit gui_label_buf_t(PIXVAL color = default_color(), align_t align = left);

    void init(PIXVAL color, align_t align);
    // The buffer to append to; the first call after a takeover starts a fresh text.
    cbuffer_t& buf();
    // Shows the written text now.
    void update();
    // Appends an amount as money, coloured by its sign.
    void append_money(double value);
    void draw(scr_coord offset) override;

private:
    bool buf_changed = false;
    cbuffer_t buffer_write;
    cbuffer_t buffer_read;
};
