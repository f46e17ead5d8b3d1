// The window block of savegames and of the rebuild after a theme change: restorable windows
// come back at their places with their pinned and rolled-up states and their objects, a window
// whose object is gone closes itself, unknown or broken records stop reading cleanly. Also the
// remembered window sizes of settings.xml.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <typeinfo>
#include <gtest/gtest.h>
#include <unistd.h>

#include "dataobj/environment.h"
#include "dataobj/loadsave.h"
#include "gui/convoi_info.h"
#include "gui/goods_frame.h"
#include "gui/gui_test_kit.h"
#include "gui/gui_theme.h"
#include "gui/city_info.h"
#include "gui/halt_info.h"
#include "gui/ki_kontroll.h"
#include "gui/loadfont_frame.h"
#include "gui/map_frame.h"
#include "gui/message_frame.h"
#include "gui/message_option.h"
#include "gui/scenario_info.h"
#include "gui/schedule_list.h"
#include "gui/messagebox.h"
#include "gui/money_frame.h"
#include "gui/themeselector.h"
#include "gui/tool_selector.h"
#include "jorevent.h"
#include "jorcity.h"
#include "jormenu.h"
#include "rail_kit.h"
#include "utils/log_capture.h"

namespace {

// Sends open windows through the window block and checks that they return with place, state and
// object. rdwr_all_win and rdwr_win_settings both write and read, depending on how the stream was
// opened, so a test writes, closes everything and reads the same file again. Blocks written by
// hand cover records that no running game would produce. Other tests go through a theme change or
// rebuild_windows, which also leave an XML copy in the user folder. The fixture swaps the global
// toolbars, folders and theme for its own and restores them afterwards, while the rail world
// supplies tracks, stops and trains.
class window_persistence_test : public rail_world {
protected:
    std::string font, folder, saved_cwd;
    vector_tpl<toolbar_t*> saved_toolbars;
    // Like the other saved values, taken when the fixture is built and so before any test changes
    // it.
    const char* saved_user_dir = env_t::user_dir;
    plainstring saved_theme = env_t::default_theme;
    bool saved_restore = env_t::restore_UI;
    // env_t::program_dir is a character array, so its text is copied here and printed back into
    // the array in TearDown; a saved pointer would see the changes.
    std::string saved_program_dir = env_t::program_dir;

    void SetUp() override {
        rail_world::SetUp();
        font = gui_kit::start_screen(800, 600, "persistence");
        // The process id keeps test programs running side by side out of each other's files.
        folder = ::testing::TempDir() + "jor_windows_" + std::to_string(getpid()) + "/";
        std::filesystem::create_directories(folder);
        saved_cwd = std::filesystem::current_path().string();
        // The toolbars are global. The test works with two of its own, of which the one at index 1
        // can open as a window under magic_toolbar + 1.
        saved_toolbars = tool_t::toolbar_tool;
        tool_t::toolbar_tool.clear();
        tool_t::toolbar_tool.append(new toolbar_t(tool_t::TOOLBAR_TOOL, "main", ""));
        tool_t::toolbar_tool.append(new toolbar_t(tool_t::TOOLBAR_TOOL + 1, "rail", ""));
    }
    void TearDown() override {
        // Windows go first: a toolbar's window belongs to the toolbar, and others point to stops,
        // trains and players of the world that is taken down last.
        destroy_all_win(true);
        for (toolbar_t* t : tool_t::toolbar_tool) delete t;
        // Only after the test's own toolbars are deleted, or the loop above would delete the saved
        // ones.
        tool_t::toolbar_tool = saved_toolbars;
        env_t::user_dir = saved_user_dir;
        env_t::default_theme = saved_theme;
        env_t::restore_UI = saved_restore;
        snprintf(env_t::program_dir, sizeof(env_t::program_dir), "%s", saved_program_dir.c_str());
        gui_theme_t::init_gui_defaults();
        // The current folder may lie inside the one removed next, so it is changed first.
        std::filesystem::current_path(saved_cwd);
        std::filesystem::remove_all(folder);
        gui_kit::stop_screen(font);
        rail_world::TearDown();
    }

