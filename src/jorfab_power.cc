// What follows from a factory's base production: slot capacities and minimum shipments, the
// power it feeds or draws through its transformer, its passenger and mail demand and the boosts.
#include "descriptor/factory_desc.h"
#include "descriptor/field_class_desc.h"
#include "jorfab.h"
#include "jorworld.h"
#include "obj/leitung2_pumpe.h"
#include "obj/leitung2_senke.h"

namespace {

// One in fixed point with 16 fraction bits, the scale of the power satisfaction.
constexpr sint64 FULL = 1 << 16;

// A monthly amount shifted to the world's month length (left or right by shift - 18).
sint64 to_world_month(sint64 v) {
    const karte_t* welt = karte_t::world;
    const sint32 shift = welt ? (sint32)welt->get_ticks_per_world_month_shift() - 18 : 0;
    if (shift >= 0)
        return shift >= 31 ? (v ? INT64_MAX : 0) : (v > (INT64_MAX >> shift) ? INT64_MAX : v << shift);
    return -shift >= 63 ? 0 : v >> -shift;
}

uint32 saturate_uint32(sint64 v) {
    return v < 0 ? 0 : v > (sint64)UINT32_MAX ? UINT32_MAX : (uint32)v;
}

uint16 arrival_periods() {
    const karte_t* welt = karte_t::world;
    return welt ? welt->get_settings().get_factory_arrival_periods() : 1;
}

bool second_scheme() {
    const karte_t* welt = karte_t::world;
    return welt && welt->get_settings().get_just_in_time() >= 2;
}

// The boost an arrival ring earns towards its demand: full when the demand is met.
sint32 arrival_boost(const fabrik_t::arrival_statistics_t& ring, uint16 boost) {
    const sint64 periods = arrival_periods();
    const sint64 active = ring.get_active_slots();
    sint64 demand = ring.get_scaled_demand();
    // With 4 periods the demand stays plain up to 16 active slots, where the formula would give a
    // factor of 1 anyway. It is doubled at 32 slots and reaches four times its size at 64.
    if (periods != 1 && periods * active > 64) {
        // The demand grows with the part of the window that has been open.
        demand *= periods;
        if (active != 64) demand = (demand * active) >> 6;
    }
    const sint64 arrived = ring.get_aggregate_arrival();
    if (demand == 0 || arrived == 0 || boost == 0) return 0;
    if (arrived >= demand) return boost;
    // In proportion and rounded to the nearest: 30 arrivals for a demand of 40 with a boost of 256
    // give 192.
    return (sint32)((arrived * boost + demand / 2) / demand);
}

} // namespace

// ---- power

pumpe_t* fabrik_t::get_feeder() const {
    return dynamic_cast<pumpe_t*>(transformer);
}

senke_t* fabrik_t::get_consumer_transformer() const {
    return dynamic_cast<senke_t*>(transformer);
}

void fabrik_t::set_power_supply(uint32 supply) {
    if (pumpe_t* p = get_feeder()) p->set_power_supply(supply);
}

uint32 fabrik_t::get_power_supply() const {
    const pumpe_t* p = get_feeder();
    return p ? p->get_power_supply() : 0;
}

sint32 fabrik_t::get_power_consumption() const {
    const pumpe_t* p = get_feeder();
    return p ? p->get_power_consumption() : 0;
}

void fabrik_t::set_power_demand(uint32 demand) {
    if (senke_t* s = get_consumer_transformer()) s->set_power_demand(demand);
}

uint32 fabrik_t::get_power_demand() const {
    const senke_t* s = get_consumer_transformer();
    return s ? s->get_power_demand() : 0;
}

sint32 fabrik_t::get_power_satisfaction() const {
    const senke_t* s = get_consumer_transformer();
    return s ? s->get_power_satisfaction() : 0;
}

