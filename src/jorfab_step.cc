// The factory's production step: boosts, production and consumption by control type, demand,
// power, and the distribution period with orders, status, smoke and growth. Integer only; it
// allocates nothing (distribution reuses one shared list).
#include <algorithm>
#include <cstdint>

#include "boden/grund.h"
#include "dataobj/environment.h"
#include "descriptor/building_desc.h"
#include "descriptor/factory_desc.h"
#include "descriptor/field_group_desc.h"
#include "descriptor/smoke_desc.h"
#include "jorfab.h"
#include "jorintr.h"
#include "jorplan.h"
#include "jorworld.h"
#include "obj/wolke.h"
#include "utils/jorrandom.h"

namespace {

// The factory whose step runs: a frame run from inside it must not step it again.
const fabrik_t* being_stepped = nullptr;

// Lets the frame clock run from inside the step; never in network games, where wall clocks
// must not change the world.
void fab_interrupt_check(const char* caller) {
    if (!env_t::networkmode) interrupt_check(caller);
}

sint32 add_sat(sint32 a, sint64 b) {
    return fabrik_t::saturate_sint32((sint64)a + b);
}

uint32 add_sat_u32(uint32 a, uint64 b) {
    const uint64 s = (uint64)a + b;
    return s > UINT32_MAX ? UINT32_MAX : (uint32)s;
}

uint32 to_u32(uint64 v) {
    return v > UINT32_MAX ? UINT32_MAX : (uint32)v;
}

} // namespace

uint32 fabrik_t::scale_output_production(uint32 product, uint32 amount) const {
    const ware_production_t& out = output[product];
    const uint32 stock = (uint32)out.menge, max = (uint32)out.max, min_shipment = (uint32)out.min_shipment;
    if (max <= stock) return 0;
    if ((uint64)stock < 2 * (uint64)min_shipment) return amount;
    const uint32 free = max - stock;
    if (0x7FFFFFFFu / max < amount)
        return (uint32)((uint64)(amount >> 5) * (free >> 5) / std::max(1u, max >> 10));
    return (uint32)((uint64)amount * free / max);
}

void fabrik_t::prefetch_step() const {
    // The factories lie scattered over the heap and the frames between two steps evict them.
    __builtin_prefetch(this);
    const char* from = reinterpret_cast<const char*>(&weighted_sum_production);
    const char* to = reinterpret_cast<const char*>(&statistics[0][MAX_FAB_STAT - 1]);
    for (const char* p = from; p <= to + 63; p += 64) __builtin_prefetch(p);
}

void fabrik_t::prefetch_step_goods() const {
    // A resting step reads none of it; the step that ends its period runs in full. The time the
    // world passed over counts as well: a factory at rest has not taken it yet.
    const sint64 put_off = (sint64)rest_deferred + (rest_slot ? rest_slot->skipped : 0);
    const bool period_near = (sint64)delta_sum + put_off > 1024 - 128;
    if (resting && !period_near) return;
    if (desc) __builtin_prefetch(desc);
    // The status check of a distribution period reads the factory's map square unless no stop
    // count changed since it last did: a miss nearly every time. Asked for only in the steps just
    // before a period ends: each request costs a walk of the page table as well, the square array
    // being large.
    const karte_t* welt = karte_t::world;
    const bool square_known = welt && halts_seen_changes == welt->get_halt_count_changes();
    if (period_near && !square_known && welt && pos != koord3d::invalid) {
        if (const planquadrat_t* pl = welt->access(pos.get_2d())) __builtin_prefetch(pl);
    }
    for (const array_tpl<ware_production_t>* goods : {&input, &output}) {
        for (uint32 i = 0; i < goods->get_count(); i++) {
            const char* w = reinterpret_cast<const char*>(&(*goods)[i]);
            // The stock, the storage sum and this month's row: the first 72 bytes.
            __builtin_prefetch(w);
            __builtin_prefetch(w + 71);
        }
    }
}

bool fabrik_t::rest_when_idle = true;

namespace {
// Sums stay below this and the values booked into them below REST_VALUE_LIMIT while a factory
// rests, so that neither a step nor the deferred booking can saturate: one product of the summed
// time (at most REST_TIME_LIMIT ms) and a value is then the sum of the steps' products.
constexpr sint64 REST_SUM_LIMIT = 1LL << 60;
constexpr sint64 REST_VALUE_LIMIT = 1LL << 40;
constexpr sint64 REST_TIME_LIMIT = 1 << 16;
// Steps longer than this end a period with a mask instead of a subtraction: such a step runs, so
// that the period time a rest books is the sum of its steps less whole periods.
constexpr uint32 REST_STEP_LIMIT = 1023;

bool within(sint64 v, sint64 limit) {
    return v < limit && v > -limit;
}
} // namespace

