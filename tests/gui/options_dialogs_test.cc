// The options menu and the display, sound and language windows it opens: the options grid and
// its clicks through the window manager, the display controls writing through (world settings
// only by their tools), the sound boxes reading back and the language columns and formats.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "boden/grund.h"
#include "dataobj/environment.h"
#include "dataobj/scenario.h"
#include "dataobj/translator.h"
#include "display/colors.h"
#include "display/text.h"
#include "gui/color_gui.h"
#include "gui/components/gui_container.h"
#include "gui/farbengui.h"
#include "gui/gui_test_kit.h"
#include "gui/gui_theme.h"
#include "gui/ki_kontroll.h"
#include "gui/optionen.h"
#include "gui/scenario_info.h"
#include "gui/sound_frame.h"
#include "gui/sprachengui.h"
#include "gui/tool_recorder.h"
#include "jorintr.h"
#include "jorsound.h"
#include "jorsys.h"
#include "player/jorplay.h"
#include "utils/jorstring.h"
#include "world_fixture.h"

namespace {

// Where c lies inside container t (its top left), searched through nested containers.
bool find_in(const gui_container_t& t, const gui_component_t* c, scr_coord base, scr_coord& out) {
    // Searches depth first. Each component's position is relative to its container, so the offsets
    // are added up on the way down.
    for (const gui_component_t* k : t.get_components()) {
        const scr_coord at = base + k->get_pos();
        if (k == c) {
            out = at;
            return true;
        }
        if (auto* sub = dynamic_cast<const gui_container_t*>(k))
            if (find_in(*sub, c, at, out)) return true;
    }
    // Leaves out untouched when the component is not in this branch, so the caller's start value
    // remains.
    return false;
}

// Gives screen coordinates: the window position, the offset of the component inside the window,
// and half its size. A component that is not found is reported as a failure, and the result is
// then based on the window's corner.
scr_coord centre_of(const gui_frame_t* f, const gui_component_t& c) {
    scr_coord at(0, 0);
    EXPECT_TRUE(find_in(*f, &c, scr_coord(0, 0), at));
    const scr_coord w = win_get_pos(f);
    // Component positions do not include the title bar, so its height is added, to y only.
    return scr_coord(w.x + at.x + c.get_size().w / 2,
                     w.y + gui_theme_t::gui_titlebar_height + at.y + c.get_size().h / 2);
}

// Sends a press and a release at the same point through the event handling, so unlike a direct
// action_triggered it depends on which window is on top and whether the button is enabled.
void click(const gui_frame_t* f, const gui_component_t& c) {
    const scr_coord at = centre_of(f, c);
    gui_kit::script_t().press(at.x, at.y).release(at.x, at.y).run();
    // Windows that the click closed are finally removed here, so the tests can look at the open
    // windows straight afterwards.
    process_kill_list();
}

// A scenario that runs (its script aside).
struct running_scenario_t : scenario_t {
    // Setting the mode is enough for the menu to treat a scenario as running.
    explicit running_scenario_t(karte_t* w) : scenario_t(w) { what_scenario = SCRIPTED; }
};

// Sets up an 800x600 screen, a small map and companies 0, 1 and 3, with company 0 at the controls.
// The display, sound and language tests build on it, each saving the global settings it touches
// and calling this TearDown last.
class options_test : public world_test_t {
protected:
    std::string font;
    // Member initialisers run before SetUp, so they catch the values as they were before the test
    // changed them.
    bool saved_second_open = env_t::second_open_closes_win;
    bool saved_reload = env_t::reload_and_save_on_quit;

