/*
 * Checks the date window of a descriptor and the defaults and checksum of its transport part. A
 * small subclass sets the two dates that both tests rely on.
 */
#include "descriptor/obj_desc_timelined.h"

#include <gtest/gtest.h>

#include "descriptor/obj_desc_transport_related.h"
#include "network/checksum.h"

namespace {

class dated_t : public obj_desc_transport_related_t {
public:
    dated_t(uint16 intro, uint16 retire) {
        intro_date = intro;
        retire_date = retire;
    }
};

// The intro month is inside the window and the retire month is outside it: 1200 and 1211 are
// available, 1212 is retired. Month 0 counts as available whatever the dates are.
TEST(obj_desc_timelined_test, availability_follows_the_months) {
    const dated_t d(1200, 1212);
    struct {
        uint16 month;
        bool available, future, retired;
    } cases[] = {
        {0, true, false, false},    {1199, false, true, false}, {1200, true, false, false},
        {1211, true, false, false}, {1212, false, false, true}, {2000, false, false, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(d.is_available(c.month), c.available) << c.month;
        EXPECT_EQ(d.is_future(c.month), c.future) << c.month;
        EXPECT_EQ(d.is_retired(c.month), c.retired) << c.month;
    }
}

TEST(obj_desc_timelined_test, transport_values_start_at_their_defaults_and_feed_the_checksum) {
    const dated_t d(1, 2);
    EXPECT_EQ(d.get_axle_load(), 9999);
    EXPECT_EQ(d.get_wtyp(), 255);
    EXPECT_EQ(d.get_waytype(), any_wt);
    checksum_t whole, by_hand;
    d.calc_checksum(&whole);
    // Order and integer widths must mirror calc_checksum, starting with the two dates; the
    // defaults 255 and 9999 go in as uint8 and uint16.
    by_hand.input(uint16(1));
    by_hand.input(uint16(2));
    by_hand.input(sint32(0));
    by_hand.input(sint32(0));
    by_hand.input(uint8(255));
    by_hand.input(sint32(0));
    by_hand.input(uint16(9999));
    EXPECT_TRUE(whole == by_hand);
}

} // namespace