fabrik_t::rest_kind_t fabrik_t::may_rest(uint32 delta_t) const {
    const karte_t* welt = karte_t::world;
    // Only the classic kinds, whose idle steps are known to book nothing but time; a transformer
    // or the power boost would read the power net, which changes on its own. A power plant
    // without its transformer feeds nothing and reads nothing of the net.
    if (!rest_when_idle || !welt || !desc) return REST_NONE;
    if (control_type != CL_CONS_CLASSIC && control_type != CL_PROD_CLASSIC && control_type != CL_FACT_CLASSIC)
        return REST_NONE;
    if (boost_type == BL_POWER || transformer) return REST_NONE;
    // Without a transformer the classic boost is 0 whatever the demand; one not yet 0 would change.
    if (boost_type == BL_CLASSIC && prodfactor_electric != 0) return REST_NONE;
    if (welt->get_ticks_per_world_month_shift() > 40) return REST_NONE;
    for (sint64 sum : {aggregate_weight, weighted_sum_production, weighted_sum_boost_electric,
                       weighted_sum_boost_pax, weighted_sum_boost_mail, weighted_sum_power}) {
        if (!within(sum, REST_SUM_LIMIT)) return REST_NONE;
    }
    for (sint64 v : {(sint64)prodfactor_electric, (sint64)prodfactor_pax, (sint64)prodfactor_mail,
                     production_for_stats(), get_power()}) {
        if (!within(v, REST_VALUE_LIMIT)) return REST_NONE;
    }
    // The production remainder must not reach the clamp of a step's product.
    if (prodbase < 0 || get_prodfactor() > (1 << 20)) return REST_NONE;

    // The stocks stay as they are; their storage sums grow by stock x time.
    const uint32 n_in = input.get_count(), n_out = output.get_count();
    bool any_in_empty = n_in == 0, any_in_stock = false, all_out_full = true;
    for (uint32 i = 0; i < n_in; i++) {
        const ware_production_t& in = input[i];
        // A stock of 1 would be emptied by a step of no production, a negative one set to 0.
        if (in.menge < 0 || in.menge == 1) return REST_NONE;
        if (!within(in.get_weighted_sum_storage(), REST_SUM_LIMIT) ||
            !within((sint64)in.menge * get_input_factor(i), REST_VALUE_LIMIT))
            return REST_NONE;
        if (in.menge == 0) any_in_empty = true;
        if (in.menge > 1) any_in_stock = true;
    }
    for (uint32 j = 0; j < n_out; j++) {
        const ware_production_t& out = output[j];
        if (out.menge < 0) return REST_NONE;
        if (!within(out.get_weighted_sum_storage(), REST_SUM_LIMIT) ||
            !within((sint64)out.menge * get_output_factor(j), REST_VALUE_LIMIT))
            return REST_NONE;
        if ((uint32)out.max > (uint32)out.menge) all_out_full = false;
    }
    switch (control_type) {
    case CL_CONS_CLASSIC:
        // A step produces while an input holds more than it consumes.
        if (currently_producing != any_in_stock) return REST_NONE;
        // Empty, it consumes nothing whatever it would; its demand buffers would grow by that.
        if (!any_in_stock && (demand_type == DL_NONE || demand_type == DL_OLD)) return REST_ANY;
        break;
    case CL_PROD_CLASSIC:
        if (currently_producing) return REST_NONE;
        // Full stores take nothing whatever it makes.
        if (all_out_full) return REST_ANY;
        break;
    default:
        // CL_FACT_CLASSIC: a missing input or full stores stop it whatever it would make.
        if (currently_producing) return REST_NONE;
        if (any_in_empty || all_out_full) return REST_ANY;
        break;
    }
    // Else only while its production does nothing: judged for a step as long as the last one,
    // so that a busy factory does not start a rest its next step ends.
    return idle_with(step_production(0, delta_t)) ? REST_IF_IDLE : REST_NONE;
}