    void SetUp() override {
        world_test_t::SetUp();
        // A window an earlier test left open would take the clicks.
        destroy_all_win(true);
        process_kill_list();
        font = gui_kit::start_screen(800, 600, "options");
        gui_theme_t::init_gui_defaults();
        make_map(8, 8);
        for (uint8 n : {0, 1, 3}) world.set_player(n, new player_t(n));
        world.switch_active_player(0, true);
        env_t::second_open_closes_win = false;
        // The quit's autosave would leave a file behind.
        env_t::reload_and_save_on_quit = false;
    }
    void TearDown() override {
        // Windows are closed and cleared away while the screen and the world still exist.
        destroy_all_win(true);
        process_kill_list();
        env_t::second_open_closes_win = saved_second_open;
        env_t::reload_and_save_on_quit = saved_reload;
        gui_kit::stop_screen(font);
        world_test_t::TearDown();
    }
    // Opens the menu at a fixed place that lies well inside the screen. The window manager holds
    // it, so the returned pointer is good only until the menu closes.
    optionen_gui_t* open_options() {
        auto* f = new optionen_gui_t();
        create_win(240, 120, f, w_info, magic_optionen_gui_t);
        return f;
    }
};

TEST_F(options_test, grid_reads_row_by_row_with_quit_alone_below_the_divider) {
    optionen_gui_t menu;
    using o = optionen_gui_t;
    // The two lists are read in parallel: entries with the same index share a row of the grid.
    const int left[] = {o::LANGUAGE, o::PLAYERS, o::COLOR, o::DISPLAY, o::SOUND};
    const int right[] = {o::NEW_MAP, o::LOAD_GAME, o::SAVE_GAME, o::LOAD_SCENARIO, o::SCENARIO};
    for (int r = 0; r < 5; r++) {
        SCOPED_TRACE(r);
        button_t &l = menu.get_button(left[r]), &rt = menu.get_button(right[r]);
        EXPECT_EQ(l.get_pos().y, rt.get_pos().y);
        EXPECT_LT(l.get_pos().x, rt.get_pos().x);
        EXPECT_EQ(l.get_size().w, rt.get_size().w) << "equal columns";
        // The first row has none above it to compare with.
        if (r > 0) {
            EXPECT_GT(l.get_pos().y, menu.get_button(left[r - 1]).get_pos().y);
        }
    }
    const button_t& quit = menu.get_button(o::QUIT);
    EXPECT_EQ(quit.get_pos().x, menu.get_button(o::NEW_MAP).get_pos().x);
    // Strictly below the lower edge of the last row, which leaves room for the divider; touching
    // that edge would fail.
    EXPECT_GT(quit.get_pos().y,
              menu.get_button(o::SCENARIO).get_pos().y + menu.get_button(o::SCENARIO).get_size().h);
    EXPECT_STREQ(menu.get_button(o::DISPLAY).get_text(), "Helligk.");
    EXPECT_EQ(menu.get_resizemode(), gui_frame_t::horizontal_resize);

    // Widening stretches the buttons.
    const scr_coord_val w = quit.get_size().w;
    const scr_size size = menu.get_windowsize();
    // Only the width grows, in keeping with the horizontal resize mode checked above.
    menu.set_windowsize(scr_size(size.w + 40, size.h));
    EXPECT_GT(quit.get_size().w, w);
}

TEST_F(options_test, scenario_button_is_decided_when_the_menu_opens) {
    optionen_gui_t without;
    EXPECT_FALSE(without.get_button(optionen_gui_t::SCENARIO).enabled());
    // Set between the two windows: the first was built without a scenario and keeps its disabled
    // button, the second is built with one.
    world.set_scenario(new running_scenario_t(&world));
    EXPECT_FALSE(without.get_button(optionen_gui_t::SCENARIO).enabled()) << "not updated while open";
    optionen_gui_t with;
    EXPECT_TRUE(with.get_button(optionen_gui_t::SCENARIO).enabled());
}

TEST_F(options_test, clicks_open_their_windows_beside_the_menu) {
    world.set_scenario(new running_scenario_t(&world));
    optionen_gui_t* menu = open_options();
    display_all_win();
    // Pairs each button with the number its window is filed under, which is how the test finds the
    // window that a click opened.
    const struct {
        int button;
        ptrdiff_t magic;
    } table[] = {
        {optionen_gui_t::LANGUAGE, magic_sprachengui_t}, {optionen_gui_t::PLAYERS, magic_ki_kontroll_t},
        {optionen_gui_t::COLOR, magic_farbengui_t},      {optionen_gui_t::DISPLAY, magic_color_gui_t},
        {optionen_gui_t::SOUND, magic_sound_kontroll_t}, {optionen_gui_t::SCENARIO, magic_scenario_info},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.button);
        click(menu, menu->get_button(row.button));
        gui_frame_t* opened = win_get_magic(row.magic);
        ASSERT_TRUE(opened);
        // The menu has to stay open, as the same menu takes the click of every row.
        EXPECT_EQ(win_get_magic(magic_optionen_gui_t), menu);
        // Removed before the next row, so that it cannot lie over the button to be clicked next.
        destroy_win(opened);
        process_kill_list();
        display_all_win();
    }
    // A second look at the colour window, now for its content: it must be opened for the company
    // at the controls.
    click(menu, menu->get_button(optionen_gui_t::COLOR));
    auto* colours = dynamic_cast<farbengui_t*>(win_get_magic(magic_farbengui_t));
    ASSERT_TRUE(colours);
    EXPECT_EQ(colours->get_player(), world.get_active_player());
}

