// The window manager: the list of open windows drawn over the world, the tooltip and the status bar.
// So far it keeps the window stack (open, close, top window, event routing to the top window), the
// world it draws over and the remembered window sizes kept in settings.xml. Main thread only.
#pragma once

#include <cstddef>

#include "display/scr_coord.h"
#include "jortypes.h"

class gui_frame_t;
class karte_t;
class loadsave_t;
struct event_t;

// w_time_delete windows close by themselves after a while.
enum wintype { w_info = 1, w_do_not_delete = 2, w_no_overlap = 4, w_time_delete = 8 };

// Window kinds: at most one window of a kind other than magic_none is open at a time.
enum magic_numbers : ptrdiff_t {
    magic_none = -1,
    magic_welt_gui_t = 4,
    magic_pakset_info_t = 205,
    magic_motd = 208
};

// Opens frame at x, y (taking ownership) on top and sends it EV_WINDOW / WINCODE_OPEN. A window
// of a kind already open is not opened again; frame is deleted then.
void create_win(scr_coord_val x, scr_coord_val y, gui_frame_t* frame, wintype type, ptrdiff_t magic);
// The same, centred on the screen.
void create_win(gui_frame_t* frame, wintype type, ptrdiff_t magic);
// Closes the window (it receives EV_WINDOW / WINCODE_CLOSE) and deletes it; a window whose
// event is being handled goes after that event. False when it is not open.
bool destroy_win(const gui_frame_t* frame);
bool destroy_win(ptrdiff_t magic);
// Closes every window, sticky ones (w_do_not_delete) only when destroy_sticky is set.
void destroy_all_win(bool destroy_sticky);
bool win_is_open(const gui_frame_t* frame);
bool win_is_top(const gui_frame_t* frame);
// The top window, or null.
gui_frame_t* win_get_top();
// The open window of a kind, or null.
gui_frame_t* win_get_magic(ptrdiff_t magic);
int win_get_open_count();
// The window's position; (-1, -1) when it is not open.
scr_coord win_get_pos(const gui_frame_t* frame);
// Polls one event (display_poll_event) and handles the window manager's system codes
// (a new screen size); a handled event becomes EV_NONE.
void win_poll_event(event_t* ev);
// Hands one event to the top window; true when a window used it.
bool check_pos_win(event_t* ev);

// The world the window manager draws over.
void win_set_world(karte_t* world);
karte_t* win_get_world();
// Draws all windows, the tooltip, the status bar (with the money amount) and the ticker.
void win_display_flush(double konto);
// Height of the status bar: font height + 2, at least 15.
scr_coord_val win_get_statusbar_height();
// Marks the world for a full redraw.
void win_redraw_world();

// Reads or writes the open windows of a savegame (streams of version 120008 on): records of an
// id and the window's data, ended by the id -1. No window kind can be restored yet, so saving
// writes the end mark only and reading stops at the first window it cannot build.
void rdwr_all_win(loadsave_t* file);
// Reads or writes the remembered window sizes: records of a window-kind key (64-bit), width
// and height (32-bit each), ended by the key -1. Reading clears the table first.
void rdwr_win_settings(loadsave_t* file);
// The remembered size of a kind of window; false when none is remembered.
bool win_get_remembered_size(sint64 key, scr_size& size);
void win_set_remembered_size(sint64 key, scr_size size);
void win_clear_remembered_sizes();
