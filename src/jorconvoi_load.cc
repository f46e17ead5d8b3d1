// The stop side of convoi_t: the loading pass at a stop with its departure decision, revenue
// without loading, the loading level and the freight texts.
#include "bauer/goods_manager.h"
#include "boden/grund.h"
#include "dataobj/environment.h"
#include "dataobj/route.h"
#include "dataobj/schedule.h"
#include "dataobj/translator.h"
#include "descriptor/goods_desc.h"
#include "descriptor/vehicle_desc.h"
#include "freight_list_sorter.h"
#include "jorconvoi.h"
#include "jorhalt.h"
#include "jorintr.h"
#include "jorworld.h"
#include "player/jorplay.h"
#include "utils/cbuffer.h"
#include "utils/jorstring.h"
#include "vehicle/vehicle.h"

namespace {
// Vehicle lengths use this unit, so two vehicles of length 8 fill one tile.
constexpr sint32 CARUNITS_PER_TILE = 16;

karte_t* world() {
    return karte_t::world;
}

// The position of the entry after the current one; invalid without a schedule.
koord3d next_entry_pos(const schedule_t* s) {
    // An empty schedule must be caught here, as the count is the divisor below. The index wraps:
    // after entry 2 of 3 comes (2 + 1) % 3 = 0.
    if (!s || s->get_count() == 0) return koord3d::invalid;
    return s->get_entry((uint8)((s->get_current_stop() + 1) % s->get_count())).pos;
}
} // namespace

// Walks backwards from the front vehicle, tile by tile, for as long as the tiles belong to the
// stop, and counts the vehicles that fit in completely. On water the whole convoy counts as being
// at the stop. Needs at least one vehicle, as fahr[0] is read at once.
uint8 convoi_t::count_vehicles_at(halthandle_t halt) const {
    const karte_t* welt = world();
    const vehicle_t* v = fahr[0];
    const grund_t* gr = welt ? welt->lookup(v->get_pos()) : nullptr;
    if (!gr) return 0;
    if (gr->is_water()) return anz_vehikel;
    const sint8 step = env_t::pak_tile_height_step > 0 ? env_t::pak_tile_height_step : 1;
    const ribi_t::ribi tail = ribi_t::backward(v->direction);
    koord3d pos = v->get_pos();
    // The walk follows the height of the way and not of the ground, so the way's offset is turned
    // into height levels and added.
    pos.z = (sint8)(pos.z + gr->get_weg_yoff() / step);
    // Holds the platform length found so far minus the vehicles needing it. With three vehicles of
    // length 8 it goes from -8 to 8 on the first tile, counts two vehicles and drops to -8 again;
    // the second tile lifts it to 8 and the third vehicle counts.
    sint32 length = -(sint32)(v->get_desc() ? v->get_desc()->get_length() : 0);
    uint8 count = 0;
    while (true) {
        length += CARUNITS_PER_TILE;
        while (length >= 0) {
            // The raised count is also the index of the next vehicle, so the return must come
            // before fahr[count] is read.
            if (++count >= anz_vehikel) return anz_vehikel;
            length -= fahr[count]->get_desc() ? fahr[count]->get_desc()->get_length() : 0;
        }
        pos += koord3d(koord(tail), 0);
        const grund_t* next = welt->lookup(pos);
        // Without ground at this height, the tile may lie up to two levels lower with its way
        // raised; it is accepted only if that way ends up exactly at the walk's height.
        for (sint8 down = 1; !next && down <= 2; down++) {
            const grund_t* lower = welt->lookup(koord3d(pos.get_2d(), (sint8)(pos.z - down)));
            if (lower && lower->get_hoehe() + lower->get_weg_yoff() / step == pos.z) next = lower;
        }
        if (!next || next->get_halt() != halt) return count;
    }
}

void convoi_t::fold_maxspeed() {
    sint64& cell = financial_history[0][CONVOI_MAXSPEED];
    // A running mean without stored samples: a mean of 60 over 2 values and a new speed of 90 give
    // (60 * 2 + 90) / 3 = 70. The counter must go up after the division, not before.
    cell = (cell * maxspeed_average_count + get_speedbonus_kmh()) / (maxspeed_average_count + 1);
    maxspeed_average_count++;
}