TEST_F(options_test, file_buttons_close_the_menu_and_hand_over_to_their_tools) {
    const struct {
        int button;
        uint16 tool;
    } table[] = {
        {optionen_gui_t::LOAD_GAME, 0x4000 + 12},
        {optionen_gui_t::SAVE_GAME, 0x4000 + 13},
        {optionen_gui_t::LOAD_SCENARIO, 0x4000 + 30},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.button);
        // Made anew for each row, so exactly one call is expected every time.
        tool_recorder_t rec;
        // The menu closes with each of these clicks, so every row needs one of its own.
        optionen_gui_t* menu = open_options();
        display_all_win();
        click(menu, menu->get_button(row.button));
        EXPECT_FALSE(win_get_magic(magic_optionen_gui_t));
        ASSERT_EQ(rec.calls.size(), 1u);
        EXPECT_EQ(rec.calls[0].id, row.tool);
        EXPECT_EQ(rec.calls[0].player_nr, 0);
    }
}

TEST_F(options_test, new_map_closes_every_window_and_quit_leaves_them) {
    // The sticky window first: its place and size may be ones an earlier window of its kind
    // left, and the menu on top of it takes the clicks wherever that is.
    auto* pinned = new ki_kontroll_t();
    create_win(pinned, w_info, magic_ki_kontroll_t);
    // The record is handed out as const, and the cast is the test's way of pinning the window
    // without clicking on its title bar.
    const_cast<jorwin_t*>(win_get_record(pinned))->sticky = true;
    optionen_gui_t* menu = open_options();
    display_all_win();
    click(menu, menu->get_button(optionen_gui_t::QUIT));
    EXPECT_TRUE(world.is_loop_finished());
    EXPECT_TRUE(env_t::quit_jorvalund);
    // The menu and the pinned window are both still there, so the same menu can take the second
    // click.
    EXPECT_EQ(win_get_open_count(), 2);

    // Reset by hand, so the check after the second click shows that a new map does not ask the
    // program to quit.
    env_t::quit_jorvalund = false;
    click(menu, menu->get_button(optionen_gui_t::NEW_MAP));
    EXPECT_TRUE(world.is_loop_finished());
    EXPECT_FALSE(env_t::quit_jorvalund);
    EXPECT_EQ(win_get_open_count(), 0) << "sticky ones too";
}

// The display settings: a world with the program's display settings put back afterwards.
class display_test : public options_test {
protected:
    sint32 show_names = env_t::show_names;
    uint16 hide_range = env_t::cursor_hide_range;
    bool hide_under = env_t::hide_under_cursor;
    uint8 ugm = grund_t::underground_mode;
    sint8 ug_level = grund_t::underground_level;
    sint16 scroll = env_t::scroll_multi;
    bool simple = env_t::simple_drawing;

    void TearDown() override {
        env_t::show_names = show_names;
        env_t::cursor_hide_range = hide_range;
        env_t::hide_under_cursor = hide_under;
        // Mode and level belong together and go back through the setter as a pair.
        grund_t::set_underground_mode(ugm, ug_level);
        env_t::scroll_multi = scroll;
        env_t::simple_drawing = simple;
        // Last, because the base class takes down the screen and the world.
        options_test::TearDown();
    }
};

