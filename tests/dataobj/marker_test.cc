/*
 * Checks how marker_t remembers visited grounds. A ground flagged as kartenboden is marked in an
 * array with one bit per tile, while a tunnel's mark is kept apart from that array. The first test
 * uses the shared marker that instance() hands out, the second a marker of its own that it fills
 * and then empties through unmark_these().
 */
#include "dataobj/marker.h"

#include <memory>
#include <vector>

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
    // Nine tiles need nine bits, rounded up to 2 bytes. On a map 3 wide the surface at x 2, y 1
    // has bit 1 * 3 + 2 = 5, the value expected in byte 0.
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

    // Asking again for the same size gives back the same array, but with both kinds of marks
    // cleared, so nothing is left over from an earlier search.
    const unsigned char* bits = m.get_bits();
    marker_t& same = marker_t::instance(3, 3);
    EXPECT_EQ(same.get_bits(), bits);
    EXPECT_FALSE(same.is_marked(&surface));
    EXPECT_FALSE(same.is_marked(&tunnel));
    EXPECT_EQ(marker_t::instance(40, 40).get_bits_length(), 200);
    EXPECT_EQ(marker_t::instance_second(0, 0).get_bits(), nullptr);
}

// Emptying after a search: 3 grounds on a 256 x 256 map are unmarked one by one, 201 clear the
// bit array whole; either way every mark, the tunnel's too, is gone.
TEST(marker, UnmarkTheseEmptiesTheMarkerEitherWay) {
    karte_t world;
    world.init_tiles(256, 256);
    std::vector<std::unique_ptr<grund_t>> grounds;
    for (sint16 i = 0; i < 200; i++) {
        grounds.push_back(std::make_unique<boden_t>(koord3d(i, (sint16)(i / 2), 0), slope_t::flat));
        grounds.back()->set_kartenboden(true);
    }
    grounds.push_back(std::make_unique<tunnelboden_t>(koord3d(3, 4, -1), slope_t::flat));
    for (const uint32 count : {3u, (uint32)grounds.size()}) {
        SCOPED_TRACE(count);
        marker_t m;
        m.init(256, 256);
        std::vector<const grund_t*> touched;
        // Counting from the back puts the tunnel, added last, into both runs, so the short run
        // also has to remove a mark that is not in the bit array.
        for (uint32 i = 0; i < count; i++) touched.push_back(grounds[grounds.size() - 1 - i].get());
        for (const grund_t* gr : touched) EXPECT_FALSE(m.test_and_mark(gr));
        for (const grund_t* gr : touched) EXPECT_TRUE(m.is_marked(gr));
        m.unmark_these(count, [&](uint32 i) { return touched[i]; });
        for (const auto& gr : grounds) EXPECT_FALSE(m.is_marked(gr.get()));
        for (int i = 0; i < m.get_bits_length(); i++) EXPECT_EQ(m.get_bits()[i], 0) << i;
    }
}

} // namespace
