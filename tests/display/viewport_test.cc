/*
 * Checks how the view turns map squares into screen points and back, on a flat 64 by 64 map at
 * tile width 64 unless a test changes the zoom. The tests place the world's viewport with
 * change_world_position, then read its position, the pixel offsets left over or the square under a
 * point. The viewport caches its image size, so metrics_updated has to follow a zoom change before
 * anything is measured. The last test lets the world's frames move the view instead.
 */
#include "display/viewport.h"

#include <gtest/gtest.h>

#include "boden/boden.h"
#include "boden/grund.h"
#include "dataobj/environment.h"
#include "display/display_fixture.h"
#include "display/zoom.h"
#include "jorconvoi.h"
#include "jorworld.h"
#include "test_objects.h"

namespace {

class viewport_test : public display_test {
protected:
    karte_t* world = nullptr;
    void SetUp() override {
        display_test::SetUp();
        world = new karte_t();
        world->init_tiles(64, 64);
        for (sint16 y = 0; y < 64; y++)
            for (sint16 x = 0; x < 64; x++)
                world->access(koord(x, y))
                    ->kartenboden_setzen(new boden_t(koord3d(x, y, 0), slope_t::flat), true);
        display_set_base_raster_width(64);
        set_zoom_factor(ZOOM_NEUTRAL);
        view().metrics_updated();
    }
    void TearDown() override {
        delete world;
        display_test::TearDown();
    }
    viewport_t& view() { return *world->get_viewport(); }
};

TEST_F(viewport_test, WholeTilesInTheOffsetsMoveThePosition) {
    ASSERT_EQ(view().get_cached_img_size(), 64);
    // 70 pixels are one tile width of 64 and 6 over: the whole tile becomes a step of (-1, +1) and
    // the 6 stay as offset. Vertically a diagonal step is half a width, so 40 gives (-1, -1) and
    // leaves 8.
    view().change_world_position(koord(10, 10), 70, 0);
    EXPECT_EQ(view().get_world_position(), koord(9, 11));
    EXPECT_EQ(view().get_x_off(), 6);
    view().change_world_position(koord(10, 10), 0, 40);
    EXPECT_EQ(view().get_world_position(), koord(9, 9));
    EXPECT_EQ(view().get_y_off(), 8);
    // Clamped into the map.
    view().change_world_position(koord(500, -3), 0, 0);
    EXPECT_EQ(view().get_world_position(), koord(63, 0));

    // The clamped call left the view at (63, 0), so setting that position again must not mark the
    // world dirty.
    world->unset_dirty();
    view().change_world_position(koord(63, 0), 0, 0);
    EXPECT_FALSE(world->is_dirty());
    view().change_world_position(koord(20, 20), 0, 0);
    EXPECT_TRUE(world->is_dirty());
}

TEST_F(viewport_test, HeightMovesTheDrawnSquareBackInHalfTiles) {
    EXPECT_EQ(view().get_map2d_coord(koord3d(10, 10, 0)), koord(10, 10));
    // Three height steps lift a tile by 3/4 of its width: two lines back.
    ASSERT_EQ(env_t::pak_tile_height_step, 16);
    // Three steps of 16 are 48 pixels, one and a half diagonal steps of 32. The half counts as a
    // whole one in both directions, hence 8 for height 3 and 12 for -3.
    EXPECT_EQ(view().get_map2d_coord(koord3d(10, 10, 3)), koord(8, 8));
    EXPECT_EQ(view().get_map2d_coord(koord3d(10, 10, -3)), koord(12, 12));
    view().change_world_position(koord3d(20, 20, 3));
    EXPECT_EQ(view().get_world_position(), koord(18, 18));

    // An invalid position has to survive the turn unchanged instead of being rotated like a real
    // square, as (10, 20) is below into (63 - 20, 10).
    viewport_t lost(world, koord::invalid, 0, 0);
    lost.rotate90(63);
    EXPECT_EQ(lost.get_world_position(), koord::invalid);
    view().change_world_position(koord(10, 20), 0, 0);
    view().rotate90(63);
    EXPECT_EQ(view().get_world_position(), koord(43, 10));
}

TEST_F(viewport_test, ScreenAndMapPositionsRoundTripAtEveryZoom) {
    for (int z = 0; z < ZOOM_STEPS; z++) {
        set_zoom_factor(z);
        view().metrics_updated();
        const sint16 S = view().get_cached_img_size();
        for (koord3d pos : {koord3d(30, 30, 0), koord3d(25, 33, 2), koord3d(35, 28, -1)}) {
            for (koord off : {koord(0, 0), koord(16, -8)}) {
                const scr_coord target(50, 25);
                view().change_world_position(pos, off, target);
                const scr_coord got = view().get_screen_coord(pos, off);
                EXPECT_EQ(got.x, target.x)
                    << "zoom " << z << " width " << S << " pos " << pos.x << "," << pos.y;
                EXPECT_EQ(got.y, target.y)
                    << "zoom " << z << " width " << S << " pos " << pos.x << "," << pos.y;
            }
        }
        // The middle of a tile's drawing picks that tile.
        view().change_world_position(koord(30, 30), 0, 0);
        for (koord k : {koord(30, 30), koord(29, 31), koord(31, 30)}) {
            const scr_coord sc = view().get_screen_coord(koord3d(k, 0));
            sint32 i = -1, j = -1;
            // The flat ground fills the lower half of a tile's image, so its middle is at 3/4 of
            // the height, (32, 48) at width 64.
            const grund_t* gr =
                view().get_ground_on_screen_coordinate(scr_coord(sc.x + S / 2, sc.y + 3 * S / 4), i, j);
            ASSERT_NE(gr, nullptr) << "zoom " << z;
            EXPECT_EQ(gr->get_pos().get_2d(), k) << "zoom " << z;
            EXPECT_EQ(koord((sint16)i, (sint16)j), k) << "zoom " << z;
        }
    }
}

TEST_F(viewport_test, NothingUnderThePointGivesNoCursorPosition) {
    view().change_world_position(koord(0, 0), 0, 0);
    sint32 i, j;
    EXPECT_EQ(view().get_ground_on_screen_coordinate(scr_coord(-2000, -2000), i, j), nullptr);
    EXPECT_EQ(view().get_new_cursor_position(scr_coord(-2000, -2000), false), koord3d::invalid);
}

TEST_F(viewport_test, GridPointOnTheEastEdgeTakesTheNorthEastCorner) {
    // The last column rises to the east: north-east corner 1, north-west 0.
    grund_t* gr = world->lookup_kartenboden(koord(63, 30));
    gr->set_grund_hang((slope_t::type)(9 + 3));
    view().change_world_position(koord(40, 30), 0, 0);
    const sint16 S = view().get_cached_img_size();
    const scr_coord sc = view().get_screen_coord(koord3d(63, 30, 0));
    // Half the height is the back corner of the flat tile, where its grid point lies.
    const koord3d inner = view().get_new_cursor_position(scr_coord(sc.x + S / 2, sc.y + S / 2), true);
    EXPECT_EQ(inner, koord3d(63, 30, 0));
    // One tile further east lies the grid point beyond the last column.
    const scr_coord east = view().get_screen_coord(koord3d(64, 30, 0));
    // Column 64 has no tile, so the height must come from the north-east corner of column 63,
    // which is 1; its north-west corner would give 0.
    const koord3d edge = view().get_new_cursor_position(scr_coord(east.x + S / 2, east.y + S / 2), true);
    EXPECT_EQ(edge, koord3d(64, 30, 1));
}

TEST_F(viewport_test, FramesFollowTheConvoy) {
    test_vehicle_t car(obj_t::road_user, 1, ribi_t::east);
    car.set_pos(koord3d(20, 25, 0));
    convoi_t cnv(nullptr, "Bus");
    cnv.add_vehicle(&car);
    convoihandle_t h(&cnv);
    // The view is placed before the following starts, as moving it afterwards would end the
    // following.
    view().change_world_position(koord(5, 5), 0, 0);
    view().set_follow_convoi(h);
    world->sync_step(0, false, true);
    EXPECT_EQ(view().get_world_position(), koord(20, 25));
    car.set_pos(koord3d(21, 25, 0));
    world->sync_step(0, false, true);
    EXPECT_EQ(view().get_world_position(), koord(21, 25));
    // Moving the view by hand ends the following.
    view().change_world_position(koord3d(3, 3, 0));
    EXPECT_FALSE(view().get_follow_convoi().is_bound());
    car.set_pos(koord3d::invalid);
    // The convoy is a local object, so the handle lets go of it before both are destroyed at the
    // end of the test.
    h.detach();
}

} // namespace
