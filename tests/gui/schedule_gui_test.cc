// The schedule editors through the window manager: the map tool writes into the working copy and
// the rows follow, the mode buttons and row clicks, the commit on close ('g', 'l' or the line's
// 'g'), promote and the look-up of its editor, the controls by way type, restoring both windows
// from a saved window block (and refusing records that no longer fit), and a golden image.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "../convoy_kit.h"
#include "dataobj/environment.h"
#include "dataobj/loadsave.h"
#include "dataobj/schedule.h"
#include "gui/gui_test_kit.h"
#include "gui/gui_theme.h"
#include "gui/jorwin.h"
#include "gui/line_management_gui.h"
#include "gui/schedule_gui.h"
#include "gui/schedule_gui_stats.h"
#include "gui/schedule_stop_row.h"
#include "gui/waiting_time_item.h"
#include "jorline.h"
#include "obj/zeiger.h"
#include "jorlinemgmt.h"
#include "jortool_change_convoi.h"
#include "jortool_change_line.h"
#include "jortool_query.h"
#include "tool_recorder.h"
#include "utils/log_capture.h"

// Reaches the editor's controls.
struct schedule_gui_probe {
    // The probe only borrows the window, so it must not be used once the window has been
    // destroyed.
    schedule_gui_t* w;
    button_t& add() { return w->bt_add; }
    button_t& insert() { return w->bt_insert; }
    button_t& remove() { return w->bt_remove; }
    button_t& ret() { return w->bt_return; }
    button_t& promote() { return w->bt_promote_to_line; }
    button_t& try_coupling() { return w->bt_find_parent; }
    button_t& wait_coupling() { return w->bt_wait_for_child; }
    gui_numberinput_t& load() { return w->numimp_load; }
    gui_combobox_t& wait() { return w->wait_load; }
    gui_combobox_t& lines() { return w->line_selector; }
    // Calls the handler directly, without mouse or focus, so it also reaches hidden or disabled
    // controls. For a combobox v is the chosen index; for the load field the tests set the number
    // in the control first and leave v at 0.
    bool act(gui_action_creator_t* c, long v = 0) { return w->action_triggered(c, value_t(v)); }
};

namespace {

constexpr int W = 640, H = 480;
// Recorded ids of general tools combine the tool's index with the GENERAL_TOOL bits, so the plain
// enum value would not match.
constexpr uint16 ADD_ID = uint16(int(tool_t::TOOL_SCHEDULE_ADD) | int(tool_t::GENERAL_TOOL));

// The last recorded call of that tool, or null.
const tool_recorder_t::call_t* command_of(const tool_recorder_t& rec, uint16 id) {
    // Searches from the newest call back, so a repeated command yields its latest parameters. The
    // result points into the recorder's list and must be read before the list is cleared.
    for (auto it = rec.calls.rbegin(); it != rec.calls.rend(); ++it)
        if (it->id == id) return &*it;
    return nullptr;
}

// Mixes in one whole pixel per step, not one byte, and depends on pixel order, so two swapped
// pixels normally change the result. The multiplication wraps, which is well defined for unsigned
// numbers.
uint64 fnv1a(const std::vector<PIXVAL>& px) {
    uint64 h = 1469598103934665603ull;
    for (PIXVAL p : px) h = (h ^ p) * 1099511628211ull;
    return h;
}

class schedule_gui_test : public convoy_world {
protected:
    std::string font;
    bool saved_visualize = env_t::visualize_schedule;
    bool saved_hide = env_t::hide_rail_return_ticket;