// May run many times during one stop, so revenue and the speed statistic are guarded against
// counting twice. Each convoy of a chain does its own unloading and loading through the recursive
// call, while the departure is decided once, by the leader, after all of them have loaded.
void convoi_t::hat_gehalten(halthandle_t halt) {
    if (anz_vehikel == 0 || !schedule) return;
    const waytype_t wt = schedule->get_waytype();
    const uint8 entries = schedule->get_count();
    const uint8 current = schedule->get_current_stop();

    // 1. The vehicles standing at the platform.
    const uint8 at_stop = count_vehicles_at(halt);

    // 2. The stops the cargo may travel to from here.
    destination_halts.clear();
    if (!no_load && entries > 1) {
        for (uint8 k = 1; k < entries; k++) {
            const schedule_entry_t& e = schedule->get_entry((uint8)((current + k) % entries));
            const halthandle_t h = haltestelle_t::get_halt(e.pos, owner);
            // The list ends where the schedule returns to this stop. With entries A, B, A, C, the
            // first visit to A offers only B; cargo for C waits for the second visit.
            if (h == halt) break;
            if (h.is_bound()) {
                destination_halts.append(h);
                continue;
            }
            // An entry without a stop is passed over as a waypoint, unless it is a depot, which
            // ends the journey for cargo.
            const grund_t* gr = world() ? world()->lookup(e.pos) : nullptr;
            if (gr && has_depot(gr)) break;
        }
    }

    // 3. Unloading and loading, vehicle by vehicle from the front.
    sint64 revenue = 0;
    // The least duration of a stop. Vehicles handle cargo side by side, so it grows to the longest
    // single time and not to the sum.
    sint32 stop_time = 2000;
    if (at_stop > 0) {
        const grund_t* next_gr = world() ? world()->lookup(next_entry_pos(schedule)) : nullptr;
        const bool depot_next = next_gr && has_depot(next_gr);
        bool changed = false;
        const goods_desc_t* left_not_full = nullptr;
        for (uint8 i = 0; i < at_stop; i++) {
            vehicle_t* v = fahr[i];
            // Revenue is due once per stretch. The first pass at a stop sets last_stop_pos to the
            // present position, so later passes during the same stop find both equal and book
            // nothing.
            if (v->last_stop_pos != v->get_pos()) {
                const sint64 r = v->calc_revenue(v->last_stop_pos, v->get_pos());
                revenue += r;
                if (owner) {
                    const goods_desc_t* g = v->get_desc() ? v->get_desc()->get_freight_type() : nullptr;
                    owner->book_revenue(r, fahr[0]->get_pos().get_2d(), wt, g ? g->get_index() : 0);
                }
                v->last_stop_pos = v->get_pos();
            }
            uint32 amount = v->unload_cargo(halt, depot_next);
            const goods_desc_t* freight = v->get_desc() ? v->get_desc()->get_freight_type() : nullptr;
            if (!no_load && !depot_next && !v->is_full()) {
                // The stop has no more of a category a vehicle before this one left not full.
                const bool skip = amount == 0 && left_not_full && freight &&
                                  left_not_full->get_catg_index() == freight->get_catg_index();
                if (!skip) {
                    // Added to the unloaded amount, so the loading time covers both directions.
                    amount += v->load_cargo(halt, destination_halts);
                    if (!v->is_full()) left_not_full = freight;
                }
            }
            if (amount > 0) {
                // At least 1, because it is a divisor. With a loading time of 4000 and a capacity
                // of 60, moving 30 units takes 2000; unloading 60 and loading 60 takes 8000.
                const uint32 cap = v->get_cargo_max() ? v->get_cargo_max() : 1;
                const sint32 t =
                    (sint32)((uint64)(v->get_desc() ? v->get_desc()->get_loading_time() : 0) * amount / cap);
                if (t > stop_time) stop_time = t;
                v->mark_image_dirty(v->get_image(), 0);
                v->calc_image();
                changed = true;
            }
        }
        if (changed) {
            freight_info_resort = true;
            halt->recalc_status();
            calc_loading();
        }
    }

    // 4.–6. The entry's minimum load, the speed statistic and the revenue.
    loading_limit = schedule->get_current_entry().minimum_loading;
    // The distance is set to zero right after this, so repeated passes at the same stop do not
    // enter the same speed into the mean again.
    if (distance_since_last_stop != 0) fold_maxspeed();
    distance_since_last_stop = 0;
    sum_speed_limit = 0;
    if (revenue != 0) {
        jahresgewinn += revenue;
        book(revenue, CONVOI_PROFIT);
        book(revenue, CONVOI_REVENUE);
    }

    // 7.–9. The convoys coupled behind.
    if (coupling_convoi.is_bound() && next_entry_pos(coupling_convoi->schedule) != next_entry_pos(schedule)) {
        // Convoys whose next entries differ cannot go on together. The comparison works only while
        // both schedules still stand at the present entry, before step 12 advances them.
        uncouple_convoi();
    }
    if (recalc_min_top_speed) {
        check_electrification();
        const sint32 top = calc_min_top_speed();
        for (convoihandle_t c = coupling_convoi; c.is_bound(); c = c->coupling_convoi) {
            // The whole chain shares one top speed. The flag is cleared in each follower before
            // the recursive call below, which would otherwise work the value out again for itself.
            c->min_top_speed = top;
            c->recalc_min_top_speed = false;
        }
        recalc_min_top_speed = false;
    }
    // The follower runs the same steps and in turn calls the one behind it. Being coupled, it
    // leaves out the departure decision.
    if (coupling_convoi.is_bound()) coupling_convoi->hat_gehalten(halt);

    // 10. The departure decision, by the chain's leader only.
    if (!is_coupled()) {
        auto ready = [this](const convoi_t* c) {
            const schedule_entry_t& e =
                c->schedule ? c->schedule->get_current_entry() : schedule_t::dummy_entry;
            if (c->no_load || c->loading_level >= e.minimum_loading) return true;
            // Also for a coupled convoy, the wait counts from the leader's arrival. The unsigned
            // difference stays right when the ticks wrap around.
            const uint32 waited = (world() ? world()->get_ticks() : 0) - arrived_time;
            // The entry holds the longest wait as a power of two: 16 gives a whole month, 15 half
            // of it and 14 a quarter. At 0 there is no time limit, and only the load counts.
            const uint32 shift = 16u - (uint32)(e.waiting_time_shift > 16 ? 16 : e.waiting_time_shift);
            return e.waiting_time_shift > 0 && world() &&
                   waited > (world()->ticks_per_world_month() >> shift);
        };
        bool all_ready = ready(this);
        bool coupling_needed = schedule->get_current_entry().coupling_point == 1 && !coupling_done;
        for (convoihandle_t c = coupling_convoi; c.is_bound(); c = c->coupling_convoi) {
            all_ready = all_ready && ready(c.get_rep());
            const schedule_entry_t& e =
                c->schedule ? c->schedule->get_current_entry() : schedule_t::dummy_entry;
            // Only the last convoy of the chain can take on another, so one that already has a
            // follower does not hold up the departure.
            if (e.coupling_point == 1 && !c->coupling_done && !c->coupling_convoi.is_bound())
                coupling_needed = true;
        }
        // Worked out once per stop, as a route search on each pass would be wasted: it is skipped
        // as soon as a direction is set.
        if (coupling_needed && next_initial_direction == ribi_t::none) {
            route_t r;
            const koord3d target = next_entry_pos(schedule);
            const sint32 kmh = (5 * min_top_speed + 31) / 64;
            // Two tiles are needed to read a direction from the route; failing that, the present
            // direction of the front vehicle is used.
            if (fahr[0]->calc_route(fahr[0]->get_pos(), target, kmh, &r) && r.get_count() > 1) {
                next_initial_direction = ribi_type(r.at(1).get_2d() - r.at(0).get_2d());
            } else {
                next_initial_direction = fahr[0]->direction;
            }
        }
        if (!coupling_needed && all_ready) {
            // A withdrawn convoy goes only when it is empty or carries no goods at all, and has
            // nobody coupled behind. The return skips everything that would still use it.
            if (!coupling_convoi.is_bound() && withdraw && (loading_level == 0 || goods_catg_index.empty())) {
                self_destruct();
                return;
            }
            // 11. Departure: the speed for the bonus and the capacity left free.
            calc_speedbonus_kmh();
            for (uint8 i = 0; i < anz_vehikel; i++) {
                // The cast comes first so that the difference is signed: 60 places with 45 taken
                // book 15.
                book((sint64)fahr[i]->get_cargo_max() - fahr[i]->total_freight, CONVOI_CAPACITY);
            }
            // 12. On to the next entry.
            schedule->advance();
            state = ROUTING_1;
            loading_limit = 0;
            coupling_done = false;
            for (convoihandle_t c = coupling_convoi; c.is_bound(); c = c->coupling_convoi) {
                // Followers advance together with the leader; otherwise the comparison of next
                // entries at the following stop would part them.
                if (c->schedule) c->schedule->advance();
                c->state = COUPLED;
                c->coupling_done = false;
            }
        }
    }

    // 13. The stop lasts at least stop_time; routing starts after it.
    interrupt_check("convoi_t::hat_gehalten");
    set_wait(stop_time);
}

