// The factory's production step: production amounts that add up whatever the step lengths, the
// electric boost, the control types, the status table, the tapering of output storage, and a
// frame run from inside the step.
#include <gtest/gtest.h>

#include <vector>

#include "dataobj/environment.h"
#include "fab_kit.h"
#include "power_net_kit.h"
#include "jorintr.h"
#include "jorsys_s2.h"
#include "sync_steppable.h"
#include "jorplan.h"
#include "jorworld.h"

namespace {

// Adds three kinds to those of the base fixture: one that takes coal and makes nothing, one with
// no goods and no power demand set, and one with a power demand but no goods.
class fab_step_test : public fab_test {
protected:
    const factory_desc_t *sink = nullptr, *none_kind = nullptr, *solar = nullptr;

    void SetUp() override {
        // The base set-up must go first, because the goods and the means to add kinds come from
        // the base fixture.
        fab_test::SetUp();
        fab_kind_t k;
        k.name = "Sink";
        k.inputs = {coal};
        sink = add_kind(k);
        // A fresh fab_kind_t drops the coal input set above; otherwise this kind would be a
        // consumer as well.
        k = fab_kind_t();
        k.name = "Idle Hall";
        none_kind = add_kind(k);
        k = fab_kind_t();
        k.name = "Solar Power Plant";
        k.electric_demand = 10;
        solar = add_kind(k);
    }
    // A built factory whose capacities follow base production prodbase.
    fabrik_t* based(const factory_desc_t* d, sint16 x, sint16 y, sint32 prodbase) {
        fabrik_t* f = found(d, x, y, prodbase);
        f->set_base_production(prodbase);
        return f;
    }
};

// One second at base 100 and factor 1.0: 1000 x 100 x 256 >> 16 slot units.
constexpr sint32 PROD_1000 = (1000 * 100 * 256) >> 16; // 390

// At base 100 one millisecond is worth 100 x 256 / 65536 = 0.39 of a slot unit, so the {1} pattern
// would consume nothing if a step threw its fraction away. The total comes out right when the
// remainder is carried from step to step.
TEST_F(fab_step_test, production_adds_up_exactly_whatever_the_step_lengths) {
    scheme(1);
    const std::vector<std::vector<uint32>> patterns = {{262144}, {1}, {7, 13, 100}, {1000, 24}, {333}};
    for (const std::vector<uint32>& pattern : patterns) {
        SCOPED_TRACE(pattern[0]);
        flat(32, 32);
        fabrik_t* f = based(sink, 4, 4, 100);
        // Far more than the 102400 units consumed below, so the stock never limits a step.
        const sint32 start = 1 << 30;
        f->access_input()[0].menge = start;
        uint32 left = 1u << 18;
        for (size_t i = 0; left > 0; i++) {
            // The last step is cut to what is left, so all patterns cover exactly 2^18 ms: {333}
            // ends with a step of 73. Without the cut the unsigned left would wrap past 0 and the
            // loop would run on.
            const uint32 d = std::min(left, pattern[i % pattern.size()]);
            f->step(d);
            left -= d;
        }
        // 2^18 x 100 x 256 >> 16 is 102400 with no fraction left over, which is why an exact
        // comparison is possible.
        EXPECT_EQ(start - f->get_input()[0].menge, 100 * 1024);
    }
}

TEST_F(fab_step_test, a_zero_step_changes_nothing_and_the_boost_drops_at_once) {
    scheme(2);
    fabrik_t* f = based(works, 4, 4, 100);
    f->access_input()[0].menge = 5000;
    f->set_prodfactor_electric(200);
    // Read before the zero step, so that the check covers the arrival ring as well as the stock
    // and the boost.
    const uint16 slot = f->get_arrival_stats_pax().get_current_slot();
    f->step(0);
    EXPECT_EQ(f->get_input()[0].menge, 5000);
    EXPECT_EQ(f->get_prodfactor_electric(), 200);
    EXPECT_EQ(f->get_arrival_stats_pax().get_current_slot(), slot);
    // Without power the boost the factory wants is 0: it falls there in one step.
    ASSERT_EQ(f->get_boost_type(), fabrik_t::BL_POWER);
    // A climb over 100 ms would be limited to 1, but the fall is not limited: the boost goes from
    // 200 to 0 in this one step.
    f->step(100);
    EXPECT_EQ(f->get_prodfactor_electric(), 0);
}

// Runs one step of 1000 ms per row, worth 390 units unless stocks limit it. With inputs 5000 and
// 100 the first scheme's mill makes 100 and leaves 4900 and 0. The classic consumer has an edge of
// one unit: a stock of 391 is emptied and counts as not producing, while 392 leaves 2 and counts
// as producing.
TEST_F(fab_step_test, each_control_type_moves_its_stocks) {
    struct kind_row_t {
        const char* what;
        uint8 scheme;
        const factory_desc_t* kind;
        fabrik_t::CL_TYPE type;
        std::vector<sint32> in, out;
        // Stocks expected after the step; an empty list means that nothing is compared on that
        // side.
        std::vector<sint32> in_after, out_after;
        bool producing;
    } rows[] = {
        {"producer", 1, mine, fabrik_t::CL_PROD_CLASSIC, {}, {0}, {}, {PROD_1000}, true},
        {"two inputs, the smaller limits",
         1,
         mill,
         fabrik_t::CL_FACT_CLASSIC,
         {5000, 100},
         {0},
         {4900, 0},
         {100},
         true},
        {"consumer, stock prod + 1 empties",
         1,
         sink,
         fabrik_t::CL_CONS_CLASSIC,
         {PROD_1000 + 1},
         {},
         {0},
         {},
         false},
        {"consumer, stock prod + 2 keeps 2",
         1,
         sink,
         fabrik_t::CL_CONS_CLASSIC,
         {PROD_1000 + 2},
         {},
         {2},
         {},
         true},
        {"nothing to do", 1, none_kind, fabrik_t::CL_ELEC_CLASSIC, {}, {}, {}, {}, false},
        {"second scheme producer", 2, mine, fabrik_t::CL_PROD_MANY, {}, {0}, {}, {PROD_1000}, true},
        {"second scheme factory",
         2,
         mill,
         fabrik_t::CL_FACT_MANY,
         {5000, 5000},
         {0},
         {5000 - PROD_1000, 5000 - PROD_1000},
         {PROD_1000},
         true},
        {"second scheme factory, an empty input",
         2,
         mill,
         fabrik_t::CL_FACT_MANY,
         {5000, 0},
         {0},
         {5000, 0},
         {0},
         false},
        {"second scheme consumer", 2, sink, fabrik_t::CL_CONS_MANY, {5000}, {}, {5000 - PROD_1000}, {}, true},
        {"second scheme consumer, empty", 2, sink, fabrik_t::CL_CONS_MANY, {0}, {}, {0}, {}, false},
        {"second scheme idle", 2, none_kind, fabrik_t::CL_NONE, {}, {}, {}, {}, false},
        {"second scheme power plant", 2, solar, fabrik_t::CL_ELEC_PROD, {}, {}, {}, {}, true},
    };
    for (const kind_row_t& r : rows) {
        SCOPED_TRACE(r.what);
        flat(32, 32);
        // The scheme has to be set before the factory is built, because it decides the control
        // type: the same mine is CL_PROD_CLASSIC under 1 and CL_PROD_MANY under 2.
        scheme(r.scheme);
        fabrik_t* f = based(r.kind, 4, 4, 100);
        ASSERT_EQ(f->get_control_type(), r.type);
        for (size_t i = 0; i < r.in.size(); i++) {
            f->access_input()[(uint32)i].menge = r.in[i];
            // Starting from no goods on order lets the checks below read the growth of the buffer
            // directly as 390.
            f->access_input()[(uint32)i].demand_buffer = 0;
        }
        for (size_t j = 0; j < r.out.size(); j++) f->access_output()[(uint32)j].menge = r.out[j];
        // The stocks were written straight into the slots, so the cached activity of the second
        // scheme has to be worked out again before the step relies on it.
        if (r.scheme >= 2) f->rebuild_inactive_cache();
        f->step(1000);
        for (size_t i = 0; i < r.in_after.size(); i++)
            EXPECT_EQ(f->get_input()[(uint32)i].menge, r.in_after[i]) << i;
        for (size_t j = 0; j < r.out_after.size(); j++)
            EXPECT_EQ(f->get_output()[(uint32)j].menge, r.out_after[j]) << j;
        EXPECT_EQ(f->is_currently_producing(), r.producing);
        if (r.type == fabrik_t::CL_FACT_MANY && r.producing) {
            // The demand of both inputs grew by what was made.
            EXPECT_EQ(f->get_input()[0].demand_buffer, PROD_1000);
            EXPECT_EQ(f->get_input()[1].demand_buffer, PROD_1000);
        }
        if (r.type == fabrik_t::CL_CONS_MANY && r.producing) {
            EXPECT_EQ(f->get_input()[0].demand_buffer, PROD_1000);
        }
    }
}

// The status is worked out from the stocks and the linked stops alone, without a step, so the
// shares in the table are still in place when it is read. A full producer or an empty consumer is
// inactive without a stop and bad with one.
TEST_F(fab_step_test, status_follows_stocks_and_stops) {
    scheme(1);
    layout({"A.......", "........", "........", "........", "........", "........"});
    struct row_t {
        const char* what;
        const factory_desc_t* kind;
        std::vector<double> in, out; // stock as a share of the capacity
        bool stop;
        uint8 status;
    } rows[] = {
        {"producer, full output, no stop", mine, {}, {1.0}, false, fabrik_t::inactive},
        {"producer, full output, a stop", mine, {}, {1.0}, true, fabrik_t::bad},
        {"producer with room", mine, {}, {0.1}, true, fabrik_t::good},
        {"producer at 80 %", mine, {}, {0.8}, true, fabrik_t::bad},
        {"consumer, full", sink, {1.0}, {}, true, fabrik_t::bad},
        {"consumer, empty, no stop", sink, {0.0}, {}, false, fabrik_t::inactive},
        {"consumer, empty, a stop", sink, {0.0}, {}, true, fabrik_t::bad},
        {"consumer, half", sink, {0.5}, {}, true, fabrik_t::good},
        {"factory, an input empty, a stop", mill, {0.5, 0.0}, {0.1}, true, fabrik_t::bad},
        {"factory, inputs full, output full", mill, {1.0, 1.0}, {1.0}, true, fabrik_t::bad},
        {"factory, inputs full, output low", mill, {1.0, 1.0}, {0.1}, true, fabrik_t::medium},
        {"factory, output full", mill, {0.5, 0.5}, {0.9}, true, fabrik_t::medium},
        {"factory, running", mill, {0.5, 0.5}, {0.1}, true, fabrik_t::good},
        {"factory, running, output empty, a stop", mill, {0.5, 0.5}, {0.0}, true, fabrik_t::medium},
        {"nothing", none_kind, {}, {}, true, fabrik_t::nothing},
    };
    for (const row_t& r : rows) {
        SCOPED_TRACE(r.what);
        fabrik_t* f = based(r.kind, 3, 3, 100);
        if (r.stop) f->link_halt(stop('A'));
        for (size_t i = 0; i < r.in.size(); i++) {
            ware_production_t& w = f->access_input()[(uint32)i];
            // A share of the slot's own capacity, cut to a whole number, keeps the rows
            // independent of what base production 100 gives each kind.
            w.menge = (sint32)(r.in[i] * w.max);
        }
        for (size_t j = 0; j < r.out.size(); j++) {
            ware_production_t& w = f->access_output()[(uint32)j];
            w.menge = (sint32)(r.out[j] * w.max);
        }
        f->recalc_factory_status();
        EXPECT_EQ(f->get_status(), r.status);
        // The stop outlives the rows, so the link is taken back before the factory goes; otherwise
        // the stop could still refer to a removed factory in the next row.
        if (r.stop) f->unlink_halt(stop('A'));
        remove(f);
    }
}

// Below twice the minimum shipment, here 8000, the whole amount passes. From there on it is scaled
// by free space over capacity, so it jumps from 5000 at a stock of 7999 to 1000 at 8000, and it is
// 0 once the store is full or overfull.
TEST_F(fab_step_test, output_storage_tapers_production) {
    fabrik_t* f = based(mine, 4, 4, 100);
    ware_production_t& out = f->access_output()[0];
    out.max = 10000;
    out.min_shipment = 4000;
    // In the last row 0x40000000 x 1000 does not fit 32 bits, so both factors lose 5 bits first
    // and the divisor 10. That gives 33554432 x 31 / 9 = 115576376, against 107374182 for the
    // exact tenth: the dropped bits cost precision.
    struct row_t {
        sint32 stock;
        uint32 amount, expected;
    } rows[] = {
        {7999, 5000, 5000}, // below twice the minimum shipment: all of it
        {8000, 5000, 5000 * 2000 / 10000},
        {10000, 5000, 0}, // full
        {12000, 5000, 0},
        {9000, 0x40000000,
         (0x40000000u >> 5) * (1000u >> 5) / (10000u >> 10)}, // the form that cannot overflow
    };
    for (const row_t& r : rows) {
        SCOPED_TRACE(r.stock);
        out.menge = r.stock;
        EXPECT_EQ(f->scale_output_production(0, r.amount), r.expected);
    }
}

// A clock that moves a second on every reading, so that every frame check runs a frame.
uint32 fast_clock() {
    // Static, so the readings go on rising when the second pass installs the clock again.
    static uint32 now = 0;
    return now += 1000;
}

// Steps a factory from inside the frame, as a window or tool could.
struct reentering_t : sync_steppable {
    fabrik_t* fab = nullptr;
    int frames = 0;
    sync_result sync_step(uint32) override {
        // Counted before the nested step, so a frame shows up even when that step does nothing.
        frames++;
        fab->step(5000);
        return SYNC_OK;
    }
};

TEST_F(fab_step_test, a_frame_inside_the_step_never_steps_the_same_factory_and_none_runs_in_network_games) {
    scheme(1);
    for (bool network : {false, true}) {
        SCOPED_TRACE(network);
        flat(32, 32);
        // Enough consumption that the activity check passes and lets a frame run.
        fabrik_t* f = based(sink, 4, 4, 1000);
        // Enough for the outer step's 7812 units and also the 19531 that the nested 5000 ms would
        // take, so a wrongly accepted nested step would show in the difference.
        const sint32 start = 1 << 24;
        f->access_input()[0].menge = start;
        reentering_t frame;
        frame.fab = f;
        world.sync_add(&frame);
        // A static flag shared with the other tests, so it is put back to false after the step.
        env_t::networkmode = network;
        dr_set_time_source(fast_clock);
        intr_set(&world, nullptr);
        f->step(2000);
        // Interrupts are switched off after both calls of intr_set, so the test ends with them off
        // and with no world set, before the clock and the frame are taken away.
        intr_disable();
        intr_set(nullptr, nullptr);
        intr_disable();
        dr_set_time_source(nullptr);
        env_t::networkmode = false;
        // The frame is a local of this pass; left in the world's list it would be a dangling
        // pointer.
        world.sync_remove(&frame);
        EXPECT_EQ(frame.frames, network ? 0 : 1);
        // Only the outer step consumed: 2000 ms at base 1000.
        EXPECT_EQ(start - f->get_input()[0].menge, (sint32)(((uint64)2000 * 1000 * 256) >> 16));
    }
}

} // namespace