    void SetUp() override {
        convoy_world::SetUp();
        font = gui_kit::start_screen(W, H, "schedule");
        gui_theme_t::init_gui_defaults();
        env_t::visualize_schedule = true;
        tool_t::init_menu();
        // The column in this string is the x used by at(): stops A, B and C are at 1, 3 and 5,
        // road lies at the even places from 0 to 6, rail is at 7 and natural ground at 8. Changing
        // the string shifts the positions in all tests below.
        draw({"#A#B#C#=."});
        win_set_world(world.get());
    }
    // The editors refer to convoys, lines and tiles, so they are closed while the world still
    // exists. The window manager drops its world pointer before the world is cleared, and the
    // tools go only after the windows that use them.
    void TearDown() override {
        destroy_all_win(true);
        process_kill_list();
        win_set_world(nullptr);
        clear_world();
        tool_t::exit_menu();
        env_t::visualize_schedule = saved_visualize;
        env_t::hide_rail_return_ticket = saved_hide;
        gui_kit::stop_screen(font);
        convoy_world::TearDown();
    }
    koord3d at(sint16 x) const { return world->lookup_kartenboden(x, 0)->get_pos(); }
    convoihandle_t road_convoy(const std::vector<koord3d>& entries = {}) {
        return convoy(at(0), vehicle_spec_t{}, 1, entries);
    }
    // Opens the convoy's editor as the depot window does.
    schedule_gui_t* open_editor(convoihandle_t cnv) {
        cnv->open_schedule_window(true);
        // The address of the convoy's own schedule is the window's key. The cast gives null when
        // no window or one of another type is found there.
        return dynamic_cast<schedule_gui_t*>(win_get_magic((ptrdiff_t)cnv->get_schedule()));
    }
    // Clicks the armed add tool on tile x, then draws a frame.
    void click_map(sint16 x) {
        tool_t* add = tool_t::general_tool[tool_t::TOOL_SCHEDULE_ADD];
        // A null result from work() means the tool accepted the tile; anything else would be an
        // error message.
        EXPECT_EQ(add->work(owner, at(x)), nullptr);
        // The rows are brought up to date when the window is drawn, so without this frame a test
        // would still read the old list.
        display_all_win();
    }
    // A left click at the middle of comp inside window w, through the window manager.
    static void click(gui_frame_t* w, const gui_component_t* comp, uint32 button = BUTTON_LEFT) {
        gui_kit::click(w, comp, button);
        display_all_win();
    }
    // Reads the texts from the row objects as they stand after the last draw; changes made to the
    // working copy since then do not show up yet.
    static std::vector<std::string> rows(const schedule_gui_t* w) {
        std::vector<std::string> out;
        for (uint32 i = 0; i < w->get_stats()->get_row_count(); i++)
            out.push_back(w->get_stats()->get_row(i)->get_text());
        return out;
    }
    // Builds the part of a row text that follows its number and load: the stop's name, then its
    // position in brackets. A letter that is not on the map makes stops.at() throw.
    std::string name_at(char stop) const {
        const koord3d p = stops.at(stop)->get_basis_pos3d();
        return std::string(stops.at(stop)->get_name()) + " (" + p.get_str() + ")";
    }
    // Writes the window block, closes every window and reads the block back.
    void round_trip(const std::function<void()>& between = {}) {
        // A failed ASSERT in here leaves only this helper and not the calling test, so the
        // caller's own checks still run afterwards.
        const std::string path = ::testing::TempDir() + "jor_schedule_windows_" + std::to_string(getpid());
        {
            loadsave_t out;
            ASSERT_TRUE(out.wr_open(path.c_str(), loadsave_t::binary, "temp", "0.120.8.22"));
            // The same function writes and reads; the way the loadsave_t was opened decides the
            // direction.
            rdwr_all_win(&out);
            ASSERT_EQ(out.close(), nullptr);
        }
        // Closing an editor sends its commit command. Callers therefore hold a tool_recorder_t
        // that does not pass calls on, or the world would already have changed before the block is
        // read back.
        destroy_all_win(true);
        process_kill_list();
        // Runs while the windows exist only in the file, which is the moment to change or remove
        // what a record refers to.
        if (between) between();
        loadsave_t in;
        ASSERT_TRUE(in.rd_open(path.c_str()));
        rdwr_all_win(&in);
        in.close();
        remove(path.c_str());
        // Clears away windows that were closed during reading, so callers can count the open ones.
        process_kill_list();
    }
};

TEST_F(schedule_gui_test, the_add_tool_writes_into_the_copy_and_the_rows_follow) {
    convoihandle_t cnv = road_convoy();
    // The recorder has to exist before the editor opens, because arming the add tool is itself a
    // recorded call.
    tool_recorder_t rec;
    schedule_gui_t* w = open_editor(cnv);
    ASSERT_TRUE(w);
    ASSERT_FALSE(rec.calls.empty());
    EXPECT_EQ(rec.calls.back().id, ADD_ID) << "opening arms the add tool";
    auto* add = dynamic_cast<tool_schedule_aux_t*>(tool_t::general_tool[tool_t::TOOL_SCHEDULE_ADD]);
    // The tool writes through a plain pointer to the editor's copy, which is how a click on the
    // map reaches the window.
    EXPECT_EQ(add->schedule, w->get_schedule());
    EXPECT_NE(w->get_schedule(), cnv->get_schedule()) << "a working copy";
    EXPECT_TRUE(rows(w).empty()) << "only the hint";

    click_map(1);
    click_map(3);
    click_map(5);
    EXPECT_EQ(rows(w),
              (std::vector<std::string>{"1) " + name_at('A'), "2) " + name_at('B'), "3) " + name_at('C')}));
    EXPECT_EQ(cnv->get_schedule()->get_count(), 0) << "the convoy is untouched while the window is open";
    // The current stop is changed in the copy behind the editor's back; the editor notices it at
    // the next draw and moves the active row and the marker.
    w->get_schedule()->set_current_stop(2);
    display_all_win();
    EXPECT_TRUE(w->get_stats()->get_row(2)->is_active());
    EXPECT_EQ(w->get_stats()->get_marker()->get_pos(), at(5));

    // A change of the current entry moves the active row only; a changed load rebuilds.
    const gui_schedule_entry_t* first = w->get_stats()->get_row(0);
    w->get_schedule()->set_current_stop(0);
    display_all_win();
    // The same address means the row object was kept. After the change of the load below the rows
    // are rebuilt, so first must not be used any more.
    EXPECT_EQ(w->get_stats()->get_row(0), first);
    EXPECT_TRUE(first->is_active());
    EXPECT_FALSE(w->get_stats()->get_row(2)->is_active());
    schedule_gui_probe probe{w};
    // Setting the value does not reach the schedule by itself; the action on the next line makes
    // the editor store it in the current entry.
    probe.load().set_value(50);
    probe.act(&probe.load());
    display_all_win();
    EXPECT_EQ(rows(w)[0], "1) 50% " + name_at('A'));
}

TEST_F(schedule_gui_test, del_stop_deletes_the_clicked_entry_and_closing_commits_the_schedule) {
    convoihandle_t cnv = road_convoy();
    tool_recorder_t rec;
    // Recorded commands are carried out as well, so the commit at the end really changes the
    // convoy's schedule.
    rec.pass_on = true;
    schedule_gui_t* w = open_editor(cnv);
    for (sint16 x : {1, 3, 5}) click_map(x);
    schedule_gui_probe probe{w};
    struct {
        const char* what;
        // A function instead of a pointer, because the rows are rebuilt when the schedule changes
        // and a row fetched for an earlier step could be gone.
        std::function<const gui_component_t*()> target;
        uint32 button;
        schedule_gui_t::mode_t mode;
        std::vector<std::string> rows;
        int current;
    } steps[] = {
        {"Del Stop",
         [&] { return &probe.remove(); },
         BUTTON_LEFT,
         schedule_gui_t::removing,
         {"1) " + name_at('A'), "2) " + name_at('B'), "3) " + name_at('C')},
         0},
        {"row 2 deleted",
         [&] { return w->get_stats()->get_row(1); },
         BUTTON_LEFT,
         schedule_gui_t::adding,
         {"1) " + name_at('A'), "2) " + name_at('C')},
         1},
        {"right click only centres",
         [&] { return w->get_stats()->get_row(0); },
         BUTTON_RIGHT,
         schedule_gui_t::adding,
         {"1) " + name_at('A'), "2) " + name_at('C')},
         1},
        {"left click selects",
         [&] { return w->get_stats()->get_row(0); },
         BUTTON_LEFT,
         schedule_gui_t::adding,
         {"1) " + name_at('A'), "2) " + name_at('C')},
         0},
        {"Ins Stop",
         [&] { return &probe.insert(); },
         BUTTON_LEFT,
         schedule_gui_t::inserting,
         {"1) " + name_at('A'), "2) " + name_at('C')},
         0},
    };
    // The steps build on each other. Rows count from 0, so get_row(1) is stop B: deleting it
    // leaves A and C, makes entry 1 current and returns the editor from removing to adding. The
    // right click keeps entry 1 current, the left click on row 0 selects 0.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        rec.clear();
        click(w, s.target(), s.button);
        EXPECT_EQ(w->get_mode(), s.mode);
        // Together the three checks demand that only the button of the present mode is pressed.
        EXPECT_EQ(probe.add().pressed, s.mode == schedule_gui_t::adding);
        EXPECT_EQ(probe.insert().pressed, s.mode == schedule_gui_t::inserting);
        EXPECT_EQ(probe.remove().pressed, s.mode == schedule_gui_t::removing);
        EXPECT_EQ(rows(w), s.rows);
        EXPECT_EQ(w->get_schedule()->get_current_stop(), s.current);
    }
    // Back in adding mode after the deletion the add tool was armed again.
    rec.clear();
    click(w, &probe.add());
    ASSERT_FALSE(rec.calls.empty());
    EXPECT_EQ(rec.calls.back().id, ADD_ID);

