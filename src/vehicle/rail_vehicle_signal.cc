// The rail vehicle's signal checks: plain, pre-, priority, long-block and choose signals each
// decide whether the train may pass, reserve the block beyond and show their state.
#include <algorithm>

#include "boden/grund.h"
#include "boden/wege/schiene.h"
#include "dataobj/route.h"
#include "dataobj/schedule.h"
#include "descriptor/roadsign_desc.h"
#include "jorconvoi.h"
#include "jorhalt.h"
#include "jorworld.h"
#include "obj/signal.h"
#include "utils/log.h"
#include "vehicle/rail_vehicle.h"

namespace {

constexpr uint16 NO_INDEX = convoi_t::INVALID_INDEX;

void show(signal_t* sig, roadsign_t::signalstate s) {
    sig->set_state(s);
    sig->calc_image();
}

// Adding 31 before dividing by 64 rounds to the nearest value: 7 gives 66 / 64 = 1, while 6 gives
// 61 / 64 = 0. The product is taken in 64 bits because five times a large speed does not fit in
// 32.
sint32 kmh_of(sint32 speed) {
    return (sint32)(((sint64)speed * 5 + 31) / 64);
}

// The road sign or signal of way type wt on gr from object position 1 with one of the flags.
bool has_sign_flag(const grund_t* gr, waytype_t wt, uint16 flags) {
    for (uint8 i = 1; i < gr->get_top(); i++) {
        const obj_t* o = gr->obj_bei(i);
        if (!o || (o->get_typ() != obj_t::roadsign && o->get_typ() != obj_t::signal)) continue;
        const roadsign_desc_t* d = static_cast<const roadsign_t*>(o)->get_desc();
        // One matching flag is enough. The way type is compared because a tile can also carry
        // signs for another way.
        if (d && d->get_wtyp() == wt && (d->get_flags() & flags)) return true;
    }
    return false;
}

} // namespace

signal_t* rail_vehicle_t::signal_at(uint16 i) const {
    const route_t* r = cnv->get_route();
    // An invalid index fails the range test too, so callers may pass one and get null.
    if (i >= r->get_count() || !welt) return nullptr;
    const grund_t* gr = welt->lookup(r->at(i));
    return gr ? static_cast<signal_t*>(gr->suche_obj(obj_t::signal)) : nullptr;
}

// The kinds are tried in a fixed order, and a signal with several flags is judged by the first
// that matches: pre-, priority, long-block, choose. What remains is a plain signal, which needs
// only its own block.
bool rail_vehicle_t::is_signal_clear(uint16 next_block, sint32& restart_speed) {
    signal_t* sig = signal_at(next_block);
    if (!sig || !sig->get_desc()) {
        const route_t* r = cnv->get_route();
        dbg->error("rail_vehicle_t::is_signal_clear()", "called at %s without a signal!",
                   next_block < r->get_count() ? r->at(next_block).get_str() : "-");
        // Without a signal there is nothing to hold the train, so it is let through.
        return true;
    }
    const roadsign_desc_t* d = sig->get_desc();
    // The recorded tiles belong to long-block reservations. The test mirrors the order of the
    // branches below: a long-block signal that is also a pre-signal is judged as a pre-signal, so
    // the list is cleared for it as well.
    if (!d->is_longblock_signal() || d->is_pre_signal() || d->is_priority_signal())
        cnv->clear_reserved_tiles();
    if (d->is_pre_signal()) return is_pre_signal_clear(sig, next_block, restart_speed);
    if (d->is_priority_signal()) return is_priority_signal_clear(sig, next_block, restart_speed);
    if (d->is_longblock_signal()) return is_longblock_signal_clear(sig, next_block, restart_speed);
    if (d->is_choose_sign()) return is_choose_signal_clear(sig, next_block, restart_speed);
    // Left unset on purpose of the call order: block_reserver fills both before it can succeed,
    // and they are read only after success.
    uint16 next_signal, next_crossing;
    if (block_reserver(cnv->get_route(), (uint16)(next_block + 1), next_signal, next_crossing, 0, true,
                       false)) {
        show(sig, roadsign_t::gruen);
        set_stop_before(next_signal, next_crossing);
        return true;
    }
    show(sig, roadsign_t::rot);
    restart_speed = 0;
    return false;
}

