// The new-world dialog: preview sizes, counts scaled by edge length, the memory estimate, the
// size and timeline controls, and the settings file written when a world is started.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>

#include "dataobj/environment.h"
#include "dataobj/loadsave.h"
#include "dataobj/settings.h"
#include "gui/climate_gui.h"
#include "gui/load_relief_frame.h"
#include "gui/gui_theme.h"
#include "gui/jorwin.h"
#include "gui/welt.h"
#include "utils/jorrandom.h"
#include "gui_test_kit.h"
#include "theme_images_aside.h"

namespace {

// The bytes of a settings block in the stream the dialog writes.
std::string settings_bytes(settings_t& s) {
    // The fixed version and label make two blocks comparable byte by byte: equal strings mean that
    // every field the stream carries is equal. The reference is not const because rdwr serves for
    // reading and writing alike.
    loadsave_t file;
    EXPECT_TRUE(file.wr_open_memory(loadsave_t::binary, "settings only", "0.120.8.22"));
    s.rdwr(&file);
    file.close();
    return file.take_memory();
}

// Gives each test fresh default settings, a fixed noise seed and a known font. The dialog works
// directly on env_t::default_settings, so a test can read the effect of a control through sets()
// at once.
class welt_gui_test : public ::testing::Test {
protected:
    void SetUp() override {
        // The palette (the preview's colours) and the fixed-metric font of the renderer.
        font = gui_kit::start_screen(640, 480, "welt");
        gui_theme_t::init_gui_defaults();
        // Must come before the assignment of a fresh settings_t below, or the original settings
        // would be lost to later tests.
        saved_settings = env_t::default_settings;
        saved_road_length = env_t::intercity_road_length;
        // Shown in the dialog: the same whatever an earlier test read from a configuration.
        env_t::intercity_road_length = 0;
        // The previews are drawn from noise, so the seed has to be the same in each test. The
        // returned value is the earlier seed in its stored, multiplied form, which TearDown has to
        // undo.
        saved_noise = setjorrand(0xFFFFFFFFu, 0xFFFFFFFFu);
        env_t::default_settings = settings_t();
    }
    void TearDown() override {
        // The windows go first, while the settings that their dialogs point to are still those of
        // the test.
        destroy_all_win(true);
        process_kill_list();
        env_t::default_settings = saved_settings;
        env_t::intercity_road_length = saved_road_length;
        // The noise seed is stored times 15731, which is odd and so invertible modulo 2^32.
        uint32 inverse = 15731u;
        // Each pass doubles the number of correct low bits. An odd number is its own inverse
        // modulo 8, so 3 bits are right at the start, then 6, 12, 24 and 48; four passes cover 32
        // bits and the fifth changes nothing.
        for (int i = 0; i < 5; i++) inverse *= 2u - 15731u * inverse;
        setjorrand(0xFFFFFFFFu, saved_noise * inverse);
        gui_kit::stop_screen(font);
    }
    settings_t& sets() { return env_t::default_settings; }
    // Stands in for typing: set_value alone does not tell the dialog. The value is read back from
    // the control, so the dialog gets what the control holds and not what was asked for.
    void set_input(welt_gui_t& dialog, gui_numberinput_t& inp, sint32 v) {
        inp.set_value(v);
        dialog.action_triggered(&inp, value_t((long)inp.get_value()));
    }

