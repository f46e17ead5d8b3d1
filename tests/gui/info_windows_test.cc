// The object, ground and marker windows over a small road world: sizes by tile width, one
// window per thing and none after it, the ground's colour, and the marker's rename text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dataobj/environment.h"
#include "display/jorgraph.h"
#include "display/viewport.h"
#include "gui/grund_info.h"
#include "gui/gui_theme.h"
#include "gui/jorwin.h"
#include "gui/label_info.h"
#include "gui/obj_info.h"
#include "obj/label.h"
#include "player/jorplay.h"
#include "info_world.h"
#include "tool_recorder.h"

namespace {

using info_windows_test = info_world_test;

// The expected width comes to base plus the tile width minus 64, so 128 adds 64 and 32 takes 32
// away. The view behaves differently at the small end: it doubles to 128 by 112 for 128-pixel
// tiles but stays at 64 by 56 for 32-pixel ones.
TEST_F(info_windows_test, object_window_sizes_follow_the_tile_width) {
    build(road, 2, 2, ribi_t::northsouth);
    roadsign_t* sign =
        place(new roadsign_t(company(0), at(2, 2), ribi_t::north, add_sign({.name = "plain"})));
    const scr_coord_val base =
        (scr_coord_val)(3 * gui_theme_t::gui_hspace + 4 * gui_theme_t::gui_button_size.w);
    struct {
        sint16 raster;
        scr_size view;
        scr_coord_val text;
    } cases[] = {{64, {64, 56}, base},
                 {128, {128, 112}, (scr_coord_val)(base + 64)},
                 {32, {64, 56}, (scr_coord_val)(base - 32)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raster);
        // The width has to be set before the window is built, as the expected sizes belong to that
        // width. The fixture's TearDown puts the saved width back after the last case.
        display_set_base_raster_width(c.raster);
        obj_infowin_t win(sign);
        EXPECT_EQ(win.get_embedded()->get_size(), c.view);
        EXPECT_EQ(win.get_width(), c.text);
        EXPECT_EQ(win.get_textarea().get_reserved_area(),
                  scr_size((scr_coord_val)(c.view.w + gui_theme_t::gui_hspace),
                           (scr_coord_val)(c.view.h + gui_theme_t::gui_vspace)));
        // A short text still leaves room for the view and its gap.
        EXPECT_GE(win.get_textarea().get_min_size().h, c.view.h + gui_theme_t::gui_vspace);
        EXPECT_EQ(win.get_windowsize(), win.get_min_windowsize());
        // Kept as a copy, since taking the view out may resize the window.
        const scr_size with_view = win.get_windowsize();
        win.set_embedded(nullptr);
        EXPECT_EQ(win.get_textarea().get_reserved_area(), scr_size(0, 0));
        // Less or equal, because the text alone may already need the full height.
        EXPECT_LE(win.get_windowsize().h, with_view.h);
        EXPECT_EQ(win.get_windowsize(), win.get_min_windowsize()) << "at its new minimum";
    }
}

// The object's address is the key the window is registered under, so a second show_info must find
// the open window instead of adding another.
TEST_F(info_windows_test, one_window_per_object_and_none_after_it) {
    build(road, 2, 2, ribi_t::northsouth);
    roadsign_t* sign =
        place(new roadsign_t(company(2), at(2, 2), ribi_t::north, add_sign({.name = "plain"})));
    // Counts are compared with this starting value, not with fixed numbers.
    const int open = win_get_open_count();
    sign->show_info();
    sign->show_info();
    ASSERT_EQ(win_get_open_count(), open + 1);
    obj_infowin_t* win = window_of<obj_infowin_t>(sign);
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->get_obj(), sign);
    EXPECT_EQ(win->get_owner(), company(2));
    EXPECT_EQ(win->get_weltpos(false), at(2, 2));
    EXPECT_NE(win->get_buf().len(), 0u) << "the object's description";
    // Deletes the sign and with it the window, so sign and win both dangle from here on. The check
    // below uses the address only as a lookup key and must not dereference it.
    ground(2, 2)->delete_obj(sign);
    EXPECT_EQ(win_get_magic((ptrdiff_t)sign), nullptr);
    EXPECT_EQ(win_get_open_count(), open);
}

TEST_F(info_windows_test, is_weltpos_needs_the_exact_view_centre) {
    build(road, 2, 2, ribi_t::northsouth);
    roadsign_t* sign =
        place(new roadsign_t(company(0), at(2, 2), ribi_t::north, add_sign({.name = "plain"})));
    obj_infowin_t win(sign);
    viewport_t* vp = world->get_viewport();
    vp->change_world_position(vp->get_map2d_coord(at(2, 2)), 0, 0);
    EXPECT_TRUE(win.is_weltpos());
    // Same tile as before, one pixel aside: the tile alone is not enough for a match.
    vp->change_world_position(vp->get_map2d_coord(at(2, 2)), 1, 0);
    EXPECT_FALSE(win.is_weltpos()) << "a pixel offset";
    vp->change_world_position(vp->get_map2d_coord(at(3, 2)), 0, 0);
    EXPECT_FALSE(win.is_weltpos());
}

