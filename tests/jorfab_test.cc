// Factory fixed point and statistics: the work-rate ramp and conversions, slot and factory month
// changes with their weighted averages, the arrival ring, and the slot and ring records.
#include <gtest/gtest.h>

#include "dataobj/loadsave.h"
#include "fab_kit.h"
#include "jorworld.h"
#include "test_objects.h"

namespace {

class fab_stats_test : public fab_test {};

// The rate is 65536 x (maximum - amount) / (maximum - minimum). It is full up to the minimum and 0
// from the maximum on, and in between it does not fall below 5 %, which is 3276. For -5 between
// -10 and 10 that is 15 / 20 of the full rate, 49152.
TEST(fab_fixed_point, work_rate_ramp) {
    struct {
        sint32 amount, minimum, maximum, expect;
    } cases[] = {
        {90, 20, 100, 8192},   // 65536 x 10 / 80
        {99, 20, 100, 3276},   // 819 is floored at 5 %
        {20, 20, 100, 65536},  // minimum >= amount
        {100, 20, 100, 0},     // full
        {150, 20, 100, 0},     //
        {50, 100, 100, 65536}, // minimum >= maximum: full rate until full
        {50, 120, 100, 65536}, //
        {60, 20, 100, 32768},  //
        {-5, -10, 10, 49152},  // a negative demand buffer stays in range
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fabrik_t::calculate_work_rate_ramp(c.amount, c.minimum, c.maximum, 16), c.expect)
            << c.amount << " " << c.minimum << " " << c.maximum;
    }
    // Extremes do not overflow.
    EXPECT_EQ(fabrik_t::calculate_work_rate_ramp(-0x7FFFFFFF, -0x7FFFFFFF - 1, 0x7FFFFFFF, 16), 65535);
    EXPECT_EQ(fabrik_t::calculate_work_rate_ramp(0, -0x7FFFFFFF - 1, 0x7FFFFFFF, 16), 32767);
}

// Both rates use the ramp of the test above with different minimums: twice the minimum shipment
// for the stock, half the capacity for the demand.
TEST(fab_fixed_point, slot_rates_follow_stock_and_demand) {
    ware_production_t w;
    w.max = 100;
    w.min_shipment = 10;
    w.menge = 20;
    EXPECT_EQ(w.calculate_output_production_rate(), 65536) << "at twice the minimum shipment";
    w.menge = 90;
    // The ramp runs from 20 to 100, so a stock of 90 leaves 10 / 80 of the full rate.
    EXPECT_EQ(w.calculate_output_production_rate(), 8192);
    w.min_shipment = 60;
    EXPECT_EQ(w.calculate_output_production_rate(), 65536) << "max <= 2 x minimum: full until full";
    // Doubled in 32 bits this would become -2, and the stock of 90 would then be slowed down.
    w.min_shipment = 0x7FFFFFFF;
    EXPECT_EQ(w.calculate_output_production_rate(), 65536) << "a huge minimum does not wrap";
    w.demand_buffer = 50;
    EXPECT_EQ(w.calculate_demand_production_rate(), 65536);
    // Halfway between 50, half the capacity, and 100. The stock and the huge minimum shipment
    // still set above have no part in this rate.
    w.demand_buffer = 75;
    EXPECT_EQ(w.calculate_demand_production_rate(), 32768);
    w.demand_buffer = -1000;
    EXPECT_EQ(w.calculate_demand_production_rate(), 65536);
}

