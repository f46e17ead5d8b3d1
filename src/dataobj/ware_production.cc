/*
 * Keeps a slot's month statistics and derives production rates from its stock.
 * book_weighted_sum_storage adds up stock times elapsed time, roll_stats turns that sum into the
 * month's average, and rdwr moves table and sum to or from a savegame.
 */
#include "dataobj/ware_production.h"

#include "dataobj/loadsave.h"
#include "jorfab.h"

void ware_production_t::init_stats() {
    for (auto& row : statistics)
        for (sint64& v : row) v = 0;
    weighted_sum_storage = 0;
}

void ware_production_t::book_weighted_sum_storage(uint32 factor, sint64 delta_time) {
    // Without the casts, uint32 times sint32 would be computed in 32 unsigned bits and wrap.
    const sint64 amount = (sint64)factor * (sint64)menge;
    statistics[0][GOODS_STAT_STORAGE] = amount;
    // A sum read from a broken record may be near the limit: saturate rather than wrap.
    weighted_sum_storage =
        fabrik_t::add_saturated(weighted_sum_storage, fabrik_t::mul_saturated(delta_time, amount));
}

void ware_production_t::roll_stats(uint32 factor, sint64 aggregate_weight) {
    // Must precede the shift, so that the average moves into row 1. Amounts of 100 for time 3 and
    // 200 for time 1 sum to 500; weight 4 gives 125. With weight 0 the last booked amount stays.
    if (aggregate_weight > 0) statistics[0][GOODS_STAT_STORAGE] = weighted_sum_storage / aggregate_weight;
    for (int m = MAX_MONTH - 1; m > 0; m--)
        for (int c = 0; c < MAX_FAB_GOODS_STAT; c++) statistics[m][c] = statistics[m - 1][c];
    // The transit column is not cleared: goods still under way carry over into the new month.
    statistics[0][GOODS_STAT_ARRIVED] = 0;
    statistics[0][GOODS_STAT_CONSUMED] = 0;
    weighted_sum_storage = 0;
    statistics[0][GOODS_STAT_STORAGE] = (sint64)factor * (sint64)menge;
}

sint32 ware_production_t::calculate_output_production_rate() const {
    // Twice the minimum shipment in 64 bits: a huge minimum must not wrap into a small one.
    const sint64 twice = 2 * (sint64)min_shipment;
    return fabrik_t::calculate_work_rate_ramp(menge, fabrik_t::saturate_sint32(twice), max, 16);
}

sint32 ware_production_t::calculate_demand_production_rate() const {
    return fabrik_t::calculate_work_rate_ramp(demand_buffer, max / 2, max, 16);
}

void ware_production_t::rdwr(loadsave_t* file) {
    if (file->is_version_less(110, 5)) return;
    const int columns = file->is_version_less(112, 1) ? 3 : 4;
    // Before this version storage and consumed/produced lacked the factor's 8 bits.
    const bool narrow = file->is_version_less(120, 1);
    for (int c = 0; c < columns; c++) {
        const bool scaled = narrow && (c == GOODS_STAT_STORAGE || c == GOODS_STAT_CONSUMED);
        for (int m = 0; m < MAX_MONTH; m++) {
            sint64 v = statistics[m][c];
            if (scaled && file->is_saving()) v >>= 8;
            file->rdwr_longlong(v);
            // Narrow files lose the low 8 bits: 1000 is saved as 3 and loads as 768.
            if (file->is_loading()) statistics[m][c] = scaled ? (sint64)(uint32)v * 256 : v;
        }
    }
    file->rdwr_longlong(weighted_sum_storage);
    if (file->is_loading()) statistics[0][GOODS_STAT_TRANSIT] = 0;
}
