// The convoy window: how it opens, its labels and smoothed speed, the chart, what every button
// and the name field hand to set_tool under which conditions, the pending depot search, the
// sort cycle, the window record through a save and load, and a golden image of its top block.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "../depot_kit.h"
#include "../display/display_fixture.h"
#include "dataobj/environment.h"
#include "dataobj/loadsave.h"
#include "display/colors.h"
#include "display/jorgraph.h"
#include "display/viewport.h"
#include "gui/convoi_info.h"
#include "gui/components/gui_convoiinfo.h"
#include "gui/depot_frame.h"
#include "gui/gui_theme.h"
#include "gui/jorwin.h"
#include "gui_test_kit.h"
#include "jorevent.h"
#include "jorsys.h"
#include "jortool_change_convoi.h"
#include "jortool_rename.h"
#include "tool_recorder.h"
#include "../utils/log_capture.h"

namespace {

// km/h in the convoy's internal speed units.
sint32 speed_of(int kmh) {
    // Multiplies before it divides, so multiples of 5 km/h convert exactly: 60 gives 768, 80 gives
    // 1024 and 100 gives 1280. Other values truncate, 1 km/h giving 12.
    return kmh * 64 / 5;
}

// Fixture with one driving convoy on a straight seven-tile road. It saves the globals that the
// convoy window reads or changes and puts them back, because the sort mode, the raster width and
// the pending search outlive a window and would leak into later tests.
class convoi_info_test : public depot_world {
protected:
    // The screen and the theme defaults come before the world, so they are in place before a test
    // can open a window. The sort mode is forced to 0 so that each test starts the sort cycle from
    // a known point.
    void SetUp() override {
        font = gui_kit::start_screen(640, 480, "convoiinfo");
        gui_theme_t::init_gui_defaults();
        depot_world::SetUp();
        saved_sortmode = env_t::default_sortmode;
        saved_raster = base_tile_raster_width;
        env_t::default_sortmode = 0;
        // The pending search is static state shared by the convoy windows, not a member of one, so
        // it is cleared by hand before and after each test.
        convoi_info_t::end_route_search(0);
        // Depot at the west end, a bare road tile at the east end.
        draw({"D#####A"});
        // A second human company, which the tests make active to look at the convoy as somebody
        // other than its owner.
        world->init_new_player(2, player_t::HUMAN);
        // The convoy stands at x = 3 between its two stops. Schedule entry 0 is the bare road at x
        // = 6 and entry 1 the depot at x = 0; the go-home tests choose their case by switching the
        // current stop between these two.
        cnv = road_convoy(ground(3, 0)->get_pos(), 1, {.speed_kmh = 100},
                          {ground(6, 0)->get_pos(), ground(0, 0)->get_pos()});
        cnv->set_state(convoi_t::DRIVING);
    }
    // Windows go first, while the convoy and world they refer to still exist. The screen stops
    // last, after the world is gone.
    void TearDown() override {
        destroy_all_win(true);
        env_t::default_sortmode = saved_sortmode;
        base_tile_raster_width = saved_raster;
        convoi_info_t::end_route_search(0);
        depot_world::TearDown();
        gui_kit::stop_screen(font);
    }
    // A convoy window is registered under a base number plus the convoy id, so there is one key
    // per convoy. Depot windows are looked up by the depot's pointer instead.
    ptrdiff_t key(convoihandle_t c) const { return (ptrdiff_t)magic_convoi_info + c.get_id(); }
    // Goes through the convoy's own entry point and then looks the window up by key. The result is
    // null when nothing was opened under that key or when the window there is of another type.
    convoi_info_t* open(convoihandle_t c) {
        c->open_info_window();
        return dynamic_cast<convoi_info_t*>(win_get_magic(key(c)));
    }
    // Builds the expected tool parameter: the letter, the convoy id and, if given, an extra part,
    // separated by commas. For id 7, 'f' gives "f,7", and 'g' with a schedule text gives "g,7,"
    // followed by that text.
    std::string cmd(char letter, const std::string& extra = "") const {
        std::string s(1, letter);
        s += ',';
        s += std::to_string(cnv.get_id());
        if (!extra.empty()) {
            s += ',';
            s += extra;
        }
        return s;
    }
    // The schedule text with the current entry removed, as "g" carries it.
    std::string without_current() const {
        // Works on a copy so that the convoy's live schedule keeps its entry. The copy belongs to
        // this function and is deleted once its text is in the buffer.
        schedule_t* copy = cnv->get_schedule()->copy();
        copy->remove();
        cbuffer_t buf;
        copy->sprintf_schedule(buf);
        delete copy;
        return buf.get_str();
    }