TEST_F(display_test, station_name_arrow_steps_the_styles_and_keeps_the_waiting_bars) {
    color_gui_t d;
    env_t::show_names = 2;
    // The value is a set of bits. The one worth 2 stands for the waiting bars and stays on through
    // the whole cycle: 2 is bars alone, and 3, 7 and 11 add the three name styles.
    for (sint32 expected : {3, 7, 11, 2, 3}) {
        d.action_triggered(&d.buttons[color_gui_t::STATION_NAMES], value_t());
        EXPECT_EQ(env_t::show_names, expected);
    }
    d.action_triggered(&d.buttons[color_gui_t::WAITING_BARS], value_t());
    // The cycle ended at 3; taking away the bars (2) leaves 1, the first name style alone.
    EXPECT_EQ(env_t::show_names, 1);
}

TEST_F(display_test, smart_hide_needs_a_range) {
    color_gui_t d;
    env_t::hide_under_cursor = false;
    // With a range of 0 there is nothing to hide, so the click is refused and the box goes back to
    // unticked.
    env_t::cursor_hide_range = 0;
    d.action_triggered(&d.buttons[color_gui_t::SMART_HIDE], value_t());
    EXPECT_FALSE(env_t::hide_under_cursor);
    EXPECT_FALSE(d.buttons[color_gui_t::SMART_HIDE].pressed);
    env_t::cursor_hide_range = 3;
    d.action_triggered(&d.buttons[color_gui_t::SMART_HIDE], value_t());
    EXPECT_TRUE(env_t::hide_under_cursor);
    EXPECT_TRUE(d.buttons[color_gui_t::SMART_HIDE].pressed);
}

TEST_F(display_test, underground_boxes_switch_between_the_views) {
    // Set before the window is built, because the constructor takes the ticked box and the level
    // from the current view.
    grund_t::set_underground_mode(grund_t::ugm_level, 2);
    color_gui_t d;
    EXPECT_TRUE(d.buttons[color_gui_t::SLICED].pressed);
    EXPECT_EQ(d.inp_underground_level.get_value(), 2);
    d.action_triggered(&d.buttons[color_gui_t::UNDERGROUND], value_t());
    EXPECT_EQ(grund_t::underground_mode, grund_t::ugm_all);
    // Each view brings its own level: -128 when everything underground is shown, 127 when the view
    // is off.
    EXPECT_EQ(grund_t::underground_level, -128);
    d.update_buttons();
    EXPECT_FALSE(d.buttons[color_gui_t::SLICED].pressed) << "shown unticked at the next draw";
    // The second click switches the view off; it does not go back to the sliced view that was
    // active before.
    d.action_triggered(&d.buttons[color_gui_t::UNDERGROUND], value_t());
    EXPECT_EQ(grund_t::underground_mode, grund_t::ugm_none);
    EXPECT_EQ(grund_t::underground_level, 127);

    d.action_triggered(&d.buttons[color_gui_t::SLICED], value_t());
    EXPECT_EQ(grund_t::underground_mode, grund_t::ugm_level);
    // The event comes from the field itself, so both the field and the event carry the new level,
    // as they would after typing.
    d.inp_underground_level.set_value(-3);
    d.action_triggered(&d.inp_underground_level, value_t(-3L));
    EXPECT_EQ(grund_t::underground_level, -3);
}

