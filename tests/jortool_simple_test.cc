// The simple tools: each toggle or cycle from a clean state with its pressed look and tooltip,
// the network and underground rules, and the parameters they refuse.
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "boden/grund.h"
#include "descriptor/desc_fixture.h"
#include "descriptor/image.h"
#include "descriptor/skin_desc.h"
#include "descriptor/skinverwaltung.h"
#include "display/colors.h"
#include "display/shapes.h"
#include "display/stretch.h"
#include "gui/gui_test_kit.h"
#include "boden/wege/schiene.h"
#include "boden/wege/strasse.h"
#include "jorobj.h"
#include "jortool_simple.h"
#include "obj/baum.h"
#include "player/jorplay.h"
#include "utils/log_capture.h"
#include "world_fixture.h"

namespace {

// Every option the tools switch, set to off here and put back afterwards.
class simple_tool_test : public world_test_t {
protected:
    // The initialisers run when the fixture object is built, which is before SetUp, so they hold
    // the values from before reset_options. A new option switched by a tool needs an entry here,
    // in reset_options and in TearDown.
    struct saved_t {
        sint32 show_names = env_t::show_names;
        bool hide_trees = env_t::hide_trees, hide_transparent = env_t::hide_with_transparency;
        bool hide_under_cursor = env_t::hide_under_cursor, night_shift = env_t::night_shift;
        uint8 hide_buildings = env_t::hide_buildings, vehicle_states = env_t::show_vehicle_states;
        uint8 coverage = env_t::station_coverage_show;
        uint16 hide_range = env_t::cursor_hide_range;
        sint8 money = env_t::show_money_message, daynight = env_t::daynight_level;
        bool grid = grund_t::show_grid, rail = schiene_t::show_reservations;
        bool road = strasse_t::show_reservations, ribi = strasse_t::show_masked_ribi;
        bool owner = obj_t::show_owner;
        uint8 ugm = grund_t::underground_mode;
        sint8 ugl = grund_t::underground_level, saved_ugl = tool_show_underground_t::save_underground_level;
        uint32 outline = baum_t::outline_color;
    } saved;

    // The map is made first, since reset_options also writes to the world and its settings.
    void SetUp() override {
        world_test_t::SetUp();
        make_map(8, 8);
        reset_options();
    }
    // Besides SetUp, the big table test calls this before each row, so that no row sees what the
    // row before it switched.
    void reset_options() {
        // Normal stepping is neither paused nor fast forward, so both of those toggles start from
        // off.
        world.set_step_mode(karte_t::NORMAL);
        env_t::show_names = 0;
        env_t::hide_trees = env_t::hide_under_cursor = env_t::night_shift = false;
        env_t::hide_with_transparency = true;
        env_t::hide_buildings = env_t::show_vehicle_states = env_t::station_coverage_show = 0;
        env_t::cursor_hide_range = 5;
        env_t::show_money_message = env_t::daynight_level = 0;
        grund_t::show_grid = schiene_t::show_reservations = strasse_t::show_reservations = false;
        strasse_t::show_masked_ribi = obj_t::show_owner = false;
        grund_t::set_underground_mode(grund_t::ugm_none, 0);
        // The lowest sint8 value stands for no remembered slice; with it, leaving full underground
        // leads to the normal view instead of a slice.
        tool_show_underground_t::save_underground_level = -128;
        world.get_settings().set_show_pax(0);
        world.get_settings().set_random_pedestrians(false);
        // Level 5 lies inside the limits, so a parameter that is cut to 16 or 0 and an empty one
        // that changes nothing can be told apart.
        world.get_settings().set_traffic_level(5);
    }
    void TearDown() override {
        env_t::show_names = saved.show_names;
        env_t::hide_trees = saved.hide_trees;
        env_t::hide_with_transparency = saved.hide_transparent;
        env_t::hide_under_cursor = saved.hide_under_cursor;
        env_t::night_shift = saved.night_shift;
        env_t::hide_buildings = saved.hide_buildings;
        env_t::show_vehicle_states = saved.vehicle_states;
        env_t::station_coverage_show = saved.coverage;
        env_t::cursor_hide_range = saved.hide_range;
        env_t::show_money_message = saved.money;
        env_t::daynight_level = saved.daynight;
        grund_t::show_grid = saved.grid;
        schiene_t::show_reservations = saved.rail;
        strasse_t::show_reservations = saved.road;
        strasse_t::show_masked_ribi = saved.ribi;
        obj_t::show_owner = saved.owner;
        grund_t::set_underground_mode(saved.ugm, saved.ugl);
        tool_show_underground_t::save_underground_level = saved.saved_ugl;
        // The outline colour is not an option of its own: the tree tool sets it as a side effect,
        // so it has to be put back as well.
        baum_t::outline_color = saved.outline;
        world_test_t::TearDown();
    }

