// Month-length scaling of per-month sums: shifts that round negative amounts down, and the
// booked stop sums that keep dividing toward zero.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "jortool_merge_stop.h"
#include "jorworld.h"

namespace {

class month_scale_test : public ::testing::Test {
protected:
    std::unique_ptr<karte_t> world = std::make_unique<karte_t>();
};

TEST_F(month_scale_test, shorter_months_shift_right_and_booked_sums_divide_toward_zero) {
    const struct {
        uint32 shift;
        sint64 amount;
        sint64 scaled;
        sint64 booked;
    } rows[] = {
        {18, -3, -3, -3},
        {20, 300, 1200, 1200},
        {20, -300, -1200, -1200},
        {16, 300, 75, 75},
        {17, -3, -2, -1},
        {17, 3, 1, 1},
        {16, -1, -1, 0},
        {14, -50001, -3126, -3125},
        {0, -1, -1, 0},
        {0, 262144, 1, 1},
        {30, 1, 4096, 4096},
        {17, 0, 0, 0},
        {10, INT64_MIN, INT64_MIN / 256, INT64_MIN / 256},
    };
    for (const auto& r : rows) {
        world->set_ticks_per_world_month_shift(r.shift);
        EXPECT_EQ(world->scale_with_month_length(r.amount), r.scaled) << r.amount << " at " << r.shift;
        EXPECT_EQ(world->scale_sum_with_month_length(r.amount), r.booked) << r.amount << " at " << r.shift;
    }
}

TEST_F(month_scale_test, the_merge_cost_keeps_its_rounding_in_short_months) {
    world->get_settings().set_cst_multiply_merge_halt(-50001);
    world->set_ticks_per_world_month_shift(16);
    // -50001 / 4 toward zero, as worlds booked it before: never one cent more
    EXPECT_EQ(tool_merge_stop_t::cost(2), -12500);
    EXPECT_EQ(tool_merge_stop_t::cost(3), -25000);
    world->set_ticks_per_world_month_shift(19);
    EXPECT_EQ(tool_merge_stop_t::cost(2), -100002);
}

} // namespace