// In a local game the change goes out. In a network game it does so for company 1 only; companies
// 0 and 3 cause no tool call and see the old value again.
TEST_F(display_test, world_settings_go_by_their_tools_only_where_allowed) {
    const struct {
        bool network;
        uint8 active;
        bool sent;
    } cases[] = {{false, 0, true}, {true, 1, true}, {true, 0, false}, {true, 3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.network << " " << int(c.active));
        env_t::networkmode = c.network;
        world.switch_active_player(c.active, true);
        // Set before the window is built, so its field starts at 5 and the 9 entered below is a
        // real change.
        world.get_settings().set_traffic_level(5);
        color_gui_t d;
        tool_recorder_t rec;
        d.action_triggered(&d.buttons[color_gui_t::PEDESTRIANS], value_t());
        d.action_triggered(&d.buttons[color_gui_t::PAX], value_t());
        d.traffic_density.set_value(9);
        d.action_triggered(&d.traffic_density, value_t(9L));
        if (c.sent) {
            ASSERT_EQ(rec.calls.size(), 3u);
            EXPECT_EQ(rec.calls[0].id, 0x2000 + 22);
            EXPECT_EQ(rec.calls[1].id, 0x2000 + 21);
            // The calls arrive in the order of the three actions, and only the traffic level has
            // its value checked as a parameter.
            EXPECT_EQ(rec.calls[2].id, 0x2000 + 23);
            EXPECT_EQ(rec.calls[2].param, "9");
            EXPECT_EQ(rec.calls[2].player_nr, c.active);
        } else {
            EXPECT_TRUE(rec.calls.empty());
            // The field was set to 9 by hand, so reading 5 shows that the refused change was taken
            // back on screen too.
            EXPECT_EQ(d.traffic_density.get_value(), 5) << "back to the world's value";
        }
    }
    env_t::networkmode = false;
}

TEST_F(display_test, simple_drawing_only_while_paused) {
    color_gui_t d;
    // The button follows the pause state only when update_buttons runs, so each change is followed
    // by a call.
    world.set_pause(false);
    d.update_buttons();
    EXPECT_FALSE(d.buttons[color_gui_t::SIMPLE_DRAWING].enabled());
    world.set_pause(true);
    d.update_buttons();
    EXPECT_TRUE(d.buttons[color_gui_t::SIMPLE_DRAWING].enabled());
}

// Direction and speed share one number: the sign is the direction and the size is the speed. The
// field shows the size alone, so entering 5 while reversed stores -5.
TEST_F(display_test, reverse_scrolling_keeps_the_speed) {
    env_t::scroll_multi = 3;
    color_gui_t d;
    EXPECT_EQ(d.scrollspeed.get_value(), 3);
    d.action_triggered(&d.buttons[color_gui_t::REVERSE_SCROLL], value_t());
    EXPECT_EQ(env_t::scroll_multi, -3);
    d.action_triggered(&d.scrollspeed, value_t(5L));
    EXPECT_EQ(env_t::scroll_multi, -5);
}

