#include "player/jorplay.h"

#include <cstring>
#include <mutex>

#include "display/palette.h"
#include "gui/jorwin.h"
#include "gui/messagebox.h"
#include "jortool.h"
#include "jorworld.h"

void player_t::set_player_color(uint8 color1, uint8 color2) {
    player_color_1 = color1;
    player_color_2 = color2;
    display_set_player_color_scheme(player_nr, color1, color2);
}

void player_t::check_unlock(const pwd_hash_t& hash) {
    locked = memcmp(pwd_hash.hash, hash.hash, sizeof(hash.hash)) != 0;
}

void player_t::age_messages(uint32) {
    // No floating income texts are kept yet.
}

void player_t::tell_tool_result(tool_t* tool, koord3d pos, const char* err) {
    karte_t* welt = karte_t::world;
    if (!welt || welt->get_active_player() != this) return;
    if (err == nullptr) {
        if (tool && tool->ok_sound >= 0) welt->play_sound_area_clipped(pos.get_2d(), tool->ok_sound);
    } else if (*err) {
        if (tool_t::failure_sound >= 0) welt->play_sound_area_clipped(pos.get_2d(), tool_t::failure_sound);
        create_win(new news_img(err), w_time_delete, magic_none);
    }
}

namespace {
std::mutex maintenance_mutex;

// Account index of a way type; unknown types book to the total only.
int maintenance_slot(waytype_t wt) {
    return wt >= 0 && wt <= 16 ? (int)wt : -1;
}
} // namespace

sint64 player_t::add_maintenance(sint64 amount, waytype_t wt) {
    std::lock_guard<std::mutex> lock(maintenance_mutex);
    maintenance[17] += amount;
    const int slot = maintenance_slot(wt);
    if (slot < 0) return maintenance[17];
    maintenance[slot] += amount;
    return maintenance[slot];
}

sint64 player_t::get_maintenance(waytype_t wt) const {
    if (wt == any_wt) return maintenance[17];
    const int slot = maintenance_slot(wt);
    return slot < 0 ? 0 : maintenance[slot];
}

void player_t::book_construction_costs(player_t* player, sint64 amount, koord, waytype_t) {
    if (player) player->construction_costs += amount;
}

void player_t::book_revenue(sint64 amount, koord, waytype_t, sint32 category) {
    if (category < 0 || category > 2) category = 2;
    revenue[category] += amount;
}
