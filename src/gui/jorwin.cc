/*
 * Keeps the open windows in one list, bottom window first and top window last, and does their
 * opening, closing, raising, event routing, drawing and saving. Mouse and key events enter through
 * check_pos_win, which finishes a drag, serves the icon bar and the ticker or hands the event to a
 * window. win_display_flush paints a frame in layers, calling display_all_win for the windows, and
 * shows the tooltip text that they registered while drawing. The two paths share
 * inside_event_handling: a window that closes itself while its own code runs is put on the kill
 * list and goes later, in process_kill_list. rdwr_all_win writes the open windows as a block of
 * records and rebuilds them from it.
 */
#include "gui/jorwin.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "dataobj/environment.h"
#include "dataobj/koord3d.h"
#include "dataobj/loadsave.h"
#include "dataobj/translator.h"
#include "descriptor/skin_desc.h"
#include "descriptor/skinverwaltung.h"
#include "display/blit.h"
#include "display/colors.h"
#include "display/jorgraph.h"
#include "display/shapes.h"
#include "display/stretch.h"
#include "display/text.h"
#include "display/viewport.h"
#include "display/zoom.h"
#include "gui/gui_frame.h"
#include "gui/gui_theme.h"
#include "gui/help_frame.h"
#include "gui/messagebox.h"
#include "gui/restorable_windows.h"
#include "jordebug.h"
#include "jorevent.h"
#include "jorhalt.h"
#include "jorintr.h"
#include "jorsys.h"
#include "jorsys_s2.h"
#include "gui/tool_selector.h"
#include "jormenu.h"
#include "jorticker.h"
#include "jorworld.h"
#include "obj/zeiger.h"
#include "player/jorplay.h"
#include "utils/jorstring.h"

namespace {

// create_win refuses a window beyond this number and wins() reserves as many slots, so the list's
// storage never moves. A reference or pointer to a record therefore stays inside the list, but
// after an open, close or raise the slot may hold another window or none.
constexpr uint32 MAX_WIN = 64;
// Counted in drawn frames, not in time: win_display_flush takes one off per call, so a timed
// window goes sooner at a higher frame rate.
constexpr uint32 TIME_DELETE_FRAMES = 80;
// The largest uint32 serves as a mark, not as a count. The countdown in win_display_flush skips
// it.
constexpr uint32 FOREVER = 4294967295u;

// May outlive the world it points to, so the code here that uses the world goes through
// live_world, which compares the pointer with the current world before anyone follows it.
karte_t* wl = nullptr;

// The world drawn over, while it is still the current one (a world may go without telling us).
karte_t* live_world() {
    return wl && wl == karte_t::world ? wl : nullptr;
}

// The order is the stacking order: index 0 lies at the bottom, the last entry is the top window.
// As a static inside a function the list is made at first use, so it does not depend on the order
// in which other global objects are built.
std::vector<jorwin_t>& wins() {
    static std::vector<jorwin_t> list = [] {
        std::vector<jorwin_t> v;
        v.reserve(MAX_WIN);
        return v;
    }();
    return list;
}
// Windows that asked to close while their own event or drawing was running. The entries are copies
// of the records; process_kill_list uses just the frame pointer and looks up the current record
// again.
std::vector<jorwin_t>& kill_list() {
    static std::vector<jorwin_t> list;
    return list;
}
// The frame whose event or draw code is running, null when there is none. destroy_win reads it to
// decide between closing now and closing later, and win_set_tooltip to tell which window is
// asking.
gui_frame_t* inside_event_handling = nullptr;
// Drag state of check_pos_win: the list index of the window being moved or resized, or -1. Any
// change of the list's order ends a drag, so the index never names another window.
int is_moving = -1;
int is_resizing = -1;
// Where a window was when destroy_win closed it, by its exact magic number, for create_win to put
// the next one there. Sizes are kept apart from this, by the coarser key of guess_magic_number.
std::map<ptrdiff_t, scr_coord>& old_win_pos() {
    static std::map<ptrdiff_t, scr_coord> table;
    return table;
}
std::map<sint64, scr_size>& saved_windowsizes() {
    static std::map<sint64, scr_size> sizes;
    return sizes;
}

// Tooltip state of the current frame.
gui_frame_t* tooltip_element = nullptr;
// Borrowed, not copied: the text must live until win_display_flush has drawn it and set the
// pointer back to null. An element that wants its tooltip to stay has to register it again in each
// frame.
const char* tooltip_text = nullptr;
// Stays until it is replaced and is drawn beside the mouse, but gives way to a registered tooltip
// that is due.
const char* static_tooltip_text = nullptr;
int tooltip_xpos = 0, tooltip_ypos = 0;
// Identity of the element that registered the tooltip. It is compared but never followed, so the
// element may be gone already.
const void* tooltip_owner = nullptr;
const void* tooltip_group = nullptr;
// Start of the tooltip's waiting time; win_display_flush shows an owned text while the time since
// then is above the delay and at most delay plus duration. Setting it to 0 puts the start far
// back, so that this span counts as over.
uint32 tooltip_register_time = 0;
// Where the last press was while the mouse has stayed there: an element that first asks for its
// tooltip there was pressed already, so its tooltip stays hidden as if it had asked before.
scr_coord tooltip_pressed_at(-1, -1);
// Set anew by win_display_flush in each frame. Events and snapping between two frames use the
// state that was drawn last, which is what the user sees.
bool show_ticker = false;

scr_coord_val menu_height() {
    return env_t::iconsize.h;
}

// The main menu's selector, drawn as the icon bar along the top; null before the first world.
tool_selector_t* main_menu_selector() {
    return tool_t::toolbar_tool.empty() ? nullptr : tool_t::toolbar_tool[0]->get_tool_selector();
}

scr_coord_val ticker_height() {
    return scr_coord_val(large_font_total_height + 3);
}

// Compares pointers without following them, so a frame that may have been deleted meanwhile can be
// looked up. Code that has run a window's handler calls this again, as the handler may have
// changed every index.
int find_index(const gui_frame_t* gui) {
    auto& list = wins();
    for (size_t i = list.size(); i-- > 0;) {
        if (list[i].gui == gui) return int(i);
    }
    return -1;
}

bool on_kill_list(const gui_frame_t* gui) {
    for (const jorwin_t& w : kill_list()) {
        if (w.gui == gui) return true;
    }
    return false;
}

scr_size window_size_of(const jorwin_t& w) {
    scr_size s = w.gui->get_windowsize();
    // A rolled-up window counts as its title bar plus two pixels. The frame itself keeps its full
    // size, which is why code that needs the visible height has to come through here.
    if (w.rollup) s.h = gui_theme_t::gui_titlebar_height + 2;
    return s;
}

void mark_win_dirty(const jorwin_t& w) {
    const scr_size s = w.gui->get_windowsize();
    // Takes the full height even when the window is rolled up, and one more pixel on each side for
    // the frame line drawn around the top window.
    mark_rect_dirty_wc(w.pos.x - 1, w.pos.y - 1, w.pos.x + s.w + 1, w.pos.y + s.h + 1);
}

void set_background_dirty() {
    if (live_world()) live_world()->set_background_dirty();
}

// Delivers ev to gui with inside_event_handling set to it for the call.
bool deliver(gui_frame_t* gui, const event_t* ev) {
    // Saving and restoring makes nested deliveries work: when the event of window A opens window
    // B, B's open event runs with B set, and afterwards A is set again, so A closing itself is
    // still put off.
    gui_frame_t* saved = inside_event_handling;
    inside_event_handling = gui;
    const bool used = gui->infowin_event(ev);
    inside_event_handling = saved;
    return used;
}

void send_window_event(gui_frame_t* gui, uint32 code) {
    event_t ev(EV_WINDOW);
    ev.ev_code = code;
    ev.mx = ev.my = ev.cx = ev.cy = 0;
    deliver(gui, &ev);
}

void remember_size(const jorwin_t& w) {
    if (w.magic_number == magic_none) return;
    const scr_size s = w.gui->get_windowsize();
    // Windows whose magic numbers fall into one block share this entry, and the one closed last
    // decides the size.
    saved_windowsizes()[guess_magic_number(w.magic_number)] = s;
}

// Closes a window already taken off the list; false when its close handler changed the list so
// that the frame is not to be deleted.
bool destroy_framed_win(jorwin_t w) {
    // Expects the record by value, as its slot in the list is already gone. Repainting and
    // remembering the size come before the close event, while the frame is still as the user saw
    // it. The erased slot also shifted the indexes, so a running drag is dropped.
    is_moving = is_resizing = -1;
    mark_win_dirty(w);
    remember_size(w);
    // Sent while the frame is off the list. If find_index finds it again below, the handler must
    // have put it back, and deleting it would leave a dead pointer in the list.
    send_window_event(w.gui, WINCODE_CLOSE);
    bool closed = true;
    if (!(w.wt & w_do_not_delete)) {
        if (find_index(w.gui) >= 0) {
            // The handler opened it again or the list still holds it: leave it alive.
            closed = false;
        } else {
            auto& kl = kill_list();
            // A leftover entry must not outlive the frame: a new window could be allocated at the
            // same address, and process_kill_list would then close that one.
            kl.erase(std::remove(kl.begin(), kl.end(), w), kl.end());
            delete w.gui;
        }
    }
    set_background_dirty();
    return closed;
}

// Moves the record to the end of the list and returns its new index: with A, B, C and index 0 the
// list becomes B, C, A and the result is 2. The index must not be negative. An index that is
// already on top is returned as it is, without an event and without ending a drag.
int top_win_index(int index, bool keep_rollup) {
    auto& list = wins();
    const int top = int(list.size()) - 1;
    if (index >= top) return index;
    is_moving = is_resizing = -1;
    // The window that loses the top place has to be repainted too, since display_all_win gives the
    // top window other title colours than the rest.
    mark_win_dirty(list[size_t(top)]);
    list[size_t(top)].dirty = true;
    jorwin_t w = list[size_t(index)];
    list.erase(list.begin() + index);
    if (!keep_rollup) w.rollup = false;
    list.push_back(w);
    mark_win_dirty(w);
    // The handler may open or close windows, so the index returned after it names whatever is last
    // by then. Callers that go on with their window find it again with find_index.
    send_window_event(w.gui, WINCODE_TOP);
    return int(list.size()) - 1;
}

uint32 now() {
    return dr_time();
}

} // namespace