    // Writes the window block to a file of that mode and reads it back after closing all.
    void round_trip(loadsave_t::mode_t mode) {
        const std::string path = folder + "block";
        {
            // The inner scope ends the writing stream before the same file is opened for reading.
            loadsave_t out;
            ASSERT_TRUE(out.wr_open(path.c_str(), mode, "temp", "0.120.8.22"));
            rdwr_all_win(&out);
            // close returns an error text, or null when the file was written completely.
            ASSERT_EQ(out.close(), nullptr);
        }
        // With nothing left open, whatever a test finds afterwards was built from the file. A
        // failed ASSERT in here ends only this helper, not the test that called it.
        destroy_all_win(true);
        loadsave_t in;
        ASSERT_TRUE(in.rd_open(path.c_str()));
        rdwr_all_win(&in);
        in.close();
    }
    // Opens frame at x, y under magic, with the pinned and rolled-up states.
    static void open(gui_frame_t* frame, int x, int y, ptrdiff_t magic, bool sticky, bool rollup,
                     wintype wt = w_info) {
        ASSERT_GE(create_win(x, y, frame, wt, magic), 0);
        // Sets the states directly in the window manager's record, which is handed out as const,
        // instead of clicking on the title bar.
        auto* rec = const_cast<jorwin_t*>(win_get_record(frame));
        rec->sticky = sticky;
        rec->rollup = rollup;
    }
    static const jorwin_t* record_of(ptrdiff_t magic) { return win_get_record(win_get_magic(magic)); }
};

TEST_F(window_persistence_test, restorable_windows_come_back_in_binary_and_xml) {
    // The picture lays six tiles of rail with a stop on the two in the middle, which is later
    // found as stops['T'].
    draw_rails({"==TT=="});
    // Finances are shown for this player, so that the window must find player 2 again and cannot
    // pass with the default one.
    world->init_new_player(2, player_t::HUMAN);
    convoihandle_t cnv = train(row(0, 0, 5));
    const halthandle_t stop = stops['T'];
    for (loadsave_t::mode_t mode : {loadsave_t::binary, loadsave_t::xml}) {
        SCOPED_TRACE(mode == loadsave_t::binary ? "binary" : "xml");
        // The second pass must start without the windows that the first one restored.
        destroy_all_win(true);
        tool_t::toolbar_tool[1]->init(owner);
        win_set_pos(tool_t::toolbar_tool[1]->get_tool_selector(), 300, 200);
        open(new convoi_info_t(cnv), 10, 50, magic_convoi_info + cnv.get_id(), true, false);
        // Opened through the stop itself, as the game does it, so the window is not at hand here;
        // it is the top one right after opening and is reached that way.
        stop->open_info_window();
        win_set_pos(win_get_top(), 120, 60);
        const_cast<jorwin_t*>(win_get_record(win_get_top()))->rollup = true;
        open(new money_frame_t(world->get_player(2)), 200, 70, magic_finances_t + 2, true, true);
        // Has no magic by which it could be rebuilt, so it must be left out: five windows are open
        // and four come back.
        create_win(new news_img("not saved"), w_info, magic_none);
        round_trip(mode);

        EXPECT_EQ(win_get_open_count(), 4);
        const jorwin_t* c = record_of(magic_convoi_info + cnv.get_id());
        ASSERT_TRUE(c);
        // Place and states come from the common part of a record; this checks the window's own
        // part, from which it finds its object.
        EXPECT_EQ(static_cast<convoi_info_t*>(c->gui)->get_convoy(), cnv);
        EXPECT_EQ(c->pos, scr_coord(10, 50));
        EXPECT_TRUE(c->sticky);
        EXPECT_FALSE(c->rollup);
        const jorwin_t* h = record_of(magic_halt_info + stop.get_id());
        ASSERT_TRUE(h);
        EXPECT_EQ(static_cast<halt_info_t*>(h->gui)->get_halt(), stop);
        EXPECT_EQ(h->pos, scr_coord(120, 60));
        EXPECT_TRUE(h->rollup);
        const jorwin_t* m = record_of(magic_finances_t + 2);
        ASSERT_TRUE(m);
        EXPECT_EQ(static_cast<money_frame_t*>(m->gui)->get_player(), world->get_player(2));
        EXPECT_TRUE(m->sticky && m->rollup);
        const jorwin_t* t = record_of(magic_toolbar + 1);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->gui, tool_t::toolbar_tool[1]->get_tool_selector()) << "the toolbar's own window";
        EXPECT_EQ(t->pos, scr_coord(300, 200));
        // The toolbar owns its window, so the restored record must carry this flag, or closing
        // would delete the window under the toolbar.
        EXPECT_TRUE(t->wt & w_do_not_delete);
    }
    // The toolbar window stays the toolbar's when closed.
    destroy_all_win(true);
    EXPECT_TRUE(tool_t::toolbar_tool[1]->get_tool_selector());
}

