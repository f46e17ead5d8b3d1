#include "gui/jorwin.h"

#include <map>
#include <vector>

#include "dataobj/loadsave.h"
#include "display/colors.h"
#include "display/jorgraph.h"
#include "display/shapes.h"
#include "display/stretch.h"
#include "display/text.h"
#include "gui/gui_frame.h"
#include "jordebug.h"
#include "jorevent.h"
#include "jorintr.h"
#include "jorticker.h"
#include "jorworld.h"

static karte_t* wl = nullptr;

namespace {
struct window_t {
    gui_frame_t* frame;
    scr_coord pos;
    wintype type;
    ptrdiff_t magic;
    bool closing;
};
std::vector<window_t>& windows() {
    static std::vector<window_t> list;
    return list;
}
// Events being handled: windows closed meanwhile are deleted once the outermost returns.
int event_depth = 0;

window_t* find_window(const gui_frame_t* frame) {
    for (window_t& w : windows()) {
        if (w.frame == frame && !w.closing) return &w;
    }
    return nullptr;
}

void send_window_event(gui_frame_t* frame, uint32 code) {
    event_t ev(EV_WINDOW);
    ev.ev_code = code;
    event_depth++;
    frame->infowin_event(&ev);
    event_depth--;
}

void delete_closed_windows() {
    if (event_depth > 0) return;
    auto& list = windows();
    for (size_t i = 0; i < list.size();) {
        if (list[i].closing) {
            gui_frame_t* frame = list[i].frame;
            list.erase(list.begin() + (ptrdiff_t)i);
            delete frame;
        } else {
            i++;
        }
    }
}
} // namespace

void create_win(scr_coord_val x, scr_coord_val y, gui_frame_t* frame, wintype type, ptrdiff_t magic) {
    if (magic != magic_none) {
        for (const window_t& w : windows()) {
            if (w.magic == magic && !w.closing) {
                delete frame;
                return;
            }
        }
    }
    windows().push_back(window_t{frame, scr_coord(x, y), type, magic, false});
    send_window_event(frame, WINCODE_OPEN);
    delete_closed_windows();
    mark_screen_dirty();
}

void create_win(gui_frame_t* frame, wintype type, ptrdiff_t magic) {
    const scr_size size = frame->get_windowsize();
    create_win(scr_coord_val((display_get_width() - size.w) / 2),
               scr_coord_val((display_get_height() - size.h) / 2), frame, type, magic);
}

bool destroy_win(const gui_frame_t* frame) {
    window_t* w = find_window(frame);
    if (!w) return false;
    w->closing = true;
    send_window_event(w->frame, WINCODE_CLOSE);
    delete_closed_windows();
    mark_screen_dirty();
    return true;
}

bool destroy_win(ptrdiff_t magic) {
    for (const window_t& w : windows()) {
        if (w.magic == magic && !w.closing) return destroy_win(w.frame);
    }
    return false;
}

void destroy_all_win(bool destroy_sticky) {
    // Closing may open or close others, so look the list up afresh each time.
    for (bool closed = true; closed;) {
        closed = false;
        for (const window_t& w : windows()) {
            if (!w.closing && (destroy_sticky || !(w.type & w_do_not_delete))) {
                closed = destroy_win(w.frame);
                break;
            }
        }
    }
}

bool win_is_open(const gui_frame_t* frame) {
    return find_window(frame) != nullptr;
}

gui_frame_t* win_get_top() {
    auto& list = windows();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (!it->closing) return it->frame;
    }
    return nullptr;
}

gui_frame_t* win_get_magic(ptrdiff_t magic) {
    if (magic == magic_none) return nullptr;
    for (const window_t& w : windows()) {
        if (w.magic == magic && !w.closing) return w.frame;
    }
    return nullptr;
}

bool win_is_top(const gui_frame_t* frame) {
    return frame && win_get_top() == frame;
}

int win_get_open_count() {
    int n = 0;
    for (const window_t& w : windows()) n += !w.closing;
    return n;
}