// A real unit is 2^18 once slot units are multiplied by the factor, so real_to_slot divides by the
// factor and slot_to_real multiplies by it and shifts back. The checks pin down which way each
// conversion rounds, since callers depend on it.
TEST(fab_fixed_point, conversions) {
    EXPECT_EQ(fabrik_t::real_to_slot(1, 256), 1024);
    EXPECT_EQ(fabrik_t::real_to_slot(1, 512), 512);
    // 2^18 / 3 = 87381.33. With 87381 the way back would give 262143 >> 18 = 0 and the unit would
    // be lost; 87382 returns 1.
    EXPECT_EQ(fabrik_t::real_to_slot(1, 3), 87382) << "rounded up";
    EXPECT_EQ(fabrik_t::slot_to_real(87382, 3), 1);
    EXPECT_EQ(fabrik_t::slot_to_real_rounded(1536, 256), 2);
    EXPECT_EQ(fabrik_t::slot_to_real(1535, 256), 1);
    EXPECT_EQ(convert_goods((sint64)3 << 18), 3);
    // Exactly half a unit on top of 3 rounds up.
    EXPECT_EQ(convert_goods(((sint64)3 << 18) + (1 << 17)), 4);
    // A shift by 12 rounds towards minus infinity, where a division by 4096 would give -1.
    EXPECT_EQ(convert_power(-4097), -2) << "arithmetic shift";
    EXPECT_EQ(convert_boost(128), 50);
    // 256 stands for 100 %, so 1 is 0.39 % and rounds to 0, while 2 is 0.78 % and rounds to 1.
    EXPECT_EQ(convert_boost(1), 0);
    EXPECT_EQ(convert_boost(2), 1);
    EXPECT_EQ(work_scale_production(1000, 65536), 1000);
    EXPECT_EQ(work_scale_production(1000, 1), 1) << "rounded up";
    // A production of 0 gives no work instead of a division by 0.
    EXPECT_EQ(work_from_production(0, 5), 0);
    // One unit out of a possible 3 is 65536 / 3 = 21845.33, rounded up like the scaling above.
    EXPECT_EQ(work_from_production(3, 1), 21846);
    EXPECT_EQ(fabrik_t::saturate_sint32((sint64)1 << 40), 0x7FFFFFFF);
    EXPECT_EQ(fabrik_t::saturate_sint32(-((sint64)1 << 40)), -0x7FFFFFFF - 1);
    EXPECT_EQ(fabrik_t::saturate_sint32(-7), -7);
    uint8 count = 0;
    fabrik_t::lower_inactive(count);
    EXPECT_EQ(count, 0) << "never wraps below 0";
    count = 2;
    fabrik_t::lower_inactive(count);
    EXPECT_EQ(count, 1);
}

// Storage is averaged over the time booked, arrivals and consumption are counts that start again
// at 0, and transit is a standing amount that appears in the closed month and also stays in the
// new one.
TEST(fab_fixed_point, slot_month_change_averages_and_keeps_transit) {
    ware_production_t w;
    w.menge = 1024;
    w.book_weighted_sum_storage(256, 100);
    // The current month shows the latest stock times the factor, 1024 x 256, not the running
    // weighted sum.
    EXPECT_EQ(w.get_stat(0, GOODS_STAT_STORAGE), 262144);
    w.menge = 3072;
    w.book_weighted_sum_storage(256, 300);
    w.book_stat(7, GOODS_STAT_ARRIVED);
    w.book_stat(9, GOODS_STAT_CONSUMED);
    w.book_stat(5, GOODS_STAT_TRANSIT);
    // Set after the last booking, so it stays out of the average and serves as the start of the
    // new month.
    w.menge = 2048;
    w.roll_stats(256, 400);
    // (100 x 262144 + 300 x 786432) / 400
    EXPECT_EQ(w.get_stat(1, GOODS_STAT_STORAGE), 655360);
    EXPECT_EQ(w.get_stat(1, GOODS_STAT_ARRIVED), 7);
    EXPECT_EQ(w.get_stat(1, GOODS_STAT_CONSUMED), 9);
    EXPECT_EQ(w.get_stat(1, GOODS_STAT_TRANSIT), 5);
    EXPECT_EQ(w.get_stat(0, GOODS_STAT_STORAGE), 2048 * 256) << "the stock at the month's start";
    EXPECT_EQ(w.get_stat(0, GOODS_STAT_ARRIVED), 0);
    EXPECT_EQ(w.get_stat(0, GOODS_STAT_CONSUMED), 0);
    EXPECT_EQ(w.get_in_transit(), 5) << "goods under way stay under way";
    // Without time booked the storage is not divided; the oldest month drops out.
    for (int m = 0; m < MAX_MONTH; m++) w.roll_stats(256, 0);
    EXPECT_EQ(w.get_stat(MAX_MONTH - 1, GOODS_STAT_STORAGE), 2048 * 256);
    EXPECT_EQ(w.get_stat(MAX_MONTH - 1, GOODS_STAT_ARRIVED), 0);
}

