/*
 * Gives a company its runtime behaviour: it passes bookings to the finance_t it owns, shows
 * amounts as short-lived texts on the map, saves and loads itself and closes its month. Bookings
 * go into row 0 of the histories, and those made with a tile also go through show_amount(), which
 * drops amounts far from the view. At a month's end the histories roll first, then assets and
 * derived figures are recomputed, because the overdraft and idle checks read them. A false result
 * from new_month() tells the caller that the company is bankrupt or has been idle too long.
 */
#include "player/jorplay.h"

#include <cstring>
#include <mutex>

#include <cstdlib>

#include "dataobj/environment.h"
#include "dataobj/loadsave.h"
#include "dataobj/settings.h"
#include "dataobj/translator.h"
#include "descriptor/sound_desc.h"
#include "descriptor/vehicle_desc.h"
#include "display/colors.h"
#include "display/jorgraph.h"
#include "display/palette.h"
#include "display/text.h"
#include "display/viewport.h"
#include "jorhalt.h"
#include "utils/jorstring.h"
#include "gui/jorwin.h"
#include "gui/ki_kontroll.h"
#include "gui/messagebox.h"
#include "jorconvoi.h"
#include "jordebug.h"
#include "jordepot.h"
#include "jormesg.h"
#include "jorsound.h"
#include "jorticker.h"
#include "jortool.h"
#include "jorworld.h"
#include "vehicle/vehicle.h"
#include "player/finance.h"

// The company creates its accounts and deletes them in the destructor. serial counts the objects
// made in this run, so a company that takes over a used slot still differs from the one before it.
player_t::player_t(uint8 nr) : player_nr(nr), finance(new finance_t(this, karte_t::world)) {
    static uint32 made = 0;
    serial = ++made;
    // Slots are 0 to 15; a number beyond them would read past the colour tables.
    if (nr >= MAX_PLAYER_COUNT) dbg->fatal("player_t::player_t()", "company number %i outside 0-15", (int)nr);
    (karte_t::world ? karte_t::world->get_settings() : env_t::default_settings)
        .set_player_color_to_default(this);
    char buf[32];
    // The name is stored untranslated, since get_name() translates it on each call. The number
    // shown is one below the slot: slot 2 gives "player 1".
    snprintf(buf, sizeof(buf), "player %i", int(nr) - 1);
    name = buf;
}

const char* player_t::get_name() const {
    return translator::translate(name.c_str());
}

// A null name becomes an empty one, and anything longer than 255 bytes is cut. The length counts
// bytes, not characters.
void player_t::set_name(const char* n) {
    name = n ? n : "";
    if (name.size() > 255) name.resize(255);
    ki_kontroll_t::update_open_window();
}

void player_t::set_player_color(uint8 color1, uint8 color2) {
    player_color_1 = color1;
    player_color_2 = color2;
    display_set_player_color_scheme(player_nr, color1, color2);
}

// This sets the lock as well as clearing it: a hash that differs in any byte locks a company that
// was open before.
void player_t::check_unlock(const pwd_hash_t& hash) {
    locked = memcmp(pwd_hash.hash, hash.hash, sizeof(hash.hash)) != 0;
}