    rec.clear();
    cbuffer_t text;
    // The text has to be taken now, since the copy is freed together with the window on the next
    // line.
    w->get_schedule()->sprintf_schedule(text);
    destroy_win(w);
    const auto* cmd = command_of(rec, tool_change_convoi_t::ID);
    ASSERT_TRUE(cmd);
    // The command is the letter g, the convoy's id and the whole schedule as text, separated by
    // commas.
    EXPECT_EQ(cmd->param, "g," + std::to_string(cnv.get_id()) + "," + text.get_str());
    EXPECT_EQ(cnv->get_schedule()->get_count(), 2) << "the command ran";
    EXPECT_EQ(dynamic_cast<tool_schedule_aux_t*>(tool_t::general_tool[tool_t::TOOL_SCHEDULE_ADD])->schedule,
              nullptr)
        << "no tool keeps the freed copy";
}

TEST_F(schedule_gui_test, choosing_another_line_commits_l_and_promote_finds_its_editor) {
    convoihandle_t cnv = road_convoy();
    linehandle_t line = owner->jorlinemgmt.create_line(jorline_t::truckline, owner);
    line->get_schedule()->append(world->lookup(at(1)));
    line->get_schedule()->append(world->lookup(at(3)));
    tool_recorder_t rec;
    rec.pass_on = true;
    schedule_gui_t* w = open_editor(cnv);
    schedule_gui_probe probe{w};
    // Index 0 is <no line> and index 1 the existing line, which is why the next action passes 1.
    ASSERT_EQ(probe.lines().count_elements(), 2) << "<no line> and the line";
    EXPECT_FALSE(w->get_chosen_line().is_bound());
    probe.act(&probe.lines(), 1);
    EXPECT_EQ(w->get_chosen_line(), line);
    // Choosing the line filled the empty working copy with the line's two entries.
    EXPECT_EQ(w->get_schedule()->get_count(), 2);
    w->get_schedule()->set_current_stop(1);

    // Promote: the new line's command names this editor's number; the look-up refills its
    // selector, where the new line now matches too.
    rec.clear();
    probe.act(&probe.promote());
    // Promoting sends one command and no commit for the convoy; the editor stays open.
    ASSERT_EQ(rec.calls.size(), 1u);
    cbuffer_t text;
    w->get_schedule()->sprintf_schedule(text);
    EXPECT_EQ(rec.calls[0].id, tool_change_line_t::ID);
    // The editor's number travels in the command's fourth field, so the tool can find the window
    // again once the line exists.
    EXPECT_EQ(rec.calls[0].param, "c,0,1," + std::to_string(w->get_number()) + "," + text.get_str());
    EXPECT_NE(w->get_number(), 0u);
    EXPECT_EQ(owner->jorlinemgmt.get_line_count(), 2u);
    EXPECT_EQ(probe.lines().count_elements(), 2) << "two lines, no <no line>";
    EXPECT_EQ(schedule_gui_t::find_open(w->get_number()), w);
    // Zero stands for no editor, so an open window must have another number, as checked above.
    EXPECT_EQ(schedule_gui_t::find_open(0), nullptr);

    rec.clear();
    // Index 0 is a real line now, because <no line> left the list as soon as a line was chosen.
    probe.act(&probe.lines(), 0);
    const linehandle_t chosen = w->get_chosen_line();
    ASSERT_TRUE(chosen.is_bound());
    w->get_schedule()->set_current_stop(1);
    destroy_win(w);
    const auto* cmd = command_of(rec, tool_change_convoi_t::ID);
    ASSERT_TRUE(cmd);
    // The convoy does not belong to the chosen line yet, so closing sends l with the convoy's id,
    // the line's id and the current stop, here 1, instead of the schedule's text.
    EXPECT_EQ(cmd->param, "l," + std::to_string(cnv.get_id()) + "," + std::to_string(chosen.get_id()) + ",1");
}