// The window opens with the first booking and grows by one slot per advance up to 64. From then on
// an advance clears the oldest slot, and when the aggregate reaches 0 the window closes.
TEST(fab_arrivals, ring_opens_closes_and_flags) {
    fabrik_t::arrival_statistics_t ring;
    EXPECT_EQ(ring.advance_slot(), 0) << "an empty ring has no window";
    ring.book_arrival(10);
    EXPECT_EQ(ring.get_active_slots(), 1);
    for (int i = 1; i < 64; i++) {
        ASSERT_EQ(ring.advance_slot(), fabrik_t::arrival_statistics_t::ACTIVE_SLOTS_INCREMENTED) << i;
        ASSERT_EQ(ring.get_active_slots(), i + 1);
    }
    // Back at the slot that held the 10: the ring empties and the window closes.
    EXPECT_EQ(ring.advance_slot(), fabrik_t::arrival_statistics_t::ARRIVALS_CHANGED);
    EXPECT_EQ(ring.get_active_slots(), 0);
    EXPECT_EQ(ring.get_aggregate_arrival(), 0u);

    // Two arrivals: dropping one of them changes the aggregate and keeps counting.
    ring.book_arrival(4);
    ring.advance_slot();
    ring.book_arrival(6);
    // With the advance between the two bookings this makes 63, so the ring stands just before the
    // slot that holds the 4.
    for (int i = 0; i < 62; i++) ring.advance_slot();
    EXPECT_EQ(ring.get_active_slots(), 64);
    EXPECT_EQ(ring.advance_slot(), fabrik_t::arrival_statistics_t::ARRIVALS_CHANGED)
        << "full window: no increment";
    EXPECT_EQ(ring.get_aggregate_arrival(), 6u);
    EXPECT_EQ(ring.get_active_slots(), 64);
    // This clears the 6, the last arrival in the ring, so the window closes although it was full.
    EXPECT_EQ(ring.advance_slot(), fabrik_t::arrival_statistics_t::ARRIVALS_CHANGED);
    EXPECT_EQ(ring.get_active_slots(), 0);
}

TEST(fab_arrivals, a_full_slot_saturates_with_its_aggregate) {
    fabrik_t::arrival_statistics_t ring;
    ring.book_arrival(60000);
    // The slot can take 5535 more, and the aggregate must grow by just that. If it grew by 60000,
    // clearing the slot would later leave 54465 behind for good.
    ring.book_arrival(60000);
    EXPECT_EQ(ring.get_slot(0), 65535);
    EXPECT_EQ(ring.get_aggregate_arrival(), 65535u);
    for (int i = 0; i < 64; i++) ring.advance_slot();
    EXPECT_EQ(ring.get_aggregate_arrival(), 0u) << "the aggregate never underflows";
}

// The slot statistics and ring through the stream at a version.
struct record_case_t {
    const char* version;
    // Whether this version keeps the slot statistics at all.
    bool stored;
    // Whether the months of the transit column are kept too.
    bool transit_column;
    // Whether the storage column loses its low eight bits, so that 0x1FF comes back as 0x100.
    bool narrow;
};