// Positive for power fed in, negative for power drawn. A supply of 1000 at a consumption of 32768
// gives 500. Drawn power is rounded up, so the smallest non-zero draw shows as -1 and not as 0.
sint64 fabrik_t::get_power() const {
    // A factory without a kind is taken for what its transformer says.
    const bool producer = desc ? desc->is_electricity_producer() : get_feeder() != nullptr;
    if (producer) {
        return ((sint64)get_power_supply() * get_power_consumption()) >> 16;
    }
    return -(((sint64)get_power_demand() * get_power_satisfaction() + (FULL - 1)) >> 16);
}

// The satisfaction is held between 0 and full: at 32768 a boost of 256 yields 128.
sint32 fabrik_t::get_jit2_power_boost() const {
    const sint64 boost = desc ? desc->get_electric_boost() : 0;
    const sint64 s = get_power_satisfaction();
    if (s >= FULL) return (sint32)boost;
    return (sint32)((boost * (s < 0 ? 0 : s)) >> 16);
}

// ---- demands and boosts

void fabrik_t::update_scaled_electric_demand() {
    wake();
    if (!desc) return;
    const uint16 demand = desc->get_electric_demand();
    // With 65535 the demand follows the production base directly: a base of 100 gives 409600 for a
    // producer and 102400 for a consumer.
    if (demand == 65535) {
        const uint32 shift = desc->is_electricity_producer() ? 12 : 10;
        scaled_electric_demand = saturate_uint32((sint64)prodbase << shift);
        return;
    }
    const sint64 productivity = get_desc_productivity();
    // Scales the kind's demand by base over productivity, rounded to the nearest: demand 40 at
    // base 150 and productivity 100 gives 60. The productivity must not be zero.
    const sint64 per_base = ((sint64)prodbase * demand + productivity / 2) / productivity;
    scaled_electric_demand = saturate_uint32(per_base << 12);
    if (scaled_electric_demand == 0) prodfactor_electric = 0;
}

// Leaves the demand before month scaling in the ring, where arrival_boost reads it, and returns
// the one for the world's month. With a demand of 60 and a month shift of 20 the ring holds 60 and
// the result is 240. A non-zero d returns at least 1, so rounding cannot make it vanish.
uint32 fabrik_t::scaled_demand_of(uint16 d, arrival_statistics_t& ring) const {
    const sint64 productivity = get_desc_productivity();
    // Per month of 2^18 ms.
    const sint64 demand = ((sint64)d * prodbase + productivity / 2) / productivity;
    ring.set_scaled_demand(saturate_uint32(demand));
    const uint32 scaled = saturate_uint32(to_world_month(demand));
    return scaled == 0 && d != 0 ? 1 : scaled;
}

void fabrik_t::update_scaled_pax_demand() {
    if (!desc) return;
    const uint16 d = desc->get_pax_demand() == 65535 ? desc->get_pax_level() : desc->get_pax_demand();
    scaled_pax_demand = scaled_demand_of(d, arrival_stats_pax);
}

void fabrik_t::update_scaled_mail_demand() {
    if (!desc) return;
    const uint16 d =
        desc->get_mail_demand() == 65535 ? (uint16)(desc->get_pax_level() >> 2) : desc->get_mail_demand();
    scaled_mail_demand = scaled_demand_of(d, arrival_stats_mail);
}

void fabrik_t::update_prodfactor_pax() {
    wake();
    prodfactor_pax = arrival_boost(arrival_stats_pax, desc ? desc->get_pax_boost() : 0);
    set_stat(prodfactor_pax, FACTORY_STAT_BOOST_PAX);
}

void fabrik_t::update_prodfactor_mail() {
    wake();
    prodfactor_mail = arrival_boost(arrival_stats_mail, desc ? desc->get_mail_boost() : 0);
    set_stat(prodfactor_mail, FACTORY_STAT_BOOST_MAIL);
}

