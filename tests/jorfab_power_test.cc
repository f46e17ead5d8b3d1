// What follows from a factory's base production: capacities and minimum shipments, the power
// demand, the passenger and mail demand and their boosts.
#include <gtest/gtest.h>

#include "fab_kit.h"

namespace {

// The month length shift is pinned to 18 here because the demands the cities see depend on it; at
// 18 they equal the ring's demand, apart from the floor of 1.
class fab_power_test : public fab_test {
protected:
    // A built factory whose capacities and demands follow prodbase.
    fabrik_t* based(const factory_desc_t* d, sint16 x, sint16 y, sint32 prodbase, bool fields = true) {
        fabrik_t* f = found(d, x, y, prodbase, true, fields);
        // Setting the same base production again makes the factory work out its capacities and
        // demands from it once it stands.
        f->set_base_production(prodbase);
        return f;
    }
    void SetUp() override {
        fab_test::SetUp();
        // Read after the base class has set up, so that TearDown puts back the value that setup
        // left.
        saved_shift = world.get_ticks_per_world_month_shift();
        world.set_ticks_per_world_month_shift(18);
    }
    void TearDown() override {
        world.set_ticks_per_world_month_shift(saved_shift);
        fab_test::TearDown();
    }
    // The kind is taken by value: the caller's copy keeps its name, so a test can change a field
    // and register it again under the next number without a name clash.
    const factory_desc_t* kind(fab_kind_t k) {
        k.name = "Kind " + std::to_string(made++);
        return add_kind(k);
    }
    uint32 saved_shift = 20;
    int made = 0;
};

TEST_F(fab_power_test, electric_demand_follows_the_base_production) {
    fab_kind_t plant;
    plant.name = "Test Power Plant";
    plant.inputs = {coal};
    // 65535 selects the default demand, so this plant is the offering side of the default cases: 8
    // << 12 = 32768, against 8 << 10 = 8192 for the works that draws.
    plant.electric_demand = 65535;
    const factory_desc_t* default_plant = add_kind(plant);
    fab_kind_t one;
    one.inputs = {wood};
    one.electric_demand = 1;
    one.productivity = 10;
    const factory_desc_t* tiny = kind(one);
    struct {
        const factory_desc_t* const* desc;
        sint32 prodbase;
        uint32 expected;
    } cases[] = {
        // Default demand: prodbase << 10 drawn, << 12 offered.
        {&works, 8, 8192},
        {&default_plant, 8, 32768},
        // Explicit demand per productivity, rounded: (8 x 100 + 5) / 10 = 80.
        {&power_plant, 8, 80u << 12},
        // (4 x 1 + 5) / 10 = 0.
        {&tiny, 4, 0},
    };
    sint16 x = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE((*c.desc)->get_name());
        fabrik_t* f = based(*c.desc, x += 4, 4, c.prodbase);
        // The boost is set before the base production is set again, so that the recalculation
        // meets a boost of 100 and has to clear it where the demand comes out as 0, as in the tiny
        // kind's row.
        f->set_prodfactor_electric(100);
        f->set_base_production(c.prodbase);
        EXPECT_EQ(f->get_scaled_electric_demand(), c.expected);
        EXPECT_EQ(f->get_prodfactor_electric(), c.expected == 0 ? 0 : 100) << "no demand, no boost";
        remove(f);
    }
}

TEST_F(fab_power_test, passenger_and_mail_demand_scale_with_the_base_production) {
    fab_kind_t k;
    k.inputs = {grain};
    k.productivity = 100;
    k.pax_demand = 3;
    k.pax_boost = 50;
    k.mail_demand = 65535;
    k.pax_level = 40;
    const factory_desc_t* small = kind(k);
    fabrik_t* f = based(small, 4, 4, 10);
    // (3 x 10 + 50) / 100 = 0: the cities still see 1, the ring's demand is 0.
    EXPECT_EQ(f->get_scaled_pax_demand(), 1u);
    EXPECT_EQ(f->get_arrival_stats_pax().get_scaled_demand(), 0u);
    // Passengers do arrive here. The boost weighs arrivals against the ring's demand, and with a
    // demand of 0 there is nothing to divide by, so the result has to be 0 and not the full 50.
    f->liefere_an(pas, 50);
    EXPECT_EQ(f->get_prodfactor_pax(), 0) << "no demand gives no boost";
    // Mail by default: pax_level >> 2 = 10 per productivity: (10 x 10 + 50) / 100 = 1.
    EXPECT_EQ(f->get_scaled_mail_demand(), 1u);
    EXPECT_EQ(f->get_arrival_stats_mail().get_scaled_demand(), 1u);

    // The world's month length scales what the cities see, not the ring.
    world.set_ticks_per_world_month_shift(20);
    // The base production is set again after the shift changes so that the demand is scaled anew.
    // The ring gets (3 x 1000 + 50) / 100 = 30, and a shift of 20 is two above 18, so the cities
    // see 30 x 4 = 120.
    f->set_base_production(1000);
    EXPECT_EQ(f->get_arrival_stats_pax().get_scaled_demand(), 30u);
    EXPECT_EQ(f->get_scaled_pax_demand(), 120u);
    world.set_ticks_per_world_month_shift(16);
    f->set_base_production(1000);
    // Two below 18 divides by 4: 30 / 4 = 7.5, cut to 7.
    EXPECT_EQ(f->get_scaled_pax_demand(), 7u);
}

