// Factory statistics: the month tables and their weighted sums, the arrival rings, the work-rate
// ramp and the descriptor values every conversion divides by.
#include <cstdint>
#include <unordered_set>

#include "dataobj/loadsave.h"
#include "descriptor/factory_desc.h"
#include "jordebug.h"
#include "jorfab.h"
#include "jorworld.h"

const uint8 fabrik_t::status_to_color[5] = {131, 155, 140, 171, 215};

sint32 fabrik_t::calculate_work_rate_ramp(sint32 amount, sint32 minimum, sint32 maximum, uint32 precision) {
    if (minimum >= maximum || minimum >= amount) return (sint32)1 << precision;
    if (amount >= maximum) return 0;
    const sint64 rate = ((sint64)(maximum - (sint64)amount) << precision) / ((sint64)maximum - minimum);
    return rate < 3276 ? 3276 : (sint32)rate;
}

sint32 fabrik_t::saturate_sint32(sint64 v) {
    if (v > 0x7FFFFFFF) return 0x7FFFFFFF;
    if (v < -(sint64)0x80000000) return (sint32)-0x7FFFFFFF - 1;
    return (sint32)v;
}

sint64 fabrik_t::add_saturated(sint64 a, sint64 b) {
    sint64 r;
    if (!__builtin_add_overflow(a, b, &r)) return r;
    return b > 0 ? INT64_MAX : INT64_MIN;
}

sint64 fabrik_t::mul_saturated(sint64 a, sint64 b) {
    sint64 r;
    if (!__builtin_mul_overflow(a, b, &r)) return r;
    return (a < 0) != (b < 0) ? INT64_MIN : INT64_MAX;
}

namespace {

// Warns once per descriptor node and quantity about a 0 read as 1.
uint32 positive(uint32 v, const void* node, const char* what) {
    if (v != 0) return v;
    static std::unordered_set<const void*> warned;
    if (warned.insert(node).second) {
        dbg->warning("fabrik_t", "factory descriptor with %s 0, read as 1", what);
    }
    return 1;
}

} // namespace

uint32 fabrik_t::read_consumption(const factory_supplier_desc_t* s) {
    return s ? positive(s->get_consumption(), s, "consumption") : 1;
}

uint32 fabrik_t::read_factor(const factory_product_desc_t* p) {
    return p ? positive(p->get_factor(), p, "factor") : 1;
}

uint32 fabrik_t::read_productivity(const factory_desc_t* d) {
    return d ? positive(d->get_productivity(), d, "productivity") : 1;
}

uint32 fabrik_t::get_input_factor(uint32 i) const {
    return read_consumption(desc ? desc->get_supplier((uint16)i) : nullptr);
}

uint32 fabrik_t::get_output_factor(uint32 j) const {
    return read_factor(desc ? desc->get_product((uint16)j) : nullptr);
}

uint32 fabrik_t::get_desc_productivity() const {
    return read_productivity(desc);
}

void fabrik_t::init_stats() {
    for (auto& row : statistics)
        for (sint64& v : row) v = 0;
    weighted_sum_production = 0;
    weighted_sum_boost_electric = 0;
    weighted_sum_boost_pax = 0;
    weighted_sum_boost_mail = 0;
    weighted_sum_power = 0;
    aggregate_weight = 0;
}

sint64 fabrik_t::production_for_stats() const {
    return production_for_stats(karte_t::world ? karte_t::world->get_ticks_per_world_month_shift() : 18u);
}

sint64 fabrik_t::production_for_stats(uint32 month_shift) const {
    sint64 p = ((sint64)prodbase * get_prodfactor()) >> 8;
    const sint32 shift = (sint32)month_shift - 18;
    if (shift >= 0) return p << shift;
    return p >> -shift;
}

void fabrik_t::book_weighted_sums(sint64 delta_time) {
    wake();
    aggregate_weight = add_saturated(aggregate_weight, delta_time);
    for (uint32 i = 0; i < input.get_count(); i++)
        input[i].book_weighted_sum_storage(get_input_factor(i), delta_time);
    for (uint32 j = 0; j < output.get_count(); j++) {
        output[j].book_weighted_sum_storage(get_output_factor(j), delta_time);
    }
    statistics[0][FACTORY_STAT_BOOST_ELECTRIC] = prodfactor_electric;
    const sint64 p = production_for_stats();
    statistics[0][FACTORY_STAT_PRODUCTION] = p;
    // Sums of a loaded record may be anything: they saturate rather than wrap.
    weighted_sum_production = add_saturated(weighted_sum_production, mul_saturated(delta_time, p));
    weighted_sum_boost_electric =
        add_saturated(weighted_sum_boost_electric, mul_saturated(delta_time, prodfactor_electric));
    weighted_sum_boost_pax = add_saturated(weighted_sum_boost_pax, mul_saturated(delta_time, prodfactor_pax));
    weighted_sum_boost_mail =
        add_saturated(weighted_sum_boost_mail, mul_saturated(delta_time, prodfactor_mail));
    const sint64 power = get_power();
    statistics[0][FACTORY_STAT_POWER] = power;
    weighted_sum_power = add_saturated(weighted_sum_power, mul_saturated(delta_time, power));
}