TEST(fab_records, slot_record_follows_its_version_gates) {
    const record_case_t cases[] = {
        {"0.110.4", false, false, false}, {"0.110.5", true, false, true}, {"0.112.0", true, false, true},
        {"0.112.1", true, true, true},    {"0.120.0", true, true, true},  {"0.120.1", true, true, false},
    };
    for (const record_case_t& c : cases) {
        ware_production_t w;
        w.set_stat(0x1FF, GOODS_STAT_STORAGE);
        w.set_stat(11, GOODS_STAT_ARRIVED);
        w.set_stat(0x300, GOODS_STAT_CONSUMED);
        w.set_stat(13, GOODS_STAT_TRANSIT);
        // Moves the values to month 1, where the checks look. With a time of 0 the storage is not
        // divided.
        w.roll_stats(256, 0);
        w.set_stat(44, GOODS_STAT_TRANSIT);
        ware_production_t back;
        // A marker that tells a record that was not read, which leaves 99, from one that was read,
        // which sets the transit to 0.
        back.set_stat(99, GOODS_STAT_TRANSIT);
        ASSERT_TRUE(save_round_trip(
            "fab_slot", loadsave_t::binary, c.version, [&](loadsave_t* f) { w.rdwr(f); },
            [&](loadsave_t* f) { back.rdwr(f); }))
            << c.version;
        if (!c.stored) {
            EXPECT_EQ(back.get_stat(1, GOODS_STAT_ARRIVED), 0) << c.version;
            EXPECT_EQ(back.get_in_transit(), 99) << c.version << ": nothing read";
            continue;
        }
        EXPECT_EQ(back.get_stat(1, GOODS_STAT_STORAGE), c.narrow ? 0x100 : 0x1FF) << c.version;
        EXPECT_EQ(back.get_stat(1, GOODS_STAT_ARRIVED), 11) << c.version;
        EXPECT_EQ(back.get_stat(1, GOODS_STAT_CONSUMED), 0x300) << c.version;
        EXPECT_EQ(back.get_stat(1, GOODS_STAT_TRANSIT), c.transit_column ? 13 : 0) << c.version;
        // The 44 set before saving does not come back, in contrast to the closed month's 13.
        EXPECT_EQ(back.get_in_transit(), 0) << c.version << ": the stops rebuild it";
    }
}

TEST(fab_records, ring_record_rebuilds_its_aggregate) {
    for (const char* version : {"0.110.4", "0.110.5", "0.120.1"}) {
        fabrik_t::arrival_statistics_t ring, back;
        ring.book_arrival(5);
        ring.advance_slot();
        ring.book_arrival(7);
        ring.set_scaled_demand(99);
        // A leftover arrival that reading has to replace. Even the version without a ring record
        // must end with an empty ring and not with this 1.
        back.book_arrival(1);
        ASSERT_TRUE(save_round_trip(
            "fab_ring", loadsave_t::binary, version, [&](loadsave_t* f) { ring.rdwr(f); },
            [&](loadsave_t* f) { back.rdwr(f); }));
        const bool old = strcmp(version, "0.110.4") == 0;
        // The sum of the slots read, 5 + 7.
        EXPECT_EQ(back.get_aggregate_arrival(), old ? 0u : 12u) << version;
        EXPECT_EQ(back.get_current_slot(), old ? 0 : 1) << version;
        EXPECT_EQ(back.get_active_slots(), old ? 0 : 2) << version;
        // The 99 set before saving is not restored at any of these versions.
        EXPECT_EQ(back.get_scaled_demand(), 0u) << version;
    }
}

// The stock of a good is its menge shifted right by 10, without regard to the factor, so it
// matches the real units at factor 256 and no other.
TEST_F(fab_stats_test, stock_is_menge_shifted_whatever_the_factor) {
    fab_kind_t k;
    k.name = "Halver";
    k.inputs = {wood};
    k.outputs = {coal};
    k.factor = 512;
    k.consumption = 0;
    const factory_desc_t* d = add_kind(k);
    fabrik_t* f = found(d, 5, 5, 10, false);
    EXPECT_EQ(f->get_output_factor(0), 512u);
    // The factor divides when real units are turned into slot units, so it must not be 0.
    EXPECT_EQ(f->get_input_factor(0), 1u) << "a consumption of 0 is read as 1";
    f->access_output()[0].menge = (sint32)fabrik_t::real_to_slot(10, 512);
    // 10 x 2^18 / 512 = 5120, and 5120 >> 10 gives the stock of 5 below.
    EXPECT_EQ(f->access_output()[0].menge, 5120);
    EXPECT_EQ(f->vorrat_an(coal), 5) << "half the real units";
    // Wood is an input here, so the output side answers -1, which is distinct from an empty stock
    // of 0.
    EXPECT_EQ(f->vorrat_an(wood), -1);
    f->access_input()[0].menge = 3 << 10;
    EXPECT_EQ(f->input_vorrat_an(wood), 3);
    EXPECT_EQ(f->input_vorrat_an(grain), -1);
}