bool rail_vehicle_t::is_pre_signal_clear(signal_t* sig, uint16 next_block, sint32& restart_speed) {
    const route_t* r = cnv->get_route();
    uint16 next_signal, next_crossing;
    if (!block_reserver(r, (uint16)(next_block + 1), next_signal, next_crossing, 0, true, false)) {
        show(sig, roadsign_t::rot);
        restart_speed = 0;
        return false;
    }
    // The next signal is judged by its own kind, so a row of pre-signals is followed until one of
    // another kind decides. Its check also reserves the block beyond it.
    if (next_signal != NO_INDEX && (uint32)next_signal + 1 < r->get_count() &&
        !is_signal_clear(next_signal, restart_speed)) {
        show(sig, roadsign_t::naechste_rot);
        uint16 s, c;
        // The train will not enter, so the block just reserved is given back; otherwise it would
        // stay closed to other trains.
        block_reserver(r, (uint16)(next_block + 1), s, c, 0, false, false);
        restart_speed = 0;
        return false;
    }
    show(sig, roadsign_t::gruen);
    // The nested check has moved the stop past the next signal; this brings it back, so that
    // signal is judged again when the train gets near.
    set_stop_before(next_signal, next_crossing);
    return true;
}

bool rail_vehicle_t::is_priority_signal_clear(signal_t* sig, uint16 next_block, sint32& restart_speed) {
    const route_t* r = cnv->get_route();
    uint16 next_signal, next_crossing;
    if (!block_reserver(r, (uint16)(next_block + 1), next_signal, next_crossing, 0, true, false)) {
        show(sig, roadsign_t::rot);
        restart_speed = 0;
        return false;
    }
    bool clear = true;
    if (next_signal != NO_INDEX && (uint32)next_signal + 1 < r->get_count() &&
        !is_signal_clear(next_signal, restart_speed)) {
        // The next signal's check may have moved the stop beyond it.
        show(sig, (uint32)next_signal + 1 < cnv->get_next_stop_index() ? roadsign_t::gruen
                                                                       : roadsign_t::naechste_rot);
        // Unlike at a pre-signal, the block stays reserved.
        clear = false;
    } else {
        show(sig, roadsign_t::gruen);
    }
    // Done even when clear is false: can_enter_tile compares route_index with this new stop, so
    // the train enters the block and runs up to the next signal.
    set_stop_before(next_signal, next_crossing);
    return clear;
}

bool rail_vehicle_t::is_longblock_signal_clear(signal_t* sig, uint16 next_block, sint32& restart_speed) {
    if (cnv->is_waiting()) {
        const bool clear = check_longblock_signal(sig, next_block, restart_speed);
        // The judgement has just been made, so a request still pending from the approach is
        // withdrawn.
        cnv->set_longblock_signal_judge_request_invalid();
        return clear;
    }
    cnv->request_longblock_signal_judge(sig, next_block);
    restart_speed = 0;
    return false;
}

