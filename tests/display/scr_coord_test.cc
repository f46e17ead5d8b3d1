/*
 * Checks that the invalid and infinite constants keep their full values, -1 and 2147483647.
 */
#include "display/scr_coord.h"

#include <gtest/gtest.h>

TEST(scr_coord_test, constants_hold_full_32_bit_values) {
    EXPECT_EQ(scr_coord::invalid, scr_coord(-1, -1));
    EXPECT_EQ(scr_size::invalid, scr_size(-1, -1));
    EXPECT_EQ(scr_size::inf.w, 2147483647);
    EXPECT_EQ(scr_size::inf.h, 2147483647);
}
