// Theme values: the built-in defaults and what the skin images of the pak set change, with the
// defaults kept and a warning naming the skin when images are missing.
#include "gui/gui_theme.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "dataobj/environment.h"

#include "../descriptor/desc_fixture.h"
#include "../display/display_fixture.h"
#include "descriptor/skin_desc.h"
#include "gui/components/gui_tab_panel.h"
#include "descriptor/skinverwaltung.h"
#include "display/colors.h"
#include "display/text.h"
#include "theme_state.h"
#include "utils/log_capture.h"

namespace {

// Runs each case with ten skin pointers set to null and the theme at its defaults, so that a case
// sees just the skins it installs itself. SetUp saves the pointers and TearDown puts them back;
// the skins built by skin() belong to the fixture through made and are deleted there. A case
// installs its skins first and calls init_gui_from_images afterwards, because that call is what
// copies sizes and image numbers into the theme.
class gui_theme_test : public display_test {
protected:
    // The cases load skins into the theme's image tables; later tests must not draw with them.
    theme_state_t theme;
    std::vector<const skin_desc_t*> saved;
    std::vector<skin_desc_t*> made;
    // Holds the addresses of the static pointers, so one loop can save, clear and restore them.
    // The order ties slots to saved by index, and the count must agree with the loop in TearDown.
    const skin_desc_t** slots[10] = {&skinverwaltung_t::button,       &skinverwaltung_t::round_button,
                                     &skinverwaltung_t::check_button, &skinverwaltung_t::posbutton,
                                     &skinverwaltung_t::scrollbar,    &skinverwaltung_t::divider,
                                     &skinverwaltung_t::editfield,    &skinverwaltung_t::listbox,
                                     &skinverwaltung_t::back,         &skinverwaltung_t::gadget};
    void SetUp() override {
        display_test::SetUp();
        gui_theme_t::init_gui_defaults();
        for (auto* slot : slots) {
            saved.push_back(*slot);
            *slot = nullptr;
        }
    }
    void TearDown() override {
        // The pointers are restored before the made skins are deleted, so none of them is left
        // pointing at freed memory. The defaults are set again afterwards while the display of the
        // base fixture is still up.
        for (size_t i = 0; i < 10; i++) *slots[i] = saved[i];
        for (skin_desc_t* s : made) delete_tree(s);
        gui_theme_t::init_gui_defaults();
        display_test::TearDown();
    }
    // A skin of n images numbered first.., image k sized w x h at offset (1, 2).
    skin_desc_t* skin(const char* name, uint32 n, image_id first, scr_size s) {
        // Consecutive numbers let a case tell from an image id which position in the skin it came
        // from: with first 300, id 314 is image 14.
        std::vector<image_id> ids;
        for (uint32 i = 0; i < n; i++) ids.push_back(first + i);
        auto* d = new skin_desc_t();
        d->node_type = obj_menu;
        set_name(d, name, 3);
        image_list_t* list = make_image_list(ids);
        for (uint32 i = 0; i < n; i++) {
            auto* img = static_cast<image_t*>(list->children[i]);
            // The offset is not zero so that a size taken from the image's dimensions alone would
            // show up: an image of 11 x 12 has to count as 12 x 14.
            img->x = 1;
            img->y = 2;
            img->w = s.w;
            img->h = s.h;
        }
        d->children[2] = list;
        // Registers the skin for deletion in TearDown; the caller gets a pointer it must not
        // delete.
        made.push_back(d);
        return d;
    }
};

TEST_F(gui_theme_test, defaults_follow_the_font_and_the_palette) {
    // Both values are spoiled on purpose, because SetUp has already applied the defaults and a
    // second call that did nothing would otherwise pass.
    gui_theme_t::gui_titlebar_height = 3;
    gui_theme_t::gui_drop_shadows = true;
    gui_theme_t::init_gui_defaults();
    EXPECT_EQ(gui_theme_t::gui_titlebar_height, 16);
    EXPECT_FALSE(gui_theme_t::gui_drop_shadows);
    EXPECT_EQ(gui_theme_t::gui_color_statusbar_background, color_idx_to_rgb(230));
    EXPECT_EQ(gui_theme_t::gui_color_text_minus, color_idx_to_rgb(131));
    EXPECT_EQ(gui_theme_t::gui_label_size, scr_size(92, large_font_total_height));
    // The field is two pixels taller than the font but at least 14 high: a font height of 10 gives
    // 14, one of 14 gives 16.
    EXPECT_EQ(gui_theme_t::gui_edit_size.h, std::max(large_font_total_height + 2, 14));
}

TEST_F(gui_theme_test, skin_images_set_sizes_and_tiles) {
    // Each skin has its own hundred of image numbers, so an id in the wrong table shows which skin
    // it was taken from.
    skinverwaltung_t::divider = skin("Divider", 3, 100, scr_size(20, 3));
    skinverwaltung_t::check_button = skin("Checkbutton", 3, 200, scr_size(11, 12));
    // Of the 36 images, 27 fill three button states of nine tiles each and the last nine, from
    // 327, are the coloured tiles of state 0.
    skinverwaltung_t::button = skin("Button", 36, 300, scr_size(4, 4)); // coloured state 0 only
    skinverwaltung_t::scrollbar = skin("Scrollbar", 24, 400, scr_size(9, 9));
    skinverwaltung_t::gadget = skin("Gadget", 9, 500, scr_size(13, 14));
    // Has to exist before the images are read, since the warnings checked at the end are raised
    // during that call.
    log_capture_t log(3);
    gui_theme_t::init_gui_from_images();
    EXPECT_EQ(gui_theme_t::gui_checkbox_size, scr_size(12, 14)); // offset plus dimensions
    EXPECT_EQ(gui_theme_t::check_button_img[2], 202u);
    EXPECT_EQ(gui_theme_t::gui_divider_size, scr_size(21, 5));
    // The divider's three images run along the first index, 100 to 102, and the other column stays
    // empty.
    EXPECT_EQ(gui_theme_t::divider[1][0], 101u);
    EXPECT_EQ(gui_theme_t::divider[1][1], IMG_EMPTY);
    // State 1 starts nine images in, and tile [2][1] is image 2 + 3 * 1 = 5 of that state, so the
    // id is 314.
    EXPECT_EQ(gui_theme_t::button_tiles[1][2][1], 300u + 9 + 5); // image k to [k mod 3][k div 3]
    // The skin has no coloured images for state 1, so that state takes over the tiles of state 0
    // instead of staying empty.
    EXPECT_EQ(gui_theme_t::button_color_tiles[1][0][0], gui_theme_t::button_color_tiles[0][0][0]);
    EXPECT_EQ(gui_theme_t::button_color_tiles[0][0][0], 327u);
    EXPECT_EQ(gui_theme_t::gui_scrollbar_size, scr_size(10, 11));
    // The smallest scrollbar is twice the scrollbar size in both directions: 2 * 10 by 2 * 11.
    EXPECT_EQ(gui_theme_t::gui_min_scrollbar_size, scr_size(20, 22));
    // The last of the 24 scrollbar images, number 23, which proves that the whole skin was
    // distributed.
    EXPECT_EQ(gui_theme_t::v_scroll_knob_tiles[0][2], 423u);
    EXPECT_EQ(gui_theme_t::gui_gadget_size, scr_size(14, 16));
    // The skins that are missing keep their defaults and are named.
    EXPECT_EQ(gui_theme_t::gui_pos_button_size, scr_size(14, large_font_total_height));
    EXPECT_NE(log.text().find("Skin \"Posbutton\" is missing"), std::string::npos) << log.text();
    EXPECT_NE(log.text().find("Skin \"Back\" is missing"), std::string::npos);
}

TEST_F(gui_theme_test, short_or_empty_skins_keep_the_defaults) {
    skinverwaltung_t::divider = skin("Divider", 1, 100, scr_size(20, 3)); // no image 1
    // Exactly the 27 plain tiles, images 0 to 26, so there is no coloured tile for either state
    // and nothing to take over.
    skinverwaltung_t::button = skin("Button", 27, 300, scr_size(4, 4));
    skinverwaltung_t::gadget = skin("Gadget", 1, 500, scr_size(-1, -2)); // offset 1, 2 cancels out
    log_capture_t log(3);
    gui_theme_t::init_gui_from_images();
    EXPECT_EQ(gui_theme_t::gui_divider_size, scr_size(92, 8));
    EXPECT_NE(log.text().find("Skin \"Divider\" has no image 1"), std::string::npos) << log.text();
    EXPECT_EQ(gui_theme_t::button_color_tiles[0][1][1], IMG_EMPTY);
    EXPECT_EQ(gui_theme_t::button_color_tiles[1][1][1], IMG_EMPTY);
    // The skin's size comes out as -1 + 1 by -2 + 2, that is 0 x 0, and is refused in favour of
    // the default.
    EXPECT_EQ(gui_theme_t::gui_gadget_size, scr_size(16, 16)); // an empty gadget would stack the boxes
    EXPECT_NE(log.text().find("Gadget"), std::string::npos);
}

} // namespace

