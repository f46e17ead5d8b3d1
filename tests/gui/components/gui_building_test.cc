// The building image of the editor's choosers: one image per tile that has one, in the layout's
// width and depth, and a click that reports the layout.
#include <gtest/gtest.h>

#include "gui/components/action_listener.h"
#include "gui/components/gui_building.h"
#include "jorevent.h"
#include "../../obj/building_fixture.h"

namespace {

// The tests build descriptions with add_building, hand them to a gui_building_t by constructor or
// init, and check its image count, its sizes or what its listener received. One component goes
// through several init calls in a row, so images left over from an earlier building would show up
// in the next count. Clicks arrive as hand-made events passed straight to infowin_event, and the
// listener's starting value of -1 means that nothing was reported.
class gui_building_test : public building_test {};

struct layout_listener_t : action_listener_t {
    long got = -1;
    bool action_triggered(gui_action_creator_t*, value_t v) override {
        got = v.i;
        return true;
    }
};

TEST_F(gui_building_test, every_tile_with_an_image_gets_one_and_empty_buildings_stay_empty) {
    const building_desc_t* big =
        add_building({.name = "Big", .sx = 2, .sy = 3, .layouts = 2, .empty_tiles = {}});
    const building_desc_t* holes = add_building({.name = "Holes", .sx = 2, .sy = 1, .empty_tiles = {1}});
    const building_desc_t* blank = add_building({.name = "Blank", .sx = 1, .sy = 2, .empty_tiles = {0, 1}});
    ASSERT_TRUE(big && holes && blank);
    // Layout 1 turns the 2 x 3 building to 3 wide and 2 deep: still six tiles.
    EXPECT_EQ(big->get_size(1), koord(3, 2));
    gui_building_t b(big, 1);
    EXPECT_EQ(b.get_image_count(), 6u);
    EXPECT_EQ(b.get_layout(), 1);
    b.init(holes, 0);
    // Two tiles, with index 1 empty, leave 2 - 1 = 1 image.
    EXPECT_EQ(b.get_image_count(), 1u);
    b.init(blank, 0);
    EXPECT_EQ(b.get_image_count(), 0u);
    EXPECT_EQ(b.get_min_size(), scr_size(0, 0));
    EXPECT_EQ(b.get_max_size(), scr_size(0, 0));
    b.init(nullptr, 0);
    EXPECT_EQ(b.get_image_count(), 0u);
    EXPECT_EQ(b.get_min_size(), scr_size(0, 0));
}

TEST_F(gui_building_test, a_left_release_reports_the_layout_and_passes_the_event_on) {
    const building_desc_t* big =
        add_building({.name = "Big", .sx = 2, .sy = 3, .layouts = 4, .empty_tiles = {}});
    // Layout 3 is the last of four and differs from both 0 and the listener's -1, so the value
    // reported later can come from nothing but this layout.
    gui_building_t b(big, 3);
    layout_listener_t l;
    b.add_listener(&l);
    event_t press(EV_PRESS);
    press.ev_code = BUTTON_LEFT;
    EXPECT_FALSE(b.infowin_event(&press));
    EXPECT_EQ(l.got, -1);
    event_t release(EV_RELEASE);
    release.ev_code = BUTTON_RIGHT;
    EXPECT_FALSE(b.infowin_event(&release));
    EXPECT_EQ(l.got, -1);
    release.ev_code = BUTTON_LEFT;
    // The listener has run by now, yet the result is still false: reporting the layout does not
    // use the event up.
    EXPECT_FALSE(b.infowin_event(&release));
    EXPECT_EQ(l.got, 3);
}

} // namespace
