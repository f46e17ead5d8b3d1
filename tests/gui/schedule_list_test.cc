// The line management window: tabs per offered transport type remembered by line type, the
// tool texts of its buttons and lists, renaming, the line's rows and text block, its window
// record with the bad cases, and a golden frame.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include "bauer/vehikelbauer.h"
#include "convoy_kit.h"
#include "dataobj/environment.h"
#include "dataobj/loadsave.h"
#include "gui/convoy_item.h"
#include "gui/gui_test_kit.h"
#include "gui/gui_theme.h"
#include "gui/halt_list_stats.h"
#include "gui/jorwin.h"
#include "gui/line_item.h"
#include "gui/schedule_list.h"
#include "jorlinemgmt.h"
#include "jortool_change_line.h"
#include "jortool_rename.h"
#include "tool_recorder.h"
#include "utils/log_capture.h"

namespace {

// Each pixel goes in as two steps, low byte first and then the bits above it, so the digest does
// not depend on the byte order of the host. The order of the pixels matters too. The golden number
// in the last test comes from this exact arithmetic, so a change here needs a new number there.
uint64 fnv1a(const std::vector<PIXVAL>& px) {
    uint64 h = 1469598103934665603ull;
    for (PIXVAL p : px) {
        h = (h ^ (p & 0xFF)) * 1099511628211ull;
        h = (h ^ (p >> 8)) * 1099511628211ull;
    }
    return h;
}

// Fixture that adds a screen, a small road map and the window system to the convoy world. The
// window class remembers its line, tab and sort mode in statics, which all tests in the process
// share, so they are reset on the way in and on the way out.
class schedule_list_test : public convoy_world {
protected:
    // The size serves both as the screen and as the golden picture, so changing it changes the
    // golden hash.
    static constexpr int W = 640, H = 560;
    std::string font, folder;
    gui_kit::fake_clock_t clock;