    convoihandle_t cnv;
    // Returned by start_screen() and needed again by stop_screen().
    std::string font;
    uint8 saved_sortmode = 0;
    sint16 saved_raster = 64;
};

TEST_F(convoi_info_test, opens_once_per_convoy_and_a_depot_convoy_in_its_depot_window) {
    convoi_info_t* w = open(cnv);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->get_convoy(), cnv);
    EXPECT_STREQ(w->get_help_filename(), "convoiinfo.txt");
    EXPECT_EQ(w->get_rdwr_id(), 211u);
    EXPECT_EQ(w->get_owner(), owner);
    EXPECT_EQ(w->get_tabs().get_count(), 3);
    // Opening the window a second time must give back the same object and leave the number of open
    // windows unchanged.
    const int n = win_get_open_count();
    EXPECT_EQ(open(cnv), w);
    EXPECT_EQ(win_get_open_count(), n);

    // A rename anywhere reaches the name field.
    cnv->set_name("Night bus");
    // Compared with the convoy's own name and not with the literal, since set_name() by default
    // also puts the id into the name.
    EXPECT_STREQ(w->get_input().get_text(), cnv->get_name());

    // The convoy row's left click opens it too.
    destroy_win(w);
    gui_convoiinfo_t row(cnv);
    event_t ev{};
    // The row reacts to the release of the left button, so a release event is all that is needed
    // here.
    ev.ev_class = EV_RELEASE;
    ev.ev_code = BUTTON_LEFT;
    EXPECT_TRUE(row.infowin_event(&ev));
    EXPECT_NE(win_get_magic(key(cnv)), nullptr);
    destroy_win(key(cnv));

    // In its depot: the depot window with the convoy selected, and only for its owner.
    depot_t* dep = depot_at(0, 0);
    // A convoy counts as being in the depot here once it has been added there and given a vehicle;
    // the assertion below makes sure of that before the window is asked for.
    convoihandle_t parked = dep->add_convoi(false);
    dep->append_vehicle(parked, dep->buy_vehicle(kind("Bus", {.capacity = 0})), false, false);
    ASSERT_TRUE(parked->in_depot());
    parked->open_info_window();
    EXPECT_EQ(win_get_magic(key(parked)), nullptr);
    EXPECT_NE(dynamic_cast<depot_frame_t*>(win_get_magic((ptrdiff_t)dep)), nullptr);
    destroy_all_win(true);
    // With company 2 active the same call must open nothing. All windows were closed just before,
    // so a depot window left over from the first half cannot hide a failure.
    world->switch_active_player(2, true);
    parked->open_info_window();
    EXPECT_EQ(win_get_magic((ptrdiff_t)dep), nullptr);
    world->switch_active_player(0, true);

    // It goes with its convoy.
    w = open(cnv);
    // Destroying the convoy also destroys its window, so w must not be used after this.
    cnv->destroy();
    EXPECT_EQ(win_get_magic(key(cnv)), nullptr);
}