ptrdiff_t guess_magic_number(ptrdiff_t magic) {
    if (magic >= magic_finances_t && magic < magic_headquarter) {
        // Rounds down to the first number of its block of 16, counted from magic_finances_t: an
        // offset of 37 becomes 37 / 16 * 16 = 32, and so do all offsets from 32 to 47. Magic
        // numbers outside the range stay as they are.
        return magic_finances_t + (magic - magic_finances_t) / 16 * 16;
    }
    return magic;
}

const jorwin_t* win_get_record(const gui_frame_t* gui) {
    const int i = find_index(gui);
    // Points into the live list. Use it at once: after the next open, close or raise the slot may
    // describe another window.
    return i < 0 ? nullptr : &wins()[size_t(i)];
}

// Returns -1 when no window was opened, else the number of open windows. The frame goes on the
// list first, then gets its open event, then its remembered size, and its position last, because
// the position depends on the final size. Each of these events runs window code that may change
// the list.
int create_win(int x, int y, gui_frame_t* gui, wintype wt, ptrdiff_t magic) {
    assert(gui && magic != magic_reserved);
    if (!gui || magic == magic_reserved) return -1;
    auto& list = wins();
    if (magic != magic_none) {
        if (gui_frame_t* open = win_get_magic(magic)) {
            // With this setting a second request for an open window acts as a switch and closes
            // it; without it the open window is raised and unrolled.
            if (env_t::second_open_closes_win) {
                destroy_win(open);
            } else {
                top_win(open, false);
            }
            // The new frame was never shown: delete it once and hand back nothing of it.
            if (!(wt & w_do_not_delete) && open != gui) delete gui;
            return -1;
        }
    }
    bool remembered_pos = false;
    // Only the pair -1, -1 means that the place is free to choose. With one coordinate given, the
    // remembered position is not looked up.
    if (x == -1 && y == -1 && env_t::remember_window_positions) {
        auto it = old_win_pos().find(magic);
        if (it != old_win_pos().end()) {
            x = it->second.x;
            y = it->second.y;
            remembered_pos = true;
        }
    }
    if (list.size() >= MAX_WIN) {
        bool made_room = false;
        for (size_t i = 0; i < list.size(); i++) {
            if (list[i].magic_number == magic_none && dynamic_cast<news_window*>(list[i].gui)) {
                destroy_win(list[i].gui);
                // Closing may have been put off because the news window is handling an event right
                // now, so the size is checked again instead of being taken for granted. One news
                // window is tried, the lowest; if the list stays full, the new window is refused.
                made_room = list.size() < MAX_WIN;
                break;
            }
        }
        if (!made_room) return -1;
    }
    if (!list.empty()) {
        jorwin_t& old_top = list.back();
        const scr_size s = old_top.gui->get_windowsize();
        mark_rect_dirty_wc(old_top.pos.x - 1, old_top.pos.y - 1, old_top.pos.x + s.w + 1,
                           old_top.pos.y + s.h + 1 + gui_theme_t::gui_titlebar_height);
    }

    jorwin_t w;
    // The title bar flags are read from the frame once, at opening. Help and the map position may
    // change later, so the event and drawing code asks for them again; the others stay as they are
    // here.
    w.flags.title = gui->has_title();
    w.flags.close = true;
    w.flags.help = gui->get_help_filename() != nullptr;
    w.flags.prev = gui->has_prev();
    w.flags.next = gui->has_next();
    w.flags.size = gui->has_min_sizer();
    w.flags.sticky = gui->has_sticky();
    w.magic_number = magic;
    w.gui = gui;
    // A timed window is stored as plain w_info whatever other bits came with it, w_do_not_delete
    // included, so its frame is deleted when the time is up. The time limit itself lives on in
    // dauer alone and is not part of what rdwr_all_win writes.
    w.wt = uint8((wt & w_time_delete) ? w_info : wt);
    w.dauer = (wt & w_time_delete) ? TIME_DELETE_FRAMES : FOREVER;
    list.push_back(w);

    // The record must be on the list before this, so that the handler can find, move or close its
    // own window.
    send_window_event(gui, WINCODE_OPEN);
    // A window that closed itself while opening goes now, unless another window's event runs.
    if (!inside_event_handling) process_kill_list();
    // The window closed itself while opening and its frame may be deleted, so gui must not be
    // touched from here on. The result is still the window count, not -1.
    if (find_index(gui) < 0) return win_get_open_count();

    scr_size remembered(0, 0);
    auto it = saved_windowsizes().find(guess_magic_number(magic));
    if (magic != magic_none && it != saved_windowsizes().end()) remembered = it->second;
    if (remembered != scr_size(0, 0) && remembered != gui->get_windowsize()) {
        // The size is not set but asked for with a resize event that carries the difference, so
        // the frame lays itself out and applies its own limits. A remembered 400x300 against a
        // current 320x240 gives mx 80 and my 60.
        event_t ev(EV_WINDOW_RESIZE);
        ev.cx = ev.cy = 0;
        ev.mx = remembered.w - gui->get_windowsize().w;
        ev.my = remembered.h - gui->get_windowsize().h;
        deliver(gui, &ev);
    }

    const int disp_w = display_get_width(), disp_h = display_get_height();
    // A window larger than the room between the icon bar and the news ticker over the status bar
    // opens at that room; what it holds beyond scrolls. The ticker comes and goes, so its line is
    // kept free also while it is empty.
    const int bottom = disp_h - win_get_statusbar_height() - ticker_height();
    const scr_size room(disp_w, bottom - menu_height());
    if (disp_w > 0 && room.h > 0 && gui->get_resizemode() != gui_frame_t::no_resize &&
        (gui->get_windowsize().w > room.w || gui->get_windowsize().h > room.h)) {
        event_t ev(EV_WINDOW_RESIZE);
        ev.cx = ev.cy = 0;
        // Shrinks only: with room for 1024 pixels a window 1200 wide gets -176, while one 800 wide
        // gets 0 and keeps its width.
        ev.mx = std::min(0, room.w - gui->get_windowsize().w);
        ev.my = std::min(0, room.h - gui->get_windowsize().h);
        deliver(gui, &ev);
    }
    // Read again after both events, because a frame may take less or more than the change it was
    // asked for.
    const scr_size size = gui->get_windowsize();
    if (remembered_pos && disp_w > 0 && disp_h > 0) {
        // Remembered on a larger screen, or before the window grew: put it back on this one.
        x = std::max(std::min(x, disp_w - size.w), 0);
        y = std::min(y, disp_h - win_get_statusbar_height() - size.h);
    } else if (x != -1 || y != -1) {
        // A position given by the caller is kept from going off the left and top edges but not off
        // the right and bottom ones.
        x = std::max(x, 0);
    } else if (wt & w_no_overlap) {
        // Windows with w_no_overlap are stacked at the left edge, each new one under the lowest so
        // far: with an icon bar of 32 and one such window at 32 that is 40 high, the next goes to
        // 72. When the stack reaches the bottom, the last window is pushed up and does overlap.
        x = 0;
        y = menu_height();
        for (const jorwin_t& o : list) {
            if (o.gui == gui || !(o.wt & w_no_overlap)) continue;
            if (o.pos.y >= y) y = o.pos.y + o.gui->get_windowsize().h;
        }
        y = std::min(y, bottom - size.h);
    } else {
        // Without any position the window opens centred over the mouse and above it, held inside
        // the screen.
        const int mx = get_mouse_x(), my = get_mouse_y();
        x = std::max(std::min(mx - size.w / 2, disp_w - size.w), 0);
        y = std::min(my - size.h - menu_height(), bottom - size.h);
    }
    // Comes after the limits at the bottom so that it wins over them: if a window is too tall for
    // the screen, its title bar stays below the icon bar and can still be reached.
    y = std::max(y, int(menu_height()));
    const int i = find_index(gui);
    if (i >= 0) {
        list[size_t(i)].pos = scr_coord(x, y);
        list[size_t(i)].dirty = true;
    }
    // Where a window came up, for whoever drives the game from outside and must find it.
    const scr_coord_val gadget = gui_theme_t::gui_gadget_size.w;
    const int close_x = env_t::window_buttons_right ? x + size.w - gadget / 2 : x + gadget / 2;
    dbg->debug("create_win()", "window 0x%lX at %d,%d size %dx%d close at %d,%d", (unsigned long)magic, x, y,
               size.w, size.h, close_x, y + gui_theme_t::gui_titlebar_height / 2);
    return win_get_open_count();
}

int create_win(gui_frame_t* gui, wintype wt, ptrdiff_t magic) {
    return create_win(-1, -1, gui, wt, magic);
}

// Returns true also when closing is only put off; win_is_open then says false at once, while the
// frame lives on until process_kill_list.
bool destroy_win(const gui_frame_t* gui) {
    auto& list = wins();
    if (!list.empty() && list.back().gui == gui && list.size() > 1) {
        // The window below is raised first, so it gets its top event and the front colours. This
        // puts the closing window one place lower, so its index is looked up afterwards.
        top_win_index(int(list.size()) - 2, true);
    }
    const int i = find_index(gui);
    if (i < 0) return false;
    // Deleting a frame while its own event or draw method is still running would pull the object
    // away from under that method, so the request is noted once and carried out later.
    if (gui == inside_event_handling) {
        if (!on_kill_list(gui)) kill_list().push_back(list[size_t(i)]);
        return true;
    }
    const jorwin_t w = list[size_t(i)];
    list.erase(list.begin() + i);
    // Magic numbers from magic_max up are object addresses that mean nothing once the object is
    // gone, so no position is kept for them.
    if (w.magic_number < magic_max) old_win_pos()[w.magic_number] = w.pos;
    destroy_framed_win(w);
    return true;
}

bool destroy_win(ptrdiff_t magic) {
    gui_frame_t* gui = win_get_magic(magic);
    return gui && destroy_win(gui);
}