bool rail_vehicle_t::check_longblock_signal(signal_t* sig, uint16 next_block, sint32& restart_speed) {
    const route_t* r = cnv->get_route();
    uint16 next_signal, next_crossing;
    // The last argument records the tiles in the convoy's list, which fail() below needs to find
    // what to release.
    if (!block_reserver(r, (uint16)(next_block + 1), next_signal, next_crossing, 0, true, false, true)) {
        show(sig, roadsign_t::rot);
        restart_speed = 0;
        return false;
    }
    // A signal on the current route ends the long block, so no further schedule legs have to be
    // searched.
    if (next_signal != NO_INDEX) {
        show(sig, roadsign_t::gruen);
        set_stop_before(next_signal, next_crossing);
        return true;
    }
    auto on_train = [this](koord3d k) {
        for (uint8 i = 0; i < cnv->get_vehicle_count(); i++)
            if (cnv->get_vehikel(i)->get_pos() == k) return true;
        return false;
    };
    // The tiles from the train to the signal belong to the long reservation too.
    bool from_train = false;
    for (uint32 i = 0; i <= next_block && i < r->get_count(); i++) {
        // Once a vehicle is found on the route, every later tile up to the signal counts: with the
        // train on 4 to 6 and the signal at 8, tiles 4 to 8 are recorded.
        from_train |= on_train(r->at((uint16)i));
        if (from_train) cnv->reserve_pos(r->at((uint16)i));
    }

    auto fail = [&]() {
        const vector_tpl<koord3d>& tiles = cnv->get_reserved_tiles();
        // Starting at the list's end means that nothing is released if the first tile beyond the
        // signal is not recorded.
        uint32 start_idx = tiles.get_count();
        if ((uint32)next_block + 1 < r->get_count()) {
            const koord3d first = r->at((uint16)(next_block + 1));
            for (uint32 i = 0; i < tiles.get_count(); i++)
                if (tiles[i] == first) {
                    start_idx = i;
                    break;
                }
        }
        for (uint32 i = tiles.get_count(); i-- > start_idx;) {
            // The position is copied and the list walked from the back, so that removing an entry
            // cannot disturb the ones still to come. Track under the train stays reserved.
            const koord3d k = tiles[i];
            const grund_t* gr = welt->lookup(k);
            schiene_t* sch = gr ? dynamic_cast<schiene_t*>(gr->get_weg(get_waytype())) : nullptr;
            if (sch && !on_train(k)) sch->unreserve(cnv->get_handle());
            cnv->unreserve_pos(k);
        }
        show(sig, roadsign_t::rot);
        restart_speed = 0;
        return false;
    };

    const schedule_t* sched = cnv->get_schedule();
    if (sched && !sched->empty()) {
        koord3d cur_pos = r->back();
        const uint8 current = sched->get_current_stop();
        // The entry after the last one is the first: with 4 entries, 3 is followed by 0. With a
        // single entry idx equals current and no leg is searched.
        uint8 idx = (uint8)(current + 1u >= sched->get_count() ? 0 : current + 1u);
        const bool to_end = welt->get_settings().is_advance_to_end();
        route_t target_rt;
        // At most one leg per schedule entry.
        for (uint32 legs = 0; idx != current && legs < sched->get_count(); legs++) {
            const sint32 max_len = to_end ? 8888 : cnv->get_tile_length(false);
            const bool found =
                target_rt.calc_route(welt, cur_pos, sched->get_entry(idx).pos, this,
                                     kmh_of(cnv->get_min_top_speed()), max_len) != route_t::no_route;
            // This is tested before a failed search is: a leg leading back to the train ends the
            // loop without failing, keeping what the earlier legs reserved.
            if (!target_rt.empty() && target_rt.is_contained(get_pos())) break;
            if (!found) return fail();
            uint16 next_next_signal, crossing;
            // Starts at 1 because tile 0 of the leg is the end of the previous one, which is
            // already reserved.
            if (!block_reserver(&target_rt, 1, next_next_signal, crossing, 0, true, false, true))
                return fail();
            if (next_next_signal < target_rt.get_count()) {
                show(sig, roadsign_t::gruen);
                // The signal found has an index in target_rt, which means nothing in the convoy's
                // own route. The stop is therefore at most that route's last tile, 29 for a route
                // of 30.
                cnv->set_next_stop_index(
                    std::min({(uint16)(r->get_count() - 1), next_crossing, next_signal}));
                return true;
            }
            idx = (uint8)(idx + 1u >= sched->get_count() ? 0 : idx + 1u);
            cur_pos = target_rt.back();
        }
    }
    // No leg met a signal. The stop moves to the route's end only if the train is about to reach
    // it: with route_index 12, a stop index of 13 is moved and 14 is kept.
    if (route_index + 1u >= cnv->get_next_stop_index())
        cnv->set_next_stop_index((uint16)(r->get_count() - 1));
    return true;
}

