/*
 * Merges two stops at a price set by the gap between them. is_valid_pos admits squares of a stop,
 * mark_tiles shows the estimate while the second stop is being chosen, and do_work checks
 * everything again before it merges and books. Both use distance and cost, so the price shown and
 * the price booked come from the same formula. The two stop handles are members because
 * show_estimate reads them.
 */
#include "jortool_merge_stop.h"

#include <algorithm>
#include <cstdio>

#include "boden/grund.h"
#include "dataobj/settings.h"
#include "dataobj/translator.h"
#include "gui/jorwin.h"
#include "jorhalt.h"
#include "jorworld.h"
#include "player/jorplay.h"
#include "utils/jorstring.h"

namespace {
char tool_text[1024];
// Also the starting value of the search for the smallest distance, so a stop without tiles keeps
// it.
const uint32 FAR_AWAY = 0x7FFFFFFF;
} // namespace

const char* tool_merge_stop_t::get_tooltip(const player_t*) const {
    return translator::translate("merge stop");
}

uint32 tool_merge_stop_t::distance(halthandle_t a, halthandle_t b) {
    if (!a.is_bound() || !b.is_bound()) return FAR_AWAY;
    uint32 best = FAR_AWAY;
    for (const auto& ta : a->get_tiles()) {
        const koord ka = ta.grund->get_pos().get_2d();
        for (const auto& tb : b->get_tiles()) {
            const koord kb = tb.grund->get_pos().get_2d();
            const uint32 d = (uint32)(std::abs(ka.x - kb.x) + std::abs(ka.y - kb.y));
            best = std::min(best, d);
            // cost treats everything below 2 like 2, so a closer pair could not lower the price
            // and the search can end.
            if (best < 2) return best;
        }
    }
    return best;
}

sint64 tool_merge_stop_t::cost(uint32 d) {
    const karte_t* welt = karte_t::world;
    // Distances up to 2 cost the base amount, 3 costs twice and 5 costs 8 times as much. The cap
    // at 33 limits the factor to 2 to the power of 31, which keeps the shift within 64 bits.
    const uint32 capped = std::max<uint32>(std::min<uint32>(d, 33), 2);
    return welt->scale_sum_with_month_length(welt->get_settings().get_cst_multiply_merge_halt() *
                                             ((sint64)1 << (capped - 2)));
}

void tool_merge_stop_t::show_estimate() const {
    const uint32 d = distance(halt_be_merged_from, halt_be_merged_to);
    // The limit itself is already too far: with a setting of 6, stops 5 apart can merge and stops
    // 6 apart cannot.
    if (d >= karte_t::world->get_settings().get_allow_merge_distant_halt()) {
        win_set_static_tooltip(translator::translate("Too far away to merge stations!"));
        return;
    }
    char money[64];
    // The cost is negative and in hundredths, so -250000 is shown as 2500.
    money_to_string(money, (double)cost(d) / -100.0);
    snprintf(tool_text, sizeof(tool_text), "%s, %s", translator::translate("Building costs estimates"),
             money);
    win_set_static_tooltip(tool_text);
}

void tool_merge_stop_t::mark_tiles(player_t* player, const koord3d& start, const koord3d& end) {
    // The roles are the reverse of those in do_work. The estimate is unaffected, since the
    // distance is the same both ways.
    halt_be_merged_from = haltestelle_t::get_halt(start, player);
    halt_be_merged_to = haltestelle_t::get_halt(end, player);
    show_estimate();
}

uint8 tool_merge_stop_t::is_valid_pos(player_t* player, const koord3d& pos, const char*& error,
                                      const koord3d&) {
    const grund_t* gr = karte_t::world->lookup(pos);
    if (!gr) {
        error = "";
        return 0;
    }
    const halthandle_t h = haltestelle_t::get_halt(pos, player);
    if (h.is_bound() &&
        (gr->is_halt() || (gr->is_water() && (h->get_station_type() & haltestelle_t::dock)))) {
        return 2;
    }
    error = "No suitable ground!";
    return 0;
}

const char* tool_merge_stop_t::do_work(player_t* player, const koord3d& start, const koord3d& end) {
    // The second click names the stop that is absorbed, the first the one that stays.
    halt_be_merged_from = haltestelle_t::get_halt(end, player);
    halt_be_merged_to = haltestelle_t::get_halt(start, player);
    if (!halt_be_merged_from.is_bound() || !halt_be_merged_to.is_bound()) return "No suitable ground!";
    const uint32 d = distance(halt_be_merged_from, halt_be_merged_to);
    if (d >= karte_t::world->get_settings().get_allow_merge_distant_halt())
        return "Too far away to merge stations!";
    show_estimate();
    if (halt_be_merged_from == halt_be_merged_to) return nullptr; // one stop: nothing to merge or pay
    const sint64 price = cost(d);
    // The public service skips the funds check, but the price is still booked to it below.
    if (player && !player->is_public_service() && !player->can_afford(price)) return "Insufficient funds!";
    halt_be_merged_to->merge_halt(halt_be_merged_from);
    player_t::book_construction_costs(player, price, halt_be_merged_to->get_basis_pos(), ignore_wt);
    return nullptr;
}