namespace {

// A theme file written for one test and removed again, with every setting a theme touches
// saved and put back.
class theme_file_test : public gui_theme_test {
protected:
    // The member initialisers from here on run when the fixture is constructed, before SetUp, so
    // they hold the settings as they were before this case touched the theme.
    std::string path = ::testing::TempDir() + "jor_theme_test_" + std::to_string(getpid()) + ".tab";
    scr_size saved_icon = env_t::iconsize;
    bool saved_buttons_right = env_t::window_buttons_right, saved_tooltips = env_t::show_tooltips;
    uint32 saved_delay = env_t::tooltip_delay;
    uint8 saved_max_width = env_t::toolbar_max_width, saved_darkness = env_t::bottom_window_darkness;
    sint16 saved_snap = env_t::window_snap_distance;
    scr_coord_val saved_header = gui_tab_panel_t::header_vsize;
    PIXVAL saved_title = env_t::default_window_title_color;
    uint32 saved_title_rgb = env_t::default_window_title_color_rgb;
    plainstring saved_theme = env_t::default_theme;
    scr_coord saved_right = gui_theme_t::gui_button_text_offset_right;
    scr_coord saved_color_right = gui_theme_t::gui_color_button_text_offset_right;

    // Settings outside the theme class are not covered by the base fixture and are put back by
    // hand. So are the two right insets, which a theme load leaves as they are when the file has
    // no key for them.
    void TearDown() override {
        remove(path.c_str());
        env_t::iconsize = saved_icon;
        env_t::window_buttons_right = saved_buttons_right;
        env_t::show_tooltips = saved_tooltips;
        env_t::tooltip_delay = saved_delay;
        env_t::toolbar_max_width = saved_max_width;
        env_t::bottom_window_darkness = saved_darkness;
        env_t::window_snap_distance = saved_snap;
        gui_tab_panel_t::header_vsize = saved_header;
        env_t::default_window_title_color = saved_title;
        env_t::default_window_title_color_rgb = saved_title_rgb;
        env_t::default_theme = saved_theme;
        gui_theme_t::gui_button_text_offset_right = saved_right;
        gui_theme_t::gui_color_button_text_offset_right = saved_color_right;
        gui_theme_test::TearDown();
    }
    // Opening with "w" truncates, so a second call in the same case replaces the whole theme and
    // no key of the previous text remains. The file is closed before returning and can be loaded
    // at once.
    void write(const char* text) {
        FILE* f = fopen(path.c_str(), "w");
        ASSERT_NE(f, nullptr);
        fputs(text, f);
        fclose(f);
    }
};

TEST_F(theme_file_test, keys_set_sizes_and_settings_and_sizes_out_of_range_keep_their_default) {
    write("gui_frame_left=7\ngui_hspace=5\ngui_button_width=120\ngui_titlebar_height=99999\n"
          "gui_frame_top=-3\nicon_width=2000\nwindow_buttons_right=1\nshow_tooltips=0\n"
          "tooltip_delay=250\ntoolbar_max_width=6\nbottom_window_darkness=40\nwindow_snap_distance=12\n"
          "default_window_title_color=#102030\ngui_horizontal_arrow_width=9\ngui_tab_header_vsize=22\n"
          "gui_indicator_size=30,6\n");
    // A known size is set first, so that the refused icon_width of 2000 can be told from an
    // accepted one.
    env_t::iconsize = scr_size(32, 32);
    log_capture_t capture(2);
    ASSERT_TRUE(gui_theme_t::themes_init(path.c_str(), false));
    // The log is copied here, right after the load, and both range warnings are looked up in the
    // copy.
    const std::string log = capture.text();
    EXPECT_EQ(gui_theme_t::gui_frame_left, 7);
    EXPECT_EQ(gui_theme_t::gui_hspace, 5);
    EXPECT_EQ(gui_theme_t::gui_button_size.w, 120);
    // One key, gui_horizontal_arrow_width, sets the width of both the left and the right arrow.
    EXPECT_EQ(gui_theme_t::gui_arrow_left_size.w, 9);
    EXPECT_EQ(gui_theme_t::gui_arrow_right_size.w, 9);
    EXPECT_EQ(gui_tab_panel_t::header_vsize, 22);
    EXPECT_EQ(gui_theme_t::gui_indicator_size, scr_size(30, 6));
    // Out of range: the default stays, with a warning.
    EXPECT_EQ(gui_theme_t::gui_frame_top, 10);
    EXPECT_LT(gui_theme_t::gui_titlebar_height, 1024);
    EXPECT_NE(log.find("gui_titlebar_height 99999 outside 0..1024"), std::string::npos) << log;
    EXPECT_NE(log.find("gui_frame_top -3 outside 0..1024"), std::string::npos) << log;
    EXPECT_EQ(env_t::iconsize, scr_size(32, 32));
    EXPECT_TRUE(env_t::window_buttons_right);
    EXPECT_FALSE(env_t::show_tooltips);
    EXPECT_EQ(env_t::tooltip_delay, 250u);
    EXPECT_EQ(env_t::toolbar_max_width, 6);
    EXPECT_EQ(env_t::bottom_window_darkness, 40);
    EXPECT_EQ(env_t::window_snap_distance, 12);
    EXPECT_EQ(env_t::default_window_title_color_rgb, 0x102030u);
}

// Every colour key reaches its member, in both forms; the two list colours have keys of their own.
TEST_F(theme_file_test, colour_keys_set_every_colour_and_the_theme_is_remembered_as_named) {
    // The expected red is converted to the screen's pixel format, because the theme stores
    // converted colours and not the RGB value of the file.
    const PIXVAL red = get_system_color(255, 0, 0);
    write("gui_color_text=#FF0000\ngui_color_text_plus=131\ngui_color_text_minus=0x83\n"
          "gui_color_list_background_selected_focus=#FF0000\n"
          "gui_color_list_background_selected_nofocus=7\ngui_shadow_color=#FF0000\n"
          "gui_color_chart_lines_even=#FF0000\ngui_color_checkbox_text_disabled=#FF0000\n");
    ASSERT_TRUE(gui_theme_t::themes_init(path.c_str(), false));
    EXPECT_EQ(gui_theme_t::gui_color_text, red);
    EXPECT_EQ(gui_theme_t::gui_color_text_plus, color_idx_to_rgb(131));
    // 0x83 is 131, so the hexadecimal index must give the same palette colour as the decimal one
    // above it.
    EXPECT_EQ(gui_theme_t::gui_color_text_minus, color_idx_to_rgb(131));
    EXPECT_EQ(gui_theme_t::gui_color_list_background_selected_f, red);
    EXPECT_EQ(gui_theme_t::gui_color_list_background_selected_nf, color_idx_to_rgb(7));
    EXPECT_EQ(gui_theme_t::gui_shadow_color, red);
    EXPECT_EQ(gui_theme_t::gui_color_chart_lines_even, red);
    EXPECT_EQ(gui_theme_t::gui_color_checkbox_text_disabled, red);
    EXPECT_EQ(gui_theme_t::gui_color_edit_beam, color_idx_to_rgb(215)); // absent: the default
    EXPECT_STREQ(env_t::default_theme.c_str(), path.c_str());
    // A reload through the remembered name keeps it.
    ASSERT_TRUE(gui_theme_t::themes_init(env_t::default_theme.c_str(), false));
    EXPECT_STREQ(env_t::default_theme.c_str(), path.c_str());
}

// Three values set the offset and the right inset; two change nothing; a later theme without
// the key keeps the right inset while the offset returns to (0, 0).
TEST_F(theme_file_test, button_text_offsets_need_three_values_and_keep_the_right_inset) {
    // The two keys differ in their number of values: 2,3 is one short and is ignored as a whole,
    // while 5,6,7 gives offset (5, 6) and right inset 7.
    write("gui_button_text_offset=2,3\ngui_color_button_text_offset=5,6,7\n");
    ASSERT_TRUE(gui_theme_t::themes_init(path.c_str(), false));
    EXPECT_EQ(gui_theme_t::gui_button_text_offset, scr_size(0, 0));
    EXPECT_EQ(gui_theme_t::gui_color_button_text_offset, scr_size(5, 6));
    EXPECT_EQ(gui_theme_t::gui_color_button_text_offset_right, scr_coord(7, 0));
    // The second theme swaps the roles: the plain button now has all three values, and the
    // coloured key is absent, which resets its offset but leaves its inset at 7 from the first
    // load.
    write("gui_button_text_offset=2,3,4\n");
    ASSERT_TRUE(gui_theme_t::themes_init(path.c_str(), false));
    EXPECT_EQ(gui_theme_t::gui_button_text_offset, scr_size(2, 3));
    EXPECT_EQ(gui_theme_t::gui_button_text_offset_right, scr_coord(4, 0));
    EXPECT_EQ(gui_theme_t::gui_color_button_text_offset, scr_size(0, 0));
    EXPECT_EQ(gui_theme_t::gui_color_button_text_offset_right, scr_coord(7, 0));
    // Junk keeps the default offset and the right inset.
    write("gui_button_text_offset=2,3,99999\n");
    log_capture_t capture(2);
    ASSERT_TRUE(gui_theme_t::themes_init(path.c_str(), false));
    EXPECT_EQ(gui_theme_t::gui_button_text_offset, scr_size(0, 0));
    // Still 4 from the previous load: one value out of range discards all three, so the valid 2
    // and 3 are not applied either.
    EXPECT_EQ(gui_theme_t::gui_button_text_offset_right, scr_coord(4, 0));
    EXPECT_NE(capture.text().find("gui_button_text_offset 99999 outside 0..1024"), std::string::npos);
}

TEST_F(theme_file_test, theme_images_outside_the_theme_folder_are_not_read) {
    write("themeimages=../elsewhere/skins.pak\n");
    log_capture_t capture(2);
    // The refused image path is no reason to reject the theme: the load still succeeds and the
    // path is reported as a warning.
    EXPECT_TRUE(gui_theme_t::themes_init(path.c_str(), false));
    EXPECT_NE(capture.text().find("themeimages ../elsewhere/skins.pak leaves the theme folder"),
              std::string::npos);
}

TEST_F(theme_file_test, a_missing_file_changes_nothing) {
    // Marks the state before the call. A theme that cannot be opened must leave the settings in
    // force alone, so this value may not be reset on the way to the failure.
    gui_theme_t::gui_frame_left = 3;
    log_capture_t capture(2);
    EXPECT_FALSE(gui_theme_t::themes_init((path + ".none").c_str(), false));
    EXPECT_NE(capture.text().find("Can't read themes from"), std::string::npos);
    EXPECT_EQ(gui_theme_t::gui_frame_left, 3);
}

} // namespace
