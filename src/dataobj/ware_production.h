// One input or output slot of a factory: its goods, fixed-point stock and capacity, the month
// statistics and the storage's time-weighted sum. Plain data; every operation is constant time.
#pragma once

#include "jortypes.h"

class goods_desc_t;
class loadsave_t;

// Months kept in every factory and slot statistic table; row 0 is the current month.
enum { MAX_MONTH = 12 };

// Columns of a slot's statistics. Storage and consumed/produced are slot units times the slot's
// factor (18 fraction bits); arrived/delivered and in transit are whole units.
enum {
    GOODS_STAT_STORAGE = 0,
    GOODS_STAT_ARRIVED = 1,
    GOODS_STAT_DELIVERED = 1,
    GOODS_STAT_CONSUMED = 2,
    GOODS_STAT_PRODUCED = 2,
    GOODS_STAT_TRANSIT = 3,
    MAX_FAB_GOODS_STAT = 4
};

class ware_production_t {
public:
    ware_production_t() : max_transit(0) { init_stats(); }

    const goods_desc_t* get_typ() const { return type; }
    void set_typ(const goods_desc_t* goods) { type = goods; }

    // All statistics 0 (the weighted sum too).
    void init_stats();
    const sint64 (*get_stats() const)[MAX_FAB_GOODS_STAT] { return statistics; }
    sint64 get_stat(int month, int column) const { return statistics[month][column]; }
    void book_stat(sint64 value, int column) { statistics[0][column] += value; }
    void set_stat(sint64 value, int column) { statistics[0][column] = value; }
    // Goods under way to this input, whole units (row 0 of the transit column).
    sint64 get_in_transit() const { return statistics[0][GOODS_STAT_TRANSIT]; }

    // Books the current stock (times factor) as this month's storage, weighted by delta_time.
    void book_weighted_sum_storage(uint32 factor, sint64 delta_time);
    sint64 get_weighted_sum_storage() const { return weighted_sum_storage; }
    // The month change: average storage, shift the table, start the new month.
    void roll_stats(uint32 factor, sint64 aggregate_weight);

    // Full rate while the stock is at most twice the minimum shipment, falling to 0 at a full store.
    sint32 calculate_output_production_rate() const;
    // Full rate while the demand buffer is at most half the capacity.
    sint32 calculate_demand_production_rate() const;

    // The statistics inside the factory's savegame record, by the stream's version.
    void rdwr(loadsave_t* file);

    // The fields a production step reads come first, with the storage sum before the month
    // table, so that a step touches this record's first 72 bytes only.
    // Stock and capacity in slot units (10 fraction bits, scaled by 256 / factor).
    sint32 menge = 0;
    sint32 max = 0;
    // Classic input: in-transit limit in whole units (0 none); second-scheme input: what it
    // still wants shipped, slot units, may be negative; output: the minimum shipment.
    union {
        sint32 max_transit;
        sint32 demand_buffer;
        sint32 min_shipment;
    };
    // Whether suppliers may ship to this input.
    bool placing_orders = false;
    // Output: round-robin start of the distribution, advanced at every attempt.
    uint32 index_offset = 0;

private:
    const goods_desc_t* type = nullptr;
    sint64 weighted_sum_storage = 0;
    // Row 0 (this month) is booked by every step; the older rows only at the month change.
    sint64 statistics[MAX_MONTH][MAX_FAB_GOODS_STAT];
};