void fabrik_t::new_month() {
    wake();
    if (aggregate_weight > 0) {
        statistics[0][FACTORY_STAT_PRODUCTION] = weighted_sum_production / aggregate_weight;
        statistics[0][FACTORY_STAT_BOOST_ELECTRIC] = weighted_sum_boost_electric / aggregate_weight;
        statistics[0][FACTORY_STAT_BOOST_PAX] = weighted_sum_boost_pax / aggregate_weight;
        statistics[0][FACTORY_STAT_BOOST_MAIL] = weighted_sum_boost_mail / aggregate_weight;
        statistics[0][FACTORY_STAT_POWER] = weighted_sum_power / aggregate_weight;
    }
    for (uint32 i = 0; i < input.get_count(); i++) input[i].roll_stats(get_input_factor(i), aggregate_weight);
    for (uint32 j = 0; j < output.get_count(); j++)
        output[j].roll_stats(get_output_factor(j), aggregate_weight);
    lieferziele_active_last_month = 0;
    for (int m = MAX_MONTH - 1; m > 0; m--)
        for (int c = 0; c < MAX_FAB_STAT; c++) statistics[m][c] = statistics[m - 1][c];
    for (sint64& v : statistics[0]) v = 0;
    weighted_sum_production = 0;
    weighted_sum_boost_electric = 0;
    weighted_sum_boost_pax = 0;
    weighted_sum_boost_mail = 0;
    weighted_sum_power = 0;
    aggregate_weight = 0;
    statistics[0][FACTORY_STAT_BOOST_ELECTRIC] = prodfactor_electric;
    statistics[0][FACTORY_STAT_BOOST_PAX] = prodfactor_pax;
    statistics[0][FACTORY_STAT_BOOST_MAIL] = prodfactor_mail;
    statistics[0][FACTORY_STAT_PRODUCTION] = production_for_stats();
    statistics[0][FACTORY_STAT_POWER] = get_power();
    recalc_demands_at_target_cities();
}

void fabrik_t::arrival_statistics_t::init() {
    for (uint16& s : slots) s = 0;
    current_slot = 0;
    active_slots = 0;
    aggregate_arrival = 0;
    scaled_demand = 0;
}

void fabrik_t::arrival_statistics_t::book_arrival(uint16 amount) {
    if (aggregate_arrival == 0) active_slots = 1;
    // A slot holds at most 65535; the aggregate follows what the slot keeps.
    const uint32 room = 0xFFFFu - slots[current_slot];
    const uint16 add = amount > room ? (uint16)room : amount;
    slots[current_slot] = (uint16)(slots[current_slot] + add);
    aggregate_arrival += add;
}

sint32 fabrik_t::arrival_statistics_t::advance_slot() {
    current_slot = (uint16)((current_slot + 1) % SLOT_COUNT);
    const uint16 s = slots[current_slot];
    sint32 result;
    if (s > 0) {
        const bool was_all = s == aggregate_arrival;
        aggregate_arrival -= s;
        slots[current_slot] = 0;
        if (was_all) {
            active_slots = 0;
            return ARRIVALS_CHANGED;
        }
        result = ARRIVALS_CHANGED | ACTIVE_SLOTS_INCREMENTED;
    } else {
        result = ACTIVE_SLOTS_INCREMENTED;
    }
    if (active_slots == 0 || active_slots == SLOT_COUNT) return result & ~ACTIVE_SLOTS_INCREMENTED;
    active_slots++;
    return result;
}

void fabrik_t::arrival_statistics_t::rdwr(loadsave_t* file) {
    if (file->is_version_less(110, 5)) {
        if (file->is_loading()) init();
        return;
    }
    for (uint16& s : slots) file->rdwr_short(s);
    file->rdwr_short(current_slot);
    file->rdwr_short(active_slots);
    if (file->is_loading()) {
        // Bad values from a broken record are brought back into the ring's range.
        if (current_slot >= SLOT_COUNT) current_slot = 0;
        if (active_slots > SLOT_COUNT) active_slots = SLOT_COUNT;
        aggregate_arrival = 0;
        for (uint16 s : slots) aggregate_arrival += s;
        scaled_demand = 0;
    }
}