    void SetUp() override {
        convoy_world::SetUp();
        font = gui_kit::start_screen(W, H, "linemgmt");
        // Earlier tests may leave other theme colours; the golden frames want the defaults.
        gui_theme_t::init_gui_defaults();
        // The process id keeps test processes running side by side out of each other's files, as
        // TearDown removes the whole folder.
        folder = ::testing::TempDir() + "jor_linemgmt_" + std::to_string(getpid()) + "/";
        std::filesystem::create_directories(folder);
        // The letters become keys of stops: A lies at (0,0), B at (2,0) and C at (4,0), with plain
        // road between them. bus() and the schedule tests rely on (1,0) being such a road tile.
        draw({"A-B-C", "....."});
        win_set_world(world.get());
        reset_statics();
    }
    // Takes things down from the users to the used: windows first, since they show lines and
    // convoys, then convoys, which hold a line and vehicles, then the lines, and the vehicle
    // descriptors only after that.
    void TearDown() override {
        destroy_all_win(true);
        process_kill_list();
        for (convoihandle_t c : made)
            if (c.is_bound()) c->destroy();
        made.clear();
        // Deleting shortens the list, so entry 0 is taken until none is left. Counting an index
        // upwards would skip every second line.
        while (owner->jorlinemgmt.get_line_count())
            owner->jorlinemgmt.delete_line(owner->jorlinemgmt.get_line_list()[0]);
        reset_statics();
        vehicle_builder_t::clear_descs();
        win_set_world(nullptr);
        std::filesystem::remove_all(folder);
        gui_kit::stop_screen(font);
        convoy_world::TearDown();
    }
    // Clears the remembered line of every company and type, and puts every company back on type 0,
    // the All tab.
    static void reset_statics() {
        for (auto& row : schedule_list_gui_t::selected_line)
            for (auto& l : row) l = linehandle_t();
        for (uint8& t : schedule_list_gui_t::selected_tab) t = 0;
        line_scrollitem_t::sort_mode = line_scrollitem_t::SORT_BY_NAME;
    }
    // A line of the type over the named stops.
    linehandle_t line(const char* name, jorline_t::linetype t = jorline_t::truckline,
                      const char* over = "AB") {
        linehandle_t l = owner->jorlinemgmt.create_line(t, owner);
        l->set_name(name);
        // Every character is a key into stops and adds one schedule entry, so "AB" gives A then B.
        // A repeated letter gives a repeated entry, and an empty string leaves the schedule empty.
        for (const char* p = over; *p; p++)
            l->get_schedule()->append(world->lookup(stops[*p]->get_basis_pos3d()));
        return l;
    }
    // A bus of capacity cap on the line, on the road (not in a depot) unless parked.
    convoihandle_t bus(linehandle_t l, uint16 cap, uint16 freight, bool parked = false) {
        vehicle_spec_t spec;
        spec.capacity = cap;
        convoihandle_t c = convoy(at(1, 0), spec, 1, {at(0, 0), at(2, 0)});
        // The load is written straight into the vehicle, so a test gets its exact figure without
        // any loading at a stop.
        c->get_vehikel(0)->total_freight = freight;
        c->set_line(l);
        // The state decides whether the convoy counts in the line's capacity and load. One that
        // stays in the depot is still listed but adds nothing to them.
        if (!parked) c->set_state(convoi_t::DRIVING);
        return c;
    }
    // Builds a new window each time and registers it under the management number plus the
    // company's number. The window system then owns it, so tests that use this do not delete it
    // but close it through destroy_all_win.
    schedule_list_gui_t* open() {
        auto* w = new schedule_list_gui_t(owner);
        create_win(0, 0, w, w_info, magic_line_management_t + owner->get_player_nr());
        return w;
    }
    // A click at the middle of a component of the window at the screen's top left.
    static void click(const gui_component_t& c) {
        // The component's position counts from below the title bar of its window, so the window's
        // own position and the title bar height are added to reach screen coordinates.
        const scr_coord p =
            c.get_pos() + win_get_pos(win_get_top()) + scr_coord(0, gui_theme_t::gui_titlebar_height);
        const int x = p.x + c.get_size().w / 2, y = p.y + c.get_size().h / 2;
        gui_kit::script_t().press(x, y).release(x, y).run();
    }
    // Sends the list's own selection event instead of a mouse click, so a row need not be scrolled
    // into view. A line that is not listed, because of the tab or the filter, changes nothing and
    // raises no failure, hence the checks of get_line() after some calls.
    static void choose(schedule_list_gui_t* w, linehandle_t l) {
        gui_scrolled_list_t& scl = w->get_line_list();
        for (int i = 0; i < scl.get_count(); i++) {
            // Rows of another kind give null here and are passed over.
            auto* item = dynamic_cast<line_scrollitem_t*>(scl.get_element(i));
            if (item && item->get_line() == l) w->action_triggered(&scl, value_t((long)i));
        }
    }
    // Returns the row texts in list order, so a comparison checks sorting and filtering at once.
    static std::vector<std::string> names(schedule_list_gui_t* w) {
        std::vector<std::string> out;
        gui_scrolled_list_t& scl = w->get_line_list();
        for (int i = 0; i < scl.get_count(); i++) out.push_back(scl.get_element(i)->get_text());
        return out;
    }
    // Must run before the window is built, because the offered tabs are worked out in its
    // constructor. TearDown clears the descriptor again.
    void register_tram() {
        vehicle_spec_t spec;
        spec.wt = tram_wt;
        vehicle_builder_t::register_desc(desc(spec));
        vehicle_builder_t::successfully_loaded();
    }
};

TEST_F(schedule_list_test, tabs_follow_the_offered_types_and_are_remembered_by_line_type) {
    using J = jorline_t;
    // The static holds a line type, not a tab index. The owner sits in company slot 0, which is
    // why index 0 is used here and the plain management number finds its window further down.
    schedule_list_gui_t::selected_tab[0] = J::truckline;
    {
        schedule_list_gui_t w(owner);
        const std::vector<J::linetype> expected = {J::line, J::trainline, J::truckline};
        EXPECT_EQ(std::vector<J::linetype>(w.get_tab_types().begin(), w.get_tab_types().end()), expected)
            << "no tram tab without tram vehicles";
        // All, Train and Truck are offered, so the remembered truck type lands on index 2. With
        // trams registered the same type moves to index 3 below.
        EXPECT_EQ(w.get_tabs().get_active_tab_index(), 2);
        EXPECT_TRUE(w.get_bt_new_line().enabled());
    }
    register_tram();
    {
        schedule_list_gui_t w(owner);
        const std::vector<J::linetype> expected = {J::line, J::trainline, J::tramline, J::truckline};
        EXPECT_EQ(std::vector<J::linetype>(w.get_tab_types().begin(), w.get_tab_types().end()), expected);
        EXPECT_EQ(w.get_tabs().get_active_tab_index(), 3) << "matched by type, not by index";
    }
    // No ship tab is offered, so the constructor falls back to the first tab and writes that
    // choice back into the static. On All a new line would have no definite type, and the button
    // is disabled there.
    schedule_list_gui_t::selected_tab[0] = J::shipline;
    schedule_list_gui_t w(owner);
    EXPECT_EQ(w.get_tabs().get_active_tab_index(), 0);
    EXPECT_EQ(schedule_list_gui_t::selected_tab[0], 0);
    EXPECT_FALSE(w.get_bt_new_line().enabled());
    EXPECT_FALSE(w.get_line().is_bound());
}

TEST_F(schedule_list_test, lists_filter_and_follow_the_line_between_tabs) {
    const linehandle_t bus1 = line("(2) Harbour"), bus2 = line("(1) Town"),
                       train = line("Coast", jorline_t::trainline);
    schedule_list_gui_t* w = open();
    // "Coast" carries no leading number and comes ahead of the numbered names. Among those, 1
    // precedes 2 although Harbour was created first.
    EXPECT_EQ(names(w), (std::vector<std::string>{"Coast", "(1) Town", "(2) Harbour"}))
        << "by leading number";
    choose(w, bus1);
    EXPECT_EQ(w->get_line(), bus1);
    // Setting the index only moves the tab. The event on the next line makes the window rebuild
    // its list, as a click on the tab would, so both are needed.
    w->get_tabs().set_active_tab_index(2); // Truck
    w->action_triggered(&w->get_tabs(), value_t(2L));
    EXPECT_EQ(names(w), (std::vector<std::string>{"(1) Town", "(2) Harbour"}));
    EXPECT_EQ(w->get_line(), bus1) << "the line chosen on All shows on its type's tab";
    // Harbour was row 2 on All. Without the train line it is row 1 here, so the selection has to
    // be found anew and not carried over as an index.
    EXPECT_EQ(w->get_line_list().get_selection(), 1);
    // A filter matching nothing empties the list and keeps the details.
    snprintf(w->get_filter_buffer(), 512, "%s", "zzz");
    w->draw(scr_coord(0, 0), w->get_windowsize());
    EXPECT_TRUE(names(w).empty());
    EXPECT_EQ(w->get_line(), bus1);
    EXPECT_TRUE(w->get_inp_name().is_visible());
    snprintf(w->get_filter_buffer(), 512, "%s", "Tow");
    w->draw(scr_coord(0, 0), w->get_windowsize());
    // Part of a name is enough to match. The line still shown, Harbour, is filtered out of the
    // list at this point.
    EXPECT_EQ(names(w), std::vector<std::string>{"(1) Town"});
    choose(w, bus2);
    w->get_tabs().set_active_tab_index(0);
    w->action_triggered(&w->get_tabs(), value_t(0L));
    EXPECT_EQ(w->get_line(), bus2) << "a line chosen on Truck shows on All";
    EXPECT_FALSE(w->get_bt_new_line().enabled());
    (void)train;
}

TEST_F(schedule_list_test, buttons_and_lists_hand_their_commands_to_the_tools) {
    const linehandle_t empty = line("Empty"), busy = line("Busy");
    bus(busy, 20, 5);
    // Set before the window opens, as the constructor reads it. The new line command depends on
    // this tab being active.
    schedule_list_gui_t::selected_tab[0] = jorline_t::truckline;
    schedule_list_gui_t* w = open();
    tool_recorder_t rec;
    const std::string e = std::to_string(empty.get_id()), b = std::to_string(busy.get_id());
    // One button press and the command expected from it. The button is fetched through a plain
    // function, which a lambda without captures converts to, so the table can be written without
    // naming the window.
    struct step_t {
        const char* what;
        linehandle_t shown; // chosen in the list first (null: keep)
        button_t* (*button)(schedule_list_gui_t*);
        uint16 tool;
        std::string param; // empty: nothing sent
    } steps[] = {
        {"new line on the Truck tab",
         {},
         [](schedule_list_gui_t* x) { return &x->get_bt_new_line(); },
         tool_change_line_t::ID,
         "c,0,1,0,0|1|"},
        {"delete without a line", {}, [](schedule_list_gui_t* x) { return &x->get_bt_delete_line(); }, 0, ""},
        {"delete an empty line", empty, [](schedule_list_gui_t* x) { return &x->get_bt_delete_line(); },
         tool_change_line_t::ID, "d," + e},
        {"delete refused with convoys", busy, [](schedule_list_gui_t* x) { return &x->get_bt_delete_line(); },
         0, ""},
        {"withdraw all", busy, [](schedule_list_gui_t* x) { return &x->get_bt_withdraw_line(); },
         tool_change_line_t::ID, "w," + b + ",1"},
        {"withdraw again",
         {},
         [](schedule_list_gui_t* x) { return &x->get_bt_withdraw_line(); },
         tool_change_line_t::ID,
         "w," + b + ",0"},
    };
    // The steps build on each other and must keep their order. The second needs that no line has
    // been chosen yet, and the last repeats the press on the line left shown before it, so the
    // flag in the command turns from 1 to 0.
    for (const step_t& s : steps) {
        // Cleared for each step, so that the count of one below belongs to this press alone.
        rec.clear();
        if (s.shown.is_bound()) choose(w, s.shown);
        // The window brings itself up to date with the chosen line while drawing, so this precedes
        // the click.
        w->draw(scr_coord(0, 0), w->get_windowsize());
        click(*s.button(w));
        if (s.param.empty()) {
            EXPECT_TRUE(rec.calls.empty()) << s.what;
        } else {
            // Asserted rather than expected, because the following lines read calls[0].
            ASSERT_EQ(rec.calls.size(), 1u) << s.what;
            EXPECT_EQ(rec.calls[0].id, s.tool) << s.what;
            EXPECT_EQ(rec.calls[0].param, s.param) << s.what;
            EXPECT_EQ(rec.calls[0].player_nr, owner->get_player_nr()) << s.what;
        }
    }
    // Update Line opens the line's schedule editor under the line's address.
    click(w->get_bt_edit_line());
    gui_frame_t* editor = win_get_magic((ptrdiff_t)busy.get_rep());
    ASSERT_NE(editor, nullptr);
    // Pressed again while the editor lies below: it comes to the top, still the only one.
    const int windows = win_get_open_count();
    top_win(w);
    ASSERT_NE(win_get_top(), editor);
    click(w->get_bt_edit_line());
    EXPECT_EQ(win_get_top(), editor);
    EXPECT_EQ(win_get_open_count(), windows);
    // With a second opening set to close, it closes.
    const bool saved_second_open = env_t::second_open_closes_win;
    env_t::second_open_closes_win = true;
    click(w->get_bt_edit_line());
    env_t::second_open_closes_win = saved_second_open;
    EXPECT_EQ(win_get_magic((ptrdiff_t)busy.get_rep()), nullptr);
    // The curve buttons switch curves of the shown line.
    w->action_triggered(&w->get_filter_button(4), value_t());
    // Button and chart curve share one index, so both are checked with 4.
    EXPECT_TRUE(w->get_filter_button(4).pressed);
    EXPECT_TRUE(w->get_chart().get_curve(4).show);
}

TEST_F(schedule_list_test, renaming_sends_the_new_name_only_while_the_old_one_stands) {
    const linehandle_t l = line("Old"), other = line("Other");
    schedule_list_gui_t* w = open();
    choose(w, l);
    tool_recorder_t rec;
    const std::string id = std::to_string(l.get_id());
    // The comma is deliberate in the input: the command also separates the id from the name with a
    // comma, and the name has to pass through uncut as "New, name".
    snprintf(w->get_line_name_buffer(), 512, "%s", "New, name");
    w->action_triggered(&w->get_inp_name(), value_t());
    ASSERT_EQ(rec.calls.size(), 1u);
    EXPECT_EQ(rec.calls[0].id, tool_rename_t::ID);
    EXPECT_EQ(rec.calls[0].param, "l" + id + ",New, name");
    w->action_triggered(&w->get_inp_name(), value_t());
    EXPECT_EQ(rec.calls.size(), 1u) << "the same text twice";

    // Renamed elsewhere meanwhile: the field's text stays unsent, also on showing another line.
    rec.clear();
    w->update_data(other);
    // Changes the line directly, past the window and its tool, which is how a rename from
    // elsewhere looks to the open window.
    l->set_name("Elsewhere");
    snprintf(w->get_line_name_buffer(), 512, "%s", "Mine");
    choose(w, other);
    EXPECT_TRUE(rec.calls.empty());

    // A long name is cut at 256 bytes between characters.
    std::string name(255, 'x');
    // The two escaped bytes form one UTF-8 character at bytes 256 and 257. A plain cut after 256
    // bytes would leave its first half behind, so the whole character goes and 255 times x
    // remains. The escape ends before the t, which is no hex digit.
    name += "\xc3\xa9tail";
    snprintf(w->get_line_name_buffer(), 512, "%s", name.c_str());
    w->action_triggered(&w->get_inp_name(), value_t());
    ASSERT_EQ(rec.calls.size(), 1u);
    EXPECT_EQ(rec.calls[0].param, "l" + std::to_string(other.get_id()) + "," + std::string(255, 'x'));
}

TEST_F(schedule_list_test, the_rename_tool_refreshes_the_list_and_keeps_its_tab) {
    register_tram();
    const linehandle_t l = line("Old");
    schedule_list_gui_t* w = open();
    // The types run parallel to the tabs, so the index of a type in this list is also its tab
    // index. Looking them up spares the test from fixed positions.
    const vector_tpl<jorline_t::linetype>& types = w->get_tab_types();
    int all = -1, tram = -1;
    for (uint32 i = 0; i < types.get_count(); i++) {
        if (types[i] == jorline_t::line) all = (int)i;
        if (types[i] == jorline_t::tramline) tram = (int)i;
    }
    ASSERT_GE(all, 0);
    ASSERT_GE(tram, 0);
    // Both rows rename the same truck line, one after the other. It is listed on All under its new
    // name, but must not slip into the Tram list when that list is refreshed.
    const struct {
        int tab;
        const char* name;
        bool listed;
    } rows[] = {{all, "Fresh", true}, {tram, "Newer", false}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        w->get_tabs().set_active_tab_index(r.tab);
        w->action_triggered(&w->get_tabs(), value_t((long)r.tab));
        tool_rename_t rename;
        rename.set_default_param(tool_rename_t::command_text('l', l.get_id(), r.name).c_str());
        rename.init(owner);
        EXPECT_STREQ(l->get_name(), r.name);
        EXPECT_EQ(w->get_tabs().get_active_tab_index(), r.tab) << "a rename never switches the tab";
        const std::vector<std::string> shown = names(w);
        // A count of exactly one also catches a row that was added twice by the refresh.
        EXPECT_EQ(std::count(shown.begin(), shown.end(), std::string(r.name)), r.listed ? 1 : 0);
    }
}

TEST_F(schedule_list_test, shown_line_rows_and_text_block_follow_the_line) {
    const linehandle_t l = line("Loop", jorline_t::truckline, "AB");
    l->get_schedule()->append(world->lookup(at(1, 0))); // a road tile without a stop
    // The schedule is now A, B, plain road, A. A stop that is served twice keeps a row for each
    // entry.
    l->get_schedule()->append(world->lookup(stops['A']->get_basis_pos3d()));
    bus(l, 30, 12);
    schedule_list_gui_t* w = open();
    choose(w, l);
    EXPECT_EQ(w->get_stop_list().get_count(), 3) << "A twice, B, no row for the plain road";
    EXPECT_TRUE(dynamic_cast<halt_list_stats_t*>(w->get_stop_list().get_element(0)));
    EXPECT_EQ(w->get_convoy_list().get_count(), 1);
    w->draw(scr_coord(0, 0), w->get_windowsize());
    EXPECT_EQ(w->get_capacity(), 30);
    EXPECT_EQ(w->get_load(), 12);
    // 12 of 30 places are taken, and 12 * 100 / 30 gives 40 percent.
    EXPECT_EQ(w->get_loadfactor(), 40);
    // A second convoy in the depot adds a row but no capacity.
    bus(l, 50, 50, true);
    w->draw(scr_coord(0, 0), w->get_windowsize());
    EXPECT_EQ(w->get_convoy_list().get_count(), 2);
    EXPECT_EQ(w->get_capacity(), 30);
    // A changed schedule refreshes the stop rows at the next drawing.
    l->get_schedule()->append(world->lookup(stops['C']->get_basis_pos3d()));
    w->draw(scr_coord(0, 0), w->get_windowsize());
    EXPECT_EQ(w->get_stop_list().get_count(), 4);
}

TEST_F(schedule_list_test, the_record_restores_the_window_and_refuses_bad_ones) {
    const linehandle_t l = line("Kept", jorline_t::trainline), gone = line("Gone");
    const std::string path = folder + "block";
    // Writes a block holding a single window that shows the given line with curves 1 and 8
    // switched on. A failed ASSERT leaves only this lambda, not the test, and needs the lambda to
    // return void.
    auto save = [&](linehandle_t shown) {
        destroy_all_win(true);
        schedule_list_gui_t* w = open();
        choose(w, shown);
        w->action_triggered(&w->get_filter_button(1), value_t());
        w->action_triggered(&w->get_filter_button(8), value_t());
        loadsave_t out;
        ASSERT_TRUE(out.wr_open(path.c_str(), loadsave_t::binary, "temp", "0.120.8.22"));
        rdwr_all_win(&out);
        ASSERT_EQ(out.close(), nullptr);
        // Nothing may stay open, so that a window found after load() can only come from the
        // record.
        destroy_all_win(true);
    };
    auto load = [&]() {
        loadsave_t in;
        ASSERT_TRUE(in.rd_open(path.c_str()));
        // The same call that wrote the windows reads them here, as the direction follows from how
        // the file was opened.
        rdwr_all_win(&in);
        in.close();
    };
    save(l);
    load();
    auto* w = dynamic_cast<schedule_list_gui_t*>(win_get_magic(magic_line_management_t));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->get_line(), l);
    // The line is a train line, so this tells the restored tab apart from a jump to the tab of the
    // line's own type.
    EXPECT_EQ(w->get_tab(), jorline_t::line) << "the All tab stays";
    for (int i = 0; i < schedule_list_gui_t::CURVES; i++)
        EXPECT_EQ(w->get_filter_button(i).pressed, i == 1 || i == 8) << i;