TEST_F(convoi_info_test, labels_speed_and_chart) {
    cnv->set_min_top_speed(speed_of(80));
    // Standing still when the window opens, because the expected mean below starts from 0.
    cnv->set_akt_speed(0);
    convoi_info_t* w = open(cnv);
    ASSERT_NE(w, nullptr);
    // The speed halves its distance to the current speed each frame, truncating.
    const sint32 now = (speed_of(60) * 20 + 31) >> 6;
    cnv->set_akt_speed(speed_of(60));
    sint32 mean = 0;
    // With a target of 240 the mean goes 0, 120, 180, 210, 225. The same integer steps are
    // repeated here so that the truncation matches exactly.
    for (int i = 0; i < 4; i++) {
        w->update_labels();
        mean = (mean + now) / 2;
        EXPECT_EQ(w->get_mean_speed(), mean);
    }
    char speed[64];
    // The mean is turned back into km/h by rounding up: (225 + 3) / 4 = 57. The top speed is
    // converted directly: (1024 * 5 + 31) >> 6 = 80.
    snprintf(speed, sizeof(speed), "%i km/h (max. %ikm/h)", (int)((mean + 3) / 4),
             (int)((cnv->get_min_top_speed() * 5 + 31) >> 6));
    EXPECT_STREQ(w->get_speed_label().get_text_pointer(), speed);
    EXPECT_EQ(w->get_profit_label().get_color(), gui_theme_t::gui_color_text_plus);
    EXPECT_EQ(w->get_running_cost_label().get_color(), gui_theme_t::gui_color_text_plus);
    char weight[64];
    // Total weight in tonnes, then in brackets the load alone, which is the total minus the
    // vehicles' own weight.
    snprintf(weight, sizeof(weight), "Gewicht: %.1ft (%.1ft)", cnv->get_sum_gesamtweight() / 1000.0,
             (cnv->get_sum_gesamtweight() - cnv->get_sum_weight()) / 1000.0);
    EXPECT_STREQ(w->get_weight_label().get_text_pointer(), weight);
    // rfind() with position 0 can only match at the start, so this checks the prefix and leaves
    // the destination after it open.
    EXPECT_EQ(std::string(w->get_target_label().get_text_pointer()).rfind("Fahrtziel", 0), 0u);
    // Without a line the row stays, with an empty name.
    w->draw(scr_coord(0, 0), w->get_windowsize());
    EXPECT_TRUE(w->get_line_row().is_visible());
    EXPECT_STREQ(w->get_line_label().get_text_pointer(), "");

    // The route bar runs over the route's tiles.
    cnv->access_route()->clear();
    // Four tiles, x = 3 to 6, have the indices 0 to 3. The bar's base is therefore 3, and the
    // front vehicle's route_index of 3 is shown as 2, one tile back.
    for (sint16 x = 3; x <= 6; x++) cnv->access_route()->append(ground(x, 0)->get_pos());
    cnv->front()->route_index = 3;
    w->draw(scr_coord(0, 0), w->get_windowsize());
    EXPECT_EQ(w->get_route_bar().get_base(), 3);
    EXPECT_EQ(w->get_route_index(), 2);

    // Eight hidden curves over the history; the money ones with two decimals.
    const struct {
        uint8 colour;
        bool money;
    } curves[] = {{157, false}, {171, false}, {142, true}, {132, true},
                  {6, true},    {87, false},  {53, false}, {157, true}};
    // The table above is in the order of the history columns, so its index is also the expected
    // offset. Reordering the curves means reordering the table.
    ASSERT_EQ(w->get_chart().get_curve_count(), 8u);
    for (unsigned i = 0; i < 8; i++) {
        SCOPED_TRACE(i);
        const gui_chart_t::curve_t& c = w->get_chart().get_curve(i);
        EXPECT_EQ(c.color, color_idx_to_rgb(curves[i].colour));
        // The curves share one history array. Size 8 is the width of a row, the offset picks the
        // curve's column and 12 is the number of rows, so curve 2 reads column 2 of twelve rows.
        EXPECT_EQ(c.values, cnv->get_finance_history());
        EXPECT_EQ(c.size, 8);
        EXPECT_EQ(c.offset, (int)i);
        EXPECT_EQ(c.elements, 12);
        EXPECT_EQ(c.type, curves[i].money ? 1 : 0);
        EXPECT_EQ(c.precision, curves[i].money ? 2 : 0);
        EXPECT_FALSE(c.show);
    }
}

