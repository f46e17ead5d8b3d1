// The stop window: its frame (pages, curves, title after a rename), the sort cycle, renames as
// tool commands, the connections page, the departure board and its estimates, the window record
// in savegames and golden images of its header.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "../display/display_fixture.h"
#include "../rail_kit.h"
#include "dataobj/environment.h"
#include "dataobj/loadsave.h"
#include "display/colors.h"
#include "display/jorgraph.h"
#include "gui/components/gui_label.h"
#include "gui/departure_board.h"
#include "gui/gui_theme.h"
#include "gui/halt_detail.h"
#include "gui/halt_info.h"
#include "gui/jorwin.h"
#include "gui_test_kit.h"
#include "jorevent.h"
#include "jorsys.h"
#include "jortool_rename.h"
#include "tool_recorder.h"
#include "vehicle/vehicle.h"

namespace {

// Puts the stop window into a small rail world on an off-screen 640 x 480 frame. SetUp builds one
// straight track with the stops T ("Central") and U ("Quay"), and the helpers open a stop's
// window, send a train towards T and collect the texts of labels. Sort mode, tile raster width and
// the board's remembered ticks are process-wide, so they are set to known values or saved before a
// case and put back after it.
class halt_info_test : public rail_world {
protected:
    std::string font;
    uint8 saved_sortmode = 0;
    sint16 saved_raster = 64;

    void SetUp() override {
        rail_world::SetUp();
        font = gui_kit::start_screen(640, 480, "haltinfo");
        // Runs after the screen has started, because several defaults are computed from the height
        // of the loaded font.
        gui_theme_t::init_gui_defaults();
        saved_sortmode = env_t::default_sortmode;
        saved_raster = base_tile_raster_width;
        env_t::default_sortmode = 0;
        gui_departure_board_t::reset_last_ticks();
        // Every window closed earlier in the process left its size under its kind; a stop
        // window opens at its own size only without one.
        win_clear_remembered_sizes();
        // The string is one row of tiles from x = 0: T covers tiles 1 and 2, and the track ends at
        // tile 8. The stop U is added by hand on tile 7, which leaves tile 5 as ground without a
        // stop.
        draw_rails({"=TT======"});
        stops['U'] = haltestelle_t::create(koord(7, 0), owner);
        stops['U']->add_grund(ground(7, 0));
        stops['T']->set_name("Central");
        stops['U']->set_name("Quay");
    }
    void TearDown() override {
        // Windows are closed while their stops still exist. The remembered sizes are cleared after
        // that, since closing a window is what records them.
        destroy_all_win(true);
        win_clear_remembered_sizes();
        env_t::default_sortmode = saved_sortmode;
        base_tile_raster_width = saved_raster;
        gui_departure_board_t::reset_last_ticks();
        gui_kit::stop_screen(font);
        rail_world::TearDown();
    }

    halt_info_t* open(halthandle_t h) {
        h->open_info_window();
        // Looks the window up by its number, the kind plus the stop's id, and gives null when no
        // stop window is registered under it.
        return dynamic_cast<halt_info_t*>(win_get_magic(magic_halt_info + h.get_id()));
    }
    // A train running from x0 towards the stop T, calling at T then U, last at U.
    convoihandle_t approaching(sint16 x0, sint16 x1) {
        convoihandle_t c = train(row(0, x0, x1));
        schedule_t* s = c->get_schedule();
        // Replaces whatever schedule the train came with by T at entry 0 and U at entry 1. Entry 0
        // is current, so T is the next call, and the last stop is set to U so that the board has
        // an origin to show.
        s->get_entries().clear();
        s->append(ground(1, 0));
        s->append(ground(7, 0));
        s->set_current_stop(0);
        c->front()->last_stop_pos = ground(7, 0)->get_pos();
        return c;
    }
    // Walks the component tree depth first and returns label texts in display order of the
    // containers. A label without text counts as an empty string; components that are neither
    // labels nor containers are skipped.
    static std::vector<std::string> texts(const gui_container_t& c) {
        std::vector<std::string> out;
        for (const gui_component_t* comp : c.get_components()) {
            if (auto* l = dynamic_cast<const gui_label_t*>(comp)) {
                out.push_back(l->get_text_pointer() ? l->get_text_pointer() : "");
            } else if (auto* inner = dynamic_cast<const gui_container_t*>(comp)) {
                for (const std::string& t : texts(*inner)) out.push_back(t);
            }
        }
        return out;
    }
    static int count(const std::vector<std::string>& v, const std::string& s) {
        int n = 0;
        // Compares whole strings, so "Quay" does not count "Quay 2".
        for (const std::string& t : v) n += t == s;
        return n;
    }
};

TEST_F(halt_info_test, frame_pages_curves_and_title) {
    halt_info_t* w = open(stops['T']);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->get_tabs().get_count(), 4);
    EXPECT_STREQ(w->get_help_filename(), "station.txt");
    EXPECT_EQ(w->get_rdwr_id(), (uint32)magic_halt_info);
    EXPECT_EQ(w->get_weltpos(false), stops['T']->get_basis_pos3d());
    EXPECT_EQ(w->get_owner(), owner);