TEST_F(display_test, live_figures_show_the_loop_measures_coloured_by_their_thresholds) {
    const uint32 saved_fps = env_t::fps;
    const uint32 saved_frame_time = get_frame_time();
    const char saved_sep = get_fraction_sep();
    const PIXVAL good = gui_theme_t::gui_color_text_highlight, fair = color_idx_to_rgb(171),
                 poor = color_idx_to_rgb(131);
    // With a target of 25 the limits are 25 x 12 = 300 and 25 x 8 = 200. 300 is still good and 299
    // fair; 201 is fair and 200 already poor.
    env_t::fps = 25;
    set_frame_time(40);
    // Frame rate x 16 against three quarters (x 12) and half (x 8) of the target; the target is
    // 10 in fast forward.
    const struct {
        bool fast;
        uint32 fps16;
        bool simple;
        const char* text;
        PIXVAL colour;
    } rates[] = {
        {false, 300, false, " 18 fps", good}, {false, 299, false, " 18 fps", fair},
        {false, 201, true, " 12 fps*", fair}, {false, 200, false, " 12 fps", poor},
        {true, 120, false, " 7 fps", good},   {true, 81, false, " 5 fps", fair},
        {true, 80, false, " 5 fps", poor},    {false, 0, false, " 0 fps", poor},
    };
    for (const auto& c : rates) {
        // Mode and measures are set first, because the constructor of the window fills in the
        // labels itself.
        world.set_step_mode(c.fast ? karte_t::FAST_FORWARD : karte_t::NORMAL);
        env_t::simple_drawing = c.simple;
        world.set_measured_rates(c.fps16, 0, 0);
        color_gui_t d;
        EXPECT_STREQ(d.fps_value_label.get_text_pointer(), c.text) << c.fps16;
        EXPECT_EQ(d.fps_value_label.get_color(), c.colour) << c.fps16 << (c.fast ? " fast" : "");
    }
    world.set_step_mode(karte_t::NORMAL);
    env_t::simple_drawing = false;

    // Step rate in tenths: good above 3.0, fair from 2.1, poor at 2.0 and below; the separator is
    // the language's.
    const struct {
        uint32 loops;
        char sep;
        const char* text;
        PIXVAL colour;
    } steps[] = {
        {31, '.', " 3.1", good}, {30, '.', " 3.0", fair}, {21, ',', " 2,1", fair},
        {20, ',', " 2,0", poor}, {5, '.', " 0.5", poor},
    };
    // The idle time and the frame time are given in whole milliseconds and do not change between
    // the rows, whatever the separator.
    for (const auto& c : steps) {
        set_fraction_sep(c.sep);
        world.set_measured_rates(0, c.loops, 100);
        color_gui_t d;
        EXPECT_STREQ(d.jorloops_value_label.get_text_pointer(), c.text) << c.loops;
        EXPECT_EQ(d.jorloops_value_label.get_color(), c.colour) << c.loops;
        EXPECT_STREQ(d.idle_time_value_label.get_text_pointer(), " 100 ms");
        EXPECT_STREQ(d.frame_time_value_label.get_text_pointer(), " 40 ms");
    }

    // An open window follows the loop at each draw.
    color_gui_t d;
    world.set_measured_rates(320, 45, 7);
    set_frame_time(33);
    // The window was built before these values were set, so only the draw can have brought them
    // in: 320 / 16 = 20 frames and 45 tenths = 4.5 steps.
    d.draw(scr_coord(0, 0), d.get_windowsize());
    EXPECT_STREQ(d.fps_value_label.get_text_pointer(), " 20 fps");
    EXPECT_STREQ(d.jorloops_value_label.get_text_pointer(), " 4.5");
    EXPECT_STREQ(d.idle_time_value_label.get_text_pointer(), " 7 ms");
    EXPECT_STREQ(d.frame_time_value_label.get_text_pointer(), " 33 ms");

    // The measures, the separator, the frame time and the target are global and would colour the
    // results of later tests.
    world.set_measured_rates(0, 0, 0);
    set_fraction_sep(saved_sep);
    set_frame_time(saved_frame_time);
    env_t::fps = saved_fps;
}

// The sound window with the null music backend of the tests.
class sound_test : public options_test {
protected:
    // Read when the test object is made, before any slider is moved.
    int volume = sound_get_global_volume();
    bool mute = env_t::mute_sound;
    bool mute_midi = env_t::mute_midi;
    void TearDown() override {
        sound_set_global_volume(volume);
        env_t::mute_sound = mute;
        env_t::mute_midi = mute_midi;
        options_test::TearDown();
    }
};

TEST_F(sound_test, null_music_reads_back_muted_and_names_no_track) {
    sound_frame_t s;
    EXPECT_STREQ(s.song_name_label.get_text_pointer(), "Music playing disabled/not available");
    EXPECT_TRUE(s.music_mute_button.pressed);
    s.action_triggered(&s.music_mute_button, value_t());
    EXPECT_TRUE(s.music_mute_button.pressed) << "no music: stays muted";
    EXPECT_FALSE(s.previous_song_button.enabled());
    EXPECT_TRUE(s.next_song_button.enabled());
    // Forward, back and forward again: without music the label keeps its fixed text whichever way
    // the arrows go.
    for (button_t* arrow : {&s.next_song_button, &s.previous_song_button, &s.next_song_button}) {
        s.action_triggered(arrow, value_t());
        EXPECT_STREQ(s.song_name_label.get_text_pointer(), "Music playing disabled/not available");
    }
}

TEST_F(sound_test, volume_slider_runs_from_0_to_255) {
    sound_frame_t s;
    // Far more than the slider's whole range, so it has to stop at its end, and the volume with
    // it.
    s.sound_volume_scrollbar.scroll(10000);
    EXPECT_EQ(sound_get_global_volume(), 255);
    s.sound_volume_scrollbar.scroll(-10000);
    EXPECT_EQ(sound_get_global_volume(), 0);
    s.music_volume_scrollbar.scroll(10000);
    EXPECT_EQ(sound_get_midi_volume(), 255);
}