TEST_F(convoi_info_test, line_row_and_view_follow_the_convoy) {
    convoi_info_t* w = open(cnv);
    ASSERT_NE(w, nullptr);
    linehandle_t line = owner->jorlinemgmt.create_line(jorline_t::truckline, owner, cnv->get_schedule());
    line->set_name("Harbour line");
    cnv->set_line(line);
    // update_buttons() decides whether the row is visible and update_labels() fills in the name,
    // so both run after each change of line.
    w->update_buttons();
    w->update_labels();
    EXPECT_TRUE(w->get_line_row().is_visible());
    EXPECT_STREQ(w->get_line_label().get_text_pointer(), "Harbour line");
    EXPECT_EQ(w->get_line_label().get_color(), line->get_state_color());
    // Leaving the line hides the row for the owner.
    cnv->unset_line();
    w->update_buttons();
    w->update_labels();
    EXPECT_FALSE(w->get_line_row().is_visible());
    EXPECT_STREQ(w->get_line_label().get_text_pointer(), "");
    // Another company's view: the line button goes off, the row stays as it was.
    cnv->set_line(line);
    // Updated once as the owner, so the row is visible before the company changes. The next update
    // then has to disable the button without touching the row.
    w->update_buttons();
    world->switch_active_player(2, true);
    w->update_buttons();
    EXPECT_FALSE(w->get_line_button().enabled());
    EXPECT_TRUE(w->get_line_row().is_visible());
    world->switch_active_player(0, true);
    // The convoy leaves the line before the line is deleted, so the convoy does not keep a handle
    // to it.
    cnv->unset_line();
    owner->jorlinemgmt.delete_line(line);
}

TEST_F(convoi_info_test, buttons_send_their_commands_under_their_conditions) {
    // Stands on the tile next to the convoy, ready for the row that couples the two.
    convoihandle_t behind = road_convoy(ground(2, 0)->get_pos());
    behind->set_state(convoi_t::DRIVING);
    schedule_t* s = cnv->get_schedule();
    // The button and the expected commands are functions because the window is new for each row
    // and the texts depend on the schedule after setup. For go home, current stop 0 is bare road
    // and gives "d", a depot search; stop 1 is already the depot and gives "g", the schedule
    // without that entry; a coupled convoy gives "r". A row with an empty list must send nothing.
    const struct {
        const char* what;
        std::function<void()> setup;
        std::function<button_t&(convoi_info_t*)> press;
        std::function<std::vector<std::string>()> expect;
        bool search_after;
    } rows[] = {
        {"schedule", [] {}, [](convoi_info_t* w) -> button_t& { return w->get_schedule_button(); },
         [&] { return std::vector<std::string>{cmd('f')}; }, false},
        {"no load", [] {}, [](convoi_info_t* w) -> button_t& { return w->get_no_load_button(); },
         [&] { return std::vector<std::string>{cmd('n')}; }, false},
        {"no load while a search is pending", [] { convoi_info_t::route_search_in_progress = true; },
         [](convoi_info_t* w) -> button_t& { return w->get_no_load_button(); },
         [] { return std::vector<std::string>{}; }, true},
        {"go home to a bare road", [&] { s->set_current_stop(0); },
         [](convoi_info_t* w) -> button_t& { return w->get_go_home_button(); },
         [&] { return std::vector<std::string>{cmd('d')}; }, true},
        {"go home while a search is pending", [] { convoi_info_t::route_search_in_progress = true; },
         [](convoi_info_t* w) -> button_t& { return w->get_go_home_button(); },
         [] { return std::vector<std::string>{}; }, true},
        {"go home while editing", [&] { cnv->set_state(convoi_t::EDIT_SCHEDULE); },
         [](convoi_info_t* w) -> button_t& { return w->get_go_home_button(); },
         [] { return std::vector<std::string>{}; }, false},
        {"go home on the way to a depot", [&] { s->set_current_stop(1); },
         [](convoi_info_t* w) -> button_t& { return w->get_go_home_button(); },
         [&] { return std::vector<std::string>{cmd('g', without_current())}; }, false},
        {"go home to a place without ground",
         [&] {
             // Far outside the small map, so there is no ground at the current stop. The entry is
             // then dropped with "g", as for a depot stop, and no search starts. The loop restores
             // the position afterwards.
             s->get_entries()[0].pos = koord3d(40, 40, 0);
             s->set_current_stop(0);
         },
         [](convoi_info_t* w) -> button_t& { return w->get_go_home_button(); },
         [&] { return std::vector<std::string>{cmd('g', without_current())}; }, false},
        {"release back", [&] { ASSERT_TRUE(cnv->couple_convoi(behind)); },
         [](convoi_info_t* w) -> button_t& { return w->get_go_home_button(); },
         [&] { return std::vector<std::string>{cmd('r')}; }, false},
        {"another company's convoy", [&] { world->switch_active_player(2, true); },
         [](convoi_info_t* w) -> button_t& { return w->get_schedule_button(); },
         [] { return std::vector<std::string>{}; }, false},
        {"a locked company", [&] { owner->set_locked(true); },
         [](convoi_info_t* w) -> button_t& { return w->get_no_load_button(); },
         [] { return std::vector<std::string>{}; }, false},
        {"follow", [] {}, [](convoi_info_t* w) -> button_t& { return w->get_follow_button(); },
         [] { return std::vector<std::string>{}; }, false},
        {"sort", [] {}, [](convoi_info_t* w) -> button_t& { return w->get_sort_button(); },
         [] { return std::vector<std::string>{}; }, false},
    };
    const koord3d first = s->get_entries()[0].pos;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        convoi_info_t* w = open(cnv);
        ASSERT_NE(w, nullptr);
        // Setup runs after the window is open, so the conditions must be tested when the button is
        // pressed and not only when the window is built.
        r.setup();
        tool_recorder_t rec;
        // Whether a search is pending when the command is handed over (set before "d").
        bool pending_at_send = false;
        // The recorder's tap is wrapped, not replaced: the wrapper notes the search flag and then
        // lets the recorder do its work. It is put back before the recorder goes out of scope.
        auto recorder = karte_t::set_tool_tap;
        karte_t::set_tool_tap = [&](tool_t* t, player_t* p) {
            pending_at_send = convoi_info_t::route_search_in_progress;
            return recorder(t, p);
        };
        w->action_triggered(&r.press(w), value_t());
        karte_t::set_tool_tap = recorder;
        // The recorder does not pass the commands on, so the schedule is unchanged and the
        // expected "g" text can still be built after the press.
        EXPECT_EQ(rec.params(), r.expect());
        for (const auto& c : rec.calls) {
            EXPECT_EQ(c.id, tool_change_convoi_t::ID);
            EXPECT_EQ(c.player_nr, 0);
        }
        // A command that is never run leaves no search pending once the press returns, so after a
        // "d" the flag has to be judged at the moment of sending. Rows that send nothing are
        // judged by the flag as it is now.
        EXPECT_EQ(rec.calls.empty() ? convoi_info_t::route_search_in_progress : pending_at_send,
                  r.search_after);
        // Back to the plain state.
        destroy_win(w);
        convoi_info_t::end_route_search(0);
        cnv->uncouple_convoi();
        cnv->set_state(convoi_t::DRIVING);
        s->get_entries()[0].pos = first;
        s->set_current_stop(0);
        owner->set_locked(false);
        world->switch_active_player(0, true);
    }
}