    // Button order: happy, unhappy, no route, waiting, arrived, departed, convoys, walked.
    const struct {
        int row;
        uint8 colour;
    } curves[] = {{3, 215}, {4, 131}, {5, 147}, {2, 171}, {0, 153}, {1, 168}, {6, 55}, {7, 221}};
    // An assertion and not an expectation, because the loop below indexes eight curves.
    ASSERT_EQ(w->get_chart().get_curve_count(), 8u);
    for (unsigned i = 0; i < 8; i++) {
        SCOPED_TRACE(i);
        const gui_chart_t::curve_t& c = w->get_chart().get_curve(i);
        EXPECT_EQ(c.offset, curves[i].row);
        EXPECT_EQ(c.color, color_idx_to_rgb(curves[i].colour));
        EXPECT_EQ(c.size, 8);
        EXPECT_EQ(c.elements, 12);
        EXPECT_FALSE(c.show);
    }

    // The title follows a rename and never points at the stop's freed text.
    stops['T']->set_name("North Gate");
    w->update_components();
    EXPECT_STREQ(w->get_name(), "North Gate");
    // Compares the pointers, not the characters: the window must own a copy, as the text of the
    // stop is replaced by the next rename.
    EXPECT_NE(w->get_name(), stops['T']->get_name());

    // One window per stop; it goes with its stop.
    const int n = win_get_open_count();
    // Opening the stop again has to return the window already there, which the unchanged window
    // count confirms.
    EXPECT_EQ(open(stops['T']), w);
    EXPECT_EQ(win_get_open_count(), n);
    // The number is computed before the stop is destroyed, because the handle can no longer be
    // asked for its id afterwards.
    const ptrdiff_t magic = magic_halt_info + stops['T'].get_id();
    haltestelle_t::destroy(stops['T']);
    stops.erase('T');
    EXPECT_EQ(win_get_magic(magic), nullptr);
}

TEST_F(halt_info_test, sort_button_cycles_and_new_windows_take_the_mode) {
    // A start other than 0 shows that opening a window applies the mode to the stop. From 1 the
    // four presses run through 2, 3 and 0 back to 1.
    env_t::default_sortmode = 1;
    halt_info_t* w = open(stops['T']);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(stops['T']->get_sortby(), 1);
    EXPECT_STREQ(w->get_sort_button().get_text(), "via");
    const struct {
        uint8 mode;
        const char* text;
    } presses[] = {{2, "via Menge"}, {3, "Menge"}, {0, "Zielort"}, {1, "via"}};
    for (const auto& p : presses) {
        SCOPED_TRACE(p.text);
        EXPECT_TRUE(w->action_triggered(&w->get_sort_button(), value_t()));
        EXPECT_EQ(stops['T']->get_sortby(), p.mode);
        EXPECT_EQ(env_t::default_sortmode, p.mode);
        EXPECT_STREQ(w->get_sort_button().get_text(), p.text);
    }
    // The fifth press moves the mode from 1 to 2, the value the window of U then has to pick up.
    w->action_triggered(&w->get_sort_button(), value_t());
    open(stops['U']);
    EXPECT_EQ(stops['U']->get_sortby(), 2) << "a window opened later applies the mode to its stop";
}