uint32 fabrik_t::step_production(uint32 done, uint32 delta_t) const {
    // The remainder after done ms of put-off steps: their products add up below the clamp.
    const uint64 unit = (uint64)std::max<sint32>(0, prodbase) * (uint64)std::max<sint32>(0, get_prodfactor());
    const uint64 p = (((uint64)menge_remainder + (uint64)done * unit) & 0xFFFF) + (uint64)delta_t * unit;
    return to_u32(std::min<uint64>(p >> 16, INT32_MAX));
}

bool fabrik_t::idle_with(uint32 prod) const {
    if (control_type == CL_CONS_CLASSIC) return prod == 0;
    // The producer and the manufacturer (with every input in stock) book what their outputs take.
    for (uint32 j = 0; j < output.get_count(); j++) {
        if (scale_output_production(j, prod) != 0) return false;
    }
    return true;
}

bool fabrik_t::quiet_period_end() {
    const uint32 n = output.get_count() ? output.get_count() : input.get_count();
    if ((delta_menge >> precision_bits) > n) return false;
    // Without a stop at the square every shipment gives up before it changes anything.
    if (halts_at_square() != 0) return false;
    for (const ware_production_t& in : input) {
        if (orders_after_period(in) != in.placing_orders) return false;
    }
    uint32 in_total = 0, transit_total = 0, out_total = 0;
    return status_for(0, in_total, transit_total, out_total) == status && in_total == total_input &&
           transit_total == total_transit && out_total == total_output;
}

uint32 fabrik_t::idle_production() const {
    // A consumer does something with any production.
    if (control_type == CL_CONS_CLASSIC) return 0;
    uint32 most = UINT32_MAX;
    for (uint32 j = 0; j < output.get_count(); j++) {
        // The bounds of scale_output_production() under which it gives 0.
        const ware_production_t& out = output[j];
        const uint32 stock = (uint32)out.menge, max = (uint32)out.max,
                     min_shipment = (uint32)out.min_shipment;
        if (max <= stock) continue;
        if ((uint64)stock < 2 * (uint64)min_shipment) return 0;
        most = std::min({most, (max - 1) / (max - stock), 0x7FFFFFFFu / max});
    }
    return most;
}

bool fabrik_t::rest_step(uint32 delta_t) {
    const karte_t* welt = karte_t::world;
    if (!welt || welt->get_ticks_per_world_month_shift() != rest_shift) return false;
    const uint16 periods = welt->get_settings().get_factory_arrival_periods();
    const sint64 ring = (sint64)std::max<uint16>(periods, 1) * 4096;
    const sint64 t = (sint64)rest_deferred + delta_t;
    // A stop count changed: the period ends may ship or show another status now.
    if (rest_quiet && rest_quiet_changes != welt->get_halt_count_changes()) rest_quiet = false;
    // A step that ends an arrival slot, or a distribution period that is not quiet, runs in full.
    if (t > REST_TIME_LIMIT || delta_t > REST_STEP_LIMIT || (sint64)delta_slot + t > ring) return false;
    if (!rest_quiet && (sint64)delta_sum + t > 1024) return false;
    // So does one whose production would do something.
    if (rest_kind == REST_IF_IDLE && !idle_with(step_production(rest_deferred, delta_t))) return false;
    rest_deferred = (uint32)t;
    return true;
}

void fabrik_t::attach_rest_slot(rest_slot_t* slot) {
    take_skipped();
    rest_slot = slot;
    if (slot) {
        slot->fab = this;
        slot->skipped = 0;
        slot->slack = 0;
        tell_slack();
    }
}

void fabrik_t::take_skipped() {
    if (!rest_slot) return;
    rest_deferred += rest_slot->skipped;
    rest_slot->skipped = 0;
    rest_slot->slack = 0;
}