TEST_F(info_windows_test, ground_window_follows_the_first_object_and_turns_with_the_map) {
    // Set explicitly because the result depends on it; TearDown restores the saved value.
    env_t::ground_info = false;
    const int open = win_get_open_count();
    ground(5, 5)->open_info_window();
    EXPECT_EQ(win_get_open_count(), open) << "bare land without ground info";
    build(road, 2, 2, ribi_t::northsouth);
    ground(2, 2)->open_info_window();
    EXPECT_NE(window_of<grund_info_t>(ground(2, 2)), nullptr) << "a way opens it";

    env_t::ground_info = true;
    grund_t* gr = ground(5, 5);
    label_t* first = new label_t(gr->get_pos(), company(3), "A");
    gr->obj_add(first);
    gr->open_info_window();
    grund_info_t* win = window_of<grund_info_t>(gr);
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->get_owner(), company(3));
    EXPECT_EQ(win->get_weltpos(false), gr->get_pos());
    // Only takes the label off the tile, so the test still owns it and has to delete it.
    gr->obj_remove(first);
    delete first;
    // The owner is looked at again on drawing, so each change of the tile's objects needs a draw
    // before the check.
    win->draw(scr_coord(0, 0), win->get_windowsize());
    EXPECT_EQ(win->get_owner(), company(3)) << "an empty ground keeps the colour";
    label_t* other = new label_t(gr->get_pos(), company(2), "B");
    gr->obj_add(other);
    win->draw(scr_coord(0, 0), win->get_windowsize());
    EXPECT_EQ(win->get_owner(), company(2));

    // Only the window is turned here, not the world. The ground keeps its position, so the
    // expected one is a copy turned by the same amount.
    win->map_rotate90((sint16)(world->get_size().y - 1));
    koord3d turned = gr->get_pos();
    turned.rotate90((sint16)(world->get_size().y - 1));
    EXPECT_EQ(win->get_view().get_location(), turned);
}

TEST_F(info_windows_test, a_ground_takes_its_window_along) {
    build(road, 2, 2, ribi_t::northsouth);
    ground(2, 2)->open_info_window();
    // Counted with the window already open, hence one less at the end.
    const int open = win_get_open_count();
    const grund_t* gr = ground(2, 2);
    // Replaces the tile's ground, after which gr serves only as the old window's key.
    world->access(koord(2, 2))->kartenboden_setzen(new boden_t(koord3d(2, 2, 0), slope_t::flat), true);
    EXPECT_EQ(win_get_magic((ptrdiff_t)gr), nullptr);
    EXPECT_EQ(win_get_open_count(), open - 1);
}

// With company 0 active, the edit sends nothing and the window stays. For the owner, company 2,
// the unchanged text "Quay" closes it without a call, while "Harbour" sends one rename and closes
// it.
TEST_F(info_windows_test, marker_edits_go_out_as_a_rename_for_the_owner_only) {
    label_t* mark = new label_t(at(3, 4), company(2), "Quay");
    ground(3, 4)->obj_add(mark);
    mark->show_info();
    label_info_t* win = window_of<label_info_t>(mark);
    ASSERT_NE(win, nullptr);
    EXPECT_STREQ(win->get_input().get_text(), "Quay");
    EXPECT_EQ(win->get_owner(), company(2));
    tool_recorder_t rec;

    struct {
        uint8 active;
        const char* text;
        std::vector<std::string> sent;
        bool closes;
    } cases[] = {
        {0, "Harbour", {}, false},
        {2, "Quay", {}, true},
        {2, "Harbour", {"m" + pos_text(mark) + ",Harbour"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Opens the window again if the previous case closed it, which is also why win is fetched
        // anew.
        mark->show_info();
        win = window_of<label_info_t>(mark);
        ASSERT_NE(win, nullptr);
        act(c.active);
        // Cleared after the company switch, so that only calls from the edit itself are compared.
        rec.clear();
        strcpy(win->get_input().get_text(), c.text);
        win->action_triggered(&win->get_input(), 0l);
        // Carries out pending closes before the window is looked up below.
        process_kill_list();
        EXPECT_EQ(rec.params(), c.sent);
        if (!c.sent.empty()) {
            EXPECT_EQ(rec.calls[0].id, (int)tool_t::SIMPLE_TOOL + (int)tool_t::TOOL_RENAME);
            EXPECT_EQ(rec.calls[0].player_nr, 2);
        }
        EXPECT_EQ(window_of<label_info_t>(mark) == nullptr, c.closes);
    }
    // The last case closed the window, so it is reopened to show that it does not outlive its
    // marker.
    mark->show_info();
    ground(3, 4)->obj_remove(mark);
    delete mark;
    EXPECT_EQ(win_get_magic((ptrdiff_t)mark), nullptr);
}

} // namespace