// Deletes frames without looking at inside_event_handling, so it must run when no window's event
// or drawing is under way. create_win and display_all_win test for that; check_pos_win clears the
// mark first.
void process_kill_list() {
    auto& kl = kill_list();
    if (kl.empty()) return;
    std::vector<jorwin_t> pending;
    // The list is emptied before the walk, because a close handler may add new requests to it.
    // Those wait for the next call, and the loop runs over a vector that nobody changes.
    pending.swap(kl);
    for (const jorwin_t& w : pending) {
        auto& list = wins();
        const int i = find_index(w.gui);
        // The window may have been closed by another way since it asked, for instance by the
        // handler of a window earlier in this loop.
        if (i < 0) continue;
        const jorwin_t rec = list[size_t(i)];
        list.erase(list.begin() + i);
        destroy_framed_win(rec);
    }
    set_background_dirty();
}

void destroy_all_win(bool destroy_sticky) {
    auto& list = wins();
    // The index moves on only past windows that stay. After an erase the next window has slid into
    // the same slot.
    for (size_t i = 0; i < list.size();) {
        jorwin_t w = list[i];
        if (w.sticky && !destroy_sticky) {
            i++;
            continue;
        }
        if (w.gui == inside_event_handling) {
            if (!on_kill_list(w.gui)) kill_list().push_back(w);
            i++;
            continue;
        }
        list.erase(list.begin() + (ptrdiff_t)i);
        // The close handler put the frame back on the list. Stepping past it keeps a window that
        // reopens itself from holding the loop forever.
        if (!destroy_framed_win(w)) i++;
    }
}

bool top_win(const gui_frame_t* gui, bool keep_rollup) {
    const int i = find_index(gui);
    if (i < 0 || i == int(wins().size()) - 1) return false;
    top_win_index(i, keep_rollup);
    return true;
}

bool win_is_top(const gui_frame_t* gui) {
    return gui && !wins().empty() && wins().back().gui == gui;
}

gui_frame_t* win_get_top() {
    return wins().empty() ? nullptr : wins().back().gui;
}

gui_component_t* win_get_focus() {
    return wins().empty() ? nullptr : wins().back().gui->get_focus();
}

int win_get_open_count() {
    return int(wins().size());
}

gui_frame_t* win_get_magic(ptrdiff_t magic) {
    // Any number of windows may carry magic_none, so it identifies none of them.
    if (magic == magic_none || magic == magic_reserved) return nullptr;
    for (const jorwin_t& w : wins()) {
        if (w.magic_number == magic) return w.gui;
    }
    return nullptr;
}

bool win_set_magic(gui_frame_t* gui, ptrdiff_t magic) {
    if (magic == magic_none || magic == magic_reserved) return false;
    const int i = find_index(gui);
    if (i < 0) return false;
    // The caller must see to it that no other open window has this magic number. Of two,
    // win_get_magic would find just the lower one.
    wins()[size_t(i)].magic_number = magic;
    return true;
}

bool win_is_open(const gui_frame_t* gui) {
    // A window that waits on the kill list counts as closed here, although it is still in the list
    // and its frame still exists.
    return find_index(gui) >= 0 && !on_kill_list(gui);
}

scr_coord win_get_pos(const gui_frame_t* gui) {
    const int i = find_index(gui);
    return i < 0 ? scr_coord(-1, -1) : wins()[size_t(i)].pos;
}

void win_set_pos(gui_frame_t* gui, int x, int y) {
    const int i = find_index(gui);
    if (i < 0) return;
    // Takes the position as given, without the screen limits that create_win and move_win apply.
    wins()[size_t(i)].pos = scr_coord(x, y);
    wins()[size_t(i)].dirty = true;
}

void win_set_world(karte_t* world) {
    wl = world;
    // Positions belong to one world's session and are dropped with it; the remembered sizes stay.
    old_win_pos().clear();
}

void win_redraw_world() {
    if (live_world()) live_world()->set_dirty();
}

void win_rotate90(sint16 new_ysize) {
    // Walks the live list, so a frame must not open, close or raise windows while it turns its map
    // coordinates.
    for (const jorwin_t& w : wins()) w.gui->map_rotate90(new_ysize);
}

karte_t* win_get_world() {
    // Hands out the pointer as it was set, without the check against the current world that
    // live_world makes.
    return wl;
}

scr_coord_val win_get_statusbar_height() {
    const int h = large_font_total_height + 2;
    // At least 15 pixels, the height by which draw_status_bar centres its icons: a font of 11
    // gives 13 and is raised to 15, a font of 16 gives 18.
    return (scr_coord_val)(h < 15 ? 15 : h);
}

bool win_is_ticker_shown() {
    return show_ticker;
}

// ---- events, gadgets, moving and snapping ----

int decode_gadget_boxes(const jorwin_gadget_flags_t* flags, int x, int px) {
    // Boxes of hidden gadgets take no room, so the order and the flags must match those in
    // draw_title_bar, or clicks hit the wrong gadget. With width 16, close and help shown and x =
    // 100, close covers 100 to 115 and help 116 to 131. With the buttons on the right, the next
    // box lies to the left instead. The result is SKIN_GADGET_COUNT when px hits none.
    const int w = gui_theme_t::gui_gadget_size.w;
    const bool right = env_t::window_buttons_right;
    // x is the window's left edge; on the right the first box ends at the right edge.
    const struct {
        bool shown;
        int code;
    } order[] = {{flags->close, SKIN_GADGET_CLOSE},     {flags->size, SKIN_GADGET_MINIMIZE},
                 {flags->help, SKIN_GADGET_HELP},       {flags->prev, SKIN_BUTTON_PREVIOUS},
                 {flags->next, SKIN_BUTTON_NEXT},       {flags->gotopos, SKIN_GADGET_GOTOPOS},
                 {flags->sticky, SKIN_GADGET_NOTPINNED}};
    int box = x;
    for (const auto& g : order) {
        if (!g.shown) continue;
        if (px >= box && px < box + w) return g.code;
        box += right ? -w : w;
    }
    return SKIN_GADGET_COUNT;
}