void fabrik_t::tell_slack() {
    if (!rest_slot) return;
    rest_slot->slack = 0;
    const karte_t* welt = karte_t::world;
    if (!resting || !welt || welt->get_ticks_per_world_month_shift() != rest_shift) return;
    // The bounds rest_step() checks, for the total put off.
    const uint16 periods = welt->get_settings().get_factory_arrival_periods();
    const sint64 ring = (sint64)std::max<uint16>(periods, 1) * 4096;
    const bool quiet = rest_quiet && rest_quiet_changes == welt->get_halt_count_changes();
    sint64 limit = std::min<sint64>(
        {REST_TIME_LIMIT, quiet ? REST_TIME_LIMIT : 1024 - (sint64)delta_sum, ring - (sint64)delta_slot});
    sint64 slack = limit - (sint64)rest_deferred;
    if (rest_kind == REST_IF_IDLE) {
        // Sure while the production of the whole rest stays below a unit, or while each step
        // alone makes no more than the outputs take none of (later steps ask idle_with()). A step
        // of d ms makes at most (0xFFFF + d x unit) >> 16 slot units.
        const uint64 unit =
            (uint64)std::max<sint32>(0, prodbase) * (uint64)std::max<sint32>(0, get_prodfactor());
        if (unit != 0) {
            const uint64 room = menge_remainder < 0xFFFF ? 0xFFFF - menge_remainder : 0;
            const sint64 whole =
                std::min<sint64>(limit, (sint64)std::min<uint64>(room / unit, REST_TIME_LIMIT));
            const uint64 each = std::min<uint64>((uint64)idle_production() * 65536 / unit, REST_TIME_LIMIT);
            slack = std::max<sint64>(whole - (sint64)rest_deferred, std::min<sint64>(slack, (sint64)each));
        }
    }
    if (slack > 0) rest_slot->slack = (uint32)slack;
}

void fabrik_t::wake() {
    if (!resting) return;
    take_skipped();
    resting = false;
    const sint64 t = rest_deferred;
    rest_deferred = 0;
    if (t == 0) return;
    // What each put-off step would have added, all values unchanged since the rest began.
    const uint64 base = (uint64)t * (uint64)std::max<sint32>(0, prodbase);
    menge_remainder =
        (uint32)((menge_remainder + base * (uint64)std::max<sint32>(0, get_prodfactor())) & 0xFFFF);
    aggregate_weight += t;
    for (uint32 i = 0; i < input.get_count(); i++) input[i].book_weighted_sum_storage(get_input_factor(i), t);
    for (uint32 j = 0; j < output.get_count(); j++)
        output[j].book_weighted_sum_storage(get_output_factor(j), t);
    weighted_sum_production += t * production_for_stats(rest_shift);
    weighted_sum_boost_electric += t * prodfactor_electric;
    weighted_sum_boost_pax += t * prodfactor_pax;
    weighted_sum_boost_mail += t * prodfactor_mail;
    weighted_sum_power += t * get_power();
    // Each of the steps was shorter than a period: every period end took 1024 off.
    sint64 sum = delta_sum + t;
    while (sum > 1024) sum -= 1024;
    delta_sum = (sint32)sum;
    delta_slot = (sint32)(delta_slot + t);
}

