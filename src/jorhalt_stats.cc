// The statistics side of haltestelle_t: the twelve months of eight rows, the status colour and
// overcrowding, the bars drawn over the stop and the texts of waiting goods.
#include "bauer/goods_manager.h"
#include "boden/grund.h"
#include "dataobj/translator.h"
#include "descriptor/building_desc.h"
#include "descriptor/building_tile_desc.h"
#include "descriptor/goods_desc.h"
#include "display/colors.h"
#include "display/jorgraph.h"
#include "display/shapes.h"
#include "freight_list_sorter.h"
#include "jorhalt.h"
#include "jormesg.h"
#include "jorworld.h"
#include "obj/gebaeude.h"
#include "player/jorplay.h"
#include "utils/cbuffer.h"
#include "utils/log.h"

namespace {
// These are palette indices, turned into colours by color_idx_to_rgb() when drawn, so status_color
// can be compared with STAT_RED directly.
constexpr uint8 STAT_RED = 131, STAT_GREEN = 140, STAT_ORANGE = 155, STAT_YELLOW = 171;
constexpr uint8 BAR_GREY = 11, BAR_DARK_GREY = 208, BAR_WHITE = 215;
} // namespace

// Month 0 is the running month, and bookings go there. The row is checked first because a bad
// index would write outside the table.
void haltestelle_t::book(sint64 amount, int cost_type) {
    if (cost_type < 0 || cost_type >= MAX_HALT_COST) {
        dbg->error("haltestelle_t::book()", "refused statistic row %d of %s", cost_type, get_name());
        return;
    }
    financial_history[0][cost_type] += amount;
}

void haltestelle_t::init_financial_history() {
    for (auto& month : financial_history)
        for (sint64& cell : month) cell = 0;
}

// Unlike book(), a month or row out of range is answered with 0 and not logged.
sint64 haltestelle_t::get_finance_history(int month, int cost_type) const {
    if (month < 0 || month >= MAX_MONTHS || cost_type < 0 || cost_type >= MAX_HALT_COST) return 0;
    return financial_history[month][cost_type];
}

void haltestelle_t::add_pax_happy(int n) {
    book(n, HALT_STAT_HAPPY);
    recalc_status();
}

// The booking must come before recalc_status(), which reads the unhappy row to choose the colour.
void haltestelle_t::add_pax_unhappy(int n) {
    book(n, HALT_STAT_UNHAPPY);
    // Turned away for want of room: the stop counts as crowded until the month ends.
    if (n > 0) enables |= CROWDED;
    recalc_status();
}

// Rebuilds the crowding flags, the colour and the waiting statistic from the stored goods. In
// status_bits 1 means crowded and 2 badly crowded; the kinds of goods are combined with |=, so
// passengers at 1 and mail at 2 give 3, which shows red.
void haltestelle_t::recalc_status() {
    for (uint8& b : overcrowded) b = 0;
    uint8 status_bits = 0;
    uint64 total = 0;
    const uint64 unhappy = (uint64)financial_history[0][HALT_STAT_UNHAPPY];
    if (enables & PAX) {
        const uint64 sum = get_ware_summe(goods_manager_t::passengers);
        total = sum;
        if (sum > capacity[0]) set_overcrowded(goods_manager_t::INDEX_PAS, true);
        // With capacity 100 and at most 40 unhappy, 101 waiting give 1 and 301 give 2. Above 40
        // unhappy the state is at least 1 even when nobody waits, and above 200 unhappy 101
        // waiting are enough for 2. The ull constants widen the sum so that a large capacity
        // cannot wrap.
        if (unhappy > 40) {
            status_bits = (sum > capacity[0] + 200ull || (unhappy > 200 && sum > capacity[0])) ? 2 : 1;
        } else {
            status_bits = sum > capacity[0] + 200ull ? 2 : sum > capacity[0] ? 1 : 0;
        }
    }
    if (enables & POST) {
        const uint64 sum = get_ware_summe(goods_manager_t::mail);
        total += sum;
        if (sum > capacity[1]) {
            status_bits |= sum > capacity[1] + 200ull ? 2 : 1;
            set_overcrowded(goods_manager_t::INDEX_MAIL, true);
        }
    }
    if (enables & WARE) {
        for (uint8 i = 3; i < goods_manager_t::get_count(); i++) {
            const goods_desc_t* g = goods_manager_t::get_info(i);
            const uint64 sum = get_ware_summe(g);
            total += sum;
            // Each type is measured against the full capacity by itself, not against the total: at
            // capacity 100 two types with 60 each leave the stop uncrowded, while one with 101
            // gives 1 and one with 133 gives 2.
            if (sum > capacity[2]) {
                status_bits |= sum > capacity[2] + 32ull ? 2 : 1;
                set_overcrowded(i, true);
            }
        }
    }
    if (status_bits) {
        status_color = (status_bits & 2) ? STAT_RED : STAT_ORANGE;
    } else {
        // Added unsigned: values read from a savegame may be anything.
        const bool busy = (uint64)financial_history[0][HALT_STAT_DEPARTED] +
                              (uint64)financial_history[0][HALT_STAT_WAITING] !=
                          0;
        status_color = busy ? STAT_GREEN : STAT_YELLOW;
    }
    // Assigned, not added, because this row holds a level and repeated calls must not pile up. It
    // is written last, so the busy test above still sees the total of the previous pass.
    financial_history[0][HALT_STAT_WAITING] = (sint64)total;
}