namespace {

// The window's left edge as decode_gadget_boxes wants it: the first box's left edge.
int gadget_origin(const jorwin_t& w) {
    return env_t::window_buttons_right ? w.pos.x + w.gui->get_windowsize().w - gui_theme_t::gui_gadget_size.w
                                       : w.pos.x;
}

void snap(scr_coord_val& value, scr_coord_val target) {
    const int d = env_t::window_snap_distance;
    // The limit itself still snaps: with a distance of 8 and a target of 100, a value of 92 jumps
    // to 100 and 91 stays.
    if (std::abs(target - value) <= d) value = target;
}

// The rectangles a window snaps to: the other windows, then the free screen area.
std::vector<scr_rect> snap_targets(int index) {
    std::vector<scr_rect> rects;
    const auto& list = wins();
    for (size_t i = 0; i < list.size(); i++) {
        // A window must not snap to itself: its old place would hold it fast against any move
        // shorter than the snap distance.
        if (int(i) == index) continue;
        // A rolled-up neighbour is its title bar alone.
        scr_size s = list[i].gui->get_windowsize();
        if (list[i].rollup) s.h = gui_theme_t::gui_titlebar_height;
        rects.emplace_back(list[i].pos, s);
    }
    const scr_coord_val h = display_get_height() - win_get_statusbar_height() - menu_height() -
                            (show_ticker ? ticker_height() : 0);
    rects.emplace_back(0, menu_height(), display_get_width(), h);
    return rects;
}

void snap_move(int index, scr_coord from, scr_size size, scr_coord& to) {
    for (const scr_rect& o : snap_targets(index)) {
        const scr_coord_val L = o.x, R = o.x + o.w, T = o.y, B = o.y + o.h;
        // The first and third tests line up edges of the same side, left with left or bottom with
        // bottom. The other two put the window against the outside of the target: with a neighbour
        // ending at 300, a distance of 8 and to.x at 305, the window lands at 300. Several targets
        // may apply in turn; the screen area comes last in snap_targets, so its edges win.
        if (from.y <= B && from.y + size.h >= T) {
            snap(to.x, R - size.w);
            snap(to.x, L);
        }
        if (to.y + size.h > T && B > to.y) {
            snap(to.x, L - size.w);
            snap(to.x, R);
        }
        if (from.x <= R && from.x + size.w >= L) {
            snap(to.y, B - size.h);
            snap(to.y, T);
        }
        if (to.x + size.w > L && R > to.x) {
            snap(to.y, T - size.h);
            snap(to.y, B);
        }
    }
}

void snap_resize(int index, scr_coord from, scr_size from_size, scr_size& to) {
    for (const scr_rect& o : snap_targets(index)) {
        const scr_coord_val L = o.x, R = o.x + o.w, T = o.y, B = o.y + o.h;
        // The top left corner stays where it is, so the edges are turned into sizes: with the
        // window at x = 100 and a neighbour starting at 300, a dragged width of 195 becomes 200 at
        // a distance of 8.
        if (from.y <= B && from.y + from_size.h >= T) snap(to.w, R - from.x);
        if (from.y + to.h > T && B > from.y) snap(to.w, L - from.x);
        if (from.x <= R && from.x + from_size.w >= L) snap(to.h, B - from.y);
        if (from.x + to.w > L && R > from.x) snap(to.h, T - from.y);
    }
}

void move_win(int index, const event_t* ev) {
    jorwin_t& w = wins()[size_t(index)];
    const scr_coord from = w.pos;
    const scr_size size = window_size_of(w);
    scr_coord to(from.x + ev->mx - ev->cx, from.y + ev->my - ev->cy);
    if (env_t::window_snap_distance > 0) snap_move(index, from, size, to);
    // A strip stays on the screen to grab the window by: 8 pixels at the left edge, 16 at the
    // right. A window 300 wide on a display of 1024 may thus lie anywhere from -292 to 1008.
    to.x = std::clamp(to.x, 8 - size.w, display_get_width() - 16);
    const scr_coord_val bottom = display_get_height() - gui_theme_t::gui_titlebar_height -
                                 win_get_statusbar_height() - ticker_height();
    to.y = std::max(std::min(to.y, bottom), menu_height());
    // Marks the old place, so it must run before the position changes; the dirty flag has
    // display_all_win mark the new one.
    mark_win_dirty(w);
    w.pos = to;
    w.dirty = true;
    set_background_dirty();
    // The drag start follows by the distance really moved, not by that of the mouse. What snapping
    // or the limits held back stays in mx - cx and adds up, so pulling further frees the window
    // from an edge.
    change_drag_start(to.x - from.x, to.y - from.y);
}

void resize_win(int index, const event_t* ev) {
    jorwin_t& w = wins()[size_t(index)];
    const scr_size from = w.gui->get_windowsize();
    scr_size to(from.w + ev->mx - ev->cx, from.h + ev->my - ev->cy);
    if (env_t::window_snap_distance > 0) snap_resize(index, w.pos, from, to);
    mark_win_dirty(w);
    set_background_dirty();
    event_t r(EV_WINDOW_RESIZE);
    r.cx = r.cy = 0;
    // The frame gets the change and decides on its new size itself; the record holds none. Its
    // handler may change the list, so the record is not used after this.
    r.mx = to.w - from.w;
    r.my = to.h - from.h;
    r.button_state = ev->button_state;
    deliver(w.gui, &r);
}

void gadget_action(int index, int code, const event_t* ev) {
    jorwin_t& w = wins()[size_t(index)];
    gui_frame_t* gui = w.gui;
    switch (code) {
    case SKIN_GADGET_CLOSE:
        // Called while the event of this very window is running, so it ends up on the kill list
        // and the frame is still alive when the event code returns.
        destroy_win(gui);
        break;
    case SKIN_GADGET_HELP:
        if (const char* file = gui->get_help_filename()) help_frame_t::open_help_on(file);
        break;
    case SKIN_GADGET_MINIMIZE: {
        event_t e = *ev;
        e.ev_class = EV_WINDOW_MIN_SIZE;
        e.ev_code = 0;
        gui->infowin_event(&e);
        break;
    }
    case SKIN_BUTTON_PREVIOUS:
    case SKIN_BUTTON_NEXT: {
        event_t e = *ev;
        e.ev_class = EV_WINDOW_STEP;
        e.ev_code = code == SKIN_BUTTON_NEXT ? WINCODE_NEXT : WINCODE_PREV;
        gui->infowin_event(&e);
        break;
    }
    case SKIN_GADGET_NOTPINNED:
        w.sticky = !w.sticky;
        break;
    case SKIN_GADGET_GOTOPOS: {
        const koord3d pos = gui->get_weltpos(true);
        if (pos != koord3d::invalid && live_world() && live_world()->get_viewport())
            live_world()->get_viewport()->change_world_position(pos);
        break;
    }
    default:
        break;
    }
}

// Walks from the top window down and returns true when a window took the event, false when it is
// free for others. It leaves inside_event_handling set, and check_pos_win clears it. Title bar
// events are handled here; the rest goes to the frame in window coordinates.
bool route_to_windows(event_t* ev, scr_coord p) {
    auto& list = wins();
    const scr_coord_val title_h = gui_theme_t::gui_titlebar_height;
    for (int i = int(list.size()) - 1; i >= 0; i--) {
        // The frame decides: most test their size, the start banner takes every position.
        const int x = p.x - list[size_t(i)].pos.x, y = p.y - list[size_t(i)].pos.y;
        if (!list[size_t(i)].gui->is_hit(x, y)) continue;
        const bool in_title = list[size_t(i)].flags.title && p.y < list[size_t(i)].pos.y + title_h;
        if (list[size_t(i)].rollup && !in_title) continue; // falls through to the windows below
        gui_frame_t* const gui = list[size_t(i)].gui;
        inside_event_handling = gui;
        if (ev->ev_class == EV_PRESS && ev->ev_code == BUTTON_LEFT && i != int(list.size()) - 1) {
            // Raising runs the window's top handler and moves its record, so the index is looked
            // up again before the press is worked on.
            top_win_index(i, false);
            // The topped window may have opened or closed others, or asked to close itself: an
            // event for a window on its way out is dropped.
            i = find_index(gui);
            if (i < 0 || on_kill_list(gui)) return true;
        }
        jorwin_t& w = list[size_t(i)];
        if (in_title) {
            is_moving = -1;
            w.dirty = true;
            w.flags.help = w.gui->get_help_filename() != nullptr;
            w.flags.gotopos = w.gui->get_weltpos(false) != koord3d::invalid;
            // Works on the position of the press for a click or drag, since p holds cx and cy for
            // everything but a plain move. A drag that began on a gadget therefore never moves the
            // window.
            const int code = decode_gadget_boxes(&w.flags, gadget_origin(w), p.x);
            if (code < SKIN_GADGET_COUNT) {
                if (ev->ev_class == EV_PRESS && ev->ev_code == BUTTON_LEFT) {
                    w.gadget_state |= uint16(1u << code);
                } else if (ev->ev_class == EV_RELEASE && ev->ev_code == BUTTON_LEFT) {
                    // The action waits for the release and happens only if the mouse, now at mx
                    // and my, is still over the gadget that was pressed. Sliding off before
                    // letting go clears the pressed look and does nothing else.
                    w.gadget_state &= uint16(~(1u << code));
                    if (ev->my >= w.pos.y && ev->my < w.pos.y + title_h &&
                        decode_gadget_boxes(&w.flags, gadget_origin(w), ev->mx) == code) {
                        gadget_action(i, code, ev);
                    }
                }
            } else if (ev->ev_class == EV_DRAG && ev->ev_code == BUTTON_LEFT) {
                top_win_index(i, false);
                i = find_index(gui);
                if (i < 0 || on_kill_list(gui)) return true;
                // Must follow top_win_index, which ends any drag by setting is_moving to -1. From
                // the next drag event on, check_pos_win moves the window directly, wherever the
                // mouse is.
                is_moving = i;
                move_win(i, ev);
            } else if (ev->ev_class == EV_PRESS && ev->ev_code == BUTTON_RIGHT) {
                w.rollup = !w.rollup;
                mark_rect_dirty_wc(w.pos.x - 1, w.pos.y - 1, w.pos.x + w.gui->get_windowsize().w + 1,
                                   w.pos.y + w.gui->get_windowsize().h + 1);
                if (w.rollup) set_background_dirty();
            }
            return true;
        }
        const scr_size size = w.gui->get_windowsize();
        const bool left = ev->ev_code == BUTTON_LEFT &&
                          (ev->ev_class == EV_PRESS || ev->ev_class == EV_DRAG || ev->ev_class == EV_REPEAT);
        if (left && w.gui->get_resizemode() != gui_frame_t::no_resize &&
            ((ev->cx >= w.pos.x + size.w - 11 && ev->cy >= w.pos.y + size.h - 11) || is_resizing >= 0)) {
            // A drag resizes when it began in the 11 pixel corner at the bottom right: for a
            // window at x = 100 that is 200 wide, from 289 on. It goes on while is_resizing is
            // set, because the corner moves along with the size.
            is_resizing = i;
            resize_win(i, ev);
            return true;
        }
        is_resizing = -1;
        // A copy is shifted into window coordinates, so that the caller's event keeps its screen
        // coordinates.
        event_t t = *ev;
        t.mx -= w.pos.x;
        t.my -= w.pos.y;
        t.cx -= w.pos.x;
        t.cy -= w.pos.y;
        return w.gui->infowin_event(&t);
    }
    return false;
}

} // namespace

// Returns true when the window system used the event. The order of the tests sets the priority: a
// drag under way comes first, then status bar, ticker and icon bar, then the windows. Keys and
// text go to the top window wherever the mouse is, unless it is rolled up.
bool check_pos_win(event_t* ev) {
    const scr_coord p = ev->ev_class == EV_MOVE ? scr_coord(ev->mx, ev->my) : scr_coord(ev->cx, ev->cy);
    if (ev->ev_class == EV_NONE) {
        // Without input there are still windows waiting to be closed, so the idle event carries
        // out their requests.
        process_kill_list();
        return false;
    }
    if (is_moving >= 0 || is_resizing >= 0) {
        if (ev->ev_class == EV_RELEASE && ev->ev_code == BUTTON_LEFT) {
            is_moving = is_resizing = -1;
            // The release that ends a drag is kept back, so no window takes it for a click.
            return true;
        }
        // The button is up though no release came through here. Ending the drag keeps the window
        // from sticking to the mouse.
        if (!(ev->button_state & BUTTON_LEFT)) is_moving = is_resizing = -1;
    }
    if (ev->ev_class == EV_PRESS) {
        tooltip_register_time = 0;
        tooltip_pressed_at = p;
    } else if (ev->ev_class == EV_MOVE && p != tooltip_pressed_at) {
        tooltip_pressed_at = scr_coord(-1, -1);
    }

    bool result = false;
    auto& list = wins();
    if (ev->ev_class == EV_KEYBOARD || ev->ev_class == EV_TEXT) {
        if (!list.empty() && !list.back().rollup) {
            inside_event_handling = list.back().gui;
            result = list.back().gui->infowin_event(ev);
        }
    } else if (is_moving >= 0 && is_moving < int(list.size()) &&
               (ev->ev_class == EV_DRAG || ev->ev_class == EV_REPEAT) && ev->ev_code == BUTTON_LEFT) {
        move_win(is_moving, ev);
        return true;
    } else if (is_resizing >= 0 && is_resizing < int(list.size()) &&
               (ev->ev_class == EV_DRAG || ev->ev_class == EV_REPEAT) && ev->ev_code == BUTTON_LEFT) {
        resize_win(is_resizing, ev);
        return true;
    } else if (p.y > display_get_height() - win_get_statusbar_height()) {
        return true; // the status bar's strip belongs to no window, with or without a world
    } else if (show_ticker && p.y > display_get_height() - win_get_statusbar_height() - ticker_height()) {
        if (ev->ev_class == EV_PRESS && ev->ev_code == BUTTON_LEFT && live_world() &&
            live_world()->get_viewport()) {
            const koord pos = ticker::get_welt_pos();
            // A message without a place on the map gives a position outside the limits, and the
            // click then just ends here.
            if (live_world()->is_within_limits(pos)) {
                live_world()->get_viewport()->change_world_position(koord3d(pos, live_world()->min_hgt(pos)));
            }
        }
        return true;
    } else if (p.y < menu_height() && main_menu_selector()) {
        // The icon bar is the main menu's selector without its title bar.
        event_t bar_ev = *ev;
        const scr_coord_val title_h = gui_theme_t::gui_titlebar_height;
        // win_display_flush draws the bar shifted up by its title bar, so the click is shifted
        // down by the same amount: screen row 5 becomes title_h + 5 in the selector's own
        // coordinates.
        bar_ev.my += title_h;
        bar_ev.cy += title_h;
        main_menu_selector()->infowin_event(&bar_ev);
        result = true;
    } else {
        result = route_to_windows(ev, p);
    }
    // Cleared before the kill list runs, because a close handler that calls destroy_win for this
    // frame would otherwise only have it put off again.
    inside_event_handling = nullptr;
    process_kill_list();
    return result;
}

