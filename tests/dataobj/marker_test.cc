#include "dataobj/marker.h"

#include "boden/boden.h"
#include "boden/tunnelboden.h"
#include "test_objects.h"

namespace {

TEST(marker, SurfaceGroundsAreBitsOthersTableEntries) {
    karte_t world;
    world.init_tiles(3, 3);
    boden_t surface(koord3d(2, 1, 0), slope_t::flat);
    surface.set_kartenboden(true);
    tunnelboden_t tunnel(koord3d(2, 1, -1), slope_t::flat);

    marker_t& m = marker_t::instance(3, 3);
    EXPECT_EQ(m.get_bits_length(), 2);
    m.mark(&surface);
    EXPECT_EQ(m.get_bits()[0], 1 << 5);
    EXPECT_FALSE(m.is_marked(&tunnel));
    m.unmark(&tunnel);
    EXPECT_FALSE(m.test_and_mark(&tunnel));
    EXPECT_TRUE(m.test_and_mark(&tunnel));
    EXPECT_TRUE(m.is_marked(&surface));
    EXPECT_FALSE(m.is_marked(nullptr));

    // A surface ground outside the prepared size is never marked.
    boden_t outside(koord3d(5, 5, 0), slope_t::flat);
    outside.set_kartenboden(true);
    m.mark(&outside);
    EXPECT_FALSE(m.is_marked(&outside));

    const unsigned char* bits = m.get_bits();
    marker_t& same = marker_t::instance(3, 3);
    EXPECT_EQ(same.get_bits(), bits);
    EXPECT_FALSE(same.is_marked(&surface));
    EXPECT_FALSE(same.is_marked(&tunnel));
    EXPECT_EQ(marker_t::instance(40, 40).get_bits_length(), 200);
    EXPECT_EQ(marker_t::instance_second(0, 0).get_bits(), nullptr);
}

} // namespace