TEST_F(window_persistence_test, a_window_whose_object_vanished_closes_itself) {
    draw_rails({"==TT=="});
    // Opened first and so written first: the record of the vanished stop must be read to its end,
    // or the goods window behind it would get wrong values.
    stops['T']->open_info_window();
    open(new goods_frame_t(), 40, 80, magic_goodslist, false, true);
    const std::string path = folder + "block";
    {
        loadsave_t out;
        ASSERT_TRUE(out.wr_open(path.c_str(), loadsave_t::binary, "temp", "0.120.8.22"));
        rdwr_all_win(&out);
        out.close();
    }
    destroy_all_win(true);
    // The stop goes after writing and before reading. Its handle is also taken out of the map, so
    // nothing uses it later.
    haltestelle_t::destroy(stops['T']);
    stops.erase('T');
    loadsave_t in;
    ASSERT_TRUE(in.rd_open(path.c_str()));
    rdwr_all_win(&in);
    in.close();
    // The halt window finds no stop and closes itself without stopping the reading.
    EXPECT_EQ(win_get_open_count(), 1);
    const jorwin_t* g = record_of(magic_goodslist);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->pos, scr_coord(40, 80));
    EXPECT_TRUE(g->rollup);
}

// A block written by hand: records of the given ids, a goods window's with its choices.
std::string write_block(const std::string& path, const std::vector<sint32>& ids, bool end = true,
                        scr_coord at = scr_coord(5, 40)) {
    loadsave_t out;
    out.wr_open(path.c_str(), loadsave_t::binary, "temp", "0.120.8.22");
    for (sint32 id : ids) {
        // The rdwr calls take references, so each value needs a variable. All records begin alike:
        // id, x, y, window type, pinned, rolled up.
        sint32 x = at.x, y = at.y;
        uint8 type = w_info;
        bool flag = false;
        out.rdwr_long(id);
        out.rdwr_long(x);
        out.rdwr_long(y);
        out.rdwr_byte(type);
        out.rdwr_bool(flag);
        out.rdwr_bool(flag);
        // This window adds its own choices to the common part. They must match in order and width
        // what it reads, or the next id would be taken from the wrong place.
        if (id == magic_goodslist) {
            sint16 speed = 1, lt = 1, key = 0;
            out.rdwr_short(speed);
            out.rdwr_bool(flag);
            out.rdwr_bool(flag);
            out.rdwr_short(lt);
            out.rdwr_short(key);
        }
        if (id == magic_messageframe) {
            // Size, scroll offsets, tab and chat text.
            sint32 w = 300, h = 250, zero = 0;
            char text[256] = "";
            out.rdwr_long(w);
            out.rdwr_long(h);
            out.rdwr_long(zero);
            out.rdwr_long(zero);
            out.rdwr_long(zero);
            out.rdwr_str(text, sizeof(text));
        }
    }
    // An id of -1 ends the list; leaving it out gives a block that just stops.
    if (end) {
        sint32 e = -1;
        out.rdwr_long(e);
    }
    out.close();
    return path;
}