TEST_F(schedule_gui_test, the_line_choice_follows_the_copy) {
    linehandle_t line = owner->jorlinemgmt.create_line(jorline_t::truckline, owner);
    line->get_schedule()->append(world->lookup(at(1)));
    line->get_schedule()->append(world->lookup(at(3)));
    convoihandle_t cnv = road_convoy({at(1), at(3)});
    // The convoy's entries equal the line's, A and B, so the editor opens with this line already
    // selected.
    cnv->set_line(line);
    tool_recorder_t rec;
    schedule_gui_t* w = open_editor(cnv);
    schedule_gui_probe probe{w};
    display_all_win();
    EXPECT_EQ(w->get_chosen_line(), line);
    EXPECT_EQ(probe.lines().count_elements(), 1) << "no <no line> while a line is chosen";

    // A stop added on the map: the refill at the next draw drops the line.
    click_map(5);
    EXPECT_FALSE(w->get_chosen_line().is_bound());
    ASSERT_EQ(probe.lines().count_elements(), 2);
    EXPECT_EQ(probe.lines().get_selection(), 0);
    EXPECT_STREQ(probe.lines().get_element(0)->get_text(), "<no line>");

    // Deleting it again in the list: the copy equals the convoy's line again.
    click(w, &probe.remove());
    // Row 2 is the third row, stop C, which the map click had added; without it the copy is A and
    // B again.
    click(w, w->get_stats()->get_row(2));
    EXPECT_EQ(w->get_schedule()->get_count(), 2);
    EXPECT_EQ(w->get_chosen_line(), line);

    // Closing with the convoy's own line sends the whole schedule.
    rec.clear();
    destroy_win(w);
    const auto* cmd = command_of(rec, tool_change_convoi_t::ID);
    ASSERT_TRUE(cmd);
    // rfind with start position 0 only matches at the beginning, so this tests the prefix and
    // leaves the schedule's text open.
    EXPECT_EQ(cmd->param.rfind("g," + std::to_string(cnv.get_id()) + ",", 0), 0u) << cmd->param;
}