// Books the revenue as at a stop but for every vehicle, without a platform count and without
// moving cargo. Setting last_stop_pos keeps a later stop from paying for the same stretch again.
void convoi_t::calc_gewinn() {
    sint64 revenue = 0;
    for (uint8 i = 0; i < anz_vehikel; i++) {
        vehicle_t* v = fahr[i];
        const sint64 r = v->calc_revenue(v->last_stop_pos, v->get_pos());
        revenue += r;
        // The schedule supplies the waytype for the owner's books; without it only the convoy's
        // own figures are booked.
        if (owner && schedule) {
            const goods_desc_t* g = v->get_desc() ? v->get_desc()->get_freight_type() : nullptr;
            owner->book_revenue(r, fahr[0]->get_pos().get_2d(), schedule->get_waytype(),
                                g ? g->get_index() : 0);
        }
        v->last_stop_pos = v->get_pos();
    }
    if (distance_since_last_stop != 0) fold_maxspeed();
    distance_since_last_stop = 0;
    sum_speed_limit = 0;
    if (revenue != 0) {
        jahresgewinn += revenue;
        book(revenue, CONVOI_PROFIT);
        book(revenue, CONVOI_REVENUE);
    }
}

void convoi_t::check_freight() {
    // Stale cargo must go before the loading level is calculated, or the level would still include
    // it.
    for (uint8 i = 0; i < anz_vehikel; i++) fahr[i]->remove_stale_cargo();
    calc_loading();
    freight_info_resort = true;
}