// The base is stored first because everything after it reads it. The boosts follow the demands,
// since they compare arrivals with the demand just put into the rings, and the cities come last
// because they are told the new scaled demands.
void fabrik_t::set_base_production(sint32 p) {
    wake();
    prodbase = p;
    recalc_storage_capacities();
    update_scaled_electric_demand();
    update_scaled_pax_demand();
    update_scaled_mail_demand();
    update_prodfactor_pax();
    update_prodfactor_mail();
    recalc_demands_at_target_cities();
}

// ---- capacities

void fabrik_t::recalc_storage_capacities() {
    // A resting factory's put-off steps saw the old capacities.
    wake();
    if (!desc) return;
    const field_group_desc_t* group = desc->get_fields() ? desc->get_field_group() : nullptr;
    // Fields add their storage, shared equally by all slots, to the kind's own capacities.
    sint64 share = 0;
    if (group && !fields.empty()) {
        sint64 storage = 0;
        for (const field_data_t& f : fields) {
            if (const field_class_desc_t* fc = group->get_field_class(f.field_class_index))
                storage += fc->get_storage_capacity();
        }
        const sint64 slots = (sint64)input.get_count() + output.get_count();
        // Three fraction bits groups aside, the share is in 1/1024 units: fields storing 100 in
        // total over 4 slots add 25600, which is 25 units, to each slot.
        if (slots > 0) share = storage * 1024 / slots;
    }
    const sint64 productivity = get_desc_productivity();
    // Slot units of a kind's capacity c at factor f.
    auto capacity_of = [&](uint16 c, uint32 f) -> sint32 {
        // With a field group the capacity does not depend on the production base. A share of
        // 25600, c = 100 and f = 256 give 128000, or 125 units.
        if (group) return saturate_sint32(((share + (sint64)c * 1024) * 256 + f - 1) / f);
        // prodbase x capacity real units per productivity, rounded up.
        const sint64 divisor = productivity * f;
        const sint64 units = (prodbase < 0 ? 0 : (sint64)prodbase) * c;
        // Keeps the shift by 18 and the rounding term within 64 bits; anything larger is simply
        // the maximum.
        if (units > (INT64_MAX >> 18) / 2) return INT32_MAX;
        return saturate_sint32(((units << 18) + divisor - 1) / divisor);
    };
    for (uint32 i = 0; i < input.get_count(); i++) {
        // Slots and kind entries are matched by goods type, not by index.
        ware_production_t& in = input[i];
        for (uint16 s = 0; s < desc->get_supplier_count(); s++) {
            const factory_supplier_desc_t* sd = desc->get_supplier(s);
            if (sd && sd->get_input_type() == in.get_typ())
                in.max = capacity_of(sd->get_capacity(), read_consumption(sd));
        }
    }
    for (uint32 j = 0; j < output.get_count(); j++) {
        ware_production_t& out = output[j];
        for (uint16 s = 0; s < desc->get_product_count(); s++) {
            const factory_product_desc_t* pd = desc->get_product(s);
            if (pd && pd->get_output_type() == out.get_typ())
                out.max = capacity_of(pd->get_capacity(), read_factor(pd));
        }
        const uint32 f = get_output_factor(j);
        const sint64 units = slot_to_real(out.max, f);
        // The minimum shipment is a quarter of the capacity, between 1 and 10 units: 39 gives 9,
        // 40 gives 10 and 4 gives 1. It reads the new maximum, so it has to follow the loop above.
        const sint64 amount = units >= 40 ? 10 : units >= 5 ? units >> 2 : 1;
        out.min_shipment = saturate_sint32(real_to_slot(amount, f));
    }
    // The counters compare stocks with the maxima, which have just changed, so they are counted
    // afresh.
    if (second_scheme()) rebuild_inactive_cache();
}

void fabrik_t::rebuild_inactive_cache() {
    inactive_inputs = inactive_outputs = inactive_demands = 0;
    for (const ware_production_t& in : input) {
        if (in.menge <= 0) inactive_inputs++;
        if (in.demand_buffer >= in.max) inactive_demands++;
    }
    for (const ware_production_t& out : output) {
        if (out.menge >= out.max) inactive_outputs++;
    }
}