TEST_F(schedule_gui_test, the_controls_follow_the_way_type_and_the_entry) {
    struct {
        waytype_t wt;
        bool hide;
        bool coupling, ret;
    } rows_of_cases[] = {
        {road_wt, false, false, true},
        {road_wt, true, false, true},
        {track_wt, false, true, true},
        {track_wt, true, true, false},
    };
    for (const auto& c : rows_of_cases) {
        SCOPED_TRACE(std::to_string(c.wt) + (c.hide ? " hidden" : ""));
        // Only rail reacts to this setting: the return button disappears for track_wt with hide
        // set, while a road editor shows it either way. The coupling buttons depend on the way
        // type alone.
        env_t::hide_rail_return_ticket = c.hide;
        vehicle_spec_t spec;
        spec.wt = c.wt;
        convoihandle_t cnv = convoy(at(0), spec, 1, {});
        // These editors live on the stack and are never given to the window manager, so nothing
        // else may close or delete them.
        schedule_gui_t w(cnv->get_schedule(), owner, cnv);
        schedule_gui_probe probe{&w};
        EXPECT_EQ(probe.try_coupling().is_visible(), c.coupling);
        EXPECT_EQ(probe.wait_coupling().is_visible(), c.coupling);
        EXPECT_EQ(probe.ret().is_visible(), c.ret);
    }
    // Load steps and waiting choices.
    convoihandle_t cnv = road_convoy({at(1), at(2)});
    schedule_gui_t w(cnv->get_schedule(), owner, cnv);
    schedule_gui_probe probe{&w};
    std::vector<sint32> steps{0};
    // Each round feeds the last value back in: 0 leads to 1, then 5, and so on up to 200. The
    // eighth round starts at 200 and returns 200, which shows that the steps stop there and do not
    // wrap to 0.
    for (int i = 0; i < 8; i++) {
        probe.load().set_value(steps.back());
        steps.push_back(probe.load().get_next_value());
    }
    EXPECT_EQ(steps, (std::vector<sint32>{0, 1, 5, 10, 20, 50, 100, 200, 200}));
    std::vector<std::string> texts;
    for (int i = 0; i < probe.wait().count_elements(); i++)
        texts.push_back(probe.wait().get_element(i)->get_text());
    // After "off" each choice doubles the one before, from 1/512 to 1/1, which makes eleven
    // elements.
    EXPECT_EQ(texts, (std::vector<std::string>{"off", "1/512", "1/256", "1/128", "1/64", "1/32", "1/16",
                                               "1/8", "1/4", "1/2", "1/1"}));
    // Entry 0 is a stop without load: waiting is off and disabled; coupling toggles.
    w.get_schedule()->set_current_stop(0);
    probe.act(&probe.load());
    probe.load().set_value(0);
    probe.act(&probe.load());
    probe.act(&probe.wait_coupling());
    // Waiting for a child stores 1 and finding a parent stores 2. The two exclude each other: the
    // second press replaces 1 by 2 and releases the first button, and pressing the same button
    // again goes from 2 back to 0.
    EXPECT_EQ(w.get_schedule()->get_entry(0).coupling_point, 1);
    probe.act(&probe.try_coupling());
    EXPECT_EQ(w.get_schedule()->get_entry(0).coupling_point, 2);
    EXPECT_FALSE(probe.wait_coupling().pressed);
    probe.act(&probe.try_coupling());
    EXPECT_EQ(w.get_schedule()->get_entry(0).coupling_point, 0);
    // Entry 1 is bare road (a waypoint): no load there.
    w.get_schedule()->set_current_stop(1);
    probe.load().set_value(70);
    probe.act(&probe.load());
    EXPECT_EQ(w.get_schedule()->get_entry(1).minimum_loading, 70) << "the value lands, the field then greys";
}