// An unknown id ends the reading because the length of its own data is not known: after 12345,
// which is 0x3039, the message window behind it is not opened. The fixture has toolbars 0 and 1
// only, and the main one is never a window, so magic_toolbar + 7 and magic_toolbar are refused
// too. A repeated goods window is read but not opened twice, and a missing player costs only that
// window.
TEST_F(window_persistence_test, unknown_ids_and_broken_records_stop_reading) {
    draw_rails({"===="});
    struct {
        std::vector<sint32> ids;
        bool end;
        int open; // windows afterwards
        const char* logged;
    } rows[] = {
        {{magic_goodslist, 12345, magic_messageframe}, true, 1, "No idea how to restore magic 0x3039"},
        {{magic_toolbar + 7}, true, 0, "No idea how to restore magic 0x400DA"},
        {{magic_toolbar}, true, 0, "No idea how to restore magic 0x400D3"},
        {{magic_goodslist, magic_goodslist, magic_messageframe}, true, 2, nullptr},
        {{magic_goodslist, magic_messageframe}, false, 2, nullptr},
        {{magic_finances_t + 9}, true, 0, nullptr},
    };
    for (const auto& row : rows) {
        destroy_all_win(true);
        write_block(folder + "hand", row.ids, row.end);
        loadsave_t in;
        ASSERT_TRUE(in.rd_open((folder + "hand").c_str()));
        log_capture_t log(2);
        rdwr_all_win(&in);
        in.close();
        EXPECT_EQ(win_get_open_count(), row.open) << row.ids.size();
        // Rows with nullptr make no statement about the log.
        if (row.logged) {
            EXPECT_NE(log.text().find(row.logged), std::string::npos) << log.text();
        }
    }
    // A cut file: the records read so far stay, nothing is read past the end.
    destroy_all_win(true);
    write_block(folder + "hand", {magic_goodslist, magic_messageframe});
    std::filesystem::resize_file(folder + "hand", std::filesystem::file_size(folder + "hand") - 6);
    loadsave_t in;
    // The cut may already keep the file from opening, which is fine as well; if it opens, at most
    // the two windows of the block may appear.
    if (in.rd_open((folder + "hand").c_str())) {
        rdwr_all_win(&in);
        in.close();
    }
    EXPECT_LE(win_get_open_count(), 2);
}

TEST_F(window_persistence_test, positions_far_off_the_screen_come_back_within_counting_range) {
    draw_rails({"===="});
    // Only 19 below the largest 32-bit number, so adding a window's width to such a position would
    // overflow.
    const sint32 far = 0x7fffffec;
    for (scr_coord at : {scr_coord(far, far), scr_coord(-far, 3)}) {
        destroy_all_win(true);
        write_block(folder + "far", {magic_goodslist}, true, at);
        loadsave_t in;
        ASSERT_TRUE(in.rd_open((folder + "far").c_str()));
        rdwr_all_win(&in);
        in.close();
        const jorwin_t* g = record_of(magic_goodslist);
        ASSERT_TRUE(g);
        // The place is limited while reading, not just when drawing, so later sums of position and
        // size stay in range.
        EXPECT_LE(std::abs(g->pos.x), 32768);
        EXPECT_LE(std::abs(g->pos.y), 32768);
        // Closing marks the window's area dirty: its edges must not overflow.
        destroy_all_win(true);
    }
}

