#include "player/jorplay.h"

#include <cstring>
#include <mutex>

#include <cstdlib>

#include "dataobj/loadsave.h"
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

void player_t::rdwr(loadsave_t* file) {
    file->start_tag("spieler_t");
    const uint32 v = file->get_version_int();
    const bool loading = file->is_loading();
    uint8 c1 = player_color_1, c2 = player_color_2;
    if (v <= 112004) {
        sint64 balance = 0;
        sint32 overdrawn = 0;
        file->rdwr_longlong(balance);
        file->rdwr_long(overdrawn);
        if (v <= 100999) {
            sint32 dummy = 0;
            file->rdwr_long(dummy);
        }
        if (v <= 99008) {
            sint32 c = c1 / 2;
            file->rdwr_long(c);
            c1 = (uint8)(c * 2);
            c2 = (uint8)(c * 2 + 24);
        } else {
            file->rdwr_byte(c1);
            file->rdwr_byte(c2);
        }
    } else {
        file->rdwr_byte(c1);
        file->rdwr_byte(c2);
    }
    sint32 halt_count = 0;
    if (v < 99008) file->rdwr_long(halt_count);
    if (v <= 112002) {
        sint32 dummy = 0;
        file->rdwr_long(dummy);
    }
    file->rdwr_bool(active);
    if (v < 99014) {
        sint32 dummy = 0;
        file->rdwr_long(dummy);
        file->rdwr_long(dummy);
    }
    if (v < 101000) {
        sint32 dummy = -1;
        for (int i = 0; i < 4; i++) file->rdwr_long(dummy);
        koord k = koord::invalid;
        k.rdwr(file);
        k = koord::invalid;
        k.rdwr(file);
    }
    if (loading && halt_count != 0) {
        // Stops inside company records are not readable until stops have a savegame record.
        file->set_error("player_t::rdwr()", "player %i: %i stops in the company record cannot be read",
                        player_nr, (int)halt_count);
    }
    if (v > 86003) {
        file->rdwr_long(headquarter_level);
        headquarter_pos.rdwr(file);
        if (loading && headquarter_level < 0) {
            headquarter_level = 0;
            headquarter_pos = koord::invalid;
        }
    } else if (loading) {
        headquarter_level = 0;
        headquarter_pos = koord::invalid;
    }
    if (v > 88002) rdwr_empty_linemanagement(file);
    if (v > 102002) {
        for (uint8& b : pwd_hash.hash) file->rdwr_byte(b);
        if (loading) locked = !pwd_hash.empty();
    }
    if (v > 102003) {
        plainstring n(name.c_str());
        file->rdwr_str(n);
        if (loading) name = n.c_str() ? n.c_str() : "";
    }
    if (v > 112001) file->rdwr_short(player_age);
    if (loading && !file->is_error()) set_player_color(c1, c2);
    file->end_tag("spieler_t");
}

void player_t::rdwr_empty_linemanagement(loadsave_t* file) {
    if (file->get_version_int() <= 100999) {
        if (file->is_saving()) {
            file->wr_obj_id("Linemanagement");
        } else {
            char header[80] = {};
            file->rd_obj_id(header, 79);
            if (strcmp(header, "Linemanagement") != 0 && !file->is_error()) {
                file->set_error("jorlinemgmt_t::rdwr", "Broken Savegame");
            }
        }
    }
    sint32 count = 0;
    file->rdwr_long(count);
    if (file->is_loading() && count > 0 && !file->is_error()) {
        file->set_error("jorlinemgmt_t::rdwr()", "number of lines=%i: lines cannot be read yet", (int)count);
    }
}

void player_t::rotate90(sint16 y_size) { headquarter_pos.rotate90(y_size); }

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

void player_t::book_revenue(sint64 amount, koord, waytype_t, sint32 category) {
    if (category < 0 || category > 2) category = 2;
    revenue[category] += amount;
}