// Each booking weighs the values that hold at the moment of the call, so boost and stock are set
// before it. A change made afterwards counts from the next booking on.
TEST_F(fab_stats_test, month_change_averages_booked_time_and_seeds_the_new_month) {
    world.set_ticks_per_world_month_shift(18);
    fabrik_t* f = found(mine, 5, 5, 100, false);
    f->access_output()[0].menge = 1024;
    f->set_prodfactor_electric(0);
    f->book_weighted_sums(100);
    f->set_prodfactor_electric(256);
    f->access_output()[0].menge = 3072;
    f->book_weighted_sums(300);
    f->book_stat(42, FACTORY_STAT_PAX_ARRIVED);
    EXPECT_EQ(f->get_stat(0, FACTORY_STAT_PRODUCTION), 200) << "100 x (256 + 256) >> 8";
    f->new_month();
    EXPECT_EQ(f->get_stat(1, FACTORY_STAT_BOOST_ELECTRIC), 192) << "(0 x 100 + 256 x 300) / 400";
    // Production was 100 without the boost and 200 with it: (100 x 100 + 200 x 300) / 400.
    EXPECT_EQ(f->get_stat(1, FACTORY_STAT_PRODUCTION), 175);
    EXPECT_EQ(f->get_stat(1, FACTORY_STAT_PAX_ARRIVED), 42);
    EXPECT_EQ(f->get_output()[0].get_stat(1, GOODS_STAT_STORAGE), 655360);
    EXPECT_EQ(f->get_stat(0, FACTORY_STAT_PAX_ARRIVED), 0);
    EXPECT_EQ(f->get_stat(0, FACTORY_STAT_BOOST_ELECTRIC), 256) << "seeded with the current boost";
    EXPECT_EQ(f->get_stat(0, FACTORY_STAT_PRODUCTION), 200);
    // A month without booked time keeps what was set instead of dividing.
    f->set_stat(77, FACTORY_STAT_POWER);
    // The 77 survives because the month change above also cleared the booked time; with the old
    // 400 ms still counted it would be replaced by an average.
    f->new_month();
    EXPECT_EQ(f->get_stat(1, FACTORY_STAT_POWER), 77);
    EXPECT_EQ(f->get_stat(2, FACTORY_STAT_PAX_ARRIVED), 42);
    // The production follows the month length.
    world.set_ticks_per_world_month_shift(20);
    // Two more bits of month length make the month four times as long, so 200 becomes 800; a shift
    // of 16 below gives a quarter, 50.
    f->new_month();
    EXPECT_EQ(f->get_stat(0, FACTORY_STAT_PRODUCTION), 800);
    world.set_ticks_per_world_month_shift(16);
    f->new_month();
    EXPECT_EQ(f->get_stat(0, FACTORY_STAT_PRODUCTION), 50);
}

} // namespace

namespace {

// Two factories of different kinds with different statistics show that the world's month change
// reaches beyond the first factory in its list.
TEST_F(fab_stats_test, the_world_closes_every_factorys_month) {
    fabrik_t* a = found(mine, 3, 3, 10, false);
    fabrik_t* b = found(store, 8, 8, 10, false);
    a->book_stat(5, FACTORY_STAT_PAX_ARRIVED);
    b->book_stat(6, FACTORY_STAT_MAIL_ARRIVED);
    world.new_month();
    EXPECT_EQ(a->get_stat(1, FACTORY_STAT_PAX_ARRIVED), 5);
    EXPECT_EQ(b->get_stat(1, FACTORY_STAT_MAIL_ARRIVED), 6);
    EXPECT_EQ(a->get_stat(0, FACTORY_STAT_PAX_ARRIVED), 0);
}

} // namespace