TEST_F(convoi_info_test, buttons_drawn_under_their_conditions) {
    convoihandle_t behind = road_convoy(ground(2, 0)->get_pos());
    behind->set_state(convoi_t::DRIVING);
    schedule_t* s = cnv->get_schedule();
    // One window serves for all rows here, unlike in the command test, so update_buttons() must
    // also bring the buttons back from each state.
    convoi_info_t* w = open(cnv);
    ASSERT_NE(w, nullptr);
    const struct {
        const char* what;
        std::function<void()> setup;
        bool schedule_on, home_on;
        const char* home_text;
        bool home_pressed;
    } rows[] = {
        {"plain", [] {}, true, true, "go home", false},
        {"heading for its depot", [&] { s->set_current_stop(1); }, true, true, "go home", true},
        {"a search pending", [] { convoi_info_t::route_search_in_progress = true; }, true, false, "go home",
         false},
        {"one coupled behind", [&] { ASSERT_TRUE(cnv->couple_convoi(behind)); }, false, true, "release back",
         false},
        {"another company active", [&] { world->switch_active_player(2, true); }, false, false, "go home",
         false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        r.setup();
        w->update_buttons();
        EXPECT_EQ(w->get_schedule_button().enabled(), r.schedule_on);
        EXPECT_EQ(w->get_go_home_button().enabled(), r.home_on);
        EXPECT_STREQ(w->get_go_home_button().get_text(), r.home_text);
        EXPECT_EQ(w->get_go_home_button().pressed, r.home_pressed);
        convoi_info_t::end_route_search(0);
        cnv->uncouple_convoi();
        s->set_current_stop(0);
        world->switch_active_player(0, true);
        // Leaves the window in its plain state, so that the next row does not start with the
        // buttons of the last one.
        w->update_buttons();
    }
    // Following shows on the button.
    w->action_triggered(&w->get_follow_button(), value_t());
    EXPECT_EQ(world->get_viewport()->get_follow_convoi(), cnv);
    // The pressed state of the follow button is refreshed by drawing, so the window has to be
    // drawn before it is checked.
    w->draw(scr_coord(0, 0), w->get_windowsize());
    EXPECT_TRUE(w->get_follow_button().pressed);
    EXPECT_TRUE(w->is_weltpos());
    // While the convoy is followed, asking for the position with true stops the following and
    // returns no position; is_weltpos() therefore turns from true to false across this call.
    EXPECT_EQ(w->get_weltpos(true), koord3d::invalid);
    EXPECT_FALSE(w->is_weltpos());
}

TEST_F(convoi_info_test, a_depot_search_ends_when_run_refused_or_its_convoy_goes) {
    convoi_info_t* w = open(cnv);
    ASSERT_NE(w, nullptr);
    // In a network game it pends until the command comes back from the server and runs.
    {
        const bool saved = env_t::networkmode;
        // Network mode is on only while the button is pressed and is restored before the checks,
        // so a failing check cannot leave it on.
        env_t::networkmode = true;
        tool_recorder_t rec;
        w->action_triggered(&w->get_go_home_button(), value_t());
        env_t::networkmode = saved;
        EXPECT_TRUE(convoi_info_t::route_search_in_progress);
        w->update_buttons();
        EXPECT_FALSE(w->get_go_home_button().enabled());
        // The command was only recorded and will not run, so the search is ended by hand with the
        // convoy's id before the next case.
        convoi_info_t::end_route_search(cnv.get_id());
    }
    // Refused by the world before it ran (the tool never reaches the convoy): nothing pends.
    {
        auto saved = karte_t::set_tool_tap;
        // Returning true tells the world that the call has been dealt with, so the tool does not
        // run. Outside network mode the window must then drop the pending search by itself.
        karte_t::set_tool_tap = [](tool_t*, player_t*) { return true; };
        w->action_triggered(&w->get_go_home_button(), value_t());
        karte_t::set_tool_tap = saved;
        EXPECT_FALSE(convoi_info_t::route_search_in_progress);
    }
    {
        // Run: the search itself ends it.
        tool_recorder_t rec;
        // Lets the recorded command run as well, so the flag is cleared by the search and not by
        // the window's handling of a refusal.
        rec.pass_on = true;
        w->action_triggered(&w->get_go_home_button(), value_t());
        ASSERT_EQ(rec.params(), std::vector<std::string>{cmd('d')});
        EXPECT_FALSE(convoi_info_t::route_search_in_progress);
    }
    // Refused for another company.
    convoi_info_t::route_search_in_progress = true;
    convoi_info_t::route_search_convoy = cnv.get_id();
    tool_change_convoi_t tool;
    tool.set_default_param(cmd('d').c_str());
    tool.init(world->get_player(2));
    EXPECT_FALSE(convoi_info_t::route_search_in_progress);
    // Another convoy going leaves it; its own convoy going ends it.
    convoi_info_t::route_search_in_progress = true;
    convoi_info_t::route_search_convoy = cnv.get_id();
    convoihandle_t other = road_convoy(ground(2, 0)->get_pos());
    other->destroy();
    // The flag belongs to the convoy stored with it, so the end of an unrelated convoy must not
    // clear it.
    EXPECT_TRUE(convoi_info_t::route_search_in_progress);
    cnv->destroy();
    EXPECT_FALSE(convoi_info_t::route_search_in_progress);
}

TEST_F(convoi_info_test, sorting_starts_from_the_convoys_own_order) {
    // Opening the window hands the default order to the convoy, which is why the convoy has sort
    // mode 1 straight afterwards.
    env_t::default_sortmode = 1;
    convoi_info_t* w = open(cnv);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(cnv->get_sortby(), 1);
    // Makes the convoy's order differ from the default. The press must go on from the convoy's 3,
    // which wraps round to 0; going on from the default of 1 would not give 0. The result also
    // becomes the new default.
    cnv->set_sortby(3);
    w->action_triggered(&w->get_sort_button(), value_t());
    EXPECT_EQ(cnv->get_sortby(), 0);
    EXPECT_EQ(env_t::default_sortmode, 0);
    EXPECT_STREQ(w->get_sort_button().get_text(), "Zielort");
}

TEST_F(convoi_info_test, renames_are_tool_commands) {
    // A rename command is "c", the convoy id, a comma and the new name.
    const std::string c = "c" + std::to_string(cnv.get_id()) + ",";
    // An empty name is never sent. A committed name is sent once and not again on closing, even
    // though the recorder keeps it from taking effect. A name typed but not committed is sent when
    // the window closes.
    const struct {
        const char* typed;
        bool commit;
        std::vector<std::string> on_commit, on_close;
    } rows[] = {
        {"", true, {}, {}},
        {"Express", true, {c + "Express"}, {}},
        {"Late one", false, {}, {c + "Late one"}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.typed);
        tool_recorder_t rec;
        convoi_info_t* w = open(cnv);
        ASSERT_NE(w, nullptr);
        // Writes straight into the field's buffer in place of key events; the commit is then
        // triggered separately.
        std::strcpy(w->get_input().get_text(), r.typed);
        if (r.commit) w->action_triggered(&w->get_input(), value_t());
        EXPECT_EQ(rec.params(), r.on_commit);
        for (const auto& call : rec.calls) EXPECT_EQ(call.id, tool_rename_t::ID);
        // Separates the commands of the commit from those of the close.
        rec.clear();
        destroy_win(w);
        EXPECT_EQ(rec.params(), r.on_close);
    }
    // Unchanged text sends nothing.
    tool_recorder_t rec;
    destroy_win(open(cnv));
    EXPECT_TRUE(rec.calls.empty());
}

// Writes the records of all open windows to memory. The bytes are taken after close(), which
// returns null when the writing went well.
std::string save_windows() {
    loadsave_t out;
    EXPECT_TRUE(out.wr_open_memory(loadsave_t::binary, "temp", "0.120.8.22"));
    rdwr_all_win(&out);
    EXPECT_EQ(out.close(), nullptr);
    return out.take_memory();
}

// Rebuilds windows from such bytes. A failed assertion here leaves only this helper, and the
// calling test goes on.
void load_windows(const std::string& bytes) {
    loadsave_t in;
    ASSERT_TRUE(in.rd_open_memory(bytes));
    rdwr_all_win(&in);
    in.close();
}

TEST_F(convoi_info_test, window_comes_back_from_a_savegame) {
    convoi_info_t* w = open(cnv);
    ASSERT_NE(w, nullptr);
    // Moves the sort mode from 0 to 1, so that the saved value is not the default.
    w->action_triggered(&w->get_sort_button(), value_t());
    w->get_tabs().set_active_tab_index(1);
    const scr_size size(w->get_windowsize().w + 30, w->get_windowsize().h + 20);
    w->set_windowsize(size);
    // Show the profit curve.
    w->get_curve_buttons()[4]->set_pressed();
    const std::string bytes = save_windows();
    destroy_all_win(true);
    // Put back to 0 so that the 1 expected after loading can only come from the record.
    env_t::default_sortmode = 0;
    load_windows(bytes);
    auto* back = dynamic_cast<convoi_info_t*>(win_get_magic(key(cnv)));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->get_convoy(), cnv);
    EXPECT_EQ(back->get_windowsize(), size);
    EXPECT_EQ(back->get_tabs().get_active_tab_index(), 1);
    EXPECT_EQ(env_t::default_sortmode, 1);
    EXPECT_EQ(cnv->get_sortby(), 1);
    // The pressed curve is the only one shown again; the others must stay hidden.
    for (unsigned i = 0; i < 8; i++) EXPECT_EQ(back->get_chart().get_curve(i).show, i == 4) << i;

    // Without its convoy the record is read to its end and the window closes.
    const std::string again = save_windows();
    destroy_all_win(true);
    // Taken before the convoy is destroyed, for the log text and the window key below.
    const uint16 id = cnv.get_id();
    cnv->destroy();
    {
        log_capture_t log(2);
        // The record names a convoy that no longer exists. Loading must log this and leave no
        // window open.
        load_windows(again);
        EXPECT_NE(log.text().find("Could not restore convoi info window of (" + std::to_string(id) + ")"),
                  std::string::npos)
            << log.text();
    }
    EXPECT_EQ(win_get_magic((ptrdiff_t)magic_convoi_info + id), nullptr);
    EXPECT_EQ(win_get_open_count(), 0);
}

