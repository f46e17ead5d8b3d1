// The cargo side of vehicle_t: unloading and loading at stops, stale packets after schedule
// changes, revenue, sale value and the cargo texts.
#include <algorithm>
#include <cmath>

#include "bauer/goods_manager.h"
#include "dataobj/schedule.h"
#include "dataobj/translator.h"
#include "descriptor/goods_desc.h"
#include "descriptor/vehicle_desc.h"
#include "jorconvoi.h"
#include "jorfab.h"
#include "jorhalt.h"
#include "jorworld.h"
#include "player/jorplay.h"
#include "utils/cbuffer.h"
#include "utils/log.h"
#include "vehicle/vehicle.h"

namespace {
// Adds the differences of both axes, so (3,10) to (7,4) is 4 + 6 = 10 tiles.
sint32 manhattan(koord a, koord b) {
    return (sint32)std::abs((sint32)a.x - b.x) + (sint32)std::abs((sint32)a.y - b.y);
}

// A packet without a goods descriptor weighs 0, so the weight sums still work with one on board.
uint32 weight_of(const ware_t& w) {
    const goods_desc_t* g = w.get_desc();
    return g ? w.get_amount() * g->get_weight_per_unit() : 0;
}
} // namespace

// Without a descriptor the capacity is 0, which makes is_full() true.
uint16 vehicle_t::get_cargo_max() const {
    return desc ? desc->get_capacity() : 0;
}

// One pass over the packets either drops a packet whose stops are gone, hands it to halt or keeps
// it. The statistics are booked once after the loop, under the goods index of the last packet
// handed over.
uint16 vehicle_t::unload_cargo(halthandle_t halt, bool unload_all) {
    if (!halt.is_bound() || fracht.empty()) return 0;
    const goods_desc_t* freight = desc ? desc->get_freight_type() : nullptr;
    // This check comes before unload_all: a stop not enabled for the freight type gets nothing,
    // and the packets stay as they are.
    if (!halt->is_enabled(freight)) return 0;
    uint32 unloaded = 0, delivered = 0;
    uint8 last_index = 0;
    // The iterator moves on by itself only for a kept packet. erase already returns the next one,
    // so a further step would skip a packet.
    for (auto it = fracht.begin(); it != fracht.end();) {
        ware_t& w = *it;
        if (!w.get_ziel().is_bound() || !w.get_zwischenziel().is_bound()) {
            fabrik_t::update_transit(&w, false);
            dbg->warning("vehicle_t::unload_freight()", "destination of %d %s is no longer reachable",
                         (int)w.get_amount(), translator::translate(w.get_name()));
            // The counters are unsigned, so both subtractions are capped: taking 40 from 30 leaves
            // 0 instead of wrapping to 65526.
            total_freight =
                (uint16)(total_freight - (w.get_amount() < total_freight ? w.get_amount() : total_freight));
            sum_weight -= weight_of(w) < sum_weight ? weight_of(w) : sum_weight;
            it = fracht.erase(it);
            continue;
        }
        if (w.get_zwischenziel() == halt || w.get_ziel() == halt || unload_all) {
            const bool at_destination = w.get_ziel() == halt;
            const uint32 taken = halt->liefere_an(w);
            total_freight = (uint16)(total_freight - (taken < total_freight ? taken : total_freight));
            sum_weight -= weight_of(w) < sum_weight ? weight_of(w) : sum_weight;
            unloaded += taken;
            if (at_destination) delivered += taken;
            // w refers into the list, so its index has to be read before erase.
            last_index = w.get_index();
            it = fracht.erase(it);
            continue;
        }
        ++it;
    }
    const uint16 amount = (uint16)unloaded;
    // Dropped packets do not count as unloaded; a visit that only dropped some books nothing.
    if (amount == 0) return 0;
    const waytype_t wt = desc ? desc->get_waytype() : get_waytype();
    if (player_t* p = get_owner()) {
        p->book_transported(amount, wt, last_index);
        // With 20 units taken at their destination and 30 taken to change, 50 are booked as
        // transported and 20 as delivered.
        if (delivered) p->book_delivered(delivered, wt, last_index);
    }
    if (cnv) cnv->book(amount, convoi_t::CONVOI_TRANSPORTED_GOODS);
    halt->book(amount, haltestelle_t::HALT_STAT_ARRIVED);
    return amount;
}