uint16 haltestelle_t::get_status_farbe() const {
    return color_idx_to_rgb(status_color);
}

void haltestelle_t::new_month() {
    karte_t* welt = karte_t::world;
    // The news goes by the colour of the last recalc_status(); nothing is recomputed here before
    // the test.
    if (welt && owner && owner == welt->get_active_player() && status_color == STAT_RED &&
        welt->get_message()) {
        char text[256];
        snprintf(text, sizeof(text), translator::translate("%s\nis crowded."), get_name());
        welt->get_message()->add_message(text, get_basis_pos(), message_t::full,
                                         0x800000u + owner->get_player_nr(), IMG_EMPTY);
    }
    // Every stop loses the flag, whoever plays: only the news belongs to the active player.
    enables &= (uint8)~CROWDED;
    // Runs from the oldest month down, so each month is copied before it is overwritten; upwards,
    // month 0 would end up in every month.
    for (int m = MAX_MONTHS - 1; m > 0; m--)
        for (int r = 0; r < MAX_HALT_COST; r++) financial_history[m][r] = financial_history[m - 1][r];
    // This also zeroes the waiting row, which the next recalc_status() fills again.
    for (int r = 0; r < MAX_HALT_COST; r++) financial_history[0][r] = 0;
}

// ---------------------------------------------------------------- bars

namespace {
// Whether the bars show goods type g at a stop holding packet vectors of those categories.
template <class C>
bool has_bar(const goods_desc_t* g, const C& cargo) {
    if (!g || g->get_index() == goods_manager_t::INDEX_NONE) return false;
    const uint8 c = g->get_catg_index();
    // The existence of the category's store decides, not its contents: an empty store still gets a
    // bar, and types sharing a category each get their own.
    return c < cargo.get_count() && cargo[c] != nullptr;
}
} // namespace

// Uses the same has_bar() test as the loops in display_status() and update_display_state(), so the
// count matches the bars drawn and the heights stored.
uint32 haltestelle_t::bar_count() const {
    uint32 count = 0;
    for (uint8 i = 0; i < goods_manager_t::get_count(); i++)
        count += has_bar(goods_manager_t::get_info(i), cargo);
    return count;
}

// Up to capacity 512 a pixel stands for 4 units: 100 waiting of 400 give 27. Above that the bar is
// scaled to 128 pixels: 500 of 1000 give 66. Both ways end at 130 for a full stop of 512. Capacity
// 0 takes the first way and so never reaches the division.
sint16 haltestelle_t::bar_height(const goods_desc_t* g, bool* over) const {
    const uint8 c = g->get_catg_index();
    const uint32 cap = capacity[c == goods_manager_t::INDEX_PAS    ? 0
                                : c == goods_manager_t::INDEX_MAIL ? 1
                                                                   : 2];
    const uint32 sum = get_ware_summe(g);
    const uint32 v = sum < cap ? sum : cap;
    sint32 h = cap <= 512 ? (sint32)(v / 4 + 2) : (sint32)((uint64)v * 128 / cap + 2);
    // The 5 extra pixels are the room for the white cross above the bar; display_status() takes
    // them off again to get the height of the bar itself.
    if (sum > cap) h += 5;
    if (over) *over = sum > cap;
    return (sint16)h;
}

