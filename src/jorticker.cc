#include "jorticker.h"

static bool redraw_all = false;

void ticker::set_redraw_all(bool redraw) {
    redraw_all = redraw;
}

bool ticker::get_redraw_all() {
    return redraw_all;
}