TEST_F(halt_info_test, renames_are_tool_commands) {
    const std::string h = "h" + std::to_string(stops['T'].get_id()) + ",";
    // Each row types a name, optionally commits it, then closes the window, with separate
    // expectations for the two steps. An unchanged name sends nothing. An empty one is sent when
    // committed but not on closing, and "Harbour" is sent at both steps.
    const struct {
        const char* typed;
        bool commit;
        std::vector<std::string> on_commit, on_close;
    } rows[] = {
        {"Central", true, {}, {}},
        {"Harbour", true, {h + "Harbour"}, {h + "Harbour"}},
        {"", true, {h}, {}},
        {"", false, {}, {}},
        {"Quay 2", false, {}, {h + "Quay 2"}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.typed) + (r.commit ? " committed" : " closed"));
        // Lives through one row and must exist before the window does, so that commands sent by
        // committing and by closing both end up in it.
        tool_recorder_t rec;
        halt_info_t* w = open(stops['T']);
        ASSERT_NE(w, nullptr);
        // Writes straight into the input's buffer, which changes the text without any event; the
        // commit is a separate call.
        std::strcpy(w->get_input().get_text(), r.typed);
        if (r.commit) w->action_triggered(&w->get_input(), value_t());
        EXPECT_EQ(rec.params(), r.on_commit);
        for (const auto& c : rec.calls) {
            EXPECT_EQ(c.id, tool_rename_t::ID);
            EXPECT_EQ(c.player_nr, owner->get_player_nr());
        }
        // Without clearing, the command of the commit would be counted again among those of
        // closing.
        rec.clear();
        // Destroying the window is itself a step under test, because a typed but uncommitted name
        // is sent at this point.
        destroy_win(w);
        EXPECT_EQ(rec.params(), r.on_close);
    }
}

TEST_F(halt_info_test, connections_page_headings_and_keine) {
    halt_info_t* w = open(stops['U']);
    ASSERT_NE(w, nullptr);
    // Page 2 holds the connections. It is selected before the refresh so that the refresh fills
    // it.
    w->get_tabs().set_active_tab_index(2);
    w->update_components();
    std::vector<std::string> t = texts(*w->get_halt_detail());
    for (const char* heading : {"Fabrikanschluss", "Angenommene Waren", "Lines serving this stop",
                                "Lineless convoys serving this stop", "Direkt erreichbare Haltestellen"})
        EXPECT_EQ(count(t, heading), 1) << heading;
    // U has nothing to list yet, so each of the five headings is followed by one "keine".
    EXPECT_EQ(count(t, "keine"), 5);

    // A lineless convoy registered later shows under its heading at the next refresh.
    convoihandle_t c = approaching(5, 2);
    stops['U']->register_convoy(c);
    w->update_components();
    t = texts(*w->get_halt_detail());
    // The convoy has no line, so one of the five placeholders gives way to its name.
    EXPECT_EQ(count(t, "keine"), 4);
    EXPECT_EQ(count(t, c->get_name()), 1);
    stops['U']->unregister_convoy(c);
}

TEST_F(halt_info_test, arrival_estimates) {
    // Pins the estimate for a number of tiles, a top speed and whether the convoy is already
    // driving. Ticks do not grow in proportion to distance: one tile at 60 takes 1576, two take
    // 4852. A standing convoy gets a surcharge that depends on the speed, 25 * 52 = 1300 at 60 but
    // 25 at speed 1. Zero tiles cost nothing.
    const struct {
        sint32 tiles;
        uint32 kmh;
        bool driving;
        uint32 ticks;
    } rows[] = {
        {2, 60, true, 4852},  {2, 60, false, 4852 + 25 * 52}, {1, 60, true, 1576},
        {4, 60, true, 8067},  {3, 120, true, 5694},           {5, 120, true, 7293},
        {5, 30, true, 15909}, {5, 28, true, 17077},           {0, 60, true, 0},
        {1, 1, true, 87381},  {1, 1, false, 87406},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.tiles) + " tiles at " + std::to_string(r.kmh));
        EXPECT_EQ(gui_departure_board_t::estimate_ticks(r.tiles, r.kmh, r.driving), r.ticks);
    }
}