uint64 fnv1a(const std::vector<PIXVAL>& px) {
    uint64 h = 1469598103934665603ull;
    // Each pixel goes in low byte first, then high byte, so the result does not depend on the byte
    // order of the machine. The product is meant to wrap, which is well defined for unsigned
    // numbers.
    for (PIXVAL p : px) {
        h = (h ^ (p & 0xFF)) * 1099511628211ull;
        h = (h ^ (p >> 8)) * 1099511628211ull;
    }
    return h;
}

TEST_F(convoi_info_test, golden_image_of_the_top_block) {
    // Fixes the scale of the map view in the picture. TearDown() restores it.
    base_tile_raster_width = 64;
    const sint32 saved_x = sys_event.mx, saved_y = sys_event.my;
    // Puts the pointer well outside the 640 x 480 screen, so that nothing is drawn as hovered.
    sys_event.mx = sys_event.my = 5000;
    const uint32 saved_background = env_t::background_color_rgb;
    env_t::background_color_rgb = 0x404040;
    // The drawing colours are derived from the environment values, so they must be worked out
    // again after each change, here and when the old background is restored.
    env_t_rgb_to_system_colors();
    cnv->set_min_top_speed(speed_of(80));
    cnv->set_akt_speed(speed_of(40));
    // Without the id, which depends on the convoys made before.
    cnv->set_name("Golden bus", false);
    convoi_info_t* w = open(cnv);
    ASSERT_NE(w, nullptr);
    // The details page's bonus speed (from registries earlier tests fill) sets the least width.
    w->set_windowsize(scr_size(460, 320));
    // Cleared so that pixels the window does not paint are black and not left over from earlier
    // drawing.
    std::fill(fake_platform_t::buffer.begin(), fake_platform_t::buffer.end(), 0);
    w->draw(scr_coord(0, 0), w->get_windowsize());
    // The title bar, the name field and the block of labels, bars and view, down to the row of
    // buttons (where it ends in the test theme's metrics).
    ASSERT_NE(w->get_top_block(), nullptr);
    const int bottom = 112;
    // Limits the cut to the frame's width in case the window is wider. At 460 pixels the hash
    // covers 460 * 112 = 51520 pixels.
    const int width = std::min<int>(640, w->get_windowsize().w);
    const std::vector<PIXVAL> all = gui_kit::frame_pixels();
    std::vector<PIXVAL> px;
    // The frame is stored row by row, 640 pixels each, so the row offset uses the screen's width
    // and not that of the cut.
    for (int y = 0; y < bottom; y++)
        for (int x = 0; x < width; x++) px.push_back(all[(size_t)y * 640 + (size_t)x]);
    // The file name is appended directly, so the directory has to end with a slash.
    if (const char* keep = getenv("JOR_KEEP_GOLDEN"))
        gui_kit::write_png(std::string(keep) + "convoy_top_block.png", width, bottom, px);
    // Pinned after looking at the dump (JOR_KEEP_GOLDEN=dir/ writes convoy_top_block.png).
    EXPECT_EQ(fnv1a(px), 12250191086728930799ull);
    // These globals are not covered by the fixture, so the test restores them itself.
    env_t::background_color_rgb = saved_background;
    env_t_rgb_to_system_colors();
    sys_event.mx = saved_x;
    sys_event.my = saved_y;
}

} // namespace