TEST_F(schedule_gui_test, the_convoy_editor_comes_back_from_the_window_block) {
    convoihandle_t cnv = road_convoy({at(1)});
    schedule_gui_t* w = open_editor(cnv);
    // Stop C is now in the working copy only, so seeing it after the round trip shows that the
    // block stores the copy and not the convoy's schedule.
    click_map(5);
    {
        tool_recorder_t rec; // the close of the save's round trip commits nothing here
        round_trip();
    }
    // The window is found under the convoy's own schedule again, so the restored editor uses the
    // same key as one opened normally.
    auto* back = dynamic_cast<schedule_gui_t*>(win_get_magic((ptrdiff_t)cnv->get_schedule()));
    ASSERT_TRUE(back);
    (void)w;
    display_all_win();
    EXPECT_EQ(rows(back), (std::vector<std::string>{"1) " + name_at('A'), "2) " + name_at('C')}));
    // A restored window starts outside editing; it does not put the convoy into the editing state
    // while loading.
    EXPECT_TRUE(back->get_schedule()->is_editing_finished());
    // A convoy that edits its schedule is put back into editing at the next draw.
    cnv->set_state(convoi_t::EDIT_SCHEDULE);
    tool_recorder_t rec;
    display_all_win();
    ASSERT_FALSE(rec.calls.empty());
    // The command asks for the editing state with s, the convoy's id and 1.
    EXPECT_EQ(rec.calls[0].param, "s," + std::to_string(cnv.get_id()) + ",1");
    rec.clear();
    // A second frame must send nothing, or an open window would repeat the command with every
    // draw.
    display_all_win();
    EXPECT_TRUE(rec.calls.empty()) << "once";

    // Gone convoy: refused and logged.
    const uint16 id = cnv.get_id();
    log_capture_t log(2);
    {
        tool_recorder_t quiet;
        round_trip([&] {
            // The convoy disappears between writing and reading. The fixture's list is emptied in
            // the same step so that it does not keep hold of the destroyed convoy.
            cnv->destroy();
            made.clear();
        });
    }
    EXPECT_EQ(win_get_open_count(), 0);
    EXPECT_NE(log.text().find("Could not restore schedule window for (" + std::to_string(id) + ")"),
              std::string::npos);
}

TEST_F(schedule_gui_test, the_line_editor_commits_by_the_line_tool_and_restores_only_an_unchanged_line) {
    linehandle_t line = owner->jorlinemgmt.create_line(jorline_t::truckline, owner);
    line->get_schedule()->append(world->lookup(at(1)));
    // A line editor is keyed by the line handle's representation and not by a schedule address,
    // and every look-up in this test has to use the same key.
    create_win(new line_management_gui_t(line, owner), w_info, (ptrdiff_t)line.get_rep());
    auto* w = dynamic_cast<line_management_gui_t*>(win_get_magic((ptrdiff_t)line.get_rep()));
    ASSERT_TRUE(w);
    click_map(3);
    {
        tool_recorder_t rec;
        round_trip();
    }
    w = dynamic_cast<line_management_gui_t*>(win_get_magic((ptrdiff_t)line.get_rep()));
    ASSERT_TRUE(w);
    display_all_win();
    // A comes from the line itself, B was only in the working copy, so the unsaved edit survived
    // the round trip.
    EXPECT_EQ(rows(w), (std::vector<std::string>{"1) " + name_at('A'), "2) " + name_at('B')}));

    tool_recorder_t rec;
    cbuffer_t text;
    // The commit is expected to send a cleaned-up schedule, so the copy is cleaned before its text
    // is taken for the comparison.
    w->get_schedule()->cleanup();
    w->get_schedule()->sprintf_schedule(text);
    destroy_win(w);
    const auto* cmd = command_of(rec, tool_change_line_t::ID);
    ASSERT_TRUE(cmd);
    EXPECT_EQ(cmd->param, "g," + std::to_string(line.get_id()) + "," + text.get_str());

    // The line's schedule changed while stored: not restored, logged.
    create_win(new line_management_gui_t(line, owner), w_info, (ptrdiff_t)line.get_rep());
    log_capture_t log(2);
    // A line's record holds two schedules, so a line that has changed since saving can be
    // recognised on reading. Here C is appended in between and the record no longer fits.
    round_trip([&] { line->get_schedule()->append(world->lookup(at(5))); });
    EXPECT_EQ(win_get_open_count(), 0);
    EXPECT_NE(
        log.text().find("Could not restore schedule window for line id " + std::to_string(line.get_id())),
        std::string::npos);

    // A deleted line closes the editor at its next event without a commit.
    w = new line_management_gui_t(line, owner);
    create_win(w, w_info, (ptrdiff_t)line.get_rep());
    // Drops the earlier commit commands, so that the last check looks only at what happens after
    // the line is deleted.
    rec.clear();
    owner->jorlinemgmt.delete_line(line);
    event_t ev(EV_MOVE);
    // The editor starts its own closing inside this call. After process_kill_list the pointer w
    // must not be used.
    EXPECT_FALSE(w->infowin_event(&ev));
    process_kill_list();
    EXPECT_EQ(win_get_open_count(), 0);
    EXPECT_FALSE(command_of(rec, tool_change_line_t::ID));
}