// Draws and compares with the last_ values but leaves them unchanged; after_display() brings them
// up to date once the stops are drawn.
void haltestelle_t::display_status(sint16 xpos, sint16 ypos) const {
    const sint16 S = get_tile_raster_width();
    const uint32 count = bar_count();
    // The bars are centred, so another count moves them all. The area of the old row is marked
    // dirty, or remains of it could stay on screen.
    if (count != last_bar_count) {
        sint16 highest = 0;
        for (sint16 h : last_bar_height) highest = h > highest ? h : highest;
        const sint32 x0 = xpos - ((sint32)last_bar_count * 4 - S) / 2;
        mark_rect_dirty_wc((scr_coord_val)(x0 - 5), (scr_coord_val)(ypos - highest - 17),
                           (scr_coord_val)(x0 + (sint32)last_bar_count * 4 + 10), (scr_coord_val)(ypos - 11));
    }
    // Centres the row on the tile: 3 bars on a raster of 64 start at xpos + 26 and end at xpos +
    // 38. The cast to sint32 matters, since an unsigned count * 4 - S would wrap when the row is
    // narrower than the tile.
    const sint32 x_start = xpos - ((sint32)count * 4 - S) / 2;
    sint32 x = x_start;
    uint32 bar = 0;
    for (uint8 i = 0; i < goods_manager_t::get_count(); i++) {
        const goods_desc_t* g = goods_manager_t::get_info(i);
        if (!has_bar(g, cargo)) continue;
        bool over = false;
        const sint16 full = bar_height(g, &over);
        const sint16 h = over ? (sint16)(full - 5) : full;
        const scr_coord_val top = (scr_coord_val)(ypos - h - 12);
        display_fillbox_wh_clip_rgb((scr_coord_val)x, top, 1, h, color_idx_to_rgb(BAR_GREY), false);
        display_fillbox_wh_clip_rgb((scr_coord_val)(x + 1), top, 2, h, color_idx_to_rgb(g->get_color()),
                                    false);
        display_fillbox_wh_clip_rgb((scr_coord_val)(x + 3), top, 1, h, color_idx_to_rgb(BAR_DARK_GREY),
                                    false);
        if (over) {
            display_fillbox_wh_clip_rgb((scr_coord_val)(x + 1), (scr_coord_val)(ypos - h - 17), 2, 4,
                                        color_idx_to_rgb(BAR_WHITE), false);
            display_fillbox_wh_clip_rgb((scr_coord_val)x, (scr_coord_val)(ypos - h - 16), 4, 1,
                                        color_idx_to_rgb(BAR_WHITE), false);
        }
        // After a change of count the stored heights belong to other bars, so 0 is used. As a
        // height is at least 2, the bar then always counts as changed.
        const sint16 old =
            bar < last_bar_height.get_count() && count == last_bar_count ? last_bar_height[bar] : 0;
        if (full != old) {
            // The taller of the two heights is marked, so a shrinking bar also clears its former
            // top.
            const sint16 larger = full > old ? full : old;
            mark_rect_dirty_wc((scr_coord_val)x, (scr_coord_val)(ypos - larger - 12), (scr_coord_val)(x + 3),
                               (scr_coord_val)(ypos - 12));
        }
        x += 4;
        bar++;
    }
    display_fillbox_wh_clip_rgb((scr_coord_val)(x_start - 5), (scr_coord_val)(ypos - 11),
                                (scr_coord_val)(count * 4 + 10), 4, color_idx_to_rgb(status_color),
                                status_color != last_status_color);
}

// Must run after display_status(): earlier, it would overwrite the old values and no change would
// be noticed.
void haltestelle_t::update_display_state() {
    const uint32 count = bar_count();
    if (count != last_bar_count || last_bar_height.get_count() != count) {
        last_bar_height.clear();
        // Gives the list exactly one entry per bar, as the loop below writes by index.
        for (uint32 i = 0; i < count; i++) last_bar_height.append(0);
        last_bar_count = count;
    }
    uint32 bar = 0;
    for (uint8 i = 0; i < goods_manager_t::get_count(); i++) {
        const goods_desc_t* g = goods_manager_t::get_info(i);
        if (has_bar(g, cargo)) last_bar_height[bar++] = bar_height(g);
    }
    last_status_color = status_color;
}

void haltestelle_t::after_display() {
    for (halthandle_t h : alle_haltestellen) {
        if (h.is_bound()) h->update_display_state();
    }
}

// ---------------------------------------------------------------- texts

void haltestelle_t::get_freight_info(cbuffer_t& buf) {
    // Without a pending resort buf is left as it is, so the caller has to keep the text of the
    // previous call. The flag is used up here, and a second buffer would get nothing.
    if (!resort_freight_info) return;
    resort_freight_info = false;
    buf.clear();
    for (const vector_tpl<ware_t>* v : cargo) {
        if (!v) continue;
        freight_list_sorter_t::sort_freight(*v, buf, (freight_list_sorter_t::sort_mode_t)sortierung, nullptr,
                                            "waiting");
    }
}

// Lists each type with goods waiting, in index order: 12 and 5 units with mass "t" read "12t Coal,
// 5t Oil waiting". The flag any sets the commas and also picks the closing words.
void haltestelle_t::get_short_freight_info(cbuffer_t& buf) const {
    bool any = false;
    for (uint8 i = 0; i < goods_manager_t::get_count(); i++) {
        const goods_desc_t* g = goods_manager_t::get_info(i);
        const uint32 sum = g ? get_ware_summe(g) : 0;
        if (sum == 0) continue;
        if (any) buf.append(", ");
        buf.printf("%u%s %s", (unsigned)sum, translator::translate(g->get_mass()),
                   translator::translate(g->get_name()));
        any = true;
    }
    if (any) {
        buf.append(" ");
        buf.append(translator::translate("waiting"));
    } else {
        buf.append(translator::translate("no goods waiting"));
    }
    buf.append("\n");
}

// Adds building level times the maintenance rate over the tiles: levels 1, 2 and 2 at a rate of
// 100 give 500. A tile without a building adds nothing, and without a world the rate is 0.
sint64 haltestelle_t::calc_maintenance() const {
    sint64 sum = 0;
    const sint64 maint = karte_t::world ? karte_t::world->get_settings().get_maint_building() : 0;
    for (const tile_t& t : tiles) {
        const gebaeude_t* gb = static_cast<const gebaeude_t*>(t.grund->suche_obj(obj_t::gebaeude));
        if (gb && gb->get_tile()) sum += (sint64)gb->get_tile()->get_desc()->get_level() * maint;
    }
    return sum;
}