bool rail_vehicle_t::is_choose_signal_clear(signal_t* sig, uint16 start_block, sint32& restart_speed) {
    route_t* r = cnv->access_route();
    target_halt = halthandle_t();
    const waytype_t wt = get_waytype();
    uint16 next_signal, next_crossing;
    auto plain = [&]() {
        if (block_reserver(r, (uint16)(start_block + 1), next_signal, next_crossing, 0, true, false)) {
            show(sig, roadsign_t::gruen);
            set_stop_before(next_signal, next_crossing);
            return true;
        }
        show(sig, roadsign_t::rot);
        restart_speed = 0;
        return false;
    };
    // Clearing target_halt matters here, because while it is set check_next_tile applies the
    // stricter rules of a platform search.
    auto fail = [&]() {
        target_halt = halthandle_t();
        show(sig, roadsign_t::rot);
        restart_speed = 0;
        return false;
    };
    // A convoy with a schedule target gets no choice of platform and treats the signal as a plain
    // one.
    if (cnv->get_schedule_target() != koord3d::invalid) return plain();
    const grund_t* target = r->empty() ? nullptr : welt->lookup(r->back());
    if (!target) {
        cnv->suche_neue_route();
        return false;
    }
    const halthandle_t halt = target->get_halt();
    if (!halt.is_bound()) return plain();
    // The choose area runs from the signal to the stop; a second choose signal or its end
    // closes it.
    for (uint32 i = (uint32)start_block + 1; i < r->get_count(); i++) {
        const grund_t* gr = welt->lookup(r->at((uint16)i));
        if (!gr || !gr->get_weg(wt)) return plain();
        if (has_sign_flag(gr, wt, roadsign_desc_t::END_OF_CHOOSE_AREA | roadsign_desc_t::CHOOSE_SIGN))
            return plain();
        // The signs are tested first, so one on the stop's first tile also closes the area; signs
        // further along the platform do not count.
        if (gr->get_halt() == halt) break;
    }

    // Must be set before the searches below, whose target tests compare each tile's stop with it.
    target_halt = halt;
    const schedule_t* sched = cnv->get_schedule();
    const bool try_coupling = sched && !sched->empty() && sched->get_current_entry().coupling_point == 2;
    // The platform already on the route is tried first. The count exceeds the signals a route with
    // 16-bit indices can hold, so the walk goes through to the end. A train that wants to couple
    // skips this and looks for its partner.
    if (!try_coupling &&
        block_reserver(r, (uint16)(start_block + 1), next_signal, next_crossing, 100000, true, false)) {
        show(sig, roadsign_t::gruen);
        set_stop_before(next_signal, next_crossing);
        return true;
    }
    if (!cnv->is_waiting()) {
        // Rerouting waits until the train stands at the signal.
        restart_speed = -1;
        target_halt = halthandle_t();
        return false;
    }
    // The search may leave only in the train's direction of travel; if the two positions give no
    // single direction, all are allowed.
    ribi_t::ribi richtung = ribi_type(get_pos(), pos_next);
    if (!ribi_t::is_single(richtung)) richtung = ribi_t::all;
    const sint32 kmh = kmh_of(cnv->get_min_top_speed());
    // The same bound limits the distance and the nodes of each search, so a queue of waiting
    // trains costs at most that many nodes each per step.
    const uint32 depth = (uint32)std::max<sint32>(welt->get_settings().get_max_choose_route_steps(), 1);
    route_t found;
    bool coupled = false;
    if (try_coupling) {
        coupled = found.find_route(welt, r->at(start_block), this, (uint32)kmh, richtung, depth, true, depth);
        // A guide signal lets a train that looks for its partner in only to couple.
        if (!coupled && sig->is_guide_signal()) return fail();
    }
    if (!coupled &&
        !found.find_route(welt, r->at(start_block), this, (uint32)kmh, richtung, depth, false, depth)) {
        return fail();
    }
    // The found route starts at the signal's tile, so the old way is cut there before it is
    // appended. This changes the convoy's own route.
    r->remove_koord_from(start_block);
    r->append(&found);
    next_signal = next_crossing = NO_INDEX;
    // A coupling route leads to track its partner may hold, so it is not reserved here and both
    // indices stay invalid.
    if (!coupled &&
        !block_reserver(r, (uint16)(start_block + 1), next_signal, next_crossing, 100000, true, false)) {
        dbg->error("rail_vehicle_t::is_choose_signal_clear()", "could not reserved route after find_route!");
        return fail();
    }
    show(sig, roadsign_t::gruen);
    set_stop_before(next_signal, next_crossing);
    return true;
}