void fabrik_t::step(uint32 delta_t) {
    if (delta_t == 0 || being_stepped == this) return;
    if (resting) {
        take_skipped();
        if (rest_step(delta_t)) {
            tell_slack();
            return;
        }
        wake();
    }
    const fabrik_t* outer = being_stepped;
    being_stepped = this;
    karte_t* welt = karte_t::world;
    const bool elec_producer = desc && desc->is_electricity_producer();
    const uint32 n_in = input.get_count(), n_out = output.get_count();

    // 1. Boosts.
    if (boost_type == BL_POWER) {
        const sint32 want_boost = get_jit2_power_boost();
        const sint32 ramp = std::max<sint32>(1, (sint32)(((uint64)delta_t * 12) >> 10));
        if ((sint64)want_boost - prodfactor_electric > ramp) {
            prodfactor_electric += ramp;
        } else {
            prodfactor_electric = want_boost;
        }
    } else if (boost_type == BL_CLASSIC) {
        if (!elec_producer && scaled_electric_demand != 0 && desc) {
            prodfactor_electric =
                (sint32)(((sint64)desc->get_electric_boost() * get_power_satisfaction() + 32768) >> 16);
        }
    }

    // 2. Production amount in slot units; the remainder carries, so any step lengths add up.
    const sint64 factor = std::max<sint64>(0, (sint64)get_prodfactor());
    const uint64 base = (uint64)delta_t * (uint64)std::max<sint32>(0, prodbase);
    uint64 p = factor != 0 && base > (UINT64_MAX - 0xFFFF) / (uint64)factor ? UINT64_MAX - 0xFFFF
                                                                            : base * (uint64)factor;
    p += menge_remainder;
    menge_remainder = (uint32)(p & 0xFFFF);
    const uint32 prod = to_u32(std::min<uint64>(p >> 16, INT32_MAX));

    // 3. Production and consumption.
    sint64 work = 0;
    sint64 want = 0;
    bool book_demand = false;
    switch (control_type) {
    case CL_NONE:
        work = 65536;
        book_demand = true;
        break;
    case CL_PROD_CLASSIC:
        currently_producing = false;
        for (uint32 j = 0; j < n_out; j++) {
            ware_production_t& out = output[j];
            const uint32 q = scale_output_production(j, prod);
            if (q == 0) continue;
            work = std::max<sint64>(work, work_from_production(prod, q));
            out.menge = add_sat(out.menge, q);
            delta_menge = add_sat_u32(delta_menge, q);
            out.book_stat((sint64)q * get_output_factor(j), GOODS_STAT_PRODUCED);
            if ((sint64)out.menge * 4 < (sint64)out.max * 3) currently_producing = true;
        }
        break;
    case CL_PROD_MANY:
        if (n_out == 0 || inactive_outputs >= n_out) {
            work = 0;
            break;
        }
        currently_producing = true;
        for (uint32 j = 0; j < n_out; j++) {
            ware_production_t& out = output[j];
            const sint64 space = (sint64)out.max - out.menge;
            if (space <= 0) continue;
            const sint32 rate = out.calculate_output_production_rate();
            sint64 q = work_scale_production(prod, rate);
            if (q >= space) {
                q = space;
                inactive_outputs++;
                if (inactive_outputs >= n_out) currently_producing = false;
            }
            out.menge = add_sat(out.menge, q);
            delta_menge = add_sat_u32(delta_menge, (uint64)q);
            out.book_stat(q * get_output_factor(j), GOODS_STAT_PRODUCED);
            work += rate;
        }
        work /= n_out;
        break;
    case CL_FACT_CLASSIC: {
        currently_producing = false;
        sint64 m = n_in ? INT64_MAX : 0;
        for (uint32 i = 0; i < n_in; i++) m = std::min<sint64>(m, input[i].menge);
        m = std::max<sint64>(m, 0);
        sint64 c = 0;
        for (uint32 j = 0; j < n_out; j++) {
            ware_production_t& out = output[j];
            const sint64 q = std::min<sint64>(scale_output_production(j, prod), m);
            c = std::max(c, q);
            if (q <= 0) continue;
            out.menge = add_sat(out.menge, q);
            delta_menge = add_sat_u32(delta_menge, (uint64)q);
            out.book_stat(q * get_output_factor(j), GOODS_STAT_PRODUCED);
            if ((sint64)out.menge * 4 < (sint64)out.max * 3) currently_producing = true;
        }
        for (uint32 i = 0; i < n_in; i++) {
            ware_production_t& in = input[i];
            if ((uint64)(uint32)in.menge > (uint64)c + 1) {
                in.menge = add_sat(in.menge, -c);
                in.book_stat(c * get_input_factor(i), GOODS_STAT_CONSUMED);
            } else {
                in.book_stat((sint64)in.menge * get_input_factor(i), GOODS_STAT_CONSUMED);
                in.menge = 0;
            }
        }
        work = work_from_production(prod, c);
        book_demand = true;
        break;
    }
    case CL_FACT_MANY: {
        if (n_out > 0 && inactive_outputs >= n_out) {
            work = 0;
            break;
        }
        sint64 d = INT64_MAX, m = INT64_MAX;
        for (uint32 i = 0; i < n_in; i++) {
            d = std::min<sint64>(d, input[i].calculate_demand_production_rate());
            m = std::min<sint64>(m, input[i].menge);
        }
        m = std::max<sint64>(m, 0);
        sint64 budget = m * n_out;
        if (inactive_inputs == 0) currently_producing = true;
        sint64 made = 0;
        for (uint32 j = 0; j < n_out; j++) {
            ware_production_t& out = output[j];
            const sint64 space = (sint64)out.max - out.menge;
            if (space <= 0) continue;
            const sint64 rate = std::min<sint64>(out.calculate_output_production_rate(), d);
            sint64 q = std::min<sint64>(space, work_scale_production(prod, rate));
            want += q;
            if (inactive_inputs != 0) continue;
            q = std::min(q, budget);
            budget -= q;
            if (q == space) {
                inactive_outputs++;
                if (inactive_outputs >= n_out) currently_producing = false;
            }
            out.menge = add_sat(out.menge, q);
            delta_menge = add_sat_u32(delta_menge, (uint64)q);
            out.book_stat(q * get_output_factor(j), GOODS_STAT_PRODUCED);
            made += q;
        }
        if (n_out) want /= n_out;
        if (inactive_inputs != 0 || n_out == 0) {
            work = 0;
        } else {
            const sint64 c = made / n_out;
            work = work_from_production(prod, c);
            for (uint32 i = 0; i < n_in; i++) {
                ware_production_t& in = input[i];
                in.menge = add_sat(in.menge, -c);
                in.book_stat(c * get_input_factor(i), GOODS_STAT_CONSUMED);
                if (in.menge <= 0) {
                    in.menge = 0;
                    inactive_inputs++;
                    currently_producing = false;
                }
            }
        }
        book_demand = true;
        break;
    }
    case CL_CONS_CLASSIC: {
        currently_producing = false;
        uint64 power = 0;
        sint64 w = 0;
        want = prod;
        const uint64 unit_power = ((uint64)scaled_electric_demand *
                                   (uint64)std::max<sint32>(0, 256 + prodfactor_pax + prodfactor_mail)) >>
                                  8;
        for (uint32 i = 0; i < n_in; i++) {
            ware_production_t& in = input[i];
            if ((uint64)(uint32)in.menge > (uint64)prod + 1) {
                in.menge = add_sat(in.menge, -(sint64)prod);
                in.book_stat((sint64)prod * get_input_factor(i), GOODS_STAT_CONSUMED);
                currently_producing = true;
                delta_menge = add_sat_u32(delta_menge, prod);
                w += 65536;
                if (elec_producer) power += unit_power;
            } else {
                const sint64 stock = std::max<sint32>(0, in.menge);
                if (elec_producer) power += (uint64)stock * unit_power / ((uint64)prod + 1);
                delta_menge = add_sat_u32(delta_menge, (uint64)stock);
                w += work_from_production(prod, stock);
                in.book_stat(stock * get_input_factor(i), GOODS_STAT_CONSUMED);
                in.menge = 0;
            }
        }
        work = n_in ? w / n_in : 0;
        set_power_supply(to_u32(power));
        book_demand = true;
        break;
    }
    case CL_CONS_MANY: {
        want = prod;
        book_demand = true;
        if (n_in == 0 || inactive_inputs >= n_in) {
            work = 0;
            break;
        }
        currently_producing = true;
        sint64 t = 0;
        for (uint32 i = 0; i < n_in; i++) {
            ware_production_t& in = input[i];
            if (in.menge <= 0) continue;
            sint64 q = work_scale_production(prod, in.calculate_demand_production_rate());
            if (in.menge <= q) q = in.menge;
            in.menge = add_sat(in.menge, -q);
            delta_menge = add_sat_u32(delta_menge, (uint64)q);
            t += q;
            in.book_stat(q * get_input_factor(i), GOODS_STAT_CONSUMED);
            if (in.menge <= 0) {
                inactive_inputs++;
                if (inactive_inputs >= n_in) currently_producing = false;
            }
        }
        work = work_from_production(prod, t / n_in);
        if (elec_producer) {
            set_power_supply(to_u32(((uint64)factor * scaled_electric_demand * (uint64)work) >> 24));
        }
        break;
    }
    case CL_ELEC_PROD:
        delta_menge = add_sat_u32(delta_menge, prod);
        currently_producing = true;
        set_power_supply(to_u32(((uint64)factor * scaled_electric_demand) >> 8));
        work = 65536;
        break;
    case CL_ELEC_CLASSIC:
        work = 65536;
        currently_producing = false;
        if (elec_producer) {
            currently_producing = true;
            set_power_supply(to_u32(((uint64)scaled_electric_demand *
                                     (uint64)std::max<sint32>(0, 256 + prodfactor_pax + prodfactor_mail)) >>
                                    8));
        }
        break;
    }

    // 4. Demand for the inputs.
    if (book_demand && want != 0) {
        if (demand_type == DL_SYNC && inactive_demands == 0) {
            for (ware_production_t& in : input) {
                in.demand_buffer = add_sat(in.demand_buffer, want);
                if (in.demand_buffer >= in.max) inactive_demands++;
            }
        } else if (demand_type == DL_ASYNC && inactive_demands != n_in) {
            for (ware_production_t& in : input) {
                if (in.demand_buffer >= in.max) continue;
                const sint32 rate = in.calculate_demand_production_rate();
                in.demand_buffer =
                    add_sat(in.demand_buffer, std::max<sint64>(1, work_scale_production(want, rate)));
                if (in.demand_buffer >= in.max) inactive_demands++;
            }
        }
    }

    // 5. Statistics.
    book_weighted_sums(delta_t);

    // 6. Power drawn.
    if (boost_type == BL_POWER) {
        const sint64 f_now = std::max<sint64>(0, (sint64)get_prodfactor());
        set_power_demand(
            to_u32(((uint64)f_now * scaled_electric_demand * (uint64)std::max<sint64>(0, work)) >> 24));
    } else if (boost_type == BL_CLASSIC && !elec_producer) {
        set_power_demand(currently_producing ? scaled_electric_demand : 0);
    }

    // 7. Distribution period.
    delta_sum = add_sat(delta_sum, delta_t);
    if (delta_sum > 1024) {
        delta_sum &= 1023;
        for (uint32 j = 0; j < n_out; j++) {
            if (output[j].menge >= output[j].min_shipment) {
                verteile_waren(j);
                fab_interrupt_check("fabrik_t::step");
            }
        }
        for (ware_production_t& in : input) in.placing_orders = orders_after_period(in);
        recalc_factory_status();
        const uint32 n = n_out ? n_out : n_in;
        if ((delta_menge >> precision_bits) > n) {
            smoke();
            activity_count++;
            if (activity_count == 0) grow();
            fab_interrupt_check("fabrik_t::step");
            delta_menge = 0;
        }
    }

    // 8. Arrival rings.
    const uint16 periods = welt ? welt->get_settings().get_factory_arrival_periods() : 4;
    const sint64 ring = (sint64)std::max<uint16>(periods, 1) * 4096;
    delta_slot = add_sat(delta_slot, delta_t);
    while (delta_slot > ring) {
        delta_slot = (sint32)(delta_slot - ring);
        for (int k = 0; k < 2; k++) {
            arrival_statistics_t& a = k == 0 ? arrival_stats_pax : arrival_stats_mail;
            const sint32 r = a.advance_slot();
            if ((r & arrival_statistics_t::ARRIVALS_CHANGED) ||
                ((r & arrival_statistics_t::ACTIVE_SLOTS_INCREMENTED) && periods > 1 &&
                 (uint32)periods * a.get_active_slots() > arrival_statistics_t::SLOT_COUNT)) {
                if (k == 0) {
                    update_prodfactor_pax();
                } else {
                    update_prodfactor_mail();
                }
            }
        }
    }
    rest_kind = may_rest(delta_t);
    if (rest_kind != REST_NONE) {
        resting = true;
        rest_deferred = 0;
        rest_shift = welt->get_ticks_per_world_month_shift();
        rest_quiet_changes = welt->get_halt_count_changes();
        rest_quiet = quiet_period_end();
        tell_slack();
    }
    being_stepped = outer;
}