TEST_F(halt_info_test, departure_board_order_smoothing_and_refresh) {
    const halthandle_t T = stops['T'], U = stops['U'];
    // Three trains on the same track differ in their distance from T. The far one is registered
    // before the near one, so the expected order cannot come from the order of registration.
    convoihandle_t far = approaching(8, 2), near = approaching(5, 2), loading = approaching(3, 2);
    T->register_convoy(far);
    T->register_convoy(near);
    loading->set_state(convoi_t::LOADING);
    T->request_loading(loading);
    world->set_ticks(1000);

    gui_departure_board_t board;
    board.update_departures(T);
    // Estimates are kept as ticks within the current month, hence the remainder.
    const sint32 now = 1000 % (sint32)world->ticks_per_world_month();
    const sint32 t_near = now + (sint32)gui_departure_board_t::calc_ticks_until_arrival(near);
    const sint32 t_far = now + (sint32)gui_departure_board_t::calc_ticks_until_arrival(far);
    ASSERT_LT(t_near, t_far);
    // Both lists hold the same convoys in the same order. Departures are shown 2000 ticks after
    // the arrival, apart from the loading convoy, which stays at 0 in both. U appears as the stop
    // in each row, since it is the next call after T and also the last stop left.
    const struct {
        const vector_tpl<gui_departure_board_t::dest_info_t>& list;
        sint32 extra;
    } lists[] = {{board.get_destinations(), 2000}, {board.get_origins(), 0}};
    for (const auto& l : lists) {
        ASSERT_EQ(l.list.get_count(), 3u);
        EXPECT_EQ(l.list[0].cnv, loading);
        EXPECT_EQ(l.list[0].delta_ticks, 0) << "loading convoys first at 0";
        EXPECT_EQ(l.list[1].cnv, near);
        EXPECT_EQ(l.list[1].delta_ticks, t_near + l.extra);
        EXPECT_EQ(l.list[2].cnv, far);
        EXPECT_EQ(l.list[2].delta_ticks, t_far + l.extra);
        for (const auto& e : l.list) EXPECT_EQ(e.halt, U);
    }
    // One row per convoy in each list, under the two headings.
    std::vector<std::string> t = texts(board);
    // Three convoys in two lists make six rows naming U.
    EXPECT_EQ(count(t, "Quay"), 6);
    EXPECT_EQ(count(t, "Departures to\n"), 1);
    EXPECT_EQ(count(t, "Arrivals from\n"), 1);

    // Five more calls keep the board; the sixth rebuilds, blending 1:3 within the month.
    world->set_ticks(1400);
    // The convoy is removed while the board still shows it: its three entries have to last through
    // the five calls that do not rebuild.
    T->unregister_convoy(far);
    for (int i = 0; i < 5; i++) board.update_departures(T);
    EXPECT_EQ(board.get_origins().get_count(), 3u);
    board.update_departures(T);
    ASSERT_EQ(board.get_origins().get_count(), 2u);
    const sint32 raw = 1400 + (sint32)gui_departure_board_t::calc_ticks_until_arrival(near);
    // With the convoy unmoved, the raw value is 400 ticks above the old one, so the blend (raw + 3
    // * old) / 4 moves the shown time by 100.
    EXPECT_EQ(board.get_origins()[1].delta_ticks, (raw + 3 * t_near) / 4);

    // A new month: the raw estimate.
    world->set_ticks(world->ticks_per_world_month() + 200);
    // Makes the next update rebuild instead of waiting out the calls in between.
    board.reset_refresh();
    board.update_departures(T);
    EXPECT_EQ(board.get_origins()[1].delta_ticks,
              200 + (sint32)gui_departure_board_t::calc_ticks_until_arrival(near));

    // Sort mode 2 lists each stop once.
    T->register_convoy(far);
    env_t::default_sortmode = 2;
    board.reset_refresh();
    board.update_departures(T);
    // The list itself still has three entries; only the rows shown are merged, to one under each
    // heading.
    EXPECT_EQ(board.get_origins().get_count(), 3u);
    EXPECT_EQ(count(texts(board), "Quay"), 2);
    T->unregister_convoy(far);
    T->unregister_convoy(near);
}