// Repeats the area tests of check_pos_win and route_to_windows without acting on them. A change to
// what belongs to a window has to be made in both places.
bool win_is_under(scr_coord p) {
    if (p.y > display_get_height() - win_get_statusbar_height()) return true;
    if (show_ticker && p.y > display_get_height() - win_get_statusbar_height() - ticker_height()) return true;
    if (p.y < menu_height() && main_menu_selector()) return true;
    const scr_coord_val title_h = gui_theme_t::gui_titlebar_height;
    for (const jorwin_t& w : wins()) {
        if (!w.gui->is_hit(p.x - w.pos.x, p.y - w.pos.y)) continue;
        if (!w.rollup || (w.flags.title && p.y < w.pos.y + title_h)) return true;
    }
    return false;
}

namespace {

// Writes dlgpos.xml in the current folder: the windows of block (a binary window block) as the
// zlib-compressed XML window block, without a sync to the disk, as it is only a scratch copy.
// The same windows as last time in a file that is still there are not written again.
bool write_dlgpos(const std::string& block) {
    // Remembered only after a successful write, so a failed one is tried again. The path is part
    // of the comparison, since the same file name in another working folder is another file.
    static std::string last_block, last_path;
    char here[PATH_MAX];
    const std::string path = std::string(getcwd(here, sizeof(here)) ? here : "") + "/dlgpos.xml";
    struct stat st;
    if (block == last_block && path == last_path && dr_stat("dlgpos.xml", &st) == 0) return true;
    loadsave_t xml;
    // The version must be one that rdwr_all_win handles: below 120008 it returns without writing a
    // record.
    if (!xml.wr_open_memory(loadsave_t::xml, "temp", "0.120.8.22")) return false;
    rdwr_all_win(&xml);
    if (xml.close() || !loadsave_t::store_memory("dlgpos.xml", xml.take_memory(), true)) return false;
    last_block = block;
    last_path = path;
    return true;
}

} // namespace

void rebuild_windows() {
    if (env_t::user_dir && *env_t::user_dir) dr_chdir(env_t::user_dir);
    // The windows travel through memory; when dlgpos.xml cannot be made they stay as they are.
    loadsave_t out;
    if (out.wr_open_memory(loadsave_t::binary, "temp", "0.120.8.22")) {
        rdwr_all_win(&out);
        if (!out.close()) {
            std::string block = out.take_memory();
            // Both copies must be complete before a window is closed. If either fails, the windows
            // simply stay open as they were.
            if (write_dlgpos(block)) {
                // Closes the sticky ones too, as they come back from their records. Windows
                // without a record, those for which rdwr_all_win finds no id, are closed here and
                // do not return.
                destroy_all_win(true);
                loadsave_t in;
                if (in.rd_open_memory(std::move(block))) {
                    rdwr_all_win(&in);
                    in.close();
                }
            }
        }
    }
    dr_chdir(env_t::program_dir);
}

// System events for the windows are used up here and turned into EV_NONE, which check_pos_win
// takes as an idle event.
void win_poll_event(event_t* ev) {
    display_poll_event(ev);
    if (ev->ev_class != EV_SYSTEM) return;
    if (ev->ev_code == SYSCODE_RESIZED) {
        // The drawing surface gets its new size first, since what follows works out its layout
        // from the display's width and height.
        jorgraph_resize(scr_coord_val(ev->size_x), scr_coord_val(ev->size_y));
        ticker::redraw();
        if (live_world()) {
            live_world()->set_dirty();
            if (live_world()->get_viewport()) live_world()->get_viewport()->metrics_updated();
        }
        ev->ev_class = EV_NONE;
    } else if (ev->ev_code == SYSCODE_RELOAD_WINDOWS) {
        rebuild_windows();
        if (live_world()) live_world()->set_dirty();
        ticker::redraw();
        ev->ev_class = EV_NONE;
    } else if (ev->ev_code == SYSCODE_BROADCAST) {
        event_t b = *ev;
        b.mx = b.my = b.cx = b.cy = 0;
        // A window may close others while it recomputes: walk by frame, not by index.
        std::vector<gui_frame_t*> frames;
        for (const jorwin_t& w : wins()) frames.push_back(w.gui);
        for (gui_frame_t* f : frames) {
            // The pointer is looked up before use, because an earlier window in this loop may have
            // closed this one and deleted its frame.
            if (find_index(f) >= 0) deliver(f, &b);
        }
        process_kill_list();
        ticker::redraw();
        ev->ev_class = EV_NONE;
    }
}

bool win_change_zoom_factor(bool magnify) {
    const bool changed = magnify ? zoom_factor_up() : zoom_factor_down();
    if (changed && live_world() && live_world()->get_viewport())
        live_world()->get_viewport()->metrics_updated();
    return changed;
}

bool win_load_font(const char* fname, uint16 fontsize) {
    env_t::fontsize = uint8(fontsize);
    const bool ok = display_load_font(fname, true) != 0;
    if (ok) {
        env_t::fontname = fname;
        // The broadcast is queued rather than delivered here: the font is likely changed from
        // within a window's event, and the other windows then recompute later, from
        // win_poll_event.
        event_t* ev = new event_t(EV_SYSTEM);
        ev->ev_code = SYSCODE_BROADCAST;
        queue_event(ev);
    } else {
        display_load_font(env_t::fontname.c_str(), true);
    }
    win_redraw_world();
    return ok;
}

// ---- drawing, tooltips and the status bar ----

void win_set_tooltip(int xpos, int ypos, const char* text, const void* owner, const void* group) {
    // Only the window under the mouse, found by display_all_win, may register a tooltip, and only
    // while its own code runs. Calls from windows drawn elsewhere are ignored.
    if (!inside_event_handling || inside_event_handling != tooltip_element) return;
    tooltip_text = text;
    // The waiting time starts when the owner changes. An element that registers itself again in
    // each frame keeps its running time.
    if (owner != tooltip_owner) {
        tooltip_owner = owner;
        if (owner) {
            const uint32 t = now();
            const uint32 delay = env_t::tooltip_delay;
            const uint32 shown_for = t - tooltip_register_time;
            if (scr_coord(get_mouse_x(), get_mouse_y()) == tooltip_pressed_at) {
                // Pressed in the same frame as the mouse came: a window it opened stays uncovered.
                tooltip_register_time = 0;
                tooltip_group = group;
            } else if (group && group == tooltip_group && shown_for > delay * 3 / 4 &&
                       shown_for <= delay + env_t::tooltip_duration) {
                // Moving on to a neighbour of the same group shortens the wait to a quarter: with
                // a delay of 400 the start is set back by 300, so the new tooltip appears after
                // 100 more.
                tooltip_register_time = t - delay * 3 / 4;
            } else {
                tooltip_register_time = t;
                tooltip_group = group;
            }
        } else {
            // Without an owner there is no waiting time: win_display_flush shows such a text at
            // once and for as long as it is registered.
            tooltip_group = nullptr;
        }
    }
    tooltip_xpos = xpos;
    tooltip_ypos = ypos;
}

void win_set_static_tooltip(const char* text) {
    static_tooltip_text = text;
}

const char* win_get_static_tooltip() {
    return static_tooltip_text;
}

const char* win_get_tooltip_text() {
    return tooltip_text;
}

