/*
 * Checks the frame clock and the texts for points in game time, with a fake millisecond clock in
 * place of the system's. The fixture ties a world and its view to the interrupt code, and a test
 * then advances fake_now by hand and calls interrupt_check to see how many ticks the world gains.
 * The date tests work the other way round: tick_at turns a time of day into a tick, and
 * tick_to_string has to give that time back, rounded or in full.
 */
#include "jorintr.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

#include "dataobj/environment.h"
#include "display/main_view.h"
#include "jorsys_s2.h"
#include "jorworld.h"

namespace {

uint32 fake_now = 0;
uint32 fake_time() {
    return fake_now;
}

class FrameTimingTest : public ::testing::Test {
protected:
    karte_t world;
    // Takes the world's address, so it is declared after it and destroyed before it.
    main_view_t view{&world};
    uint8 saved_show_month = env_t::show_month;

    void SetUp() override {
        fake_now = 50000;
        // The clock is replaced before intr_set, so that the first frame is measured from 50000.
        dr_set_time_source(fake_time);
        set_frame_time(36);
        intr_set(&world, &view);
    }
    void TearDown() override {
        intr_disable();
        intr_set(nullptr, nullptr);
        // Frames run in these tests though SetUp calls no intr_enable, so intr_set counts as
        // switching them on; hence the second call.
        intr_disable();
        dr_set_time_source(nullptr);
        env_t::show_month = saved_show_month;
    }
    // The first tick of a month of 2^shift ticks whose time of day (day 1 of January) is h:m.
    static uint32 tick_at(uint32 shift, int h, int m) {
        const double x = std::ceil((h * 60 + m) * 65536.0 / 1440.0);
        return (uint32)std::ceil(x * std::ldexp(1.0, (int)shift - 16) / 31.0);
    }
};

TEST_F(FrameTimingTest, FrameTimeStaysInItsRange) {
    set_frame_time(5);
    EXPECT_EQ(get_frame_time(), 10u);
    set_frame_time(1000);
    EXPECT_EQ(get_frame_time(), 250u);

    // The frame time is kept in 1/16 ms: walk it to the bottom edge.
    set_frame_time(10);
    EXPECT_TRUE(increase_frame_time()); // 161
    EXPECT_TRUE(reduce_frame_time());   // 160
    EXPECT_FALSE(reduce_frame_time());
    EXPECT_EQ(get_frame_time(), 10u);

    // 250 ms is 4000; 80 more steps reach the top edge at 4080.
    set_frame_time(250);
    // Steps may pass the limit of 250 ms that set_frame_time keeps to. Upwards they are 1/16 ms
    // each, even here.
    for (int i = 0; i < 79; i++) EXPECT_TRUE(increase_frame_time());
    EXPECT_TRUE(increase_frame_time()); // 4079 -> 4080
    EXPECT_FALSE(increase_frame_time());
    EXPECT_EQ(get_frame_time(), 255u);

    // Far above the usual range the steps are coarse: 4080 - 9 * 120 = 3000, then 3000 - 9.
    for (int i = 0; i < 120; i++) reduce_frame_time();
    EXPECT_EQ(get_frame_time(), 3000u / 16);
    reduce_frame_time();
    EXPECT_EQ(get_frame_time(), 2991u / 16);
}

TEST_F(FrameTimingTest, InterruptCheckRunsAFrameOnlyWhenDue) {
    world.set_time_multiplier(16);
    fake_now += 20;
    // 20 ms is less than the frame time of 36 ms, so the frame is not due.
    interrupt_check("test");
    EXPECT_EQ(world.get_ticks(), 0u);
    fake_now += 20; // 40 ms since the last frame
    interrupt_check("test");
    // A multiplier of 16 is normal speed: 40 ms give 40 ticks. With 32 below, the same 40 ms give
    // 80.
    EXPECT_EQ(world.get_ticks(), 40u);

    world.set_time_multiplier(32); // double speed
    fake_now += 40;
    interrupt_check("test");
    EXPECT_EQ(world.get_ticks(), 120u);

    intr_disable();
    fake_now += 100;
    interrupt_check("test");
    EXPECT_EQ(world.get_ticks(), 120u);
    intr_enable();
    interrupt_check("test");
    // The time that passed while disabled is not lost: 100 ms at double speed make 200 ticks in
    // one frame.
    EXPECT_EQ(world.get_ticks(), 120u + 200u);

    // In fast forward only the display is refreshed; the frame clock stays.
    world.set_step_mode(karte_t::FAST_FORWARD);
    world.set_ticks(5);
    fake_now += 100;
    interrupt_check("test");
    EXPECT_EQ(world.get_ticks(), 5u);
    world.set_step_mode(karte_t::NORMAL);
}

TEST_F(FrameTimingTest, RelativeTimesAreRoundedToWhatTheMonthLengthAllows) {
    env_t::show_month = env_t::DATE_FMT_GERMAN;
    world.set_date(1930, 0, 0);
    world.set_ticks(0);
    struct {
        uint32 shift;
        int h, m;
        const char* expected;
    } cases[] = {
        {19, 10, 45, "11:00h"}, {19, 10, 20, "10:00h"}, {18, 10, 45, "12:00h"}, {18, 10, 20, "10:00h"},
        {17, 10, 45, "12:00h"}, {17, 8, 10, " 8:00h"},  {20, 10, 20, "10:30h"}, {21, 10, 20, "10:15h"},
        {22, 10, 20, "10:20h"}, {23, 10, 21, "10:21h"},
    };
    for (const auto& c : cases) {
        world.set_ticks_per_world_month_shift(c.shift);
        EXPECT_STREQ(tick_to_string(tick_at(c.shift, c.h, c.m), false), c.expected)
            << "shift " << c.shift << " " << c.h << ":" << c.m;
    }

    world.set_ticks_per_world_month_shift(20);
    EXPECT_STREQ(tick_to_string(0, false), "now");
    // Two days ahead of today.
    const uint32 day = (1u << 20) / 31 + 1;
    EXPECT_EQ(std::string(tick_to_string(2 * day + tick_at(20, 10, 0), false)).substr(0, 3), "+2 ");

    // A value that is none of the date formats gives an empty text.
    env_t::show_month = 99;
    EXPECT_STREQ(tick_to_string(1000, false), "");
}

TEST_F(FrameTimingTest, FullDatesCarryTheTimeOfDay) {
    world.set_date(1930, 0, 0);
    world.set_ticks_per_world_month_shift(20);
    const uint32 t1045 = tick_at(20, 10, 45);

    env_t::show_month = env_t::DATE_FMT_GERMAN;
    std::string s = tick_to_string(t1045, true);
    // Full dates keep the exact minute, where the relative text at this month length goes in half
    // hours.
    EXPECT_EQ(s.substr(s.size() - 7), " 10:45h") << s;
    EXPECT_NE(s.find("1930"), std::string::npos) << s;

    env_t::show_month = env_t::DATE_FMT_US;
    s = tick_to_string(t1045, true);
    EXPECT_EQ(s.substr(s.size() - 8), " 10:45am") << s;
    s = tick_to_string(tick_at(20, 0, 5), true);
    EXPECT_EQ(s.substr(s.size() - 8), " 12:05am") << s;
    s = tick_to_string(tick_at(20, 13, 30), true);
    // The hour is padded to two places, so the tail has the same length for 1:30 as for 10:45.
    EXPECT_EQ(s.substr(s.size() - 8), "  1:30pm") << s;

    // The season format counts the whole month as one day and shows the date alone.
    env_t::show_month = env_t::DATE_FMT_SEASON;
    s = tick_to_string(t1045, false);
    EXPECT_EQ(s.find(':'), std::string::npos) << s;
    EXPECT_NE(s.find("q2"), std::string::npos) << s;
}

TEST(FrameTimingWithoutWorld, TickTextIsEmpty) {
    // Without a world there is no month length to convert with, so the text has to be empty.
    intr_set(nullptr, nullptr);
    intr_disable();
    EXPECT_STREQ(tick_to_string(12345, true), "");
    interrupt_check("no world"); // must not touch a world
}

} // namespace