TEST_F(schedule_gui_test, map_marks_skip_vehicles_mark_natural_ground_and_go_on_close) {
    convoihandle_t cnv = road_convoy();
    grund_t* stop = world->lookup(at(1));
    grund_t* land = world->lookup(at(8));
    ASSERT_TRUE(land->ist_natur());
    vehicle_t* standing = new free_vehicle_t(stop->get_pos(), desc(vehicle_spec_t{}), owner);
    // The vehicle shares the tile with the way, so marking the tile's objects has to tell the two
    // apart.
    stop->obj_add(standing);
    tool_recorder_t rec;
    // The pass with marks off runs the same steps and must leave way and ground unmarked and the
    // marker without a valid position.
    for (bool visualize : {true, false}) {
        SCOPED_TRACE(visualize ? "marks shown" : "marks off");
        env_t::visualize_schedule = visualize;
        schedule_gui_t* w = open_editor(cnv);
        w->get_schedule()->append(stop);
        // The entry for the natural tile is put into the list directly and given its position by
        // hand, instead of going through append() like the stop.
        w->get_schedule()->get_entries().append(schedule_entry_t());
        w->get_schedule()->get_entries().back().pos = land->get_pos();
        display_all_win();
        const obj_t* way = stop->get_weg(road_wt);
        EXPECT_EQ(way->get_flag(obj_t::highlight), visualize);
        EXPECT_FALSE(standing->get_flag(obj_t::highlight)) << "vehicles never";
        EXPECT_EQ(land->get_flag(grund_t::marked), visualize);
        EXPECT_FALSE(stop->get_flag(grund_t::marked)) << "only natural ground and water";
        const zeiger_t* marker = w->get_stats()->get_marker();
        EXPECT_EQ(marker->get_pos(), visualize ? stop->get_pos() : koord3d::invalid);
        EXPECT_FALSE(marker->get_flag(obj_t::highlight));
        // Stands in for a vehicle that carried a highlight along from elsewhere. Opening the
        // editor never sets the flag on vehicles, but closing has to clear it from them.
        standing->set_flag(obj_t::highlight);
        destroy_win(w);
        process_kill_list();
        EXPECT_FALSE(way->get_flag(obj_t::highlight));
        EXPECT_FALSE(standing->get_flag(obj_t::highlight)) << "a carried highlight goes";
        EXPECT_FALSE(land->get_flag(grund_t::marked));
        // The marker was freed with the window, so its address is only compared and never
        // followed.
        for (uint8 n = 0; n < stop->get_top(); n++) EXPECT_NE(stop->obj_bei(n), (const obj_t*)marker);
        // Empties the convoy's own schedule and resets its state, so the second pass begins like
        // the first.
        cnv->get_schedule()->get_entries().clear();
        cnv->set_state(convoi_t::INITIAL);
    }
    // The vehicle is taken off the tile before it is deleted; otherwise the tile would keep a
    // pointer to freed memory when the world is cleared.
    stop->obj_remove(standing);
    delete standing;
}

// A window block of one schedule editor record written by hand: the convoy or line id, for a line
// the company number, then the schedules of the entries at those tiles.
void write_record(const std::string& path, sint32 magic, uint16 id, uint8 player_nr,
                  const std::vector<grund_t*>& tiles) {
    loadsave_t f;
    ASSERT_TRUE(f.wr_open(path.c_str(), loadsave_t::binary, "temp", "0.120.8.22"));
    // The value in end is written after the record, where the next window's magic number would
    // stand, and closes the list.
    sint32 x = 10, y = 40, w = 300, h = 200, end = -1;
    uint8 type = w_info;
    bool flag = false;
    // The binary format depends purely on order: magic, position, window type, two flags and size,
    // then the editor's own part. If rdwr_all_win changes its layout, this sequence has to follow.
    f.rdwr_long(magic);
    f.rdwr_long(x);
    f.rdwr_long(y);
    f.rdwr_byte(type);
    f.rdwr_bool(flag);
    f.rdwr_bool(flag);
    f.rdwr_long(w);
    f.rdwr_long(h);
    f.rdwr_short(id);
    train_schedule_t any; // the kind is not stored; the train kind accepts both test tiles
    for (grund_t* gr : tiles) {
        any.get_entries().append(schedule_entry_t());
        any.get_entries().back().pos = gr->get_pos();
    }
    // Only a line's record carries the company number and a second schedule in front of the edited
    // one. Both are written alike here, so the line cases fit a line whose only stop is the given
    // tile.
    if (magic == magic_line_schedule_rdwr_dummy) {
        f.rdwr_byte(player_nr);
        any.rdwr(&f);
    }
    any.rdwr(&f);
    f.rdwr_long(end);
    ASSERT_EQ(f.close(), nullptr);
}