namespace {

// The width of the tooltip box of text.
int tooltip_width(const char* text) {
    return display_calc_proportional_string_len_width(text, strlen(text)) + 7;
}

// The tooltip is a raised name plate: its text's top-left near (x, y), its box from x - 2 and
// half a line plus two above y, so a tooltip asked for above the status bar stands above it.
void draw_tooltip_box(int x, int y, const char* text) {
    const int w = tooltip_width(text);
    x = std::min(x, display_get_width() - w);
    display_ddd_proportional_clip(x, y, w, 0, env_t::tooltip_color, env_t::tooltip_textcolor, text, true, 0);
    // The box lies on the map without being a window, so the background has to be drawn again for
    // it to vanish.
    set_background_dirty();
}

// Drawn when the skin has no image for a gadget. Indexed by the gadget code, so the order must
// follow those codes.
const char* const gadget_letters[SKIN_GADGET_COUNT] = {"X", "?", "=", "<", ">", "s", "S", "", "*"};

void draw_title_bar(const jorwin_t& w, PIXVAL title_colour, PIXVAL text_colour) {
    const scr_coord_val x = w.pos.x, y = w.pos.y, width = w.gui->get_windowsize().w;
    const scr_coord_val t = gui_theme_t::gui_titlebar_height;
    const clip_dimension saved = display_get_clip_wh();
    display_set_clip_wh(x, y, width, window_size_of(w).h, 0, true);

    display_fillbox_wh_clip_rgb(x, y, width, t, title_colour, true);
    const PIXVAL light = display_blend_colors(title_colour, color_idx_to_rgb(COL_WHITE), 25);
    const PIXVAL dark = display_blend_colors(title_colour, color_idx_to_rgb(COL_BLACK), 25);
    display_fillbox_wh_clip_rgb(x + 1, y, width - 2, 1, light, true);
    display_vline_wh_clip_rgb(x, y, t, light, true);
    display_fillbox_wh_clip_rgb(x + 1, y + t - 1, width - 2, 1, dark, true);
    display_vline_wh_clip_rgb(x + width - 1, y, t, dark, true);

    jorwin_gadget_flags_t flags = w.flags;
    flags.gotopos = w.gui->get_weltpos(false) != koord3d::invalid;
    const bool right = env_t::window_buttons_right;
    const scr_coord_val gw = gui_theme_t::gui_gadget_size.w;
    // The same order as in decode_gadget_boxes, which finds the box under the mouse without seeing
    // what was drawn.
    const struct {
        bool shown;
        int code;
    } order[] = {{flags.close, SKIN_GADGET_CLOSE},     {flags.size, SKIN_GADGET_MINIMIZE},
                 {flags.help, SKIN_GADGET_HELP},       {flags.prev, SKIN_BUTTON_PREVIOUS},
                 {flags.next, SKIN_BUTTON_NEXT},       {flags.gotopos, SKIN_GADGET_GOTOPOS},
                 {flags.sticky, SKIN_GADGET_NOTPINNED}};
    scr_coord_val box = right ? x + width - gw : x;
    scr_coord_val total = 0;
    for (const auto& g : order) {
        if (!g.shown) continue;
        const bool pressed = w.gadget_state & (1u << g.code);
        if (pressed || (g.code == SKIN_GADGET_GOTOPOS && w.gui->is_weltpos())) {
            display_fillbox_wh_clip_rgb(box, y, gw, t, light, true);
        }
        int code = g.code;
        // Only the picture changes when the window is pinned. The pressed state and the click keep
        // the code of the unpinned gadget.
        if (code == SKIN_GADGET_NOTPINNED && w.sticky) code = SKIN_GADGET_PINNED;
        const image_id img =
            skinverwaltung_t::gadget ? skinverwaltung_t::gadget->get_image_id(uint32(code)) : IMG_EMPTY;
        if (img != IMG_EMPTY) {
            display_img_aligned(img, scr_rect(box, y, gw, t), ALIGN_CENTER_H | ALIGN_CENTER_V, true);
        } else {
            display_text_proportional_len_clip_rgb(box + 4, y + 4, gadget_letters[code], ALIGN_LEFT | DT_CLIP,
                                                   color_idx_to_rgb(COL_BLACK), true, -1);
        }
        const scr_coord_val div = right ? box : box + gw - 2;
        display_vline_wh_clip_rgb(div, y + 1, t - 2, light, true);
        display_vline_wh_clip_rgb(div + 1, y + 1, t - 2, dark, true);
        total += gw;
        box += right ? -gw : gw;
    }

    const char* name = w.gui->get_name();
    const scr_coord_val tx = right ? x + 4 : x + total + 4;
    const scr_coord_val ty = y + (t - large_font_ascent) / 2;
    int text_w = 0;
    if (name)
        text_w =
            display_text_proportional_len_clip_rgb(tx, ty, name, ALIGN_LEFT | DT_CLIP, text_colour, true, -1);
    if (flags.gotopos) {
        const koord3d pos = w.gui->get_weltpos(false);
        char buf[48];
        snprintf(buf, sizeof(buf), "%d,%d,%d", pos.x, pos.y, pos.z);
        display_text_proportional_len_clip_rgb(tx + text_w + 8, ty, buf, ALIGN_LEFT | DT_CLIP, text_colour,
                                               true, -1);
    }
    display_set_clip_wh(saved.x, saved.y, saved.w, saved.h);
}

void draw_resize_corner(const jorwin_t& w) {
    const scr_size s = w.gui->get_windowsize();
    const image_id img =
        skinverwaltung_t::gadget ? skinverwaltung_t::gadget->get_image_id(SKIN_WINDOW_RESIZE) : IMG_EMPTY;
    if (img != IMG_EMPTY) {
        display_img_aligned(img, scr_rect(w.pos, s), ALIGN_RIGHT | ALIGN_BOTTOM, true);
        return;
    }
    // Without a skin image the corner is a striped triangle: row k is k pixels wide and ends at
    // the right edge, so row 3 lies 9 pixels above the bottom edge and is 3 wide.
    for (int k = 0; k < 12; k++) {
        if (k == 0) continue; // row 0 is 0 pixels wide
        display_fillbox_wh_clip_rgb(w.pos.x + s.w - k, w.pos.y + s.h - 12 + k, k, 1,
                                    color_idx_to_rgb(k % 2 ? 233 : 240), true);
    }
}

} // namespace

namespace {

// The parts of r outside cut (at most four) appended to out.
void subtract_rect(const scr_rect& r, const scr_rect& cut, std::vector<scr_rect>& out) {
    const scr_coord_val x0 = std::max(r.x, cut.x), x1 = std::min(r.get_right(), cut.get_right());
    const scr_coord_val y0 = std::max(r.y, cut.y), y1 = std::min(r.get_bottom(), cut.get_bottom());
    if (x0 >= x1 || y0 >= y1) {
        out.push_back(r);
        return;
    }
    // The strips above and below take the full width, those at the sides just the height of the
    // cut, so no two parts overlap. Cutting 40x50 at (20,30) out of 100x100 at (0,0) leaves 100x30
    // above, 100x20 below, 20x50 on the left and 40x50 on the right.
    if (r.y < y0) out.push_back(scr_rect(r.x, r.y, r.w, scr_coord_val(y0 - r.y)));
    if (y1 < r.get_bottom()) out.push_back(scr_rect(r.x, y1, r.w, scr_coord_val(r.get_bottom() - y1)));
    if (r.x < x0) out.push_back(scr_rect(r.x, y0, scr_coord_val(x0 - r.x), scr_coord_val(y1 - y0)));
    if (x1 < r.get_right())
        out.push_back(scr_rect(x1, y0, scr_coord_val(r.get_right() - x1), scr_coord_val(y1 - y0)));
}

// The smallest rectangle holding what of paint the covers leave visible; empty when they hide
// all of it. Past a few dozen pieces the rest of the covers are not looked at.
scr_rect visible_part(const scr_rect& paint, const std::vector<scr_rect>& covers) {
    std::vector<scr_rect> pieces{paint}, next;
    for (const scr_rect& cut : covers) {
        // Stopping early can only make the result too large. The window is then drawn where others
        // cover it, and as those are drawn after it the picture is the same.
        if (pieces.empty() || pieces.size() > 32) break;
        next.clear();
        for (const scr_rect& p : pieces) subtract_rect(p, cut, next);
        pieces.swap(next);
    }
    if (pieces.empty()) return scr_rect();
    scr_coord_val x0 = pieces[0].x, y0 = pieces[0].y, x1 = pieces[0].get_right(), y1 = pieces[0].get_bottom();
    for (const scr_rect& p : pieces) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.get_right());
        y1 = std::max(y1, p.get_bottom());
    }
    return scr_rect(x0, y0, scr_coord_val(x1 - x0), scr_coord_val(y1 - y0));
}

} // namespace

void display_all_win() {
    // Drawing may happen inside a window's event (the interrupt check of a save it started):
    // that window must outlive its event, and the event's window is put back afterwards.
    gui_frame_t* const handling = inside_event_handling;
    // During a window's event the kill list must wait, since the window on it may be the one whose
    // code is running.
    if (!handling) process_kill_list();
    auto& list = wins();
    const int mx = get_mouse_x(), my = get_mouse_y();
    tooltip_element = nullptr;
    // From the top down, so the first hit is the window the user sees under the mouse. A rolled-up
    // window counts with its title bar alone.
    for (size_t i = list.size(); i-- > 0;) {
        const jorwin_t& w = list[i];
        const int x = mx - w.pos.x, y = my - w.pos.y;
        if (w.rollup
                ? (x >= 0 && x < w.gui->get_windowsize().w && y >= 0 && y < gui_theme_t::gui_titlebar_height)
                : w.gui->is_hit(x, y)) {
            tooltip_element = w.gui;
            break;
        }
    }
    // A frame may open or close windows while it draws: walk by frame. A window is drawn only
    // where the plainly filled windows above it leave it visible (its frame and shadow taken in).
    std::vector<gui_frame_t*> frames;
    // Has the same index as frames, taken before anything is drawn. It stays empty for a window
    // that does not hide what lies below it.
    std::vector<scr_rect> covers(list.size());
    for (size_t i = 0; i < list.size(); i++) {
        const jorwin_t& w = list[i];
        frames.push_back(w.gui);
        if (w.rollup || !w.gui->is_opaque() || !w.gui->filled_its_body()) continue;
        const scr_size s = w.gui->get_windowsize();
        // A window without a title bar paints nothing in that strip, so what lies below shows
        // through there and the strip must not count as covered.
        const scr_coord_val below_title = w.flags.title ? 0 : w.gui->get_pos().y;
        covers[i] =
            scr_rect(w.pos.x, scr_coord_val(w.pos.y + below_title), s.w, scr_coord_val(s.h - below_title));
    }
    std::vector<scr_rect> above;
    for (size_t n = 0; n < frames.size(); n++) {
        gui_frame_t* f = frames[n];
        const int i = find_index(f);
        if (i < 0) continue;
        jorwin_t& w = list[size_t(i)];
        above.clear();
        for (size_t k = n + 1; k < covers.size(); k++)
            if (!covers[k].is_empty()) above.push_back(covers[k]);
        const scr_size ws = f->get_windowsize();
        // One pixel more at the left and top, two at the right and bottom: a width of 100 becomes
        // 103, starting at x - 1.
        const scr_rect paint(scr_coord_val(w.pos.x - 1), scr_coord_val(w.pos.y - 1), scr_coord_val(ws.w + 3),
                             scr_coord_val(ws.h + 3));
        const scr_rect shown = above.empty() ? paint : visible_part(paint, above);
        // A fully hidden window is not drawn, but its help flag is kept up to date, and its dirty
        // flag stays set until it shows again.
        if (shown.is_empty()) {
            w.flags.help = f->get_help_filename() != nullptr;
            continue;
        }
        const clip_dimension outer = display_get_clip_wh();
        const bool clipped = shown != paint;
        if (clipped) display_set_clip_wh(shown.x, shown.y, shown.w, shown.h, 0, true);
        // Drawing runs under the window's name as events do, so that it may register a tooltip and
        // a wish to close itself is put off.
        inside_event_handling = f;
        const bool top = size_t(i) + 1 == list.size();
        PIXVAL title = PIXVAL(f->get_titlecolor());
        PIXVAL text = env_t::front_window_text_color;
        if (!top) {
            title = display_blend_colors(title, color_idx_to_rgb(COL_BLACK), env_t::bottom_window_darkness);
            text = env_t::bottom_window_text_color;
        }
        w.flags.help = f->get_help_filename() != nullptr;
        const scr_size s = f->get_windowsize();
        const scr_coord_val t = gui_theme_t::gui_titlebar_height;
        if (w.flags.title) draw_title_bar(w, title, text);
        if (w.dirty) {
            mark_rect_dirty_wc(w.pos.x, w.pos.y, w.pos.x + s.w + 1, w.pos.y + 2);
            w.dirty = false;
        }
        if (env_t::window_frame_active && top) {
            const scr_coord_val top_y = w.flags.title ? w.pos.y - 1 : w.pos.y + t - 1;
            scr_coord_val h = (w.rollup ? t : s.h) + 2;
            // The frame starts one pixel above the body. For a window without a title bar it
            // begins a title height further down and must be shorter by the same amount to end at
            // the same bottom line.
            if (!w.flags.title) h -= t;
            display_ddd_box_clip_rgb(w.pos.x - 1, top_y, s.w + 2, h, title, title);
        }
        if (!w.rollup) {
            f->draw(w.pos, s);
            // The draw call may have changed the list, so the record is looked up again instead of
            // using w.
            const int j = find_index(f);
            if (j >= 0 && f->get_resizemode() != gui_frame_t::no_resize) draw_resize_corner(list[size_t(j)]);
        }
        if (clipped) display_set_clip_wh(outer.x, outer.y, outer.w, outer.h);
    }
    inside_event_handling = handling;
}