// Reads or writes the company's record, with one sequence of calls serving both directions. The
// order of the calls is the file format, so a field may only be added, moved or dropped behind a
// version check. Placeholder values keep the position right for fields that some versions hold but
// the company no longer uses.
void player_t::rdwr(loadsave_t* file) {
    file->start_tag("spieler_t");
    const uint32 v = file->get_version_int();
    const bool loading = file->is_loading();
    // The colours are read into locals and applied at the end, so a load that fails leaves the
    // present colours alone.
    uint8 c1 = player_color_1, c2 = player_color_2;
    if (v <= 112004) {
        sint64 balance = finance->get_account_balance();
        sint32 overdrawn = finance->get_account_overdrawn();
        file->rdwr_longlong(balance);
        file->rdwr_long(overdrawn);
        if (loading) {
            finance->set_account_balance(balance);
            finance->set_account_overdrawn(overdrawn);
        }
        if (v <= 100999) {
            sint32 dummy = 0;
            file->rdwr_long(dummy);
        }
        if (v <= 99008) {
            sint32 c = c1 / 2;
            file->rdwr_long(c);
            // Any stored number makes a colour byte (unsigned: no overflow).
            c1 = (uint8)((uint32)c * 2);
            // These versions hold a single number from which both colours are derived: a stored 3
            // gives 6 and 30. The cast keeps the low byte, so a stored 120 gives 240 and 264 - 256
            // = 8.
            c2 = (uint8)((uint32)c * 2 + 24);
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
    // Versions up to 112004 have already delivered balance and overdraft months above; the
    // histories follow here for every version.
    finance->rdwr(file);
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
    if (loading) dbg->message("player_t::rdwr()", "player %i: loading %i halts.", player_nr, (int)halt_count);
    // Old savegames keep the company's stops in its record.
    for (sint32 i = 0; loading && i < halt_count && !file->is_error() && !file->is_eof(); i++) {
        haltestelle_t::create(file);
    }
    // A loaded company cannot take back what was built before the save.
    if (loading) init_undo(undo_wt, 0);
    if (v > 86003) {
        file->rdwr_long(headquarter_level);
        headquarter_pos.rdwr(file);
        // A negative level from the file is replaced by 0, and the position is dropped with it so
        // that the two stay consistent.
        if (loading && headquarter_level < 0) {
            headquarter_level = 0;
            headquarter_pos = koord::invalid;
        }
    } else if (loading) {
        headquarter_level = 0;
        headquarter_pos = koord::invalid;
    }
    if (v > 88002) jorlinemgmt.rdwr(file, this);
    if (v > 102002) {
        for (uint8& b : pwd_hash.hash) file->rdwr_byte(b);
        // The lock itself is not stored: a loaded company starts locked exactly when it has a
        // password hash.
        if (loading) locked = !pwd_hash.empty();
    }
    if (v > 102003) {
        plainstring n(name.c_str());
        file->rdwr_str(n);
        if (loading) set_name(n.c_str() ? n.c_str() : "");
    }
    if (v > 112001) file->rdwr_short(player_age);
    if (loading && !file->is_error()) set_player_color(c1, c2);
    file->end_tag("spieler_t");
}

void player_t::rotate90(sint16 y_size) {
    headquarter_pos.rotate90(y_size);
    jorlinemgmt.rotate90(y_size);
}

// The company owns its pending messages and its accounts. Windows keyed by the company number are
// closed before the accounts go.
player_t::~player_t() {
    while (!messages.empty()) delete messages.remove_first();
    // The window reads these accounts every frame.
    destroy_win(magic_finances_t + player_nr);
    destroy_win(magic_headquarter_block + player_nr);
    destroy_win(magic_ai_options_t + player_nr);
    delete finance;
}

// Each call takes 5 from every message's age value. One that stands at 127 reaches -78 after 41
// calls and is deleted on the 42nd at -83. The lowest value that can arise is -85, which still
// fits sint8.
void player_t::age_messages(uint32) {
    for (auto it = messages.begin(); it != messages.end();) {
        income_message_t* m = *it;
        m->alter = (sint8)(m->alter - 5);
        if (m->alter < -80) {
            // erase() already yields the next element, so the iterator must not be advanced again
            // in this branch. The message is deleted only after it has left the list.
            it = messages.erase(it);
            delete m;
        } else {
            ++it;
        }
    }
}

void player_t::add_message(sint64 amount, koord pos) {
    // Amounts booked in a row on the same tile are merged into one text, as long as the last
    // message has not aged yet. Only the newest message is compared, so a booking elsewhere in
    // between starts a new text.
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
        // The height offset shrinks with age, so the text climbs. With a tile width of 64 it goes
        // from +7 pixels at 127 to -5 at -80, and wider tiles scale it up.
        const scr_coord_val y = (scr_coord_val)(sc.y + (((m->alter >> 4) * S) >> 6));
        display_shadow_proportional_rgb(sc.x, y, color, shadow, m->str, true);
        if (sc.x < 3 || y < 3) welt->set_background_dirty();
    }
}

// Purely visual, the booking is done by the caller. Nothing appears for a zero amount, for company
// 1 or without a world and viewport.
void player_t::show_amount(sint64 amount, koord pos) {
    karte_t* welt = karte_t::world;
    if (amount == 0 || player_nr == 1 || !welt || !welt->get_viewport()) return;
    const koord view = welt->get_viewport()->get_world_position();
    const sint32 S = get_tile_raster_width() > 0 ? get_tile_raster_width() : 1;
    // The limit is a distance in tiles, summed over both axes. A display 1280 wide with 64 wide
    // tiles gives 2 * 20 + 3 = 43, so a tile 43 or more steps away shows nothing.
    const sint32 near = 2 * (display_get_width() / S) + 3;
    if (abs(pos.x - view.x) + abs(pos.y - view.y) >= near) return;
    add_message(amount, pos);
    // Amounts are in hundredths, so the sound starts at an income of 100.00. Expenses are negative
    // and stay silent.
    if (amount >= 10000 && !welt->is_fast_forward()) {
        welt->play_sound_area_clipped(pos, sound_desc_t::get_compatible_sound_id(15));
    }
}

void player_t::tell_tool_result(tool_t* tool, koord3d pos, const char* err) {
    karte_t* welt = karte_t::world;
    if (!welt || welt->get_active_player() != this) return;
    (void)pos;
    // The user hears what they did at full volume, wherever the view stands.
    if (err == nullptr) {
        if (tool && tool->ok_sound >= 0) sound_play((uint16)tool->ok_sound, 255);
    } else if (*err) {
        const sint16 failure = sound_desc_t::get_compatible_sound_id(10);
        if (failure >= 0) sound_play((uint16)failure, 255);
        create_win(new news_img(err), w_time_delete, magic_none);
    }
}

namespace {
// One lock for all companies: objects loaded by the parallel map loops book from workers.
std::mutex maintenance_mutex;
} // namespace

// The type's entry and the total change together under the lock, so two workers cannot lose each
// other's change.
sint64 player_t::add_maintenance(sint64 amount, waytype_t wt) {
    std::lock_guard<std::mutex> lock(maintenance_mutex);
    return finance->book_maintenance(amount, wt);
}

sint64 player_t::get_maintenance(waytype_t wt) const {
    return finance->get_maintenance(wt == any_wt ? TT_ALL : finance_t::translate_waytype_to_tt(wt));
}

// Takes the company as an argument so that callers may pass null for things without an owner. An
// invalid tile still books the amount but shows no text.
void player_t::book_construction_costs(player_t* player, sint64 amount, koord tile, waytype_t wt) {
    if (!player) return;
    player->finance->book_construction_costs(amount, wt);
    if (tile != koord::invalid) player->show_amount(amount, tile);
}

void player_t::book_revenue(sint64 amount, koord tile, waytype_t wt, sint32 index) {
    finance->book_revenue(amount, wt, index);
    show_amount(amount, tile);
}

void player_t::book_new_vehicle(sint64 amount, koord tile, waytype_t wt) {
    finance->book_new_vehicle(amount, wt);
    show_amount(amount, tile);
}

void player_t::book_running_costs(sint64 amount, waytype_t wt) {
    finance->book_running_costs(amount, wt);
}
void player_t::book_toll_paid(sint64 amount, waytype_t wt) {
    finance->book_toll_paid(amount, wt);
}
void player_t::book_toll_received(sint64 amount, waytype_t wt) {
    finance->book_toll_received(amount, wt);
}
void player_t::book_transported(sint64 amount, waytype_t wt, sint32 index) {
    finance->book_transported(amount, wt, index);
}
void player_t::book_delivered(sint64 amount, waytype_t wt, sint32 index) {
    finance->book_delivered(amount, wt, index);
}
void player_t::book_convoi_number(sint32 count) {
    finance->book_convoi_number(count);
}
void player_t::update_assets(sint64 delta, waytype_t wt) {
    finance->update_assets(delta, wt);
}
void player_t::set_scenario_completion(sint64 percent) {
    finance->set_scenario_completed(percent);
}
sint64 player_t::get_scenario_completion() const {
    return finance->get_scenario_completed();
}

// Sums the single types and leaves out TT_ALL, which would count everything twice and is only
// brought up to date by calc_finance_history().
sint64 player_t::get_construction_costs() const {
    sint64 sum = 0;
    for (int tt = TT_ROAD; tt < TT_MAX; tt++)
        sum += finance->get_history_veh_month(tt, 0, ATV_CONSTRUCTION_COST);
    return sum;
}

sint64 player_t::get_revenue(sint32 index) const {
    // Index 0 is passengers and 1 is mail; every other index counts as goods.
    const int type = index == 0 ? ATV_REVENUE_PASSENGER : index == 1 ? ATV_REVENUE_MAIL : ATV_REVENUE_GOOD;
    sint64 sum = 0;
    for (int tt = TT_ROAD; tt < TT_MAX; tt++) sum += finance->get_history_veh_month(tt, 0, type);
    return sum;
}

// The cost carries its sign and is added to the net wealth, not to the cash: with a net wealth of
// 5000, -5000 is accepted and -6000 refused. The sum is taken in 128 bits so that it cannot
// overflow.
bool player_t::can_afford(sint64 cost) const {
    const karte_t* welt = karte_t::world;
    if (is_public_service() || (welt && welt->get_settings().is_freeplay())) return true;
    return __int128(finance->get_netwealth()) + cost >= 0;
}

bool player_t::has_money_or_assets() const {
    return finance->has_money_or_assets();
}

// Values the company's convoys and the vehicles standing in its depots anew and replaces the
// assets of row 0. Each value is added to its type and to TT_ALL, so the total must not be summed
// again later.
void player_t::calc_assets() {
    // Summed in 64 bits: many vehicles of large sale values overflow 32.
    sint64 assets[TT_MAX] = {};
    if (const karte_t* welt = karte_t::world) {
        for (const convoihandle_t& cnv : welt->convoys()) {
            // A convoy without vehicles has no front vehicle to give a type, so it is skipped. A
            // convoy's whole value goes to the type of its front vehicle.
            if (!cnv.is_bound() || cnv->get_owner() != this || !cnv->front()) continue;
            const sint64 value = cnv->calc_restwert();
            assets[TT_ALL] += value;
            assets[finance_t::translate_waytype_to_tt(cnv->front()->get_waytype())] += value;
        }
    }
    for (const depot_t* depot : depot_t::get_depot_list()) {
        if (depot->get_player_nr() != player_nr) continue;
        for (const vehicle_t* v : depot->get_vehicle_list()) {
            const sint64 value = v->calc_sale_value();
            assets[TT_ALL] += value;
            assets[finance_t::translate_waytype_to_tt(v->get_waytype())] += value;
        }
    }
    finance->set_assets(assets);
}

double player_t::get_account_balance_as_double() const {
    return double(finance->get_account_balance()) / 100.0;
}
sint32 player_t::get_account_overdrawn() const {
    return finance->get_account_overdrawn();
}

void player_t::report_vehicle_problem(convoihandle_t cnv, koord3d target) {
    if (!cnv.is_bound()) return;
    const char* news = nullptr;
    uint16 kind = message_t::problems;
    switch (cnv->get_state()) {
    case convoi_t::NO_ROUTE:
        dbg->message("player_t::report_vehicle_problem", "Vehicle %s can't find a route to (%i,%i)!",
                     cnv->get_name(), target.x, target.y);
        news = "Vehicle %s can't find a route!";
        break;
    case convoi_t::WAITING_FOR_CLEARANCE_ONE_MONTH:
    case convoi_t::CAN_START_ONE_MONTH:
    case convoi_t::CAN_START_TWO_MONTHS:
        dbg->message("player_t::report_vehicle_problem", "Vehicle %s stuck!", cnv->get_name());
        news = "Vehicle %s is stucked!";
        kind = message_t::warnings;
        break;
    // Other states are only logged and produce no news for the player.
    default:
        dbg->message("player_t::report_vehicle_problem", "Vehicle %s, state %i!", cnv->get_name(),
                     (int)cnv->get_state());
        return;
    }
    karte_t* welt = karte_t::world;
    if (!welt || !welt->get_message()) return;
    char buf[256];
    // The translated text serves as the format, so each translation must keep exactly one %s for
    // the name. Longer results are cut to the buffer.
    snprintf(buf, sizeof(buf), translator::translate(news), cnv->get_name());
    const vehicle_t* front = cnv->front();
    const koord pos = front ? front->get_pos().get_2d() : koord::invalid;
    const image_id image = front && front->get_desc() ? front->get_desc()->get_base_image() : IMG_EMPTY;
    welt->get_message()->add_message(buf, pos, kind, (uint32)player_nr | message_t::PLAYER_FLAG, image);
}

// Completes the company after loading. The assets are valued before the derived figures, as in
// new_month(), so that the latter rest on current values.
void player_t::finish_rd() {
    display_set_player_color_scheme(player_nr, player_color_1, player_color_2);
    jorlinemgmt.finish_rd();
    calc_assets();
    finance->calc_finance_history();
}

// Tells whether a figure was zero throughout the given months, row 0 included. Months beyond the
// 25 monthly rows are covered by yearly rows: 30 months check 25 monthly rows and (30 - 1) / 12 =
// 2 yearly ones. Zero months check nothing and give true, so callers test for 0 first. Vehicle
// figures come from TT_ALL, which must have been recomputed before.
bool player_t::is_idle_for(uint16 months, int type, bool common) const {
    const int month_rows = months < MAX_PLAYER_HISTORY_MONTHS ? months : MAX_PLAYER_HISTORY_MONTHS;
    const int year_rows = std::min((months - 1) / 12, MAX_PLAYER_HISTORY_YEARS);
    for (int m = 0; m < month_rows; m++) {
        if ((common ? finance->get_history_com_month(m, type)
                    : finance->get_history_veh_month(TT_ALL, m, type)) != 0)
            return false;
    }
    for (int y = 0; y < year_rows; y++) {
        if ((common ? finance->get_history_com_year(y, type)
                    : finance->get_history_veh_year(TT_ALL, y, type)) != 0)
            return false;
    }
    return true;
}

// Updates the count of overdrawn months and returns false if the company has to go. Any balance of
// zero or more resets the count. Free play and the public service still count months but never
// fail.
bool player_t::check_overdraft() {
    karte_t* welt = karte_t::world;
    if (finance->get_account_balance() >= 0) {
        finance->set_account_overdrawn(0);
        return true;
    }
    finance->increase_account_overdrawn();
    if (!welt || welt->get_settings().is_freeplay() || is_public_service()) return true;
    const sint64 netwealth = finance->get_netwealth();
    const sint64 start = welt->get_settings().get_starting_money(sint16(welt->get_last_year()));
    const bool own = welt->get_active_player() == this;
    message_t* msg = welt->get_message();
    char buf[256];
    // In a local game the user's own company never yields false: bankruptcy closes the windows,
    // shows the news and stops the world instead.
    if (own && !env_t::networkmode) {
        if (netwealth < 0) {
            destroy_all_win(true);
            const char* text = translator::translate("Bankrott:\n\nDu bist bankrott.\n");
            create_win(display_get_width() / 2 - 128, 40, new news_img(text), w_info, magic_none);
            ticker::add_msg(text, koord::invalid, 0x800000 + player_color_1 + 1);
            // The 10% test multiplies the net wealth rather than dividing the capital, in 128 bits
            // against overflow. With a starting capital of 20000000 the warning comes below
            // 2000000.
            welt->stop(false);
        } else if (__int128(netwealth) * 10 < start) {
            if (msg)
                msg->add_message(translator::translate("Net wealth less than 10% of starting capital!"),
                                 koord::invalid, message_t::problems, player_nr, IMG_EMPTY);
        } else if (msg) {
            snprintf(buf, sizeof(buf), translator::translate("On loan since %i month(s)"),
                     (int)finance->get_account_overdrawn());
            msg->add_message(buf, koord::invalid, message_t::ai, player_nr, IMG_EMPTY);
        }
        return true;
    }
    // Only a company that still has maintenance or convoys can fail here; one with neither passes
    // even with negative net wealth.
    if (finance->get_maintenance(TT_ALL) != 0 || finance->has_convoi()) {
        if (netwealth < 0) return false;
        if (own && msg) {
            if (__int128(netwealth) * 10 < start) {
                msg->add_message(translator::translate("Net wealth near zero"), koord::invalid,
                                 message_t::problems, player_nr, IMG_EMPTY);
            } else {
                snprintf(buf, sizeof(buf), translator::translate("On loan since %i month(s)"),
                         (int)finance->get_account_overdrawn());
                msg->add_message(buf, koord::invalid, message_t::ai, player_nr, IMG_EMPTY);
            }
        }
    }
    return true;
}

// Closes the month. Returning false skips the rest, so a company that is given up is neither
// charged nor aged.
bool player_t::new_month() {
    karte_t* welt = karte_t::world;
    finance->new_month();
    calc_assets();
    finance->calc_finance_history();
    jorlinemgmt.new_month();
    if (!check_overdraft()) return false;
    // Idle rules hold only in network games, for companies from number 2 on, and not for an active
    // AI player.
    if (welt && env_t::networkmode && player_nr >= 2 && !(get_ai_id() != HUMAN && active)) {
        const uint16 d = welt->get_settings().get_remove_dummy_player_months();
        // A setting of 0 switches the rule off. The age test protects young companies, whose empty
        // history would otherwise look like a long idle time.
        if (d > 0 && player_age >= d && is_idle_for(d, ATC_ALL_CONVOIS, true)) return false;
        const uint16 u = welt->get_settings().get_unprotect_abandoned_player_months();
        // A company that neither traded vehicles nor built for that long loses its password and
        // becomes open to others, but it keeps existing.
        if (u > 0 && player_age >= u && is_idle_for(u, ATV_NEW_VEHICLE, false) &&
            is_idle_for(u, ATV_CONSTRUCTION_COST, false)) {
            pwd_hash = pwd_hash_t();
            locked = false;
            unlock_pending = false;
        }
    }
    // The month's infrastructure maintenance leaves the cash.
    const sint64 m = finance->get_maintenance_with_bits(TT_ALL);
    // The histories have already rolled, so this charge falls into the month just begun. The
    // overdraft check above saw the balance before it.
    finance->charge_maintenance(m);
    player_age++;
    return true;
}
