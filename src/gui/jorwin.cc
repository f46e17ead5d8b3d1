#include "gui/jorwin.h"

#include "jorworld.h"

static karte_t* wl = nullptr;

void win_set_world(karte_t* world) {
    wl = world;
}

void win_display_flush(double) {}

void win_redraw_world() {
    if (wl) wl->set_dirty();
}
