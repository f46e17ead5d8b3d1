// Shared by the factory-set fuzz target and its seed writer: a factory slot's statistics
// record and the two arrival rings, read or written, and what a factory does with them.
#pragma once

#include "dataobj/loadsave.h"
#include "dataobj/ware_production.h"
#include "jorfab.h"

// Reads or writes a slot record, then the passenger and the mail ring.
inline void rdwr_factory_records(loadsave_t* f, ware_production_t& slot, fabrik_t::arrival_statistics_t& pax,
                                 fabrik_t::arrival_statistics_t& mail) {
    slot.rdwr(f);
    pax.rdwr(f);
    mail.rdwr(f);
}

// Uses what was read as a running factory does: weighted sums, month changes, rates, arrivals
// and a full turn of each ring.
inline void exercise_factory_records(ware_production_t& slot, fabrik_t::arrival_statistics_t& pax,
                                     fabrik_t::arrival_statistics_t& mail, uint8 seed) {
    slot.menge = (sint32)slot.get_stat(1, GOODS_STAT_STORAGE);
    slot.max = (sint32)slot.get_stat(2, GOODS_STAT_STORAGE);
    slot.min_shipment = (sint32)slot.get_stat(3, GOODS_STAT_ARRIVED);
    for (uint32 factor : {1u, 256u, 65535u}) {
        slot.book_weighted_sum_storage(factor, 1000 + seed);
        slot.roll_stats(factor, seed);
        slot.calculate_output_production_rate();
        slot.calculate_demand_production_rate();
    }
    for (fabrik_t::arrival_statistics_t* ring : {&pax, &mail}) {
        ring->book_arrival((uint16)(seed * 257));
        for (int i = 0; i < 65; i++) ring->advance_slot();
        ring->get_aggregate_arrival();
    }
}
