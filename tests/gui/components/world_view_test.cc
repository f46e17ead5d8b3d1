// Small world views in windows: the squares they draw, where they draw, and that they switch
// the renderer to the unzoomed routines that the next main-view frame switches back.
#include <gtest/gtest.h>

#include <memory>
#include <vector>
#include <string>

#include "boden/boden.h"
#include "dataobj/environment.h"
#include "descriptor/ground_desc.h"
#include "descriptor/reader/obj_reader.h"
#include "display/blit.h"
#include "display/colors.h"
#include "display/display_fixture.h"
#include "display/jorgraph.h"
#include "display/main_view.h"
#include "display/viewport.h"
#include "gui/components/location_view.h"
#include "gui/components/obj_view.h"
#include "obj/zeiger.h"
#include "jorevent.h"
#include "jorplan.h"
#include "jorworld.h"
#include "utils/log_capture.h"
#include "demo_pakset.h"

namespace {

// Checks world views by what they leave on an in-memory screen. Every test starts with a flat 12
// by 12 map and a screen filled with the marker value 0x1234, so painted pixels can be counted as
// those that differ from it. The views are made on the stack or heap, drawn or sent events
// directly, and then asked for their offsets, object, location or prepared rectangle. The main
// view appears only where a test needs the renderer switched back after a small view was drawn.
constexpr int SCREEN_W = 320, SCREEN_H = 240, N = 12;

// The display is started once for the whole suite, while map and main view are made anew for each
// test. The font file name is static because the suite-wide start and stop functions have no
// fixture object to keep it in.
class world_view_test : public ::testing::Test {
protected:
    static std::string font_file;
    std::unique_ptr<karte_t> world;
    std::unique_ptr<main_view_t> view;