TEST_F(schedule_gui_test, records_that_no_longer_fit_are_refused_and_logged) {
    convoihandle_t cnv = road_convoy({at(1)});
    linehandle_t line = owner->jorlinemgmt.create_line(jorline_t::truckline, owner);
    line->get_schedule()->append(world->lookup(at(1)));
    grund_t* stop = world->lookup(at(1));
    grund_t* rail = world->lookup(at(7));
    const std::string convoy_log = "Could not restore schedule window for (";
    const std::string line_log = "Could not restore schedule window for line id ";
    struct {
        const char* what;
        sint32 magic;
        uint16 id;
        uint8 player_nr;
        std::vector<grund_t*> tiles;
        // Part of the expected log message. The cases with an empty text are the counterparts that
        // show the handwritten record is readable at all.
        std::string logged; // empty: restored
    } cases[] = {
        {"convoy", magic_schedule_rdwr_dummy, cnv.get_id(), 0, {stop}, ""},
        {"unbound convoy", magic_schedule_rdwr_dummy, 999, 0, {stop}, convoy_log + "999)"},
        {"rail tile for a road convoy",
         magic_schedule_rdwr_dummy,
         cnv.get_id(),
         0,
         {stop, rail},
         convoy_log + std::to_string(cnv.get_id()) + ")"},
        {"line", magic_line_schedule_rdwr_dummy, line.get_id(), 0, {stop}, ""},
        {"empty company slot",
         magic_line_schedule_rdwr_dummy,
         line.get_id(),
         9,
         {stop},
         line_log + std::to_string(line.get_id())},
        {"unbound line", magic_line_schedule_rdwr_dummy, 999, 0, {stop}, line_log + "999"},
        {"rail tile for a road line",
         magic_line_schedule_rdwr_dummy,
         line.get_id(),
         0,
         {stop, rail},
         line_log + std::to_string(line.get_id())},
    };
    const std::string path = ::testing::TempDir() + "jor_schedule_record_" + std::to_string(getpid());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            // Closes what the previous case restored while a recorder catches the commit. The
            // block ends before the log capture starts, so messages from closing are not mistaken
            // for those from reading.
            tool_recorder_t quiet;
            destroy_all_win(true);
            process_kill_list();
        }
        write_record(path, c.magic, c.id, c.player_nr, c.tiles);
        log_capture_t log(2);
        loadsave_t in;
        ASSERT_TRUE(in.rd_open(path.c_str()));
        rdwr_all_win(&in);
        in.close();
        process_kill_list();
        // A refused record must leave no window behind. In the rail cases the first tile fits and
        // the second does not, and still the whole record is rejected instead of being shortened.
        EXPECT_EQ(win_get_open_count(), c.logged.empty() ? 1 : 0);
        if (!c.logged.empty()) {
            EXPECT_NE(log.text().find(c.logged), std::string::npos) << log.text();
        }
    }
    remove(path.c_str());
    tool_recorder_t quiet;
    destroy_all_win(true);
}

TEST_F(schedule_gui_test, golden_image_of_the_editor_with_three_stops) {
    convoihandle_t cnv = road_convoy({at(1), at(3), at(5)});
    schedule_gui_t w(cnv->get_schedule(), owner, cnv);
    // The drawing buffer is shared and may hold earlier frames. Clearing it gives pixels that the
    // editor does not paint a fixed value, which the hash needs.
    std::fill(fake_platform_t::buffer.begin(), fake_platform_t::buffer.end(), 0);
    w.draw(scr_coord(0, 0), w.get_windowsize());
    const std::vector<PIXVAL> px = gui_kit::frame_pixels();
    const std::string png = ::testing::TempDir() + "jor_schedule_golden_" + std::to_string(getpid()) + ".png";
    // Writing the picture and reading it back checks that the PNG helpers lose nothing, so a kept
    // image shows exactly the pixels that were hashed.
    ASSERT_TRUE(gui_kit::write_png(png, W, H, px));
    int pw = 0, ph = 0;
    std::vector<PIXVAL> back;
    ASSERT_TRUE(gui_kit::read_png(png, pw, ph, back));
    remove(png.c_str());
    if (const char* keep = getenv("JOR_KEEP_GOLDEN")) gui_kit::write_png(keep, W, H, px);
    // Comparing inside EXPECT_TRUE keeps a failure short, while EXPECT_EQ would print elements of
    // both pixel vectors.
    EXPECT_TRUE(back == px);
    EXPECT_EQ(rows(&w).size(), 3u);
    // Pinned after looking at the dump (JOR_KEEP_GOLDEN=file.png writes it): the line row, the
    // entry controls, the mode buttons and three rows, the first one current.
    EXPECT_EQ(fnv1a(px), 10915299524719913947ull);
}

} // namespace