// Opening the window builds the board once, and refreshes shortly after keep it. Registering a
// convoy therefore does not show at the next refresh, until the tab's action makes the following
// one rebuild.
TEST_F(halt_info_test, switching_to_the_board_rebuilds_at_once) {
    halt_info_t* w = open(stops['T']);
    ASSERT_NE(w, nullptr);
    convoihandle_t c = approaching(6, 2);
    w->get_tabs().set_active_tab_index(1);
    w->update_components();
    EXPECT_TRUE(w->get_departure_board()->get_origins().empty()) << "rebuilt at opening, kept since";
    stops['T']->register_convoy(c);
    w->update_components();
    EXPECT_TRUE(w->get_departure_board()->get_origins().empty());
    w->action_triggered(&w->get_tabs(), value_t());
    w->update_components();
    EXPECT_EQ(w->get_departure_board()->get_origins().get_count(), 1u);
    stops['T']->unregister_convoy(c);
}

// Adds a file holding one window record. A case fills it by saving a real window or through
// write_record, then restore reads it the way a savegame would.
class halt_info_record_test : public halt_info_test {
protected:
    std::string path;
    void SetUp() override {
        halt_info_test::SetUp();
        path = ::testing::TempDir() + "jor_halt_record_" + std::to_string(getpid());
    }
    void TearDown() override {
        remove(path.c_str());
        halt_info_test::TearDown();
    }
    // Reads the file into a restored (empty) window as the window manager does.
    halt_info_t* restore() {
        // Starts without a stop under the bare kind number. Reading the record is what finds the
        // stop, so the result is looked up again under the number that includes T's id, and w is
        // not used after rdwr. Null means that no window for T came out of the record.
        auto* w = new halt_info_t(halthandle_t());
        create_win(w, w_info, magic_halt_info);
        loadsave_t in;
        EXPECT_TRUE(in.rd_open(path.c_str()));
        w->rdwr(&in);
        in.close();
        return dynamic_cast<halt_info_t*>(win_get_magic(magic_halt_info + stops['T'].get_id()));
    }
    // Writes the fields by hand in the order halt_info_t::rdwr reads them: size, position, sort
    // byte, four longs, page, button bits. A change to that order or to a field's width has to be
    // repeated here, or the values tested land in other fields.
    void write_record(koord3d pos, uint8 sort, sint32 tab) {
        loadsave_t out;
        ASSERT_TRUE(out.wr_open(path.c_str(), loadsave_t::binary, "temp", "0.120.8.22"));
        sint32 w = 400, h = 300, zero = 0;
        uint32 buttons = 0;
        out.start_tag("koord");
        out.rdwr_long(w);
        out.rdwr_long(h);
        out.end_tag("koord");
        pos.rdwr(&out);
        out.rdwr_byte(sort);
        for (int i = 0; i < 4; i++) out.rdwr_long(zero);
        out.rdwr_long(tab);
        out.rdwr_long(buttons);
        // Closing returns null on success, so a failure while finishing the file is caught here
        // and not as a puzzling read error later.
        ASSERT_EQ(out.close(), nullptr);
    }
};

TEST_F(halt_info_record_test, save_and_load_keep_the_window) {
    halt_info_t* w = open(stops['T']);
    ASSERT_NE(w, nullptr);
    // Two presses take the mode from 0 to 2, a value that neither the default nor the reset below
    // produces.
    w->action_triggered(&w->get_sort_button(), value_t());
    w->action_triggered(&w->get_sort_button(), value_t());
    w->get_tabs().set_active_tab_index(3);
    // Larger than the size the window opens with, so a restored window that ignored the record
    // would differ.
    const scr_size size(w->get_windowsize().w + 30, w->get_windowsize().h + 20);
    w->set_windowsize(size);
    {
        loadsave_t out;
        ASSERT_TRUE(out.wr_open(path.c_str(), loadsave_t::xml, "temp", "0.120.8.22"));
        w->rdwr(&out);
        ASSERT_EQ(out.close(), nullptr);
    }
    destroy_win(w);
    // The mode is cleared both globally and on the stop, and the old window is already gone, so
    // what is checked below can come from the record alone.
    env_t::default_sortmode = 0;
    stops['T']->set_sortby(0);
    halt_info_t* back = restore();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->get_halt(), stops['T']);
    EXPECT_EQ(back->get_windowsize(), size);
    EXPECT_EQ(back->get_tabs().get_active_tab_index(), 3);
    EXPECT_EQ(env_t::default_sortmode, 2);
    EXPECT_EQ(stops['T']->get_sortby(), 2);
    EXPECT_STREQ(back->get_sort_button().get_text(), "via Menge");
}