    save(gone);
    // Deleted between saving and loading, so the record names a line that no longer exists.
    owner->jorlinemgmt.delete_line(gone);
    log_capture_t log;
    load();
    EXPECT_FALSE(win_get_magic(magic_line_management_t)) << "unknown line";
    EXPECT_NE(log.text().find("unknown line"), std::string::npos);
}

// A window block of one line management record written by hand.
void write_record(const std::string& path, sint32 id, uint16 line_id, sint32 offset, const char* version,
                  sint32 w = 600, sint32 h = 500) {
    loadsave_t out;
    out.wr_open(path.c_str(), loadsave_t::binary, "temp", version);
    // The end value goes where the number of a next window would stand, and closes the block.
    sint32 x = 5, y = 40, end = -1;
    uint8 type = w_info;
    bool flag = false;
    out.rdwr_long(id);
    out.start_tag("koord");
    out.rdwr_long(x);
    out.rdwr_long(y);
    out.end_tag("koord");
    out.rdwr_byte(type);
    out.rdwr_bool(flag);
    out.rdwr_bool(flag);
    out.start_tag("koord");
    out.rdwr_long(w);
    out.rdwr_long(h);
    out.end_tag("koord");
    out.rdwr_short(line_id);
    // Exactly this version text selects the shorter record. A row with another old version would
    // need this condition extended.
    const int flags = strcmp(version, "0.112.7") == 0 ? 8 : 9;
    for (int i = 0; i < flags; i++) {
        bool pressed = true;
        out.rdwr_bool(pressed);
    }
    // The four scroll offsets all get the same value, so one figure per row makes them all good or
    // all bad.
    for (int i = 0; i < 4; i++) out.rdwr_long(offset);
    out.rdwr_long(end);
    out.close();
}

