// The window manager: one global stack of open windows drawn over the world (bottom first), the
// routing of input events to them with title-bar gadgets, moving, snapping and resizing, the
// tooltip and the status bar, and the remembered positions and sizes. Up to 64 windows; every
// event and frame walks that list once. Main thread only.
#pragma once

#include <cstddef>
#include <vector>

#include "display/jorgraph.h"
#include "display/scr_coord.h"
#include "jortypes.h"

class gui_frame_t;
class gui_component_t;
class karte_t;
class loadsave_t;
struct event_t;

// w_time_delete windows close by themselves after 80 frames; w_do_not_delete frames stay with
// their creator; w_no_overlap windows stack at the left edge.
enum wintype { w_info = 1, w_do_not_delete = 2, w_no_overlap = 4, w_time_delete = 8 };

// Window kinds: at most one window of a kind other than magic_none is open at a time. Blocks of
// 16 hold one window per company, ranges of 65536 one per convoy or stop handle.
enum magic_numbers : ptrdiff_t {
    magic_none = -1,
    magic_reserved = 0,
    magic_settings_frame_t = 1,
    magic_sprachengui_t,
    magic_themes,
    magic_welt_gui_t,
    magic_climate,
    magic_reliefmap,
    magic_farbengui_t,
    magic_color_gui_t,
    magic_ki_kontroll_t,
    magic_optionen_gui_t,
    magic_sound_kontroll_t,
    magic_load_t,
    magic_save_t,
    magic_railtools,
    magic_monorailtools,
    magic_tramtools,
    magic_roadtools,
    magic_shiptools,
    magic_airtools,
    magic_specialtools,
    magic_listtools,
    magic_edittools,
    magic_slopetools,
    magic_halt_list_t,
    magic_label_frame,
    magic_city_info_t,
    magic_citylist_frame_t,
    magic_mainhelp,
    magic_finances_t,
    magic_convoi_list = magic_finances_t + 16,
    magic_convoi_list_filter = magic_convoi_list + 16,
    magic_line_list = magic_convoi_list_filter + 16,
    magic_halt_list = magic_line_list + 16,
    magic_line_management_t = magic_halt_list + 16,
    magic_ai_options_t = magic_line_management_t + 16,
    magic_ai_selector = magic_ai_options_t + 16,
    magic_pwd_t = magic_ai_selector + 16,
    magic_jump = magic_pwd_t + 16,
    magic_headquarter = magic_jump + 16,
    magic_curiositylist,
    magic_factorylist,
    magic_goodslist,
    magic_messageframe,
    magic_message_options,
    magic_scenario_frame,
    magic_scenario_info,
    magic_edit_factory,
    magic_edit_attraction,
    magic_edit_house,
    magic_edit_tree,
    magic_bigger_map,
    magic_labellist,
    magic_station_building_select,
    magic_server_frame_t,
    magic_pakset_info_t,
    magic_schedule_rdwr_dummy,
    magic_line_schedule_rdwr_dummy,
    magic_motd,
    magic_factory_info,
    magic_font,
    magic_convoi_info,
    magic_convoi_detail = magic_convoi_info + 65536,
    magic_halt_info = magic_convoi_detail + 65536,
    magic_halt_detail = magic_halt_info + 65536,
    magic_toolbar = magic_halt_detail + 65536,
    magic_max = magic_toolbar + 256,
    // The headquarters windows, one per company: a block of their own, so that no company's
    // window shares a number with the lists that follow magic_headquarter.
    magic_headquarter_block = magic_max,
    magic_headquarter_block_end = magic_headquarter_block + 16
};

// Which title-bar gadgets a window shows.
struct jorwin_gadget_flags_t {
    bool title : 1;
    bool close : 1;
    bool help : 1;
    bool prev : 1;
    bool size : 1;
    bool next : 1;
    bool sticky : 1;
    bool gotopos : 1;
    jorwin_gadget_flags_t()
        : title(true), close(false), help(false), prev(false), size(false), next(false), sticky(false),
          gotopos(false) {}
};

// The record of one open window.
struct jorwin_t {
    scr_coord pos{0, 0};
    uint32 dauer = 4294967295u; // frames until it closes by itself
    uint8 wt = w_info;
    ptrdiff_t magic_number = magic_none;
    gui_frame_t* gui = nullptr;
    uint16 gadget_state = 0; // pressed gadgets, one bit per gadget code
    bool sticky = false;     // pinned: survives destroy_all_win(false)
    bool rollup = false;     // only the title bar shows
    bool dirty = true;
    jorwin_gadget_flags_t flags;
    bool operator==(const jorwin_t& o) const { return gui == o.gui; }
};

// The base of a magic number's group: company blocks share one remembered size.
ptrdiff_t guess_magic_number(ptrdiff_t magic);

