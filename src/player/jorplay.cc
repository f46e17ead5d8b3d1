#include "player/jorplay.h"

#include <cstring>
#include <mutex>

#include <cstdlib>

#include "descriptor/sound_desc.h"
#include "display/colors.h"
#include "display/jorgraph.h"
#include "display/palette.h"
#include "display/text.h"
#include "display/viewport.h"
#include "utils/jorstring.h"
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

player_t::~player_t() {
    while (!messages.empty()) delete messages.remove_first();
}

void player_t::age_messages(uint32) {
    for (auto it = messages.begin(); it != messages.end();) {
        income_message_t* m = *it;
        m->alter = (sint8)(m->alter - 5);
        if (m->alter < -80) {
            it = messages.erase(it);
            delete m;
        } else {
            ++it;
        }
    }
}

void player_t::add_message(sint64 amount, koord pos) {
    if (!messages.empty() && messages.back()->pos == pos && messages.back()->alter == 127) {
        income_message_t* m = messages.back();
        m->amount += amount;
        money_to_string(m->str, (double)m->amount / 100.0);
        return;
    }
    income_message_t* m = new income_message_t();
    m->pos = pos;
    m->amount = amount;
    money_to_string(m->str, (double)amount / 100.0);
    messages.append(m);
}

void player_t::display_messages() {
    karte_t* welt = karte_t::world;
    if (!welt || !welt->get_viewport()) return;
    const viewport_t* vp = welt->get_viewport();
    const sint16 S = get_tile_raster_width();
    const PIXVAL color = color_idx_to_rgb((uint8)(player_color_1 + 3));
    const PIXVAL shadow = color_idx_to_rgb(COL_BLACK);
    for (const income_message_t* m : messages) {
        const scr_coord sc = vp->get_screen_coord(koord3d(m->pos, welt->lookup_hgt(m->pos)));
        const scr_coord_val y = (scr_coord_val)(sc.y + (((m->alter >> 4) * S) >> 6));
        display_shadow_proportional_rgb(sc.x, y, color, shadow, m->str, true);
        if (sc.x < 3 || y < 3) welt->set_background_dirty();
    }
}

void player_t::show_amount(sint64 amount, koord pos) {
    karte_t* welt = karte_t::world;
    if (amount == 0 || player_nr == 1 || !welt || !welt->get_viewport()) return;
    const koord view = welt->get_viewport()->get_world_position();
    const sint32 S = get_tile_raster_width() > 0 ? get_tile_raster_width() : 1;
    const sint32 near = 2 * (display_get_width() / S) + 3;
    if (abs(pos.x - view.x) + abs(pos.y - view.y) >= near) return;
    add_message(amount, pos);
    if (amount >= 10000 && !welt->is_fast_forward()) {
        welt->play_sound_area_clipped(pos, sound_desc_t::get_compatible_sound_id(15));
    }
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

void player_t::book_construction_costs(player_t* player, sint64 amount, koord tile, waytype_t) {
    if (!player) return;
    player->construction_costs += amount;
    if (tile != koord::invalid) player->show_amount(amount, tile);
}