// A stream of an older version has no window block. The number 77 is written right behind the call
// and read back in the same place; a single byte too many on either side would spoil it.
TEST_F(window_persistence_test, streams_before_the_window_block_carry_none) {
    create_win(new goods_frame_t(), w_info, magic_goodslist);
    const std::string path = folder + "old";
    {
        loadsave_t out;
        ASSERT_TRUE(out.wr_open(path.c_str(), loadsave_t::binary, "temp", "0.120.7"));
        rdwr_all_win(&out);
        sint32 after = 77;
        out.rdwr_long(after);
        out.close();
    }
    destroy_all_win(true);
    loadsave_t in;
    ASSERT_TRUE(in.rd_open(path.c_str()));
    rdwr_all_win(&in);
    sint32 after = 0;
    in.rdwr_long(after);
    EXPECT_EQ(after, 77) << "nothing was written or read";
    EXPECT_EQ(win_get_open_count(), 0);
}

TEST_F(window_persistence_test, a_new_theme_brings_back_every_restorable_window_at_its_place) {
    draw_rails({"==TT=="});
    world->init_new_player(2, player_t::HUMAN);
    const convoihandle_t cnv = train(row(0, 0, 5));
    const halthandle_t stop = stops['T'];
    // City windows use the city's address as magic, so the city has to stay the same object
    // throughout the rebuild.
    auto* city = new stadt_t(koord(1, 0), "Nordby");
    world->add_city(city);
    std::filesystem::create_directories(folder + "themes");
    { std::ofstream(folder + "themes/plain.tab") << "gui_titlebar_height=16\n"; }
    env_t::user_dir = folder.c_str();
    env_t::default_theme = "";
    const std::string program_dir = folder + "program/";
    // The program folder is a new, empty one, so the theme written above is the one offered, and
    // choose(0) and the last entry mean the same.
    std::filesystem::create_directories(program_dir);
    snprintf(env_t::program_dir, sizeof(env_t::program_dir), "%s", program_dir.c_str());

    // Every kind that a rebuild restores with its object, by the magic it is open under.
    struct row_t {
        std::function<gui_frame_t*()> make;
        ptrdiff_t magic;
        bool sticky, rollup;
    } rows[] = {
        {[] { return new map_frame_t(); }, magic_reliefmap, true, false},
        {[] { return new ki_kontroll_t(); }, magic_ki_kontroll_t, false, true},
        {[&] { return new city_info_t(city); }, (ptrdiff_t)city, true, true},
        {[&] { return new money_frame_t(world->get_player(2)); }, magic_finances_t + 2, false, false},
        {[&] { return new schedule_list_gui_t(owner); }, magic_line_management_t, true, false},
        {[] { return new goods_frame_t(); }, magic_goodslist, false, true},
        {[] { return new message_frame_t(); }, magic_messageframe, true, true},
        {[] { return new message_option_t(); }, magic_message_options, false, false},
        {[] { return new scenario_info_t(); }, magic_scenario_info, true, false},
        {[] { return new loadfont_frame_t(); }, magic_font, false, true},
        {[&] { return new convoi_info_t(cnv); }, magic_convoi_info + cnv.get_id(), true, true},
        {[&] { return new halt_info_t(stop); }, magic_halt_info + stop.get_id(), false, true},
        {[] { return new themeselector_t(); }, magic_themes, true, false},
    };
    // Steps of 41 and 27 give each window a place of its own: the first is at 20, 40 and the
    // thirteenth at 512, 364. Mixed-up places would show.
    auto place = [](size_t i) { return scr_coord(scr_coord_val(20 + 41 * i), scr_coord_val(40 + 27 * i)); };
    std::vector<std::string> kinds;
    for (size_t i = 0; i < std::size(rows); i++) {
        gui_frame_t* f = rows[i].make();
        // The rebuild deletes the frames, so the type is noted as a name now and compared with the
        // new frame later.
        kinds.push_back(typeid(*f).name());
        open(f, place(i).x, place(i).y, rows[i].magic, rows[i].sticky, rows[i].rollup);
    }
    tool_t::toolbar_tool[1]->init(owner);
    // This pointer may be kept over the rebuild because the toolbar holds on to its window; the
    // frames made above may not.
    gui_frame_t* bar = tool_t::toolbar_tool[1]->get_tool_selector();
    win_set_pos(bar, 500, 300);
    const_cast<jorwin_t*>(win_get_record(bar))->rollup = true;
    create_win(new news_img("gone after the rebuild"), w_info, magic_none);

    auto* selector = static_cast<themeselector_t*>(win_get_magic(magic_themes));
    ASSERT_EQ(selector->get_entries().back().info, folder + "themes/plain.tab");
    // Choosing only sets the theme and queues the rebuild, which runs when the next event is
    // fetched below. The selector is itself rebuilt, so the pointer must not be used after that.
    ASSERT_TRUE(selector->choose(0));
    EXPECT_EQ(std::string(env_t::default_theme.c_str()), folder + "themes/plain.tab");
    event_t ev;
    win_poll_event(&ev);
    ASSERT_EQ(ev.ev_class, EV_NONE) << "the rebuild event is the window manager's";

    // The 13 rows and the toolbar make 14.
    EXPECT_EQ(win_get_open_count(), int(std::size(rows)) + 1) << "all but the news window";
    for (size_t i = 0; i < std::size(rows); i++) {
        SCOPED_TRACE(kinds[i]);
        const jorwin_t* w = record_of(rows[i].magic);
        ASSERT_NE(w, nullptr) << "open under its own magic again";
        EXPECT_EQ(typeid(*w->gui).name(), kinds[i]);
        EXPECT_EQ(w->pos, place(i));
        EXPECT_EQ(w->sticky, rows[i].sticky);
        EXPECT_EQ(w->rollup, rows[i].rollup);
    }
    // The right kind at the right place could still show the wrong object, so the two that carry
    // one are asked for it.
    EXPECT_EQ(static_cast<city_info_t*>(win_get_magic((ptrdiff_t)city))->get_city(), city);
    EXPECT_EQ(static_cast<money_frame_t*>(win_get_magic(magic_finances_t + 2))->get_player(),
              world->get_player(2));
    const jorwin_t* t = record_of(magic_toolbar + 1);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->gui, bar);
    EXPECT_EQ(t->pos, scr_coord(500, 300));
    EXPECT_TRUE(t->rollup);
    // The copy in the user folder is the window block as XML.
    loadsave_t copy;
    ASSERT_TRUE(copy.rd_open((folder + "dlgpos.xml").c_str())) << "the copy in the user folder";
    EXPECT_TRUE(copy.is_xml());
    // A block starts with the id of its first record. Windows are written from bottom to top, and
    // the map window was opened first.
    sint32 first = -1;
    copy.rdwr_long(first);
    EXPECT_EQ(first, sint32(magic_reliefmap)) << "the bottom window first";
    EXPECT_EQ(std::filesystem::current_path().string() + "/", program_dir) << "ends in the program folder";
}