TEST_F(schedule_list_test, hand_written_records_open_or_stay_closed_with_a_log_line) {
    const linehandle_t l = line("Kept");
    const std::string path = folder + "hand";
    const uint16 id = l.get_id();
    // One record and its expected outcome. Rows that leave out the size get 600 by 500.
    struct {
        const char* what;
        sint32 magic;
        uint16 line;
        sint32 offset;
        const char* version;
        const char* logged; // null: the window opens
        sint32 w = 600, h = 500;
    } rows[] = {
        {"a good record", magic_line_management_t, id, 0, "0.120.8.22", nullptr},
        {"a size past every screen", magic_line_management_t, id, 0, "0.120.8.22", nullptr, 0x7FFFFFFF,
         -70000},
        {"no line shown", magic_line_management_t, 0, 0, "0.120.8.22", nullptr},
        {"an unknown line", magic_line_management_t, 999, 0, "0.120.8.22", "unknown line"},
        {"an empty company slot", magic_line_management_t + 5, 0, 0, "0.120.8.22", "no company"},
        {"scroll offsets past the content", magic_line_management_t, id, 100000, "0.120.8.22",
         "scroll offsets"},
        {"negative scroll offsets", magic_line_management_t, id, -3, "0.120.8.22", "scroll offsets"},
    };
    for (const auto& r : rows) {
        // Closes the window of the previous row, which would otherwise be found under the same
        // number.
        destroy_all_win(true);
        write_record(path, r.magic, r.line, r.offset, r.version, r.w, r.h);
        // Made anew for each row, so a message from an earlier record cannot satisfy this one.
        log_capture_t log;
        loadsave_t in;
        ASSERT_TRUE(in.rd_open(path.c_str()));
        rdwr_all_win(&in);
        in.close();
        auto* w = dynamic_cast<schedule_list_gui_t*>(win_get_magic(r.magic));
        if (!r.logged) {
            ASSERT_TRUE(w) << r.what;
            // Line id 0 stands for no line, so the window opens with an unbound handle.
            EXPECT_EQ(w->get_line(), r.line ? l : linehandle_t()) << r.what;
            EXPECT_EQ(w->get_filter_button(8).pressed, strcmp(r.version, "0.112.7") != 0) << r.what;
            // Matters for the row with the huge size: a width of 0x7FFFFFFF has to come down to at
            // most 16384, and a height of -70000 has to rise to the window's minimum.
            EXPECT_LE(w->get_windowsize().w, 16384) << r.what;
            EXPECT_GE(w->get_windowsize().h, w->get_min_windowsize().h) << r.what;
            EXPECT_TRUE(w->get_filter_button(7).pressed) << r.what;
        } else {
            // A refused record must do both: leave no window and log a line containing the given
            // words.
            EXPECT_FALSE(w) << r.what;
            EXPECT_NE(log.text().find(r.logged), std::string::npos) << r.what;
        }
    }
}