TEST_F(sound_test, mute_box_shows_what_took_effect) {
    // Must come before the window and the reading below, so that a mute still in force can only be
    // due to missing sounds.
    env_t::mute_sound = false;
    sound_frame_t s;
    // The expected end state is asked for rather than fixed, so the test holds whether or not the
    // sounds are loaded.
    const bool no_sounds = sound_get_mute();
    s.action_triggered(&s.sound_mute_button, value_t());
    EXPECT_TRUE(s.sound_mute_button.pressed);
    // The first click mutes and the second lifts it again; the box then shows what the sound
    // system reports and not simply the opposite of before.
    s.action_triggered(&s.sound_mute_button, value_t());
    EXPECT_EQ(s.sound_mute_button.pressed, no_sounds) << "without a sound for 15 it stays muted";
}

// Languages of a test program folder: each file names its own font list.
class language_test : public options_test {
protected:
    std::filesystem::path dir;
    // A copy of the text, because SetUp overwrites the program directory in place. The user
    // directory is only a pointer, so keeping the pointer is enough there.
    std::string saved_program_dir = env_t::program_dir;
    std::string saved_font = env_t::fontname;
    const char* saved_user_dir = env_t::user_dir;
    // A member and not a local variable: env_t::user_dir points into this string until TearDown
    // puts the old pointer back.
    std::string cwd;

    void SetUp() override {
        options_test::SetUp();
        cwd = std::filesystem::current_path().string();
        dir = std::filesystem::temp_directory_path() / ("jor_lang_" + std::to_string(getpid()));
        std::filesystem::create_directories(dir / "font");
        // The unnamed stream is closed at the end of the statement, so the font file is complete
        // before a language refers to it.
        std::ofstream(dir / "font" / "second.bdf") << gui_kit::fixed_metric_bdf();
        // The closing slash is part of the value.
        snprintf(env_t::program_dir, sizeof(env_t::program_dir), "%s/", dir.string().c_str());
        env_t::user_dir = cwd.c_str();
        // Drops the languages loaded so far, so that those added by a test are numbered from 0.
        translator::free_all();
    }
    void TearDown() override {
        translator::free_all();
        // Choosing a language changes the number format of the whole program; these lines put back
        // comma, point, groups of three and no abbreviation.
        set_thousand_sep(',');
        set_fraction_sep('.');
        set_thousand_sep_exponent(3);
        set_large_amout("", 1e99);
        snprintf(env_t::program_dir, sizeof(env_t::program_dir), "%s", saved_program_dir.c_str());
        env_t::user_dir = saved_user_dir;
        // Leaves the temporary folder, in case it is the current one, before it is deleted.
        dr_chdir(cwd.c_str());
        std::filesystem::remove_all(dir);
        // The font of the test screen is loaded again, as a test may have switched to one from the
        // deleted folder. The saved name is restored after that, so it is the one that stays.
        display_load_font(font.c_str(), true);
        env_t::fontname = saved_font;
        options_test::TearDown();
    }
    // Builds a language file in memory: a first line with the section sign in UTF-8 and the name,
    // then pairs of lines, a key and its text. The number of a language is its place in the order
    // of these calls.
    static void add_language(const char* iso, const char* name, const std::string& body) {
        const std::string file = std::string("\xC2\xA7") + name + "\n" + body;
        // The stream reads straight from the string, which therefore has to live until fclose; it
        // is opened for reading only, so the cast does not lead to a write.
        FILE* f = fmemopen((void*)file.data(), file.size(), "rb");
        // Ends only this helper when it fails, not the test that called it.
        ASSERT_NE(f, nullptr);
        ASSERT_TRUE(translator::load_language_from(f, iso));
        fclose(f);
    }
};