void fabrik_t::grow() {
    if (!desc) return;
    if (const field_group_desc_t* group = desc->get_field_group()) {
        if (desc->get_fields() && fields.get_count() < group->get_max_fields())
            add_random_field(group->get_probability());
        return;
    }
    if (times_expanded < desc->get_expand_times()) {
        const uint32 r = jorrand(10000);
        if (r < desc->get_expand_probability()) {
            const sint64 add = (sint64)desc->get_expand_minimum() + jorrand(desc->get_expand_range());
            set_base_production(saturate_sint32((sint64)prodbase + add));
            times_expanded++;
        }
    }
}

bool fabrik_t::orders_after_period(const ware_production_t& in) const {
    if (demand_type == DL_SYNC || demand_type == DL_ASYNC) return in.demand_buffer > 0;
    if (demand_type == DL_OLD)
        return in.menge < in.max && (in.max_transit == 0 || in.get_in_transit() < in.max_transit);
    return in.placing_orders;
}

sint32 fabrik_t::halts_at_square() {
    // Without a world no square is read, and the note stays as it was.
    const karte_t* welt = karte_t::world;
    if (!welt) return -1;
    const uint64 changes = welt->get_halt_count_changes();
    const koord at = pos.get_2d();
    if (halts_seen_changes == changes && halts_seen_at == at) return halts_seen;
    const planquadrat_t* pl = pos != koord3d::invalid ? welt->access(at) : nullptr;
    halts_seen = pl ? pl->get_haltlist_count() : -1;
    halts_seen_at = at;
    halts_seen_changes = changes;
    return halts_seen;
}

