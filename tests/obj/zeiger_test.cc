/*
 * Moves a map cursor over a flat 16 x 16 world and counts the tiles that carry the marked flag.
 * The flag lives in the ground, not in the cursor, so a move has to clear the old tiles as well as
 * mark the new ones. Area, y offset and the stop under the cursor decide what is marked. The last
 * tests put cursors into object lists to check saving and who deletes them.
 */
#include "obj/zeiger.h"

#include <gtest/gtest.h>

#include "boden/boden.h"
#include "boden/grund.h"
#include "dataobj/environment.h"
#include "dataobj/loadsave.h"
#include "dataobj/objlist.h"
#include "jorhalt.h"
#include "jorworld.h"
#include "../test_objects.h"

namespace {

// Each tile gets ground at height 0, so the lookups by x and y below find one.
// station_coverage_show is static; its value is taken when the fixture is built and put back after
// the test.
class zeiger_test : public ::testing::Test {
protected:
    karte_t world;
    uint8 saved_coverage = env_t::station_coverage_show;
    void SetUp() override {
        world.init_tiles(16, 16);
        for (sint16 y = 0; y < 16; y++)
            for (sint16 x = 0; x < 16; x++)
                world.access(koord(x, y))
                    ->kartenboden_setzen(new boden_t(koord3d(x, y, 0), slope_t::flat), true);
    }
    void TearDown() override { env_t::station_coverage_show = saved_coverage; }
    int marked_count() const {
        int n = 0;
        for (sint16 y = 0; y < 16; y++)
            for (sint16 x = 0; x < 16; x++)
                n += world.lookup_kartenboden(koord(x, y))->get_flag(grund_t::marked);
        return n;
    }
    bool marked(sint16 x, sint16 y) const {
        return world.lookup_kartenboden(koord(x, y))->get_flag(grund_t::marked);
    }
};

// A centred area of 3 x 3 starts 3 / 2 = 1 tile before the cursor, so the cursor at (10, 10) marks
// 9 to 11 on both axes, nine tiles.
TEST_F(zeiger_test, CentredAreaMarksTheTilesAroundTheCursor) {
    zeiger_t z(koord3d::invalid, nullptr);
    z.set_yoff(zeiger_t::TILE_MODE_YOFF);
    z.set_area(koord(3, 3), true);
    EXPECT_EQ(z.get_offset(), koord(1, 1));
    // Off the map the cursor marks nothing, not even the corner tile next to it.
    EXPECT_EQ(marked_count(), 0);
    z.change_pos(koord3d(10, 10, 0));
    EXPECT_EQ(marked_count(), 9);
    EXPECT_TRUE(marked(9, 9));
    EXPECT_TRUE(marked(11, 11));
    EXPECT_FALSE(marked(12, 11));
    z.change_pos(koord3d(3, 3, 0));
    EXPECT_EQ(marked_count(), 9);
    EXPECT_TRUE(marked(2, 2));
    EXPECT_FALSE(marked(10, 10));
    z.change_pos(koord3d::invalid);
    EXPECT_EQ(marked_count(), 0);
}

TEST_F(zeiger_test, StayingPutChangesNothing) {
    zeiger_t z(koord3d(5, 5, 0), nullptr);
    z.set_yoff(zeiger_t::TILE_MODE_YOFF);
    // Cleared first, so that the checks below see what change_pos alone does to it.
    z.clear_flag(obj_t::dirty);
    z.change_pos(koord3d(5, 5, 0));
    EXPECT_FALSE(z.get_flag(obj_t::dirty));
    EXPECT_EQ(marked_count(), 0);
    // Area (0, 0) marks nothing wherever it goes.
    z.change_pos(koord3d(6, 6, 0));
    EXPECT_TRUE(z.get_flag(obj_t::dirty));
    EXPECT_EQ(marked_count(), 0);
}

// With yoff 0 a move clears the marks but sets none at the new place, while set_area marks at
// once: 2 x 1 tiles from (4, 4), as the offset is (0, 0).
TEST_F(zeiger_test, GridModeMovesWithoutMarkingButAreaChangesStillMark) {
    zeiger_t z(koord3d(4, 4, 0), nullptr);
    z.set_yoff(0);
    z.set_area(koord(2, 1), false, koord(0, 0));
    EXPECT_EQ(marked_count(), 2);
    EXPECT_TRUE(marked(4, 4));
    EXPECT_TRUE(marked(5, 4));
    z.change_pos(koord3d(8, 8, 0));
    EXPECT_EQ(marked_count(), 0);
}

// A coverage of 1 reaches one tile each way from (7, 7), so 3 x 3 = 9 tiles are marked.
TEST_F(zeiger_test, LeavingAStopRemovesItsCoverageEvenWhenNotShown) {
    env_t::station_coverage_show = 0;
    world.get_settings().set_station_coverage(1);
    world.access(koord(7, 7))->set_climate(temperate_climate);
    halthandle_t halt = haltestelle_t::create(koord::invalid, nullptr);
    halt->add_grund(world.lookup_kartenboden(koord(7, 7)));
    halt->mark_unmark_coverage(true);
    EXPECT_EQ(marked_count(), 9);
    zeiger_t z(koord3d(7, 7, 0), nullptr);
    z.set_yoff(zeiger_t::TILE_MODE_YOFF);
    z.change_pos(koord3d(1, 1, 0));
    EXPECT_EQ(marked_count(), 0);
    // Shown coverage comes back when the cursor returns.
    env_t::station_coverage_show = 1;
    z.change_pos(koord3d(7, 7, 0));
    EXPECT_EQ(marked_count(), 9);
    // Takes the cursor off while the stop still exists, so that its coverage is cleared before the
    // stop goes.
    z.change_pos(koord3d::invalid);
    haltestelle_t::destroy(halt);
}

// A marker a computer player leaves on a planned site goes into the savegame with the
// ground's objects; a game saved between planning and building must load again.
TEST_F(zeiger_test, a_marker_in_an_object_list_is_saved_and_read_back) {
    const koord3d pos = world.lookup_kartenboden(koord(3, 4))->get_pos();
    objlist_t out;
    zeiger_t* marker = new zeiger_t(pos, nullptr);
    ASSERT_TRUE(out.add(marker));
    obj_t* read = nullptr;
    EXPECT_TRUE(save_round_trip(
        "zeiger", loadsave_t::binary, "0.120.8", [&](loadsave_t* f) { out.rdwr(f, pos); },
        [&](loadsave_t* f) {
            // This list ends with the callback; the marker is taken out of it to live on for the
            // checks.
            objlist_t in;
            in.rdwr(f, pos);
            if (in.get_top() == 1) {
                read = in.bei(0);
                in.remove(read);
            }
        }));
    // The list outlives the marker, so it must not keep a pointer to it. Both steps come before
    // the assertion, which may end the test.
    out.remove(marker);
    delete marker;
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->get_typ(), obj_t::zeiger);
    EXPECT_EQ(read->get_pos(), pos);
    EXPECT_FALSE(read->has_managed_lifecycle()) << "a marker read back belongs to its ground";
    delete read;
}

// Markers handed to the map go with their object list; the cursor does not (the leak checker
// sees the first, a use after free the second).
TEST_F(zeiger_test, a_marker_handed_to_the_map_is_deleted_with_its_ground_the_cursor_is_not) {
    const koord3d pos = world.lookup_kartenboden(koord(3, 4))->get_pos();
    zeiger_t* cursor = new zeiger_t(pos, nullptr);
    {
        // The list ends with the inner block and deletes marker, which hand_to_ground gave away.
        // It leaves cursor alone, so the test deletes that itself.
        objlist_t list;
        zeiger_t* marker = new zeiger_t(pos, nullptr);
        marker->hand_to_ground();
        ASSERT_TRUE(list.add(marker));
        ASSERT_TRUE(list.add(cursor));
    }
    cursor->set_flag(obj_t::not_on_map);
    delete cursor;
}

} // namespace