TEST_F(language_test, sorted_buttons_read_down_two_columns_and_fontless_ones_are_off) {
    // The first font in the list does not exist and the second does, so the language is usable
    // only if the whole list is tried.
    const std::string with_font = "PROP_FONT_FILE\nmissing.bdf;second.bdf\n";
    add_language("pt_BR", "C", with_font);
    add_language("en", "A", with_font);
    // The path leads to an existing file, yet the language must be off, because a font name may
    // not step out of the font folder.
    add_language("pt", "B", "PROP_FONT_FILE\n../font/second.bdf\n");
    // Number 1 is "en", shown as "A", which is why the first button is the pressed one.
    translator::set_language(1);
    sprachengui_t s;
    const auto& b = s.get_buttons();
    ASSERT_EQ(b.get_count(), 3u);
    EXPECT_STREQ(b[0].button->get_text(), "A");
    EXPECT_STREQ(b[1].button->get_text(), "B");
    EXPECT_STREQ(b[2].button->get_text(), "C");
    // Three buttons make a left column of two, A above B, and a right column with C beside A.
    EXPECT_EQ(b[0].button->get_pos().x, b[1].button->get_pos().x);
    EXPECT_LT(b[0].button->get_pos().y, b[1].button->get_pos().y);
    EXPECT_EQ(b[2].button->get_pos().y, b[0].button->get_pos().y);
    EXPECT_GT(b[2].button->get_pos().x, b[0].button->get_pos().x);
    EXPECT_TRUE(b[0].button->pressed);
    EXPECT_FALSE(b[1].button->enabled()) << "its font leaves font/";
    EXPECT_TRUE(b[2].button->enabled()) << "the second name exists";
    // pt and pt_BR keep their own numbers.
    EXPECT_EQ(b[1].id, 2);
    EXPECT_EQ(b[2].id, 0);

    // C was loaded first, so it carries number 0 although it is sorted last; the button's own
    // number decides, not its place.
    s.action_triggered(b[2].button, value_t());
    EXPECT_EQ(translator::get_language(), 0);
    EXPECT_TRUE(b[2].button->pressed);
    EXPECT_FALSE(b[0].button->pressed);
    EXPECT_EQ(env_t::fontname, "font/second.bdf");
}

// Each language is chosen after another one with different settings, so the test also shows that
// nothing of the earlier format is left behind.
TEST_F(language_test, number_formats_follow_the_language) {
    add_language("de", "Deutsch",
                 "SEP_THOUSAND\n.\nSEP_THOUSAND_EXPONENT\n4\nSEP_FRACTION\n,\nLARGE_NUMBER_STRING\nMio\n"
                 "LARGE_NUMBER_VALUE\n1000000\n");
    add_language("xx", "Zero", "SEP_THOUSAND_EXPONENT\n-2\nLARGE_NUMBER_STRING\nG\nLARGE_NUMBER_VALUE\n0\n");
    add_language("yy", "Tiny", "LARGE_NUMBER_STRING\nT\nLARGE_NUMBER_VALUE\n1e-300\n");
    translator::set_language(0);
    const std::string font_before = env_t::fontname;
    // Called with false it takes over the number format but leaves the font alone.
    sprachengui_t::init_font_from_lang(false);
    EXPECT_EQ(env_t::fontname, font_before);
    char buf[64];
    money_to_string(buf, 123456789012.0, false);
    // 123456789012 / 1000000 is 123456 without the fraction; in groups of four digits with a point
    // between them that reads 12.3456.
    EXPECT_STREQ(buf, "12.3456Mio$");

    translator::set_language(1);
    sprachengui_t::init_font_from_lang(false);
    money_to_string(buf, 123456789012.0, false);
    // The negative group size and the zero factor are not taken over. The German point and groups
    // of four are gone as well: the number is back to commas every three digits.
    EXPECT_STREQ(buf, "123,456,789,012$") << "no abbreviation, defaults back";

    translator::set_language(2);
    sprachengui_t::init_font_from_lang(false);
    money_to_string(buf, 123456789012.0, false);
    // Dividing by 1e-300 would blow the amount up far beyond its real size, so the number is
    // written out in full.
    EXPECT_STREQ(buf, "123,456,789,012$") << "a factor below one is refused";
}

} // namespace