void fabrik_t::recalc_factory_status() {
    const sint32 h = halts_at_square();
    status = status_for(h > 0 ? (uint32)h : 0, total_input, total_transit, total_output);
}

uint8 fabrik_t::status_for(uint32 h, uint32& in_total, uint32& transit_total, uint32& out_total) const {
    const uint32 n_in = input.get_count(), n_out = output.get_count();
    sint64 transit = 0, stock = 0;
    bool all_in_full = n_in > 0, some_in_full = false, some_in_empty = false;
    for (uint32 i = 0; i < n_in; i++) {
        const ware_production_t& in = input[i];
        transit += in.get_in_transit();
        stock += (sint64)in.menge * get_input_factor(i);
        if (in.menge >= in.max) {
            some_in_full = true;
        } else {
            all_in_full = false;
        }
        if ((in.menge >> precision_bits) == 0) some_in_empty = true;
    }
    transit_total = to_u32((uint64)std::max<sint64>(0, transit));
    in_total = n_in ? to_u32((uint64)std::max<sint64>(0, stock) >> 18) : 0;
    const bool inputs_low = (stock >> 18) == 0;

    sint64 out_stock = 0;
    bool all_out_empty = true, all_out_75 = n_out > 0, some_out_75 = false;
    for (uint32 j = 0; j < n_out; j++) {
        const ware_production_t& out = output[j];
        out_stock += (sint64)out.menge * get_output_factor(j);
        if (out.menge > 0) all_out_empty = false;
        const bool full75 = out.menge > 0 && (double)out.menge >= 0.75 * (double)out.max;
        if (full75) {
            some_out_75 = true;
        } else {
            all_out_75 = false;
        }
    }
    out_total = to_u32((uint64)std::max<sint64>(0, out_stock) >> 18);

    if (n_in && n_out && some_in_empty && h > 0) {
        return bad;
    } else if (!n_in && !n_out) {
        return nothing;
    } else if (!n_in) {
        if (!some_out_75) {
            return good;
        } else if (h == 0) {
            return inactive;
        } else if (all_out_75) {
            return bad;
        } else {
            return medium;
        }
    } else if (!n_out) {
        if (all_in_full) {
            return bad;
        } else if (some_in_full) {
            return medium;
        } else if (inputs_low) {
            return h == 0 ? inactive : bad;
        } else {
            return good;
        }
    } else if (all_in_full) {
        return all_out_75 ? bad : medium;
    } else if (all_out_75) {
        return medium;
    } else if (inputs_low) {
        return all_out_empty ? inactive : (h > 0 ? medium : good);
    } else {
        return h > 0 && all_out_empty ? medium : good;
    }
}