TEST_F(window_persistence_test, the_copy_in_the_user_folder_follows_the_windows) {
    env_t::user_dir = folder.c_str();
    snprintf(env_t::program_dir, sizeof(env_t::program_dir), "%s", folder.c_str());
    const std::string copy = folder + "dlgpos.xml";
    // The position of the first window in the copy.
    auto copied_pos = [&] {
        // Reads only the start of the first record, where the XML form wraps the position in a
        // tag. A missing file gives -1, -1, which matches no expected place.
        loadsave_t in;
        sint32 id = 0, x = -1, y = -1;
        if (in.rd_open(copy.c_str())) {
            in.rdwr_long(id);
            in.start_tag("koord");
            in.rdwr_long(x);
            in.rdwr_long(y);
        }
        return scr_coord(x, y);
    };
    open(new goods_frame_t(), 40, 80, magic_goodslist, false, false);
    rebuild_windows();
    EXPECT_EQ(copied_pos(), scr_coord(40, 80));
    // Looked up again by its magic, since the rebuild has replaced the frame opened above.
    win_set_pos(win_get_magic(magic_goodslist), 60, 90);
    rebuild_windows();
    EXPECT_EQ(copied_pos(), scr_coord(60, 90)) << "moved windows are written again";
    std::filesystem::remove(copy);
    // Nothing has moved since the last copy, so this shows that a missing file alone is enough for
    // it to be written.
    rebuild_windows();
    EXPECT_EQ(copied_pos(), scr_coord(60, 90)) << "a removed copy is written again";
    EXPECT_EQ(record_of(magic_goodslist)->pos, scr_coord(60, 90));
}