TEST_F(schedule_list_test, records_before_112008_carry_eight_curve_flags) {
    const linehandle_t l = line("Old");
    const std::string path = folder + "old";
    schedule_list_gui_t before(owner);
    choose(&before, l);
    // All curves are switched on, the ninth included. If that one were written or read despite the
    // old version, it would show as pressed in the second window.
    for (int i = 0; i < schedule_list_gui_t::CURVES; i++)
        before.action_triggered(&before.get_filter_button(i), value_t());
    {
        loadsave_t out;
        // The version given on opening decides the layout. The window's own rdwr is called
        // directly, so the file holds no header from the window system.
        ASSERT_TRUE(out.wr_open(path.c_str(), loadsave_t::binary, "temp", "0.112.7"));
        before.rdwr(&out);
        out.close();
    }
    schedule_list_gui_t* after = open();
    loadsave_t in;
    ASSERT_TRUE(in.rd_open(path.c_str()));
    after->rdwr(&in);
    in.close();
    EXPECT_EQ(after->get_line(), l);
    for (int i = 0; i < 8; i++) EXPECT_TRUE(after->get_filter_button(i).pressed) << i;
    EXPECT_FALSE(after->get_filter_button(8).pressed) << "Road toll keeps its initial state";
}

TEST_F(schedule_list_test, golden_frame_of_line_management) {
    const linehandle_t l = line("(1) Harbour", jorline_t::truckline, "ABC");
    line("(2) Town");
    bus(l, 30, 12);
    // Gives the line a profit, so that the frame has a money figure to show besides the load.
    l->book(12345, LINE_PROFIT);
    schedule_list_gui_t::selected_tab[0] = jorline_t::truckline;
    // This window is never passed to create_win, so the test owns it and deletes it at the end. It
    // is drawn by a direct call, without other windows around it.
    auto* w = new schedule_list_gui_t(owner);
    choose(w, l);
    // The hash covers the whole screen, so pixels the window does not touch must not depend on
    // what was drawn before.
    std::fill(fake_platform_t::buffer.begin(), fake_platform_t::buffer.end(), 0);
    w->draw(scr_coord(0, 0), w->get_windowsize());
    const std::vector<PIXVAL> px = gui_kit::frame_pixels();
    // The value is put directly in front of the file name, so a directory needs its closing slash.
    if (const char* keep = getenv("JOR_KEEP_GOLDEN"))
        gui_kit::write_png(std::string(keep) + "linemgmt.png", W, H, px);
    const std::string png = folder + "linemgmt.png";
    ASSERT_TRUE(gui_kit::write_png(png, W, H, px));
    int rw = 0, rh = 0;
    std::vector<PIXVAL> back;
    // Reading the picture back shows that the PNG holds exactly the hashed pixels, so a kept file
    // can be relied on when judging a changed frame.
    EXPECT_TRUE(gui_kit::read_png(png, rw, rh, back));
    EXPECT_TRUE(back == px);
    // Font, theme colours, screen size, names and figures all feed into this number. After an
    // intended change of the drawing, look at the kept PNG before replacing it.
    EXPECT_EQ(fnv1a(px), 9927076420346760602ull)
        << "line management drew differently (JOR_KEEP_GOLDEN=dir/ keeps the PNG)";
    delete w;
}

} // namespace