void fabrik_t::smoke() {
    karte_t* welt = karte_t::world;
    if (!welt || !desc) return;
    const smoke_desc_t* rada = desc->get_smoke();
    const building_desc_t* building = desc->get_building();
    const skin_desc_t* images = rada ? rada->get_images() : nullptr;
    if (rada && building && images && wolke_t::all_clouds.is_contained(images)) {
        const uint8 layouts = std::max<uint8>(1, building->get_all_layouts());
        const int r = ((4 - rotate) % layouts + layouts) % layouts & 3;
        const koord s = building->get_size();
        const koord tile = pos_origin.get_2d() + rada->get_pos_off(s - koord(1, 1), r);
        koord xy = rada->get_xy_off(r);
        xy.x = (sint16)(xy.x + (sint16)jor_async_rand(7) - 3);
        xy.y = (sint16)(xy.y + (sint16)jor_async_rand(7) - 3);
        if (grund_t* gr = welt->lookup_kartenboden(tile)) {
            wolke_t* w = new wolke_t(gr->get_pos(), (sint8)xy.x, (sint8)xy.y, images);
            if (gr->obj_add(w)) {
                welt->sync_way_eyecandy_add(w);
            } else {
                w->set_flag(obj_t::not_on_map);
                delete w;
            }
        }
    }
    if (desc->get_sound() != -1 &&
        (uint64)last_sound_ms + desc->get_sound_interval_ms() < welt->get_ticks()) {
        welt->play_sound_area_clipped(pos.get_2d(), desc->get_sound());
        last_sound_ms = welt->get_ticks();
    }
}