TEST_F(fab_step_test, the_power_boost_climbs_by_the_step_length_and_drops_at_once) {
    scheme(2);
    // The climb per step: max(1, delta_t x 12 >> 10).
    const struct {
        uint32 delta_t;
        sint32 ramp;
    } cases[] = {{100, 1}, {85, 1}, {1000, 11}, {10000, 117}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.delta_t);
        flat(32, 32);
        fabrik_t* f = based(works, 4, 4, 100);
        ASSERT_EQ(f->get_boost_type(), fabrik_t::BL_POWER);
        const sint32 full = (sint32)works->get_electric_boost();
        // Leaves room for at least three climbing steps, so the cap at the full boost cannot hide
        // a wrong ramp.
        ASSERT_GT(full, 2 * c.ramp);
        {
            // The net lives in this inner block, so it is destroyed before the factory it feeds is
            // removed.
            power_net_kit_t net(world, koord(3, 4), koord(2, 4), world.get_player(0));
            ASSERT_TRUE(net.joined());
            ASSERT_TRUE(f->is_transformer_connected());
            // A full store and no goods on order each step, so that the factory works at its full
            // rate and asks for power.
            auto fill = [&] {
                f->access_input()[0].menge = f->get_input()[0].max;
                f->access_input()[0].demand_buffer = 0;
                f->rebuild_inactive_cache();
            };
            // The net is stepped before the factory, so a demand set by the factory in one round
            // can be met by the net in the next.
            auto step = [&] {
                fill();
                power_net_kit_t::step(c.delta_t);
                f->step(c.delta_t);
            };
            // Without supply the factory still asks for power, and once the net has counted its
            // demand it gets no boost.
            step();
            step();
            EXPECT_GT(f->get_power_demand(), 0u);
            EXPECT_EQ(f->get_power_satisfaction(), 0);
            EXPECT_EQ(f->get_prodfactor_electric(), 0);
            // Full supply: the boost climbs by the ramp each step up to the full boost, no further.
            net.supply(1u << 30);
            sint32 expected = 0;
            for (int i = 0; expected < full; i++) {
                step();
                EXPECT_EQ(f->get_power_satisfaction(), 1 << 16);
                expected = std::min(expected + c.ramp, full);
                ASSERT_EQ(f->get_prodfactor_electric(), expected) << "step " << i;
            }
            // One more step at the full boost shows that the climb stops there.
            step();
            EXPECT_EQ(f->get_prodfactor_electric(), full);
            // Supply gone: the boost falls to 0 in one step.
            net.supply(0);
            // The net goes first within the round, so the factory already sees the lost supply in
            // this same step.
            step();
            EXPECT_EQ(f->get_prodfactor_electric(), 0);
        }
        remove(f);
    }
}