// The result is the growth of total_freight, so goods merged into packets already on board count
// as well.
uint16 vehicle_t::load_cargo(halthandle_t halt, const vector_tpl<halthandle_t>& destination_halts) {
    const goods_desc_t* freight = desc ? desc->get_freight_type() : nullptr;
    if (!halt.is_bound() || !freight) return 0;
    const vector_tpl<ware_t>* waiting = halt->get_warray(freight->get_catg_index());
    if (!waiting || waiting->empty() || is_full()) return 0;
    const uint16 before = total_freight;
    slist_tpl<ware_t> fetched;
    // Asks for the free space only: capacity 60 with 45 on board gives 15. The is_full() test
    // above keeps this difference above 0.
    halt->fetch_goods(fetched, freight, (uint32)(get_cargo_max() - total_freight), destination_halts);
    while (!fetched.empty()) {
        ware_t w = fetched.remove_first();
        // Amount and weight are added before merging, because the loop below cuts w down to the
        // part that did not fit.
        total_freight = (uint16)(total_freight + w.get_amount());
        sum_weight += weight_of(w);
        for (ware_t& on_board : fracht) {
            if (on_board.get_index() == w.get_index() && on_board.same_destination(w)) {
                // A packet at the amount limit keeps the excess as a packet of its own.
                w.set_amount(on_board.add_goods(w.get_amount()));
                if (w.get_amount() == 0) break;
            }
        }
        // Appending keeps the loading order, whose first packet decides the vehicle's image.
        if (w.get_amount() > 0) fracht.append(w);
    }
    return (uint16)(total_freight - before);
}

// Rebuilds total_freight and sum_weight from the packets that stay. Without a schedule no packet
// finds a stop, so the vehicle ends up empty.
void vehicle_t::remove_stale_cargo() {
    dbg->message("vehicle_t::remove_stale_cargo()", "called");
    total_freight = 0;
    const schedule_t* schedule = cnv ? cnv->get_schedule() : nullptr;
    const player_t* owner = get_owner();
    vector_tpl<ware_t> drop;
    for (ware_t& w : fracht) {
        bool keep = false;
        if (w.get_zwischenziel().is_bound() && schedule) {
            for (uint8 i = 0; i < schedule->get_count(); i++) {
                if (haltestelle_t::get_halt(schedule->get_entry(i).pos, owner) == w.get_zwischenziel()) {
                    keep = true;
                    break;
                }
            }
        }
        if (!keep) {
            const uint32 count = schedule ? schedule->get_count() : 0;
            // The search for a new next stop begins at the current entry and wraps around: with 4
            // entries and current stop 2 it tries 2, 3, 0, 1.
            const uint32 start = count ? schedule->get_current_stop() % count : 0;
            for (uint32 k = 0; k < count; k++) {
                const halthandle_t h =
                    haltestelle_t::get_halt(schedule->get_entry((uint8)((start + k) % count)).pos, owner);
                if (h.is_bound() && h->is_enabled(w.get_desc())) {
                    w.set_zwischenziel(h);
                    // A final stop that still exists is kept; only the place to change moves.
                    if (!w.get_ziel().is_bound()) w.set_ziel(h);
                    keep = true;
                    break;
                }
            }
        }
        if (!keep) {
            // Removal waits until the loop is over, since it would disturb the list being walked.
            drop.append(w);
            continue;
        }
        // A target on a factory's ground is moved to the position the factory itself reports.
        if (fabrik_t* fab = fabrik_t::get_fab(w.get_zielpos())) w.set_zielpos(fab->get_pos().get_2d());
        total_freight = (uint16)(total_freight + w.get_amount());
    }
    for (const ware_t& d : drop) {
        fabrik_t::update_transit(&d, false);
        fracht.remove(d);
    }
    sum_weight = (desc ? desc->get_weight() : 0) + get_cargo_weight();
}