TEST_F(halt_info_record_test, bad_records) {
    const koord3d stop_pos = stops['T']->get_basis_pos3d();
    const struct {
        const char* what;
        koord3d pos;
        uint8 sort;
        sint32 tab;
        bool opens;
        uint8 mode;
        int page;
    } rows[] = {
        {"no ground", koord3d(90, 90, 0), 1, 0, false, 0, 0},
        {"ground without a stop", koord3d(5, 0, 0), 1, 0, false, 0, 0},
        {"sort byte above 3", stop_pos, 7, 1, true, 0, 1},
        {"page too large", stop_pos, 3, 9, true, 3, 3},
        {"negative page", stop_pos, 3, -4, true, 3, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        // Clears the window of the previous row, which restore would otherwise find under T's
        // number.
        destroy_all_win(true);
        write_record(r.pos, r.sort, r.tab);
        const int before = win_get_open_count();
        halt_info_t* w = restore();
        EXPECT_EQ(w != nullptr, r.opens);
        // For records that do not open, the window created by restore must be gone again; their
        // mode and page columns are not compared.
        if (!w) {
            EXPECT_EQ(win_get_open_count(), before) << "closes after reading";
            continue;
        }
        EXPECT_EQ(env_t::default_sortmode, r.mode);
        EXPECT_EQ(w->get_tabs().get_active_tab_index(), r.page);
    }
}

// Same arithmetic as gui_kit::pixel_digest. The digests pinned below depend on the constants and
// on the low byte going first.
uint64 fnv1a(const std::vector<PIXVAL>& px) {
    uint64 h = 1469598103934665603ull;
    for (PIXVAL p : px) {
        h = (h ^ (p & 0xFF)) * 1099511628211ull;
        h = (h ^ (p >> 8)) * 1099511628211ull;
    }
    return h;
}

TEST_F(halt_info_test, golden_images_of_the_header) {
    base_tile_raster_width = 64;
    const bool saved_separate = world->get_settings().is_separate_halt_capacities();
    const sint32 saved_x = sys_event.mx, saved_y = sys_event.my;
    // Moves the pointer outside the 640 x 480 frame, so that no part of the window is drawn as
    // hovered.
    sys_event.mx = sys_event.my = 5000;
    // The view's background is the configured one: drawn with the default.
    const uint32 saved_background = env_t::background_color_rgb;
    env_t::background_color_rgb = 0x404040;
    // The drawing code uses the converted colour, so each change of the RGB value, here and when
    // restoring it, is followed by a conversion.
    env_t_rgb_to_system_colors();
    const struct {
        bool separate;
        const char* name;
        uint64 digest;
    } rows[] = {{false, "joint", 16339223829574015027ull}, {true, "separate", 4680791048267030003ull}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // Set before the window is opened, and a new window is used for each row, so the header is
        // built for the setting under test.
        world->get_settings().set_separate_halt_capacities(r.separate);
        halt_info_t* w = open(stops['T']);
        ASSERT_NE(w, nullptr);
        // Blanks the whole frame first, as the digest covers all of it and pixels left by the
        // previous row would change the result.
        std::fill(fake_platform_t::buffer.begin(), fake_platform_t::buffer.end(), 0);
        // Draws directly at the frame's origin, without the window manager, so the image does not
        // depend on where a window would be placed.
        w->draw(scr_coord(0, 0), w->get_windowsize());
        const std::vector<PIXVAL> px = gui_kit::frame_pixels();
        if (const char* keep = getenv("JOR_KEEP_GOLDEN"))
            gui_kit::write_png(std::string(keep) + "stop_header_" + r.name + ".png", 640, 480, px);
        // Pinned after looking at the dump (JOR_KEEP_GOLDEN=dir/ writes stop_header_joint.png, ...).
        EXPECT_EQ(fnv1a(px), r.digest);
        destroy_win(w);
    }
    world->get_settings().set_separate_halt_capacities(saved_separate);
    env_t::background_color_rgb = saved_background;
    env_t_rgb_to_system_colors();
    sys_event.mx = saved_x;
    sys_event.my = saved_y;
}

} // namespace