scr_coord win_get_pos(const gui_frame_t* frame) {
    const window_t* w = find_window(frame);
    return w ? w->pos : scr_coord(-1, -1);
}

void win_poll_event(event_t* ev) {
    display_poll_event(ev);
    if (ev->ev_class == EV_SYSTEM && ev->ev_code == SYSCODE_RESIZED) {
        jorgraph_resize(scr_coord_val(ev->size_x), scr_coord_val(ev->size_y));
        if (wl) wl->set_dirty();
        ev->ev_class = EV_NONE;
    }
}

bool check_pos_win(event_t* ev) {
    gui_frame_t* top = win_get_top();
    if (!top || ev->ev_class == EV_NONE) return false;
    event_depth++;
    const bool used = top->infowin_event(ev);
    event_depth--;
    delete_closed_windows();
    return used;
}

void win_set_world(karte_t* world) {
    wl = world;
}

karte_t* win_get_world() {
    return wl;
}

void win_display_flush(double) {
    ticker::draw();
    if (ticker::empty() && wl) wl->set_background_dirty();
    for (const window_t& w : windows()) {
        if (!w.closing) w.frame->draw(w.pos, w.frame->get_windowsize());
    }
    if (!wl) return;
    // The status bar: the world's date and time (no company keeps money yet).
    const scr_coord_val height = win_get_statusbar_height();
    const scr_coord_val y = scr_coord_val(display_get_height() - height);
    display_fillbox_wh_rgb(0, y, display_get_width(), height, color_idx_to_rgb(COL_WHITE), true);
    display_proportional_ellipsis_rgb(scr_rect(0, y, display_get_width(), height),
                                      tick_to_string(wl->get_ticks()), ALIGN_CENTER_H | ALIGN_CENTER_V,
                                      color_idx_to_rgb(COL_BLACK), true);
}

scr_coord_val win_get_statusbar_height() {
    const int h = large_font_total_height + 2;
    return (scr_coord_val)(h < 15 ? 15 : h);
}

void win_redraw_world() {
    if (wl) wl->set_dirty();
}

namespace {
std::map<sint64, scr_size>& remembered_sizes() {
    static std::map<sint64, scr_size> sizes;
    return sizes;
}
} // namespace

bool win_get_remembered_size(sint64 key, scr_size& size) {
    auto it = remembered_sizes().find(key);
    if (it == remembered_sizes().end()) return false;
    size = it->second;
    return true;
}

void win_set_remembered_size(sint64 key, scr_size size) {
    remembered_sizes()[key] = size;
}

void win_clear_remembered_sizes() {
    remembered_sizes().clear();
}

void rdwr_all_win(loadsave_t* file) {
    if (file->get_version_int() < 120008) return;
    sint32 id = -1;
    file->rdwr_long(id);
    if (file->is_loading() && id != -1 && !file->is_error()) {
        dbg->error("rdwr_all_win()", "No idea how to restore magic 0x%X", (unsigned)id);
    }
}

void rdwr_win_settings(loadsave_t* file) {
    if (file->is_saving()) {
        for (auto& [key, size] : remembered_sizes()) {
            sint64 k = key;
            sint32 w = size.w, h = size.h;
            file->rdwr_longlong(k);
            file->rdwr_long(w);
            file->rdwr_long(h);
        }
        sint64 end = -1;
        file->rdwr_longlong(end);
        return;
    }
    remembered_sizes().clear();
    while (true) {
        sint64 key = -1;
        file->rdwr_longlong(key);
        // A read error leaves the key at -1, so a truncated file ends the table too.
        if (key == -1 || file->is_error()) break;
        sint32 w = 0, h = 0;
        file->rdwr_long(w);
        file->rdwr_long(h);
        if (!remembered_sizes().emplace(key, scr_size(w, h)).second) {
            dbg->error("rdwr_win_settings()", "Duplicate hash!");
        }
    }
}