// Appends to the status bar's info text, which stays terminated and never overflows.
__attribute__((format(printf, 3, 4))) static int append_status_info(char (&info)[256], int n, const char* fmt,
                                                                    ...) {
    if (n < (int)sizeof(info)) {
        va_list args;
        va_start(args, fmt);
        n += vsnprintf(info + n, sizeof(info) - size_t(n), fmt, args);
        va_end(args);
    }
    // vsnprintf returns the length the text would have had, so n can pass the end of the buffer:
    // 250 plus a text of 10 gives 260, cut back to 255. That is the place of the closing zero, so
    // a further call adds nothing.
    return std::min(n, (int)sizeof(info) - 1);
}

namespace {

// Follows live_world() without testing it, so it must be called only while there is a world, as
// win_display_flush makes sure. It leaves the clip changed for the caller to restore.
void draw_status_bar(double konto) {
    const scr_coord_val W = display_get_width();
    const scr_coord_val h = win_get_statusbar_height();
    const scr_coord_val y0 = display_get_height() - h;
    // The bar lies outside the world view's clip: draw it on the whole screen.
    display_set_clip_wh(0, 0, W, display_get_height());
    display_fillbox_wh_clip_rgb(0, y0 - 1, W, 1, gui_theme_t::gui_color_statusbar_divider, true);
    display_fillbox_wh_clip_rgb(0, y0, W, h, gui_theme_t::gui_color_statusbar_background, true);
    const scr_coord_val text_y = y0 + (h - large_font_total_height) / 2;
    const scr_coord_val icon_y = y0 + (h - 15) / 2;
    const int mx = get_mouse_x(), my = get_mouse_y();
    const bool over = my >= y0;
    const char* tip = nullptr;
    if (over) {
        // Places the tooltip above the bar, and above the ticker while that is shown. The text
        // itself is set at the end, for the next frame.
        tooltip_xpos = mx;
        tooltip_ypos = y0 - (show_ticker ? ticker_height() : 0) - 10;
    }

    static const char* const season_keys[] = {"q2", "q3", "q4", "q1"};
    const uint8 season = live_world()->get_season();
    if (skinverwaltung_t::seasons_icons) {
        display_color_img(skinverwaltung_t::seasons_icons->get_image_id(season), 2, icon_y, 0, false, true);
    }
    bool season_tip = over && mx <= 13;
    if (season_tip) tip = translator::translate(season_keys[season & 3]);

    // State icons from the right; an icon's tooltip when the mouse is at or right of its left edge.
    scr_coord_val right_edge = W - 4;
    bool any_icon = false, timeline_icon = false;
    auto icon = [&](const skin_desc_t* skin, bool on, const char* key, bool first_at_18) {
        if (!on || !skin) return;
        // Each icon goes 14 pixels to the left of the one before: at a width of 1000 they start at
        // 982, 968 and so on. As the rightmost is tested first and a tip once found is kept, mx >=
        // x is enough to find the icon under the mouse.
        const scr_coord_val x = (first_at_18 && !any_icon) ? W - 18 : right_edge - 14;
        display_color_img(skin->get_image_id(0), x, icon_y, 0, false, true);
        if (over && !tip && mx >= x) tip = translator::translate(key);
        right_edge = x;
        any_icon = true;
    };
    const bool timeline = live_world()->get_settings().get_use_timeline();
    icon(skinverwaltung_t::timelinesymbol, timeline, "timeline", true);
    timeline_icon = timeline && skinverwaltung_t::timelinesymbol;
    icon(skinverwaltung_t::networksymbol, env_t::networkmode, "Connected with server", false);
    icon(skinverwaltung_t::pausesymbol, live_world()->is_paused(), "GAME PAUSED", false);
    icon(skinverwaltung_t::fastforwardsymbol, live_world()->is_fast_forward(), "Fast forward", false);

    char info[256];
    int n = 0;
    info[0] = 0;
    const zeiger_t* cursor = live_world()->get_zeiger();
    const koord3d cursor_pos = cursor ? cursor->get_pos() : koord3d::invalid;
    if (cursor_pos != koord3d::invalid)
        n = append_status_info(info, n, "(%d,%d,%d)", cursor_pos.x, cursor_pos.y, cursor_pos.z);
    if (!timeline_icon)
        n = append_status_info(info, n, " %s", translator::translate(timeline ? "timeline" : "no timeline"));
    // Without a cursor position there is nothing to measure the distance to.
    const koord3d origin = live_world()->get_show_distance();
    if (origin != koord3d::invalid && cursor_pos != koord3d::invalid && origin != cursor_pos) {
        n = append_status_info(info, n, "-(%d,%d)", origin.x - cursor_pos.x, origin.y - cursor_pos.y);
    }
    if (!env_t::networkmode) {
        if (live_world()->is_fast_forward()) {
            n = append_status_info(info, n, " %s(T~%1.2f)", skinverwaltung_t::fastforwardsymbol ? "" : ">> ",
                                   live_world()->get_jorloops() / 50.0);
        } else if (!live_world()->is_paused()) {
            // A multiplier of 16 shows as 1.00 and one of 24 as 1.50.
            n = append_status_info(info, n, " (T=%1.2f)", live_world()->get_time_multiplier() / 16.0);
        } else if (!skinverwaltung_t::pausesymbol) {
            n = append_status_info(info, n, " %s", translator::translate("GAME PAUSED"));
        }
    }

    if (env_t::verbose_debug > 3) {
        const uint8 rerouting = haltestelle_t::get_rerouting_status();
        if (rerouting == 1) n = append_status_info(info, n, " +");
        if (rerouting == 2) n = append_status_info(info, n, " *");
    }
    if (env_t::verbose_debug > 3 && !skinverwaltung_t::compass_iso) {
        static const char* const directions[] = {"North", "East", "South", "West"};
        const uint8 rotation = live_world()->get_settings().get_rotation() & 3;
        // The rotation runs against the order of the table: 1 gives West, 2 South and 3 East.
        // Rotation 0 is left out, as it would read past the end.
        if (rotation) n = append_status_info(info, n, " %s", translator::translate(directions[4 - rotation]));
    }

    const char* time = tick_to_string(live_world()->get_ticks());
    const int time_w = display_text_proportional_len_clip_rgb(
        20, text_y, time, ALIGN_LEFT | DT_CLIP, gui_theme_t::gui_color_statusbar_text, true, -1);
    const scr_coord_val info_right = any_icon ? right_edge - 4 : W - 8;
    const int info_w = display_calc_proportional_string_len_width(info, strlen(info));
    display_text_proportional_len_clip_rgb(info_right - info_w, text_y, info, ALIGN_LEFT | DT_CLIP,
                                           gui_theme_t::gui_color_statusbar_text, true, -1);

    if (const player_t* player = live_world()->get_active_player()) {
        // The middle of the gap between clock and info text, with the money to its right and the
        // player's name to its left. Both widths are rounded to steps of 16, so that the pair does
        // not shake with every changing digit. With W 1000, a clock of 60 and an info text of 100
        // it is (1000 + 80 - 96) / 2 = 492.
        const int m = (W + ((time_w + 28) & ~15) - ((info_w + 8) & ~15)) / 2;
        const char* name = player->get_name();
        const int name_w = display_calc_proportional_string_len_width(name, strlen(name));
        display_text_proportional_len_clip_rgb(m - 5 - name_w, text_y, name, ALIGN_LEFT | DT_CLIP,
                                               color_idx_to_rgb(PIXVAL(player->get_player_color1())), true,
                                               -1);
        char money[64];
        money_to_string(money, konto);
        display_text_proportional_len_clip_rgb(
            m + 5, text_y, money, ALIGN_LEFT | DT_CLIP,
            konto >= 0 ? gui_theme_t::gui_color_text_plus : gui_theme_t::gui_color_text_minus, true, -1);
    }
    // Read by the next frame's tooltip step.
    if (tip) tooltip_text = tip;
}

} // namespace