TEST_F(window_persistence_test, window_sizes_keep_table_order_and_skip_object_windows) {
    win_clear_remembered_sizes();
    // Given in another order than the one expected below, so the file's order must come from the
    // table and not from the calls.
    win_set_remembered_size(magic_goodslist, scr_size(300, 200));
    win_set_remembered_size(magic_finances_t, scr_size(400, 250));
    win_set_remembered_size(magic_reliefmap, scr_size(100, 90));
    win_set_remembered_size(magic_reliefmap + 101, scr_size(110, 95));
    // Looks like the address that object windows use as magic. It would mean nothing in another
    // run, so it must not reach the file.
    win_set_remembered_size(sint64(0x7f0012345678), scr_size(50, 50));
    const std::string path = folder + "sizes";
    {
        loadsave_t out;
        ASSERT_TRUE(out.wr_open(path.c_str(), loadsave_t::binary, "temp", "0.120.8.22"));
        rdwr_win_settings(&out);
        out.close();
    }
    std::vector<sint64> order;
    {
        loadsave_t in;
        ASSERT_TRUE(in.rd_open(path.c_str()));
        // Reads the raw records, key, width and height, to see their order, which
        // rdwr_win_settings would hide. The loop ends at the key -1 or when the stream reports an
        // error.
        for (sint64 key = 0; in.rdwr_longlong(key), key != -1 && !in.is_error();) {
            order.push_back(key);
            sint32 w, h;
            in.rdwr_long(w);
            in.rdwr_long(h);
        }
    }
    // Buckets by the kind modulo 101: 6 and 107 share bucket 6, 29 is 29, 192 is 91.
    EXPECT_EQ(order, (std::vector<sint64>{magic_reliefmap, magic_reliefmap + 101, magic_finances_t,
                                          magic_goodslist}));
    loadsave_t in;
    ASSERT_TRUE(in.rd_open(path.c_str()));
    rdwr_win_settings(&in);
    scr_size size;
    EXPECT_TRUE(win_get_remembered_size(magic_finances_t, size));
    EXPECT_EQ(size, scr_size(400, 250));
    // The key was given above, but after reading the table does not hold it.
    EXPECT_FALSE(win_get_remembered_size(sint64(0x7f0012345678), size));
    win_clear_remembered_sizes();
}

TEST_F(window_persistence_test, duplicate_window_sizes_keep_the_first) {
    const std::string path = folder + "dups";
    {
        loadsave_t out;
        ASSERT_TRUE(out.wr_open(path.c_str(), loadsave_t::binary, "temp", "0.120.8.22"));
        // Two records under one key, with widths 10 and 20, which the table itself could not
        // produce; hence the file is written by hand.
        for (sint32 w : {10, 20}) {
            sint64 key = magic_goodslist;
            sint32 h = 5;
            out.rdwr_longlong(key);
            out.rdwr_long(w);
            out.rdwr_long(h);
        }
        sint64 end = -1;
        out.rdwr_longlong(end);
        out.close();
    }
    loadsave_t in;
    ASSERT_TRUE(in.rd_open(path.c_str()));
    // Has to exist before the reading, whose message it is to catch.
    log_capture_t log(2);
    rdwr_win_settings(&in);
    EXPECT_NE(log.text().find("Duplicate hash!"), std::string::npos);
    scr_size size;
    ASSERT_TRUE(win_get_remembered_size(magic_goodslist, size));
    // The first record wins; the second is reported and dropped.
    EXPECT_EQ(size.w, 10);
    // The table is global, so it is emptied for the tests that follow.
    win_clear_remembered_sizes();
}

} // namespace