    static void SetUpTestSuite() { start_pakset_display(SCREEN_W, SCREEN_H, "world_view", font_file); }
    static void TearDownTestSuite() { stop_pakset_display(font_file); }
    // Tiles must exist before a ground can be put on each, and the grounds before the main view is
    // built on the world. The marker fill comes last, so that nothing painted during setup counts
    // as drawn by a test.
    void SetUp() override {
        world = std::make_unique<karte_t>();
        world->init_tiles(N, N);
        for (sint16 y = 0; y < N; y++)
            for (sint16 x = 0; x < N; x++) {
                world->access(koord(x, y))->kartenboden_setzen(new boden_t(koord3d(x, y, 0), 0), true);
            }
        world->create_flat_grounds();
        view = std::make_unique<main_view_t>(world.get());
        world->get_viewport()->metrics_updated();
        std::fill(fake_platform_t::buffer.begin(), fake_platform_t::buffer.end(), 0x1234);
    }
    // The main view was built with a raw pointer to the world, so it goes first. The clip
    // rectangle is opened to the full screen again, since a view that drew may have narrowed it
    // and the screen outlives the test.
    void TearDown() override {
        view.reset();
        world.reset();
        display_set_clip_wh(0, 0, SCREEN_W, SCREEN_H, 0);
    }
    // Rows lie row_length pixels apart in the buffer, which need not equal SCREEN_W, so the index
    // must use row_length. The caller keeps x and y on the screen; there is no range check.
    static PIXVAL pixel(int x, int y) {
        return fake_platform_t::buffer[(size_t)y * fake_platform_t::row_length + x];
    }
    // Covers x0 up to but not including x0 + w, and likewise for y, so neighbouring areas can be
    // counted without overlap. A pixel painted with exactly 0x1234 would count as unchanged.
    static size_t changed_in(int x0, int y0, int w, int h) {
        size_t n = 0;
        for (int y = y0; y < y0 + h; y++)
            for (int x = x0; x < x0 + w; x++) n += pixel(x, y) != 0x1234;
        return n;
    }
};

std::string world_view_test::font_file;

TEST_F(world_view_test, OffsetsRunBackToFrontAndTheRectangleHoldsThemAll) {
    location_view_t v(koord3d(5, 5, 0), scr_size(64, 56));
    const vector_tpl<koord>& offsets = v.get_offsets();
    ASSERT_FALSE(offsets.empty());
    const rect_t& r = v.get_display_rect();
    bool has_origin = false;
    for (uint32 i = 0; i < offsets.get_count(); i++) {
        const koord o = offsets[i];
        has_origin |= o == koord(0, 0);
        // The rectangle includes its origin and excludes origin plus size: with origin -4 and size
        // 9, x may run from -4 to 4.
        EXPECT_TRUE(o.x >= r.origin.x && o.y >= r.origin.y && o.x < r.origin.x + r.size.x &&
                    o.y < r.origin.y + r.size.y);
        // Screen row (x + y) never moves back up.
        if (i > 0) {
            // The + 1 tolerates a sum one lower than that of the offset before: 3 after 4 passes,
            // 2 after 4 fails.
            EXPECT_GE(o.x + o.y + 1, offsets[i - 1].x + offsets[i - 1].y) << i;
        }
    }
    EXPECT_TRUE(has_origin);
    // A taller view reaches further back.
    location_view_t tall(koord3d(5, 5, 0), scr_size(64, 200));
    EXPECT_GT(tall.get_offsets().get_count(), offsets.get_count());
    EXPECT_EQ(tall.get_min_size(), scr_size(64, 200));
}

TEST_F(world_view_test, A64By56ViewAtRaster64DrawsThirtySixSquaresInScreenRowOrder) {
    // The offsets listed below hold for this raster width only, so the test stops here at any
    // other.
    ASSERT_EQ(base_tile_raster_width, 64);
    location_view_t v(koord3d(5, 5, 0), scr_size(64, 56));
    // Six half-tile rows from six rows above down to four below; in each row first the even
    // screen columns -2, 0, 2, then the odd ones -1, 1, 3.
    const std::vector<koord> expected = {
        {-4, -2}, {-3, -3}, {-2, -4}, {-3, -2}, {-2, -3}, {-1, -4}, {-3, -1}, {-2, -2}, {-1, -3},
        {-2, -1}, {-1, -2}, {0, -3},  {-2, 0},  {-1, -1}, {0, -2},  {-1, 0},  {0, -1},  {1, -2},
        {-1, 1},  {0, 0},   {1, -1},  {0, 1},   {1, 0},   {2, -1},  {0, 2},   {1, 1},   {2, 0},
        {1, 2},   {2, 1},   {3, 0},   {1, 3},   {2, 2},   {3, 1},   {2, 3},   {3, 2},   {4, 1}};
    // Copied into a plain vector so that one comparison covers length, content and order. Order
    // matters because later squares are painted over earlier ones.
    std::vector<koord> got;
    for (const koord& o : v.get_offsets()) got.push_back(o);
    EXPECT_EQ(got, expected);
    EXPECT_EQ(v.get_display_rect().origin, koord(-4, -4));
    // The offsets run from -4 to 4 in x, which makes 9 columns, and from -4 to 3 in y, which makes
    // 8 rows.
    EXPECT_EQ(v.get_display_rect().size, koord(9, 8));
    // A new size recomputes them; the minimum size stays what it was made with.
    v.set_size(scr_size(128, 56));
    EXPECT_GT(v.get_offsets().get_count(), expected.size());
    EXPECT_EQ(v.get_min_size(), scr_size(64, 56));
}

TEST_F(world_view_test, AnObjectViewLetsGoOfADeletedObjectAndDrawsNothing) {
    zeiger_t* gone = new zeiger_t(koord3d(5, 5, 0), nullptr);
    gone->set_flag(obj_t::not_on_map);
    zeiger_t* stays = new zeiger_t(koord3d(6, 5, 0), nullptr);
    stays->set_flag(obj_t::not_on_map);
    // This view is on the heap so that it can be destroyed in the middle of the test; the other
    // two live to its end. Two views share one object to show that its deletion reaches more than
    // the first of them.
    auto a = std::make_unique<obj_view_t>(gone, scr_size(64, 56));
    obj_view_t b(gone, scr_size(64, 56));
    obj_view_t c(stays, scr_size(64, 56));
    // Deleting the object (as a command from another machine may) reaches every view of it.
    delete gone;
    EXPECT_EQ(a->get_obj(), nullptr);
    EXPECT_EQ(b.get_obj(), nullptr);
    EXPECT_EQ(b.get_location(), koord3d::invalid);
    EXPECT_EQ(c.get_obj(), stays);
    b.draw(scr_coord(0, 0));
    EXPECT_EQ(changed_in(0, 0, SCREEN_W, SCREEN_H), 0u);
    event_t release(EV_RELEASE);
    release.ev_code = BUTTON_LEFT;
    // The view still consumes the click when it has no object left to go to.
    EXPECT_TRUE(b.infowin_event(&release));
    // Views that went before their object leave no hook behind.
    a.reset();
    delete stays;
    // The surviving view is told of its object's deletion even though another view was destroyed
    // just before.
    EXPECT_EQ(c.get_obj(), nullptr);
}

TEST_F(world_view_test, DrawsInsideItsFrameWithTheBaseRoutinesUntilTheNextMainFrame) {
    location_view_t v(koord3d(5, 5, 0), scr_size(64, 56));
    // The view's own position is added to the offset given to draw, which is zero here, so the
    // frame covers x 100 to 163 and y 80 to 135.
    v.set_pos(scr_coord(100, 80));
    v.draw(scr_coord(0, 0));
    // The renderer is reached through function pointers, so comparing the pointer shows which set
    // of routines is active.
    EXPECT_EQ(display_normal, &display_base_img);
    EXPECT_EQ(current_tile_raster_width, base_tile_raster_width);
    // Everything inside the frame is painted, nothing outside.
    EXPECT_EQ(changed_in(100, 80, 64, 56), (size_t)64 * 56);
    EXPECT_EQ(changed_in(0, 0, SCREEN_W, 80), 0u);
    // Row 136 is 80 + 56, the first one below the frame.
    EXPECT_EQ(changed_in(0, 136, SCREEN_W, SCREEN_H - 136), 0u);
    EXPECT_EQ(pixel(100, 80), color_idx_to_rgb(229));
    // The last pixel inside is 100 + 64 - 1 and 80 + 56 - 1. The two opposite corners have
    // different colours, so a border drawn in a single colour would fail.
    EXPECT_EQ(pixel(163, 135), color_idx_to_rgb(233));
    EXPECT_FALSE(v.get_prepared_rect().has_no_area());
    // The grounds cover most of the background.
    size_t background = 0;
    // The loops leave out the one-pixel border, which leaves 62 by 54 or 3348 pixels; fewer than
    // 1674 of them may still show the background colour.
    for (int y = 81; y < 135; y++)
        for (int x = 101; x < 163; x++) background += pixel(x, y) == env_t::background_color;
    EXPECT_LT(background, (size_t)62 * 54 / 2);

    view->display(true);
    EXPECT_EQ(display_normal, &display_img_aux);
}

TEST_F(world_view_test, APositionOffTheMapDrawsNothingAndClicksStayInTheView) {
    // The map ends at 11 in both directions, so 50, 50 has no ground.
    location_view_t off(koord3d(50, 50, 0), scr_size(64, 56));
    off.draw(scr_coord(10, 10));
    EXPECT_EQ(changed_in(0, 0, SCREEN_W, SCREEN_H), 0u);

    // Moves the main view to a known place first, so that any jump caused by a click shows up as a
    // different position.
    world->get_viewport()->change_world_position(koord(1, 1));
    event_t release(EV_RELEASE);
    release.ev_code = BUTTON_LEFT;
    EXPECT_TRUE(off.infowin_event(&release));
    EXPECT_EQ(world->get_viewport()->get_world_position(), koord(1, 1));

    location_view_t on(koord3d(7, 6, 0), scr_size(64, 56));
    event_t press(EV_PRESS);
    press.ev_code = BUTTON_LEFT;
    // The press is consumed but moves nothing; the main view jumps on the release.
    EXPECT_TRUE(on.infowin_event(&press));
    EXPECT_EQ(world->get_viewport()->get_world_position(), koord(1, 1));
    EXPECT_TRUE(on.infowin_event(&release));
    EXPECT_NE(world->get_viewport()->get_world_position(), koord(1, 1));
}

TEST_F(world_view_test, AChangedUndergroundModePreparesEveryViewAgain) {
    location_view_t a(koord3d(5, 5, 0), scr_size(64, 56));
    location_view_t b(koord3d(2, 2, 0), scr_size(64, 56));
    a.draw(scr_coord(0, 0));
    b.draw(scr_coord(0, 0));
    EXPECT_FALSE(a.get_prepared_rect().has_no_area());
    // One call on the world empties the prepared rectangle of both views, though neither is named
    // here. The rectangles were filled by the draws above, without which the check would prove
    // nothing.
    world->update_underground();
    EXPECT_TRUE(a.get_prepared_rect().has_no_area());
    EXPECT_TRUE(b.get_prepared_rect().has_no_area());
    // The list is shared by all views, so exactly two entries also means that the views of earlier
    // tests took themselves out when they were destroyed.
    EXPECT_EQ(world_view_t::get_view_list().get_count(), 2u);
}

TEST_F(world_view_test, AnObjectViewFollowsItsObject) {
    // This cursor comes from the world and is only borrowed, so unlike the objects made with new
    // above it is not deleted here.
    zeiger_t* cursor = world->get_zeiger();
    cursor->change_pos(koord3d(5, 5, 0));
    obj_view_t follow(cursor, scr_size(64, 56));
    location_view_t fixed(koord3d(5, 5, 0), scr_size(64, 56));
    EXPECT_EQ(follow.get_location(), koord3d(5, 5, 0));
    follow.draw(scr_coord(0, 0));
    const std::vector<PIXVAL> by_object = fake_platform_t::buffer;
    // Restores the marker so that the second view cannot match merely because the first one's
    // picture is still there. The copy above was taken for the same reason.
    std::fill(fake_platform_t::buffer.begin(), fake_platform_t::buffer.end(), 0x1234);
    fixed.draw(scr_coord(0, 0));
    // An object without pixel offsets is centred like its tile.
    EXPECT_TRUE(fake_platform_t::buffer == by_object);
    cursor->change_pos(koord3d(7, 2, 0));
    // The location follows the object at once, with no draw in between.
    EXPECT_EQ(follow.get_location(), koord3d(7, 2, 0));
}

} // namespace
