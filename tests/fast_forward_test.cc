// Fast forward's step regulation on the test clock: steps follow each other at the configured
// factor (env_t::max_acceleration times real time), or without any idle time when a step costs
// more than that allows.
#include <gtest/gtest.h>

#include "dataobj/environment.h"
#include "jorintr.h"
#include "jorworld.h"
#include "world_fixture.h"

namespace {

class fast_forward_test : public world_test_t {
protected:
    // Runs count fast-forward steps as the main loop does: each waits for its time, then costs
    // work milliseconds. Answers the game milliseconds gained per real millisecond.
    double run(int count, uint32 work) {
        const uint32 start_ticks = world.get_ticks();
        const uint32 start = now;
        for (int i = 0; i < count; i++) {
            if ((sint32)(world.get_next_step_time() - now) > 0) now = world.get_next_step_time();
            world.sync_step(100, true, false);
            world.step();
            now += work;
        }
        return (double)(world.get_ticks() - start_ticks) / (double)(now - start);
    }
};

TEST_F(fast_forward_test, steps_settle_at_the_configured_factor_or_leave_no_idle_time) {
    make_map(4, 4);
    world.create_flat_grounds();
    struct case_t {
        sint16 acceleration;
        uint32 work_ms; // what one step costs
        double factor;  // the speed expected
        bool idle;      // whether time is left to wait
    };
    const case_t cases[] = {
        {50, 0, 50.0, true},  // 2 ms a step allowed, none used: the configured speed
        {25, 1, 25.0, true},  // 4 ms allowed
        {20, 2, 20.0, true},  // 5 ms allowed
        {10, 3, 10.0, true},  // 10 ms allowed
        {50, 5, 20.0, false}, // 2 ms allowed, 5 needed: as fast as the steps go
        {1000, 1, 100.0, false},
        {3, 0, 3.0, true}, // a step every 33 1/3 ms: the clock's granularity averages out
    };
    for (const case_t& c : cases) {
        env_t::max_acceleration = c.acceleration;
        world.set_step_mode(karte_t::NORMAL);
        world.set_fast_forward(true);
        ASSERT_TRUE(world.is_fast_forward());
        run(400, c.work_ms);
        const double factor = run(400, c.work_ms);
        EXPECT_NEAR(factor, c.factor, c.factor * 0.15) << c.acceleration << " " << c.work_ms;
        if (!c.idle) {
            EXPECT_EQ(world.get_idle_time(), 0u) << c.acceleration << " " << c.work_ms;
        }
        world.set_fast_forward(false);
    }
}

TEST_F(fast_forward_test, a_lowered_speed_goes_on_at_once_and_a_stall_is_not_made_up) {
    make_map(4, 4);
    world.create_flat_grounds();
    env_t::max_acceleration = 50;
    world.set_step_mode(karte_t::NORMAL);
    world.set_fast_forward(true);
    ASSERT_TRUE(world.is_fast_forward());
    run(1000, 0);
    // Ten times slower: the next step is one of the new speed away, not what was run ahead.
    env_t::max_acceleration = 5;
    run(1, 0);
    EXPECT_EQ(world.get_next_step_time() - now, 20u);
    EXPECT_NEAR(run(200, 0), 5.0, 0.5);
    // A step of two seconds: afterwards the configured speed again, no burst of steps.
    run(1, 2000);
    EXPECT_NEAR(run(200, 0), 5.0, 0.5);
}

} // namespace