    settings_t saved_settings;
    sint32 saved_road_length = 0;
    uint32 saved_noise = 0;
    std::string font;
};

// Hashes the low byte of each pixel before the high one, by shifts, so the result does not depend
// on the byte order of the machine. The number pinned in golden_image rests on these constants and
// this order; changing either means pinning it anew.
uint64 fnv1a(const std::vector<PIXVAL>& px) {
    uint64 h = 1469598103934665603ull;
    for (PIXVAL p : px) {
        h = (h ^ (p & 0xFF)) * 1099511628211ull;
        h = (h ^ (p >> 8)) * 1099511628211ull;
    }
    return h;
}

TEST(welt_gui, preview_keeps_the_map_shape_within_62_and_never_below_14) {
    const struct {
        sint32 x, y;
        scr_coord_val w, h;
    } cases[] = {{512, 256, 62, 31}, {300, 200, 62, 41},  {200, 300, 41, 62},
                 {256, 256, 62, 62}, {256, 4096, 14, 62}, {4096, 256, 62, 14}};
    for (const auto& c : cases) {
        const scr_size s = welt_gui_t::preview_size(c.x, c.y);
        EXPECT_EQ(s.w, c.w) << c.x << "x" << c.y;
        EXPECT_EQ(s.h, c.h) << c.x << "x" << c.y;
    }
}

// Trees make up 2 of the 8 MB at 256 x 256. The largest map has over a thousand million tiles, and
// its 98400 MB are far beyond what a 32-bit byte count can hold, so this case guards the
// arithmetic against wrapping.
TEST_F(welt_gui_test, memory_estimate_in_whole_mib) {
    const struct {
        sint32 x, y, towns;
        bool no_trees;
        const char* text;
    } cases[] = {{256, 256, 16, false, "Size (8 MB):"},
                 {256, 256, 16, true, "Size (6 MB):"},
                 {1024, 1024, 64, false, "Size (100 MB):"},
                 {32766, 32766, 999, false, "Size (98400 MB):"}};
    for (const auto& c : cases) {
        settings_t s;
        s.set_size_x(c.x);
        s.set_size_y(c.y);
        s.set_city_count(c.towns);
        s.set_no_trees(c.no_trees);
        gui_label_buf_t label;
        welt_gui_t::update_memory(&label, &s);
        EXPECT_STREQ(label.get_text_pointer(), c.text) << c.x << "x" << c.y;
    }
}

TEST_F(welt_gui_test, counts_follow_the_edge_length_and_zero_stays_zero) {
    sets().set_city_count(16);
    sets().set_factory_count(0);
    sets().set_tourist_attractions(1);
    sets().set_river_number(16);
    welt_gui_t dialog(&sets());
    // The edges change one at a time and the counts are adjusted after each; only with both
    // doubled is the edge length doubled and 16 towns become 32.
    set_input(dialog, dialog.inp_x_size, 512);
    set_input(dialog, dialog.inp_y_size, 512);
    EXPECT_EQ(sets().get_city_count(), 32);
    EXPECT_EQ(dialog.inp_number_of_towns.get_value(), 32);
    EXPECT_EQ(sets().get_factory_count(), 0);
    EXPECT_EQ(sets().get_tourist_attractions(), 2);
    EXPECT_EQ(sets().get_river_number(), 32);
    // Halving one edge divides the edge length by the square root of 2: 32 / 1.414 = 22.6, which
    // counts as 23.
    set_input(dialog, dialog.inp_y_size, 256);
    EXPECT_EQ(sets().get_city_count(), 23);
    // Shrinking never takes a count below one.
    set_input(dialog, dialog.inp_x_size, 8);
    set_input(dialog, dialog.inp_y_size, 8);
    EXPECT_EQ(sets().get_tourist_attractions(), 1);
    EXPECT_EQ(sets().get_factory_count(), 0);
    // The map is square again, so the preview is the full 62 in both directions however small the
    // map is.
    EXPECT_EQ(dialog.get_preview().get_width(), 62u);
    EXPECT_EQ(dialog.get_preview().get_height(), 62u);
}

TEST_F(welt_gui_test, size_step_and_map_number_wrap) {
    welt_gui_t dialog(&sets());
    const struct {
        // Below 512 the size moves to the next multiple of 64, from 512 on by 128. At the upper
        // limit of 32766 it stays, while the map number starts again at 0.
        sint32 typed, next;
    } steps[] = {{63, 64}, {64, 128}, {511, 512}, {512, 640}, {32766, 32766}};
    for (const auto& s : steps) {
        set_input(dialog, dialog.inp_x_size, s.typed);
        EXPECT_EQ(dialog.inp_x_size.get_next_value(), s.next) << s.typed;
    }
    EXPECT_EQ(sets().get_size_x(), 32766);
    set_input(dialog, dialog.inp_map_number, 2147483647);
    EXPECT_EQ(dialog.inp_map_number.get_next_value(), 0);
    EXPECT_EQ(sets().get_map_number(), 2147483647);
    // A negative map number shows as its absolute value, INT_MIN as the largest.
    sets().set_map_number(INT32_MIN);
    // INT32_MIN has no positive counterpart in 32 bits, so plain negation would overflow. A new
    // dialog is needed because the controls take their values when it is built.
    welt_gui_t again(&sets());
    EXPECT_EQ(again.inp_map_number.get_value(), 2147483647);
}

TEST_F(welt_gui_test, timeline_box_toggles_only_when_switchable) {
    // Bit 0 says whether the timeline is on, bit 1 whether it may be switched. Only 2 and 3 have
    // bit 1, so they change into each other, while 0 and 1 stay.
    const struct { uint8 before, after; } cases[] = {{0, 0}, {1, 1}, {2, 3}, {3, 2}};
    for (const auto& c : cases) {
        sets().set_use_timeline(c.before);
        welt_gui_t dialog(&sets());
        dialog.action_triggered(&dialog.use_intro_dates, value_t());
        EXPECT_EQ(sets().get_use_timeline(), c.after) << int(c.before);
        EXPECT_EQ(dialog.use_intro_dates.pressed, (c.after & 1) != 0);
    }
}

TEST_F(welt_gui_test, preview_follows_the_map_number) {
    welt_gui_t dialog(&sets());
    // A copy, since the dialog draws its next preview into its own array and a reference would
    // follow it.
    const array2d_tpl<PIXVAL> first = dialog.get_preview();
    set_input(dialog, dialog.inp_map_number, 4711);
    const array2d_tpl<PIXVAL> other = dialog.get_preview();
    // Back to the number the first preview was made with; the check for equality relies on 33
    // being the default of a fresh settings_t.
    set_input(dialog, dialog.inp_map_number, 33);
    bool differs = false, same = true;
    for (unsigned y = 0; y < first.get_height(); y++) {
        for (unsigned x = 0; x < first.get_width(); x++) {
            differs |= first.at(x, y) != other.at(x, y);
            same &= first.at(x, y) == dialog.get_preview().at(x, y);
        }
    }
    EXPECT_TRUE(differs);
    EXPECT_TRUE(same);
}

TEST_F(welt_gui_test, climate_button_toggles_the_climate_window_which_follows_the_rivers) {
    welt_gui_t dialog(&sets());
    dialog.action_triggered(&dialog.open_climate_gui, value_t());
    auto* climate = dynamic_cast<climate_gui_t*>(win_get_magic(magic_climate));
    ASSERT_NE(climate, nullptr);
    EXPECT_TRUE(dialog.open_climate_gui.pressed);
    // A new width rescales the river count in the settings, and the open climate window has to
    // show the new number as well.
    set_input(dialog, dialog.inp_x_size, 512);
    EXPECT_EQ(climate->river_n.get_value(), sets().get_river_number());
    // The climate window's changes reach the preview of the open dialog.
    create_win(new welt_gui_t(&sets()), w_info, magic_welt_gui_t);
    climate->action_triggered(&climate->water_level, value_t(10L));
    EXPECT_EQ(sets().get_groundwater(), 10);
    dialog.action_triggered(&dialog.open_climate_gui, value_t());
    // Working off the kill list before looking makes sure that a window that is only queued for
    // closing is gone too.
    process_kill_list();
    EXPECT_EQ(win_get_magic(magic_climate), nullptr);
    EXPECT_FALSE(dialog.open_climate_gui.pressed);
}

TEST_F(welt_gui_test, height_map_button_opens_one_chooser_and_forgets_the_map) {
    welt_gui_t dialog(&sets());
    sets().set_heightfield("maps/old.ppm");
    dialog.action_triggered(&dialog.load_map, value_t());
    gui_frame_t* chooser = win_get_magic(magic_load_t);
    ASSERT_NE(dynamic_cast<load_relief_frame_t*>(chooser), nullptr);
    EXPECT_STREQ(sets().get_heightfield(), "");
    dialog.action_triggered(&dialog.load_map, value_t());
    EXPECT_EQ(win_get_magic(magic_load_t), chooser) << "a second press opens no second chooser";
    // The dialog is a local that was never registered, so the chooser is the only window counted.
    EXPECT_EQ(win_get_open_count(), 1);
}

TEST_F(welt_gui_test, golden_image) {
    const sint32 saved_x = sys_event.mx, saved_y = sys_event.my;
    // Far outside the 640 x 480 screen, so no control is drawn as if the mouse were over it.
    sys_event.mx = sys_event.my = 5000;
    // Drawn without skins, whatever image ids an earlier test left in the theme's tables.
    const theme_images_aside_t no_skins;
    welt_gui_t dialog(&sets());
    // The whole frame is hashed, so pixels left by an earlier test outside the dialog would change
    // the result.
    std::fill(fake_platform_t::buffer.begin(), fake_platform_t::buffer.end(), 0);
    dialog.draw(scr_coord(0, 0), dialog.get_windowsize());
    const std::vector<PIXVAL> px = gui_kit::frame_pixels();
    if (const char* keep = getenv("JOR_KEEP_GOLDEN"))
        gui_kit::write_png(std::string(keep) + "welt.png", 640, 480, px);
    // Pinned after looking at the dump (JOR_KEEP_GOLDEN=dir/ writes welt.png).
    EXPECT_EQ(fnv1a(px), 5029274237501717153ull);
    sys_event.mx = saved_x;
    sys_event.my = saved_y;
}

TEST_F(welt_gui_test, start_writes_default_sve_that_reads_back_equal) {
    const std::string dir = ::testing::TempDir() + "welt_gui_start";
    std::filesystem::create_directories(dir);
    char old_cwd[4096];
    ASSERT_TRUE(getcwd(old_cwd, sizeof old_cwd));
    // The dialog writes default.sve into the current folder, so the test moves to one of its own.
    ASSERT_EQ(chdir(dir.c_str()), 0);
    sets().set_heightfield("left over.ppm");
    // Outside the window manager's event handling a registered dialog would be deleted at once
    // by the closing of all windows, so this one stays unregistered; another window shows the closing.
    welt_gui_t dialog(&sets());
    create_win(new welt_gui_t(&sets()), w_info, magic_welt_gui_t);
    // Any count other than the default would do; it shows that the file holds the edited settings.
    set_input(dialog, dialog.inp_number_of_towns, 7);
    dialog.action_triggered(&dialog.start_game, value_t());
    EXPECT_EQ(win_get_magic(magic_welt_gui_t), nullptr);

    loadsave_t file;
    ASSERT_TRUE(file.rd_open("default.sve"));
    EXPECT_STREQ(file.get_pak_extension(), "settings only");
    settings_t back;
    back.rdwr(&file);
    file.close();
    EXPECT_STREQ(back.get_heightfield(), "");
    EXPECT_EQ(back.get_city_count(), 7);
    EXPECT_EQ(settings_bytes(back), settings_bytes(sets()));

    // The same stream cut short reads without running past its end.
    const std::string whole = settings_bytes(sets());
    // The cuts are nothing at all, a few bytes, half and all but the last byte. Opening may
    // already refuse a cut stream; where it does not, the reading only has to come to an end, and
    // the values read are not checked.
    for (const size_t cut : {size_t(0), size_t(8), whole.size() / 2, whole.size() - 1}) {
        loadsave_t part;
        if (!part.rd_open_memory(whole.substr(0, cut))) continue;
        settings_t scratch;
        scratch.rdwr(&part);
        part.close();
    }
    // Leaves the folder before it is removed.
    ASSERT_EQ(chdir(old_cwd), 0);
    std::filesystem::remove_all(dir);
}

TEST_F(welt_gui_test, clicks_through_the_window_manager_change_what_each_control_stands_for) {
    using gui_kit::along_t;
    const along_t LEFT = along_t::left, MIDDLE = along_t::middle, RIGHT = along_t::right;
    // Each row names a control, the part of it to click and the effect to expect. Right on a
    // number field counts up and left counts down: 256 goes to 320, 512 to 384.
    const struct {
        const char* name;
        std::function<gui_component_t*(welt_gui_t&)> control;
        along_t where;
        std::function<bool(welt_gui_t&)> changed;
    } cases[] = {
        {"map number up", [](welt_gui_t& d) { return &d.inp_map_number; }, RIGHT,
         [this](welt_gui_t&) { return sets().get_map_number() == 42; }},
        {"width up by 64", [](welt_gui_t& d) { return &d.inp_x_size; }, RIGHT,
         [this](welt_gui_t&) { return sets().get_size_x() == 320; }},
        {"height down by 128", [](welt_gui_t& d) { return &d.inp_y_size; }, LEFT,
         [this](welt_gui_t&) { return sets().get_size_y() == 384; }},
        {"one town more", [](welt_gui_t& d) { return &d.inp_number_of_towns; }, RIGHT,
         [this](welt_gui_t&) { return sets().get_city_count() == 17; }},
        {"beginner mode", [](welt_gui_t& d) { return &d.use_beginner_mode; }, LEFT,
         [this](welt_gui_t& d) { return sets().is_beginner_mode() && d.use_beginner_mode.pressed; }},
        {"timeline", [](welt_gui_t& d) { return &d.use_intro_dates; }, LEFT,
         [this](welt_gui_t&) { return sets().get_use_timeline() == 3; }},
        {"climate window", [](welt_gui_t& d) { return &d.open_climate_gui; }, MIDDLE,
         [](welt_gui_t& d) { return win_get_magic(magic_climate) && d.open_climate_gui.pressed; }},
        {"settings editor", [](welt_gui_t& d) { return &d.open_setting_gui; }, MIDDLE,
         [](welt_gui_t&) { return win_get_magic(magic_settings_frame_t) != nullptr; }},
    };
    for (const auto& c : cases) {
        // Starting over for each row keeps the effect of one click from passing for that of the
        // next. The settings must be complete before the dialog is built, since it reads them
        // then.
        env_t::default_settings = settings_t();
        sets().set_map_number(41);
        sets().set_size_x(256);
        sets().set_size_y(512);
        sets().set_city_count(16);
        sets().set_beginner_mode(false);
        sets().set_use_timeline(2);
        auto* dialog = new welt_gui_t(&sets());
        create_win(0, 0, dialog, w_info, magic_welt_gui_t);
        SCOPED_TRACE(c.name);
        // Without this a condition that held from the start would pass whether or not the click
        // did anything.
        EXPECT_FALSE(c.changed(*dialog));
        // click returns where it clicked; a control below the screen's edge could not be reached
        // by a player.
        ASSERT_LT(gui_kit::click(dialog, c.control(*dialog), BUTTON_LEFT, c.where).y, display_get_height());
        EXPECT_TRUE(c.changed(*dialog));
        // The window manager owns this dialog once it is registered, so it is closed here and not
        // deleted by the test.
        destroy_all_win(true);
        process_kill_list();
    }
}

} // namespace