// Opens gui at x, y (automatic when both are -1) on top; the window manager owns it unless
// w_do_not_delete. Returns the number of open windows, or -1 when nothing opened (a kind already
// open is topped and gui deleted; 64 windows and no news window to drop).
int create_win(int x, int y, gui_frame_t* gui, wintype wt, ptrdiff_t magic);
int create_win(gui_frame_t* gui, wintype wt, ptrdiff_t magic);
// Closes the window; one handling its own event goes after that event. False when not open.
bool destroy_win(const gui_frame_t* gui);
// Closes the bottom-most window of that kind.
bool destroy_win(ptrdiff_t magic);
// Closes every window, pinned ones only when destroy_sticky.
void destroy_all_win(bool destroy_sticky);
// Brings an open window to the top (unrolled unless keep_rollup); false when already on top or not open.
bool top_win(const gui_frame_t* gui, bool keep_rollup = false);
bool win_is_top(const gui_frame_t* gui);
// The top window, or null.
gui_frame_t* win_get_top();
// The top window's focused component, or null.
gui_component_t* win_get_focus();
int win_get_open_count();
// The bottom-most open window of that kind, or null.
gui_frame_t* win_get_magic(ptrdiff_t magic);
// Gives an open window another kind; false for magic_none, 0 or a window that is not open.
bool win_set_magic(gui_frame_t* gui, ptrdiff_t magic);
// Open and not waiting to be closed.
bool win_is_open(const gui_frame_t* gui);
// The window's position; (-1, -1) when it is not open.
scr_coord win_get_pos(const gui_frame_t* gui);
void win_set_pos(gui_frame_t* gui, int x, int y);
// Closes the windows whose closing waited for the end of their event.
void process_kill_list();
// The record of a window (null when not open); for the drawing and tests.
const jorwin_t* win_get_record(const gui_frame_t* gui);

// Carries the restorable windows through "dlgpos.xml" in the user folder: writes them, closes
// every window and reads them back; the others stay closed. Ends in the program folder.
void rebuild_windows();
// Polls one event (display_poll_event) and handles screen resizes, window rebuilds and theme or
// font changes itself; a handled event becomes EV_NONE.
void win_poll_event(event_t* ev);
// Offers one event to the windows; true when they used it.
bool check_pos_win(event_t* ev);
// True when p lies on an open window, the icon bar, the ticker or the status bar: a press there
// belongs to the windows, and so do its drag and release.
bool win_is_under(scr_coord p);
// The gadget code (SKIN_GADGET_*) of the title-bar box at px, or SKIN_GADGET_COUNT.
int decode_gadget_boxes(const jorwin_gadget_flags_t* flags, int x, int px);
// Zooms the world view in (magnify) or out one step; false when the zoom stays.
bool win_change_zoom_factor(bool magnify);
// Loads a font and announces the change to every window; on failure the previous font stays.
bool win_load_font(const char* fname, uint16 fontsize);

// The world the window manager draws over; forgets remembered positions.
void win_set_world(karte_t* world);
// The world set last, also when it is no longer the current one.
karte_t* win_get_world();
// Draws the menu bar, ticker, windows, tooltip and status bar (with konto as the money).
void win_display_flush(double konto);
// Draws the windows from the bottom to the top.
void display_all_win();
// The screen rectangles that the next display_all_win() paints over whole (the plainly filled
// windows that are not about to close), bottom to top.
void win_get_covers(std::vector<scr_rect>& out);
// Whether any of the rectangle shows of the window being drawn (always outside of drawing one):
// what the windows above it paint over need not be drawn.
bool win_shows(const scr_rect& r);
// Fills the rectangle (clipped) with colour where the window being drawn shows, leaving out
// what the windows above it paint over; the whole rectangle outside of drawing a window.
void win_fill_shown(scr_coord_val x, scr_coord_val y, scr_coord_val w, scr_coord_val h, PIXVAL colour);
// Height of the status bar: font height + 2, at least 15.
scr_coord_val win_get_statusbar_height();
// Marks the world for a full redraw.
void win_redraw_world();
// Turns the map positions of every window with the map.
void win_rotate90(sint16 new_ysize);
// Asks for a tooltip this frame; only the frame under the mouse may. A neighbour of the same
// group shows after a quarter of the delay.
void win_set_tooltip(int xpos, int ypos, const char* text, const void* owner = nullptr,
                     const void* group = nullptr);
// A tooltip that stays beside the mouse until replaced (null clears it).
void win_set_static_tooltip(const char* text);
// The static tooltip's text, null when none.
const char* win_get_static_tooltip();
// The tooltip text shown or to be shown, for tests; null when none.
const char* win_get_tooltip_text();
// Whether the news ticker takes room at the bottom.
bool win_is_ticker_shown();

// Reads or writes the open windows of a savegame (streams of version 120008 on): records of
// the window's id, position, type, pinned and rolled-up state and its own data, bottom first,
// ended by the id -1. Reading stops at the first id no window is restored from.
void rdwr_all_win(loadsave_t* file);
// Reads one window record of such a stream and opens its window; false at the end mark, an id
// no window is restored from, or an error.
bool restore_win_record(loadsave_t* file);
// Reads or writes the remembered window sizes: records of a window-kind key (64-bit), width
// and height (32-bit each) in the size table's order, ended by the key -1. Reading clears the
// table first.
void rdwr_win_settings(loadsave_t* file);
// The remembered size of a kind of window; false when none is remembered.
bool win_get_remembered_size(sint64 key, scr_size& size);
void win_set_remembered_size(sint64 key, scr_size size);
void win_clear_remembered_sizes();
