#include "gui/jorwin.h"

#include <map>

#include "dataobj/loadsave.h"
#include "jordebug.h"
#include "jorworld.h"

static karte_t* wl = nullptr;

void win_set_world(karte_t* world) {
    wl = world;
}

void win_display_flush(double) {}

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