void convoi_t::get_freight_info(cbuffer_t& buf) {
    // With nothing changed the buffer is left as it is, so the caller has to keep the text from
    // the previous call.
    if (!freight_info_resort) return;
    freight_info_resort = false;
    const uint8 goods_count = goods_manager_t::get_count();
    vector_tpl<uint64> capacity(goods_count);
    // One slot for each goods index, filled with zeros, so that the index can address it directly.
    for (uint8 i = 0; i < goods_count; i++) capacity.append(0);
    vector_tpl<ware_t> total;
    for (uint8 i = 0; i < anz_vehikel; i++) {
        const vehicle_t* v = fahr[i];
        const vehicle_desc_t* d = v->get_desc();
        const goods_desc_t* g = d ? d->get_freight_type() : nullptr;
        if (d && d->get_capacity() > 0 && g && g->get_index() != goods_manager_t::INDEX_NONE &&
            g->get_index() < goods_count)
            capacity[g->get_index()] += d->get_capacity();
        for (const ware_t& w : v->get_cargo()) {
            bool merged = false;
            for (ware_t& t : total) {
                if (t.same_destination(w)) {
                    t.set_amount(t.get_amount() + w.get_amount());
                    merged = true;
                    break;
                }
            }
            if (!merged) total.append(w);
        }
        interrupt_check("convoi_t::get_freight_info()");
    }
    // Runs backwards so that a removal does not shift entries still to be visited; testing before
    // the decrement ends the unsigned loop at 0.
    for (uint32 i = total.get_count(); i-- > 0;) {
        if (total[i].get_amount() == 0) total.remove_at(i);
    }
    buf.clear();
    slist_tpl<ware_t> capacity_list;
    for (uint8 i = 0; i < goods_count; i++) {
        if (capacity[i] == 0 || i == goods_manager_t::INDEX_NONE) continue;
        ware_t w(goods_manager_t::get_info(i));
        const uint8 catg = w.get_catg();
        bool added = false;
        // Keeps one entry per category in rising order. Goods of categories 3, 1 and 3 with
        // capacities 20, 10 and 30 end as 10 for category 1 and 50 for category 3.
        for (auto it = capacity_list.begin(); it != capacity_list.end(); ++it) {
            if (it->get_catg() == catg) {
                it->set_amount(it->get_amount() + (goods_amount_t)capacity[i]);
                added = true;
                break;
            }
            if (it->get_catg() > catg) {
                w.set_amount((goods_amount_t)capacity[i]);
                capacity_list.insert(it, w);
                added = true;
                break;
            }
        }
        // Reached when the list is empty or its categories are all smaller, so the end is the
        // right place.
        if (!added) {
            w.set_amount((goods_amount_t)capacity[i]);
            capacity_list.append(w);
        }
    }
    freight_list_sorter_t::sort_freight(total, buf, (freight_list_sorter_t::sort_mode_t)freight_info_order,
                                        &capacity_list, "loaded");
}

void convoi_t::info(cbuffer_t& buf) const {
    if (anz_vehikel == 0 || !fahr[0]) return;
    const sint32 top = fahr[0]->get_desc() ? fahr[0]->get_desc()->get_topspeed() : 0;
    buf.printf("\n %d/%dkm/h (%1.2f$/km)\n", (int)((5 * (sint64)min_top_speed + 31) / 64), (int)top,
               sum_running_costs / 100.0);
    buf.printf(" %s: %ikW\n", translator::translate("Leistung"), (int)sum_power);
    // First the weight of the vehicles alone, then in brackets what the load adds to it.
    buf.printf(" %s: %i (%i) t\n", translator::translate("Gewicht"), (int)sum_weight,
               (int)(sum_gesamtweight - sum_weight));
    buf.printf(" %s: ", translator::translate("Gewinn"));
    char money[64];
    money_to_string(money, (double)jahresgewinn / 100.0);
    buf.append(money);
    buf.append("\n");
}
