// Base of every window: its size, its event handling and its drawing. Windows belong to the
// window manager from create_win on; it deletes them when they are closed.
#pragma once

#include "display/scr_coord.h"

struct event_t;

class gui_frame_t {
public:
    gui_frame_t() = default;
    virtual ~gui_frame_t() = default;
    gui_frame_t(const gui_frame_t&) = delete;
    gui_frame_t& operator=(const gui_frame_t&) = delete;

    virtual scr_size get_windowsize() const { return size; }
    void set_windowsize(scr_size s) { size = s; }

    // Handles one event addressed to this window; true when it used the event.
    virtual bool infowin_event(const event_t* ev);
    // Paints the window at pos in the given size.
    virtual void draw(scr_coord pos, scr_size size);
    // The help file that F1 opens over this window, or null.
    virtual const char* get_help_filename() const { return nullptr; }

private:
    scr_size size{200, 100};
};