TEST_F(fab_power_test, the_boost_grows_with_arrivals_against_the_open_part_of_the_window) {
    world.get_settings().set_factory_arrival_periods(4);
    fabrik_t* f = based(store, 4, 4, 10);
    // Store: pax demand 100 per productivity 10, boost 30.
    fabrik_t::arrival_statistics_t& ring = f->get_arrival_stats_pax();
    const uint32 d = ring.get_scaled_demand();
    ASSERT_EQ(d, 100u);
    struct {
        int active;
        uint32 arrived;
        sint32 boost;
    } cases[] = {
        // 4 x 16 = 64 is not above 64: the demand stays 100.
        {16, 50, (50 * 30 + 50) / 100},
        // 4 x 20 = 80: the demand is 100 x 4 x 20 / 64 = 125.
        {20, 50, (50 * 30 + 62) / 125},
        {20, 125, 30},
        {20, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.active << " slots, " << c.arrived << " arrived");
        // The ring starts empty for each case and gets its demand back afterwards; arrivals left
        // from the case before would raise the boost.
        ring.init();
        ring.set_scaled_demand(d);
        if (c.arrived) {
            // All arrivals go into one slot first, then the ring advances until the wanted number
            // of slots is active. The row without arrivals skips both and tests a ring just
            // started.
            ring.book_arrival((uint16)c.arrived);
            while (ring.get_active_slots() < c.active) ring.advance_slot();
        }
        // The boost is 30 x arrivals / demand, rounded by adding half the demand: 1550 / 100 = 15
        // in the first row and 1562 / 125 = 12 in the second. 125 arrivals meet the demand of 125
        // and give the full 30.
        f->update_prodfactor_pax();
        EXPECT_EQ(f->get_prodfactor_pax(), c.boost);
        EXPECT_EQ(f->get_stat(0, FACTORY_STAT_BOOST_PAX), c.boost);
    }
}

TEST_F(fab_power_test, minimum_shipments_follow_the_output_capacity) {
    // The expected units are a quarter of the capacity, cut to a whole number and held between 1
    // and 10: 39 gives 9, 3 is lifted to 1 and 400 is held at 10. The factor does not change the
    // units, just their size in slot units.
    struct {
        uint16 capacity, factor;
        sint32 units;
    } cases[] = {
        {30, 256, 7}, {3, 256, 1},  {400, 256, 10}, {4, 256, 1},
        {5, 256, 1},  {39, 256, 9}, {40, 256, 10},  {30, 512, 7},
    };
    sint16 x = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.capacity << " at factor " << c.factor);
        fab_kind_t k;
        k.outputs = {coal};
        k.capacity = c.capacity;
        k.factor = c.factor;
        k.productivity = 10;
        fabrik_t* f = based(kind(k), x += 3, 4, 10);
        const ware_production_t& out = f->get_output()[0];
        // prodbase = productivity: the capacity in whole units.
        EXPECT_EQ(((sint64)out.max * c.factor) >> 18, c.capacity);
        // Units become slot units by << 18 and a division by the factor, rounded up: 7 units are
        // 7168 at factor 256 and 3584 at 512.
        EXPECT_EQ(out.min_shipment, (sint32)(((sint64)c.units << 18) + c.factor - 1) / c.factor);
        remove(f);
    }
}

