// Base of every widget inside a window: its position relative to the window's client area, its
// size, its drawing and its events. Plain data plus virtual calls; no allocation.
#pragma once

#include "display/scr_coord.h"

struct event_t;

class gui_component_t {
public:
    gui_component_t() = default;
    virtual ~gui_component_t() = default;
    gui_component_t(const gui_component_t&) = delete;
    gui_component_t& operator=(const gui_component_t&) = delete;

    scr_coord get_pos() const { return pos; }
    void set_pos(scr_coord p) { pos = p; }
    scr_size get_size() const { return size; }
    virtual void set_size(scr_size s) { size = s; }
    virtual scr_size get_min_size() const { return size; }
    virtual scr_size get_max_size() const { return size; }

    // Handles an event in component coordinates; true when it used the event.
    virtual bool infowin_event(const event_t*) { return false; }
    // Paints the component at its position plus offset (the window's client origin).
    virtual void draw(scr_coord offset) = 0;

private:
    scr_coord pos{0, 0};
    scr_size size{0, 0};
};