void vehicle_t::discard_cargo() {
    // The factories are told first, as the packets are gone after clear().
    for (const ware_t& w : fracht) fabrik_t::update_transit(&w, false);
    fracht.clear();
    total_freight = 0;
    sum_weight = desc ? desc->get_weight() : 0;
}

// Sums rate × distance × amount over the packets. By the pay setting, distance is the plain way,
// the approach to the next stop (1) or the approach to the final target (2).
sint64 vehicle_t::calc_revenue(const koord3d& start, const koord3d& end) const {
    if (start == end || fracht.empty() || !desc) return 0;
    const sint32 speed = cnv ? cnv->get_speedbonus_kmh() : 0;
    const uint8 mode = welt ? welt->get_settings().get_pay_for_total_distance() : 0;
    const koord s = start.get_2d(), e = end.get_2d();
    const sint32 plain = manhattan(s, e);
    sint64 value = 0;
    sint64 rate = 0;
    const goods_desc_t* rate_goods = nullptr;
    for (const ware_t& w : fracht) {
        if (w.get_amount() == 0) continue;
        sint32 dist = plain;
        if (mode == 1) {
            if (w.get_zwischenziel().is_bound()) {
                const koord t = w.get_zwischenziel()->get_basis_pos();
                dist = manhattan(s, t) - manhattan(e, t);
            }
        } else if (mode == 2) {
            // Counts only the progress made: from 20 tiles away to 8 tiles away pays 12, and
            // moving away gives a negative distance.
            dist = manhattan(s, w.get_zielpos()) - manhattan(e, w.get_zielpos());
        }
        // Neighbouring packets of the same goods share one rate lookup.
        if (!rate_goods || rate_goods != w.get_desc()) {
            rate_goods = w.get_desc();
            rate = ware_t::calc_revenue(rate_goods, desc->get_waytype(), speed);
        }
        value += rate * dist * (sint64)w.get_amount();
    }
    // Dividing once after the sum keeps the fractions of small packets; the 1500 rounds positive
    // sums to the nearest: 4500 gives 2, 4499 gives 1.
    return (value + 1500) / 3000;
}

sint64 vehicle_t::calc_sale_value() const {
    if (!desc) return 0;
    double value = (double)desc->get_price();
    if (has_driven && welt)
        value = value * (1000 - welt->get_settings().get_used_vehicle_reduction()) / 1000.0;
    // 64 bits and never below 0: a broken record's purchase month in the future must not make
    // the vehicle worth more than its price (nor overflow).
    const sint64 months = welt ? std::max<sint64>((sint64)welt->get_current_month() - purchase_time, 0) : 0;
    // The loss compounds: a value of 9000 is worth 8681 after 12 months.
    value *= std::pow(0.997, (double)months);
    return (sint64)value;
}

uint32 vehicle_t::get_cargo_weight() const {
    uint32 weight = 0;
    for (const ware_t& w : fracht) weight += weight_of(w);
    return weight;
}

const char* vehicle_t::get_cargo_mass() const {
    const goods_desc_t* g = desc ? desc->get_freight_type() : nullptr;
    // An empty text instead of null lets the result be printed directly.
    return g ? g->get_mass() : "";
}

void vehicle_t::get_cargo_info(cbuffer_t& buf) const {
    if (fracht.empty()) {
        buf.printf("  %s\n", translator::translate("leer"));
        return;
    }
    for (const ware_t& w : fracht) {
        const char* where =
            w.get_ziel().is_bound() ? w.get_ziel()->get_name() : translator::translate("Error in Routing");
        buf.printf("   %u%s %s > %s\n", (unsigned)w.get_amount(), translator::translate(w.get_mass()),
                   translator::translate(w.get_name()), where);
    }
}

void vehicle_t::rotate90_freight_destinations(sint16 y_size) {
    for (ware_t& w : fracht) w.rotate90(y_size);
}