TEST_F(fab_power_test, capacities_round_up_and_read_a_zero_productivity_as_one) {
    fab_kind_t k;
    k.inputs = {coal};
    k.outputs = {grain};
    k.capacity = 1;
    k.productivity = 3;
    fabrik_t* f = based(kind(k), 4, 4, 7);
    // 7 x 1 / 3 real units = 2389.33 slot units, rounded up.
    EXPECT_EQ(f->get_input()[0].max, 2390);
    EXPECT_EQ(f->get_output()[0].max, 2390);

    // With the productivity read as 1 the demands are plain products with the base production: 5 x
    // 7 = 35 and 2 x 7 = 14.
    k.productivity = 0;
    k.electric_demand = 5;
    k.pax_demand = 2;
    fabrik_t* z = based(kind(k), 8, 8, 7);
    EXPECT_EQ(z->get_input()[0].max, 7 << 10);
    EXPECT_EQ(z->get_scaled_electric_demand(), 35u << 12);
    EXPECT_EQ(z->get_scaled_pax_demand(), 14u);

    // Huge products saturate instead of wrapping.
    k.productivity = 1;
    // 1000000 x 65535 x 1024 is about 6.7e13, far above the 32-bit limit of 2147483647 at which
    // the slot has to stop. The minimum shipment derived from it must stay positive too.
    k.capacity = 65535;
    fabrik_t* big = based(kind(k), 12, 12, 1000000);
    EXPECT_EQ(big->get_input()[0].max, 2147483647);
    EXPECT_GT(big->get_output()[0].min_shipment, 0);
}

TEST_F(fab_power_test, fields_add_their_storage_to_every_slot) {
    fab_kind_t k;
    k.inputs = {wood, coal};
    k.outputs = {grain};
    k.capacity = 10;
    // A factor of 512 halves the slot units of the inputs, 5120 for 10 units, while the output
    // keeps 10240. Mixing up the two sides would show.
    k.consumption = 512;
    k.classes = {{10, 100, 1000}};
    k.max_fields = 3;
    fabrik_t* f = based(kind(k), 4, 4, 10, false);
    ASSERT_EQ(f->get_field_count(), 0u);
    f->recalc_storage_capacities();
    const sint32 in_before = f->get_input()[0].max, out_before = f->get_output()[0].max;
    // Without fields the kind's capacity alone: 10 units.
    EXPECT_EQ(in_before, 10 * 1024 * 256 / 512);
    EXPECT_EQ(out_before, 10 * 1024);
    for (sint16 i = 0; i < 3; i++) f->add_field(koord((sint16)(10 + i), 10), 0);
    f->recalc_storage_capacities();
    // 3 fields x 100 shared by 3 slots: 100 units more each, scaled by 256 / f.
    EXPECT_EQ(f->get_input()[0].max - in_before, 100 * 1024 * 256 / 512);
    EXPECT_EQ(f->get_input()[1].max - in_before, 100 * 1024 * 256 / 512);
    EXPECT_EQ(f->get_output()[0].max - out_before, 100 * 1024);
}

TEST_F(fab_power_test, the_second_scheme_recounts_full_and_empty_slots) {
    scheme(2);
    fabrik_t* f = based(mill, 4, 4, 10);
    array_tpl<ware_production_t>& in = f->access_input();
    in[0].menge = 0;
    in[0].demand_buffer = in[0].max;
    in[1].menge = 5;
    in[1].demand_buffer = 0;
    f->access_output()[0].menge = f->get_output()[0].max;
    // The slots were written directly, past the bookkeeping of the counters, so these are stale
    // until the rebuild counts the slots again.
    f->rebuild_inactive_cache();
    EXPECT_EQ(f->get_inactive_inputs(), 1);
    EXPECT_EQ(f->get_inactive_demands(), 1);
    EXPECT_EQ(f->get_inactive_outputs(), 1);
}

TEST_F(fab_power_test, without_a_transformer_no_power_flows) {
    fabrik_t* plant = found(power_plant, 4, 4, 10);
    fabrik_t* user = found(works, 8, 8, 10);
    // One factory would offer power and the other draw it; for both, the values handed to the
    // setters must leave no trace.
    for (fabrik_t* f : {plant, user}) {
        f->set_power_supply(100);
        f->set_power_demand(100);
        EXPECT_EQ(f->get_power_supply(), 0u);
        EXPECT_EQ(f->get_power_demand(), 0u);
        EXPECT_EQ(f->get_power(), 0);
        EXPECT_EQ(f->get_jit2_power_boost(), 0);
        EXPECT_FALSE(f->is_transformer_connected());
    }
}

} // namespace