    // The tool is returned before any init, so a test can still read its first tooltip and pressed
    // look. The caller owns it.
    static std::unique_ptr<tool_t> simple(int nr, const char* param = "") {
        std::unique_ptr<tool_t> tool(create_simple_tool(nr));
        tool->set_default_param(param);
        return tool;
    }
};

// One table drives all the simple tools that step a value. Each row makes a fresh tool, reads its
// tooltip, then calls init once for each entry in after and compares the option each time.
TEST_F(simple_tool_test, each_tool_steps_its_option_and_shows_it) {
    karte_t& w = world;
    // reset_options does not turn the calendar back, so the year step is measured as a difference:
    // 12 months after one init and 24 after two.
    const int start_month = int(world.get_current_month());
    struct row_t {
        int nr;
        const char* param;
        std::function<int()> state;
        // A repeated or unchanged number shows a limit. For tool 19 with "-" the level climbs 1,
        // 2, 3, 4 and then stays at 4, with "+" it cannot drop below 0, and with "3" it jumps to 3
        // and back to 0. For tool 11 the low two bits pass through 1, 2, 3 and 0, while the part
        // above them counts up in steps of 4.
        std::vector<int> after; // the state after each init in turn
        bool toggle;            // is_selected follows the state
        bool exit_toggles;      // exit switches back like init
        const char* tooltip;    // before the first init
    } rows[] = {
        {0, "", [&] { return int(w.is_paused()); }, {1, 0}, true, true, "Pause"},
        {1, "", [&] { return int(w.is_fast_forward()); }, {1, 0}, true, true, "Fast forward"},
        {10,
         "",
         [] { return int(env_t::station_coverage_show); },
         {1, 0},
         true,
         true,
         "show station coverage"},
        {11,
         "",
         [] { return int(env_t::show_names); },
         {1, 5, 9, 13, 2, 3, 7, 11, 0},
         false,
         false,
         "show station names"},
        {12, "", [] { return int(grund_t::show_grid); }, {1, 0}, true, true, "show grid"},
        {13, "", [] { return int(env_t::hide_trees); }, {1, 0}, true, true, "hide trees"},
        {14, "", [] { return int(env_t::hide_buildings); }, {1, 2, 0}, false, false, "hide city building"},
        {19,
         "-",
         [] { return int(env_t::daynight_level); },
         {1, 2, 3, 4, 4},
         false,
         false,
         "1LIGHT_CHOOSE -"},
        {19, "+", [] { return int(env_t::daynight_level); }, {0}, false, false, "1LIGHT_CHOOSE +"},
        {19, "3", [] { return int(env_t::daynight_level); }, {3, 0}, false, false, "Toggle day/night view"},
        {20,
         "",
         [] { return int(env_t::show_vehicle_states); },
         {1, 2, 0},
         false,
         false,
         "Toggle vehicle tooltips"},
        {21, "", [&] { return int(w.get_settings().get_show_pax()); }, {1, 0}, true, true, "5LIGHT_CHOOSE"},
        {22,
         "",
         [&] { return int(w.get_settings().is_random_pedestrians()); },
         {1, 0},
         true,
         true,
         "6LIGHT_CHOOSE"},
        {23, "20", [&] { return w.get_settings().get_traffic_level(); }, {16}, false, false, "6WORLD_CHOOSE"},
        {23, "-3", [&] { return w.get_settings().get_traffic_level(); }, {0}, false, false, "6WORLD_CHOOSE"},
        {23, "", [&] { return w.get_settings().get_traffic_level(); }, {5}, false, false, "6WORLD_CHOOSE"},
        {33,
         "",
         [] { return int(schiene_t::show_reservations && strasse_t::show_reservations); },
         {1, 0},
         true,
         false,
         "show/hide block reservations"},
        {34, "", [] { return int(obj_t::show_owner); }, {1, 0}, true, false, "show/hide object owner"},
        {35,
         "",
         [] { return int(env_t::hide_under_cursor); },
         {1, 0},
         true,
         true,
         "hide objects under cursor"},
        {38,
         "",
         [] { return int(env_t::show_money_message); },
         {1, 2, 0},
         false,
         false,
         "Toggle vehicle tooltips"},
        {6,
         "",
         [&] { return int(w.get_current_month()) - start_month; },
         {12, 24},
         false,
         false,
         "Step timeline one year"},
    };
    for (const row_t& row : rows) {
        // The options are global, so the reset comes before the tool is made and its tooltip is
        // read.
        reset_options();
        auto tool = simple(row.nr, row.param);
        SCOPED_TRACE(testing::Message() << "simple tool " << row.nr << " '" << row.param << "'");
        // The tooltip is checked before the first init because for some tools it names the change
        // that is coming, not the present state.
        EXPECT_STREQ(tool->get_tooltip(nullptr), row.tooltip);
        if (row.toggle) {
            EXPECT_FALSE(tool->is_selected());
        }
        // The same tool object is used for all the steps, so the cycle has to come from the option
        // itself and return to its start.
        for (size_t i = 0; i < row.after.size(); i++) {
            EXPECT_FALSE(tool->init(nullptr)) << "a simple tool is never kept";
            EXPECT_EQ(row.state(), row.after[i]) << "after init " << i + 1;
            if (row.toggle) {
                EXPECT_EQ(tool->is_selected(), row.after[i] != 0);
            }
        }
        if (row.exit_toggles) {
            // A right click on the pressed icon switches back through exit.
            tool->init(nullptr);
            // The loop ended with the toggle off. The extra init turns it on, so only an exit that
            // switches back can bring the state to the last entry again.
            tool->exit(nullptr);
            EXPECT_EQ(row.state(), row.after.back());
        }
    }
}

TEST_F(simple_tool_test, tooltips_follow_the_state_they_would_change) {
    auto names = simple(11), houses = simple(14);
    const char* expected_names[] = {"show station names", "show waiting bars", "show waiting bars",
                                    "hide station names", "show waiting bars", "show station names"};
    // The texts are read before each init, so they belong to the states 0, 1, 5, 9, 13 and 2 in
    // that order.
    for (const char* text : expected_names) {
        EXPECT_STREQ(names->get_tooltip(nullptr), text) << env_t::show_names;
        names->init(nullptr);
    }
    const char* expected_houses[] = {"hide city building", "hide all building", "show all building"};
    // Here the states are 0, 1 and 2, and the last init brings the houses back to 0.
    for (const char* text : expected_houses) {
        EXPECT_STREQ(houses->get_tooltip(nullptr), text);
        houses->init(nullptr);
    }
    // The sign of the parameter alone picks the text, and no init is needed for it.
    EXPECT_STREQ(simple(7, "2")->get_tooltip(nullptr), "Accelerate time");
    EXPECT_STREQ(simple(7, "-2")->get_tooltip(nullptr), "Deccelerate time");
    // Without a parameter the daylight tool has no direction or level to name, so its tooltip is
    // empty.
    EXPECT_STREQ(simple(19)->get_tooltip(nullptr), "");
}

TEST_F(simple_tool_test, network_games_hide_pause_fast_forward_and_rotation) {
    for (int nr : {0, 1, 16}) {
        auto tool = simple(nr);
        // Any number other than IMG_EMPTY will do; it shows that the icon is only hidden online
        // and comes back afterwards.
        tool->icon = 5;
        env_t::networkmode = true;
        EXPECT_EQ(tool->get_icon(nullptr), IMG_EMPTY) << nr;
        EXPECT_STREQ(tool->get_tooltip(nullptr), "deactivated in online mode");
        // Calling init online must not change the stepping, even though the same call offline
        // would pause or speed up the game.
        tool->init(nullptr);
        EXPECT_FALSE(world.is_paused());
        EXPECT_FALSE(world.is_fast_forward());
        EXPECT_FALSE(tool->is_init_network_save());
        // The same object is asked again offline, which shows that the tool reads the flag at each
        // call and does not keep it from its creation.
        env_t::networkmode = false;
        EXPECT_EQ(tool->get_icon(nullptr), 5u);
        EXPECT_TRUE(tool->is_init_network_save());
    }
}

// The three inits hide, show and hide again. Only the first runs with transparency on, so the last
// one hides the trees but leaves the outline at 0.
TEST_F(simple_tool_test, hidden_trees_get_an_outline_only_with_transparency) {
    auto trees = simple(13);
    trees->init(nullptr);
    EXPECT_NE(baum_t::outline_color, 0u);
    trees->init(nullptr);
    EXPECT_EQ(baum_t::outline_color, 0u);
    env_t::hide_with_transparency = false;
    trees->init(nullptr);
    EXPECT_EQ(baum_t::outline_color, 0u);
}

// The steps build on each other: the mode, the level and the remembered slice carry over from one
// block to the next, so moving a call changes what the later checks see.
TEST_F(simple_tool_test, underground_letters_switch_and_remember_the_slice) {
    auto u = simple(15), k = simple(15, "K"), c = simple(15, "C"), d = simple(15, "D"), i = simple(15, "I");
    EXPECT_FALSE(u->init(nullptr));
    // The tool was made with an empty parameter, and init fills in "U" for it.
    EXPECT_STREQ(u->get_default_param(), "U");
    EXPECT_EQ(grund_t::underground_mode, grund_t::ugm_all);
    EXPECT_TRUE(u->is_selected());
    // Back from full underground with no slice before: the normal view.
    u->init(nullptr);
    EXPECT_EQ(grund_t::underground_mode, grund_t::ugm_none);

    // C from the normal view stays selected and slices where the click is.
    EXPECT_TRUE(c->init(nullptr));
    EXPECT_EQ(grund_t::underground_mode, grund_t::ugm_none);
    world.note_ground_height(-2);
    world.note_ground_height(3);
    // The height of the clicked position, 1, becomes the slice level.
    EXPECT_EQ(c->work(nullptr, koord3d(2, 2, 1)), nullptr);
    EXPECT_EQ(grund_t::underground_mode, grund_t::ugm_level);
    EXPECT_EQ(grund_t::underground_level, 1);
    EXPECT_TRUE(c->is_selected());
    // K and C both look pressed while a slice is shown, whichever of them started it; U looks
    // pressed only in full underground.
    EXPECT_TRUE(k->is_selected());
    EXPECT_FALSE(u->is_selected());

    // From level 1 the three steps give 2, 3 and again 3.
    i->init(nullptr);
    i->init(nullptr);
    i->init(nullptr);
    EXPECT_EQ(grund_t::underground_level, 3) << "stops at the highest height";
    // Six steps down from 3 pass 2, 1, 0, -1 and -2, and the sixth finds the limit and stays
    // there.
    for (int n = 0; n < 6; n++) d->init(nullptr);
    EXPECT_EQ(grund_t::underground_level, -2) << "stops at the lowest height";
    // The remembered level follows each step, which is what lets U come back to -2 below.
    EXPECT_EQ(tool_show_underground_t::save_underground_level, -2);

    // Full underground and back returns to the slice.
    u->init(nullptr);
    EXPECT_EQ(grund_t::underground_mode, grund_t::ugm_all);
    u->init(nullptr);
    EXPECT_EQ(grund_t::underground_mode, grund_t::ugm_level);
    EXPECT_EQ(grund_t::underground_level, -2);
    // K and C leave the slice; in full underground they do nothing.
    k->init(nullptr);
    EXPECT_EQ(grund_t::underground_mode, grund_t::ugm_none);
    // From the normal view U enters full underground once more. C and K then leave it alone, so
    // the mode is still ugm_all after both.
    u->init(nullptr);
    c->init(nullptr);
    k->init(nullptr);
    EXPECT_EQ(grund_t::underground_mode, grund_t::ugm_all);

    EXPECT_STREQ(c->get_tooltip(nullptr), "sliced underground mode");
    EXPECT_STREQ(d->get_tooltip(nullptr), "decrease underground view level");
    EXPECT_STREQ(i->get_tooltip(nullptr), "increase underground view level");
    EXPECT_STREQ(u->get_tooltip(nullptr), "underground mode");

    std::unique_ptr<tool_t> general(create_general_tool(tool_t::TOOL_SLICED_AND_UNDERGROUND_VIEW));
    // 0x200F is 0x2000 plus 15, so the general factory hands out the same tool that
    // create_simple_tool(15) makes.
    EXPECT_EQ(general->get_id(), 0x200F);
}

TEST_F(simple_tool_test, bad_parameters_are_logged_and_change_nothing) {
    struct {
        int nr;
        const char* param;
        const char* logged;
    } rows[] = {{15, "X", "Unknown command string \"X\""},
                {15, "UU", "Unknown command string \"UU\""},
                {23, "lots", "no number"},
                {19, "dark", "no number"},
                {7, "fast", "no number"}};
    // reset_options does not set the time multiplier, so its present value is kept for the
    // comparison at the end.
    const sint32 multiplier = world.get_time_multiplier();
    for (const auto& row : rows) {
        auto tool = simple(row.nr, row.param);
        // A new capture for each row keeps an earlier message from satisfying a later search.
        log_capture_t log(2);
        // A simple tool returns false from init on success too, so the log text is what shows the
        // refusal.
        EXPECT_FALSE(tool->init(nullptr));
        EXPECT_NE(log.text().find(row.logged), std::string::npos) << row.nr << " " << log.text();
    }
    // The expected values are those of reset_options. They are checked once after all the rows, so
    // a change made by any of them would show.
    EXPECT_EQ(grund_t::underground_mode, grund_t::ugm_none);
    EXPECT_EQ(world.get_settings().get_traffic_level(), 5);
    EXPECT_EQ(env_t::daynight_level, 0);
    EXPECT_EQ(world.get_time_multiplier(), multiplier);
}

TEST_F(simple_tool_test, ribi_arrows_need_their_skin) {
    // Without the skin, whatever skins an earlier test of the process loaded.
    const auto* saved = skinverwaltung_t::ribi_arrow;
    // The pointer is shared by the whole process, so it is emptied for this test only and put back
    // at the end.
    skinverwaltung_t::ribi_arrow = nullptr;
    auto ribi = simple(37);
    log_capture_t log(2);
    ribi->init(nullptr);
    EXPECT_FALSE(strasse_t::show_masked_ribi);
    EXPECT_NE(log.text().find("the ribi_arrow pak is not installed!"), std::string::npos);
    skinverwaltung_t::ribi_arrow = saved;
}

TEST_F(simple_tool_test, the_error_carrier_returns_its_text_and_the_lock_needs_a_public_password) {
    std::unique_ptr<tool_t> carrier(create_general_tool(tool_t::TOOL_ERROR_MESSAGE));
    EXPECT_TRUE(carrier->init(nullptr));
    // With no parameter the carrier returns an empty text, not nullptr, so the call still counts
    // as refused.
    EXPECT_STREQ(carrier->work(nullptr, koord3d::invalid), "");
    carrier->set_default_param("Refused!");
    EXPECT_STREQ(carrier->work(nullptr, koord3d::invalid), "Refused!");

    std::unique_ptr<tool_t> lock(create_general_tool(tool_t::TOOL_LOCK_GAME));
    EXPECT_TRUE(lock->init(nullptr));
    world.get_settings().set_allow_player_change(false);
    // With player changes already forbidden, the lock answers with its message when used offline.
    EXPECT_STREQ(lock->work(nullptr, koord3d::invalid), "Only public player can lock games!");
    env_t::networkmode = true;
    // Online, the lock is not kept in hand in this world, and work gives the empty text instead of
    // the message.
    EXPECT_FALSE(lock->init(nullptr));
    EXPECT_STREQ(lock->work(nullptr, koord3d::invalid), "");
    EXPECT_STREQ(lock->get_tooltip(nullptr), "deactivated in online mode");
}

// The test draws each icon on a real frame and reads pixels back. The compass is judged by the
// pixel in the middle, the slice level by how many columns hold ink.
TEST_F(simple_tool_test, the_compass_and_the_slice_level_are_drawn_on_their_icons) {
    const std::string font = gui_kit::start_screen(140, 100, "simple_icons");
    const scr_size saved_icon = env_t::iconsize;
    const skin_desc_t* saved_compass = skinverwaltung_t::compass_map;
    env_t::iconsize = scr_size(32, 32);
    // A compass skin of eight 4 x 4 squares, image k in colour 0x0100 * (k + 1).
    image_maker_t maker;
    std::vector<image_id> ids;
    // Each image is one flat colour and differs from the other seven, so a single pixel tells
    // which of them was drawn.
    for (int k = 0; k < 8; k++) {
        ids.push_back(
            maker.make(4, 4, std::vector<PIXVAL>(16, PIXVAL(0x0100 * (k + 1))), 0, 0, false)->imageid);
    }
    auto* compass = new skin_desc_t();
    compass->node_type = obj_menu;
    set_name(compass, "CompassMap", 3);
    compass->children[2] = make_image_list(ids);
    skinverwaltung_t::compass_map = compass;

    const PIXVAL background = 0x0000, ink = color_idx_to_rgb(171);
    // Compass image k as it shows on the screen, drawn beside the icon's place.
    auto shade = [&](int k) {
        display_img_aligned(ids[size_t(k)], scr_rect(100, 0, 32, 32), ALIGN_CENTER_H | ALIGN_CENTER_V, true);
        return gui_kit::frame_pixel(116, 16);
    };
    const scr_coord corner(30, 40);
    // The compass image is the rotation plus 4: rotation 0 shows image 4 and rotation 3 shows
    // image 7. The level appears for K, C and D while a slice is active, at four columns a glyph:
    // "3" gives 4, "-2" and "12" give 8.
    struct {
        int nr;
        const char* param;
        uint8 rotation;
        bool network;
        uint8 mode;
        sint8 level;
        PIXVAL centre;   // the pixel in the middle of the icon
        int ink_columns; // inked columns (four a glyph) of the slice level right of and below the corner
    } rows[] = {
        {16, "", 0, false, grund_t::ugm_none, 0, shade(4), 0},
        {16, "", 3, false, grund_t::ugm_none, 0, shade(7), 0},
        {16, "", 2, true, grund_t::ugm_none, 0, background, 0},
        {15, "K", 0, false, grund_t::ugm_level, 3, background, 4},
        {15, "C", 0, false, grund_t::ugm_level, -2, background, 8},
        {15, "D", 0, false, grund_t::ugm_level, 12, background, 8},
        {15, "", 0, false, grund_t::ugm_level, 3, background, 0},
        {15, "U", 0, false, grund_t::ugm_all, 0, background, 0},
        {15, "K", 0, false, grund_t::ugm_none, 0, background, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "tool " << row.nr << " '" << row.param << "' rotation "
                                        << int(row.rotation) << " level " << int(row.level));
        // This clears the whole icon, so no ink from the row before is counted. The box ends
        // before x = 100, where shade drew its samples.
        display_fillbox_wh_rgb(0, 0, 100, 100, background, true);
        world.get_settings().set_rotation(row.rotation);
        env_t::networkmode = row.network;
        grund_t::set_underground_mode(row.mode, row.level);
        auto tool = simple(row.nr, row.param);
        tool->draw_after(corner, true);
        EXPECT_EQ(gui_kit::frame_pixel(corner.x + 16, corner.y + 16), row.centre);
        int columns = 0;
        // A column counts once however many of its pixels are inked, so the loop stops at the
        // first hit. The scan starts 4 pixels in from the corner.
        for (int x = corner.x + 4; x < corner.x + 32; x++) {
            for (int y = corner.y + 4; y < corner.y + 24; y++) {
                if (gui_kit::frame_pixel(x, y) == ink) {
                    columns++;
                    break;
                }
            }
        }
        EXPECT_EQ(columns, row.ink_columns);
        // The column just inside the left edge of the text must hold no ink above corner.y + 4, so
        // a level drawn too high is noticed.
        for (int y = 0; y < corner.y + 4; y++) EXPECT_NE(gui_kit::frame_pixel(corner.x + 5, y), ink);
    }
    env_t::networkmode = false;
    world.get_settings().set_rotation(0);
    // The old skin goes back before the test's own is deleted, so the global pointer never refers
    // to freed memory.
    skinverwaltung_t::compass_map = saved_compass;
    delete_tree(compass);
    env_t::iconsize = saved_icon;
    gui_kit::stop_screen(font);
}

} // namespace