// Paints in layers: icon bar, ticker, compass, windows, tooltip, status bar. The ticker must come
// before the windows, as it settles show_ticker and with it the room they get. The tooltip needs
// what the windows register while they draw. The caller's clip is restored at the end.
void win_display_flush(double konto) {
    const scr_coord_val W = display_get_width(), H = display_get_height();
    const scr_coord_val mh = menu_height();
    const clip_dimension saved = display_get_clip_wh();

    if (mh > 0) {
        display_set_clip_wh(0, 0, W, mh + 1);
        const image_id back = skinverwaltung_t::toolbar_background
                                  ? skinverwaltung_t::toolbar_background->get_image_id(0)
                                  : IMG_EMPTY;
        // The width test also guards the loop, which would never end with a step of 0.
        if (back != IMG_EMPTY && env_t::iconsize.w > 0) {
            display_fit_img_to_width(back, sint16(env_t::iconsize.w));
            for (scr_coord_val x = 0; x < W; x += env_t::iconsize.w)
                display_color_img(back, x, 0, 0, false, true);
        } else {
            display_fillbox_wh_clip_rgb(0, 0, W, mh, color_idx_to_rgb(231), true);
        }
        if (tool_selector_t* bar = main_menu_selector()) {
            // The bar's icons register their tooltips as a window's widgets do.
            if (get_mouse_y() < mh) tooltip_element = bar;
            gui_frame_t* const saved = inside_event_handling;
            inside_event_handling = bar;
            // Shifted up by the height of its title bar, which thereby falls outside the screen
            // and leaves the icons at the top edge.
            bar->draw(scr_coord(0, -gui_theme_t::gui_titlebar_height), bar->get_windowsize());
            inside_event_handling = saved;
        }
    }

    display_set_clip_wh(0, mh, W, H - mh);
    ticker::draw();
    if (ticker::empty()) {
        show_ticker = false;
        set_background_dirty();
    } else {
        show_ticker = true;
        tooltip_ypos = std::min(tooltip_ypos, H - 41);
    }

    if (live_world() && skinverwaltung_t::compass_iso && env_t::compass_screen_position) {
        const image_id compass =
            skinverwaltung_t::compass_iso->get_image_id(live_world()->get_settings().get_rotation());
        if (compass != IMG_EMPTY) {
            const scr_rect area(4, mh + 4, W - 8, H - mh - (show_ticker ? ticker_height() : 0) - 23);
            display_img_aligned(compass, area, env_t::compass_screen_position, true);
        }
    }

    display_set_clip_wh(0, mh, W, H - mh - win_get_statusbar_height() - (show_ticker ? ticker_height() : 0));
    display_all_win();

    // Time-limited windows count down once per drawn frame; the others never do.
    std::vector<gui_frame_t*> expired;
    auto& list = wins();
    for (size_t i = list.size(); i-- > 0;) {
        jorwin_t& w = list[i];
        // A window at 0 has expired but may still wait on the kill list. Counting on would wrap
        // around to FOREVER.
        if (w.dauer == FOREVER || w.dauer == 0) continue;
        if (--w.dauer == 0) expired.push_back(w.gui);
    }
    // Closed after the walk, because destroy_win raises and erases records and would upset the
    // indexes.
    for (gui_frame_t* f : expired) destroy_win(f);

    if (env_t::show_tooltips) {
        display_set_clip_wh(0, 0, W, H);
        // Unsigned subtraction gives the right span even when the clock has wrapped around in
        // between.
        const uint32 since = now() - tooltip_register_time;
        if (tooltip_text && *tooltip_text &&
            (!tooltip_owner ||
             (since > env_t::tooltip_delay && since <= env_t::tooltip_delay + env_t::tooltip_duration))) {
            const int w = tooltip_width(tooltip_text);
            // Held below the icon bar, since the box reaches up above the given y.
            draw_tooltip_box(std::min(tooltip_xpos, W - w), std::max(tooltip_ypos, mh + 7), tooltip_text);
        } else if (static_tooltip_text && *static_tooltip_text) {
            const int w = tooltip_width(static_tooltip_text);
            draw_tooltip_box(std::min(get_mouse_x() + 16, W - w), std::max(get_mouse_y() - 16, mh + 7),
                             static_tooltip_text);
        }
        if (!tooltip_text) {
            // Nobody registered a tooltip in this frame, so the mouse has left the element. Coming
            // back to it starts the wait again.
            tooltip_owner = nullptr;
            tooltip_group = nullptr;
        }
    }
    // Must come before draw_status_bar, which may set a text of its own that is to last until the
    // next frame.
    tooltip_text = nullptr;

    display_set_clip_wh(saved.x, saved.y, saved.w, saved.h);
    if (!live_world()) return;
    draw_status_bar(konto);
    display_set_clip_wh(saved.x, saved.y, saved.w, saved.h);
}

// ---- remembered sizes and savegame records ----

bool win_get_remembered_size(sint64 key, scr_size& size) {
    auto it = saved_windowsizes().find(key);
    // The caller's size is left untouched when nothing is stored, so it can hold a default. The
    // key is used as given, without guess_magic_number.
    if (it == saved_windowsizes().end()) return false;
    size = it->second;
    return true;
}

void win_set_remembered_size(sint64 key, scr_size size) {
    saved_windowsizes()[key] = size;
}

void win_clear_remembered_sizes() {
    saved_windowsizes().clear();
}
void rdwr_all_win(loadsave_t* file) {
    // Older files hold no window block, so nothing may be read from them or written to them here.
    if (file->get_version_int() < 120008) return;
    if (file->is_saving()) {
        // A window may close itself while writing: walk by frame, not by index.
        std::vector<gui_frame_t*> frames;
        for (const jorwin_t& w : wins()) frames.push_back(w.gui);
        for (gui_frame_t* f : frames) {
            const int i = find_index(f);
            if (i < 0) continue;
            // A copy, because the frame's own rdwr may change the list before the loop goes on.
            const jorwin_t w = wins()[size_t(i)];
            uint32 id = f->get_rdwr_id();
            // Toolbar windows are known by their kind.
            if (id == 0 && w.magic_number >= magic_toolbar && w.magic_number < magic_max &&
                dynamic_cast<tool_selector_t*>(f)) {
                id = uint32(w.magic_number);
            }
            // An id of 0 marks a window that cannot be rebuilt from a file, and it gets no record.
            if (id == 0) continue;
            sint32 rid = sint32(id), x = w.pos.x, y = w.pos.y;
            uint8 type = w.wt;
            bool sticky = w.sticky, rollup = w.rollup;
            file->rdwr_long(rid);
            file->start_tag("koord");
            file->rdwr_long(x);
            file->rdwr_long(y);
            file->end_tag("koord");
            file->rdwr_byte(type);
            file->rdwr_bool(sticky);
            file->rdwr_bool(rollup);
            f->rdwr(file);
        }
        // Ends the block in place of a next id; restore_win_record stops at it.
        sint32 end = -1;
        file->rdwr_long(end);
        return;
    }
    while (restore_win_record(file)) {}
}

// Reads one record in the order in which rdwr_all_win wrote it and returns true while another may
// follow. The frame's own data has no length in front, so an unknown id ends the block: there is
// no way to skip what belongs to it.
bool restore_win_record(loadsave_t* file) {
    if (file->is_error()) return false;
    sint32 id = -1;
    file->rdwr_long(id);
    if (id == -1 || file->is_error()) return false;
    bool toolbar = false;
    gui_frame_t* frame = create_restorable_window(uint32(id), toolbar);
    if (!frame) {
        dbg->error("rdwr_all_win()", "No idea how to restore magic 0x%X", (unsigned)id);
        return false;
    }
    sint32 x = 0, y = 0;
    uint8 type = 0;
    bool sticky = false, rollup = false;
    file->start_tag("koord");
    file->rdwr_long(x);
    file->rdwr_long(y);
    file->end_tag("koord");
    // A broken block may hold any position; far off screen is still a valid place to put it,
    // but the window's edges must stay countable.
    x = std::clamp<sint32>(x, -32768, 32767);
    y = std::clamp<sint32>(y, -32768, 32767);
    file->rdwr_byte(type);
    // Who owns the frame is ours to decide: a toolbar keeps its window (and never closes by
    // itself, which would drop that mark), every other one is the window manager's.
    type = uint8(toolbar ? (type & w_no_overlap) | w_info | w_do_not_delete
                         : (type & (w_no_overlap | w_time_delete)) | w_info);
    // A window of the id already open: the frame must still read its data, so it is not
    // handed to create_win, which would delete it.
    const bool opened = !file->is_error() && !win_get_magic(id) &&
                        create_win(int(x), int(y), frame, wintype(type), id) >= 0 && find_index(frame) >= 0;
    // Read after the window is made but still before the frame's data, because that is their order
    // in the file. They are applied at the end, so that nothing in between undoes them.
    file->rdwr_bool(sticky);
    file->rdwr_bool(rollup);
    const int count = win_get_open_count();
    frame->rdwr(file);
    if (opened) {
        const int i = find_index(frame);
        // The frame may have closed itself or others while reading. With fewer windows than
        // before, the two marks are not applied.
        if (i >= 0 && win_get_open_count() >= count) {
            wins()[size_t(i)].sticky = sticky;
            wins()[size_t(i)].rollup = rollup;
        }
        // A window with half its data read is not left open.
        if (file->is_error() && i >= 0) destroy_win(frame);
    } else if (!(type & w_do_not_delete) && find_index(frame) < 0) {
        delete frame;
    }
    return true;
}

void rdwr_win_settings(loadsave_t* file) {
    if (file->is_saving()) {
        // The order of the size table: by bucket, then by kind. Kinds that are an object's
        // address name no window of a later session and stay out.
        std::vector<sint64> keys;
        for (auto& entry : saved_windowsizes()) {
            // The filter also keeps negative keys out, so the -1 that ends the table cannot be
            // mistaken for an entry.
            if (entry.first >= 0 && entry.first < magic_max) keys.push_back(entry.first);
        }
        std::sort(keys.begin(), keys.end(), [](sint64 a, sint64 b) {
            // Sorting by the remainder first puts 5 and 106 together, as 106 % 101 is 5 too, and
            // both before 7. The result is the same for the same set of keys.
            const uint32 ba = uint32(a) % 101, bb = uint32(b) % 101;
            return ba != bb ? ba < bb : a < b;
        });
        for (sint64 k : keys) {
            const scr_size size = saved_windowsizes()[k];
            sint32 w = size.w, h = size.h;
            file->rdwr_longlong(k);
            file->rdwr_long(w);
            file->rdwr_long(h);
        }
        sint64 end = -1;
        file->rdwr_longlong(end);
        return;
    }
    saved_windowsizes().clear();
    while (true) {
        sint64 key = -1;
        file->rdwr_longlong(key);
        // A read error leaves the key at -1, so a truncated file ends the table too.
        if (key == -1 || file->is_error()) break;
        sint32 w = 0, h = 0;
        file->rdwr_long(w);
        file->rdwr_long(h);
        if (file->is_error()) break;
        // emplace leaves an existing entry alone, so of two records with one key the first counts.
        // Reading goes on, as both values of the second have been taken from the file already.
        if (!saved_windowsizes().emplace(key, scr_size(w, h)).second) {
            dbg->error("hashtable_tpl::put", "Duplicate hash!");
        }
    }
}
