// The city window: labels, curves shared by both charts and kept in the town, the growth switch
// and renames as tool commands, the destination maps (fitting, cell size, month change, clicks),
// the window record in savegames and golden images of both map layouts.
#include "gui/city_info.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../city_kit.h"
#include "../display/display_fixture.h"
#include "dataobj/loadsave.h"
#include "display/colors.h"
#include "display/viewport.h"
#include "gui/components/gui_city_minimap.h"
#include "gui/gui_theme.h"
#include "gui/jorwin.h"
#include "gui/reliefkarte.h"
#include "gui_test_kit.h"
#include "jorevent.h"
#include "jortool_change_city.h"
#include "jortool_rename.h"
#include "tool_recorder.h"

namespace {

class city_info_test : public city_kit_test {
protected:
    static constexpr int SCREEN = 800;
    std::string font;

    void SetUp() override {
        city_kit_test::SetUp();
        font = gui_kit::start_screen(SCREEN, SCREEN, "cityinfo");
        gui_theme_t::init_gui_defaults();
    }
    void TearDown() override {
        // Windows are closed and the kill list is worked off while the world and its towns still
        // exist. The minimap is a shared object that outlives the test, so its town pointer is
        // cleared before the base class takes the towns down.
        destroy_all_win(true);
        process_kill_list();
        reliefkarte_t::get_karte()->set_city(nullptr);
        gui_kit::stop_screen(font);
        city_kit_test::TearDown();
    }

    // A new flat map of w x h, before any town is drawn.
    void flat(sint16 w, sint16 h) {
        world.init_tiles(w, h);
        for (sint16 y = 0; y < h; y++)
            for (sint16 x = 0; x < w; x++) {
                world.set_water_hgt(koord(x, y), world.get_groundwater());
                // Equal height and slope give the tiles one relief colour, so tests can compare
                // any unmarked map pixel with the colour of a single tile.
                world.access(koord(x, y))
                    ->kartenboden_setzen(new boden_t(koord3d(x, y, 0), slope_t::flat), true);
            }
    }
    city_info_t* open(stadt_t* city) {
        city->open_info_window();
        // The town's address is the key its window is registered under. The cast gives null if no
        // such window is open, so callers check before using it.
        return dynamic_cast<city_info_t*>(win_get_magic((ptrdiff_t)city));
    }
    // Presses or releases a curve button as a click does.
    static void click(button_t* b) {
        // The listeners are called with an empty value and can learn the new state just from the
        // button, so it is flipped before they run.
        b->pressed = !b->pressed;
        b->call_listeners(value_t());
    }
    stadt_t* nordby_only() {
        return nordby = draw_city("Nordby", koord(2, 1),
                                  {"HHSH",   //
                                   "HTHH",   //
                                   "SHWw"}); // 12 tiles
    }
};

TEST_F(city_info_test, labels_frame_and_title) {
    two_cities();
    sint64* month = nordby->get_city_history_month();
    // The history table holds one record of MAX_CITY_HISTORY numbers per month, so month m of a
    // kind sits at m * MAX_CITY_HISTORY + kind.
    month[0 * MAX_CITY_HISTORY + HIST_GROWTH] = 3;
    month[1 * MAX_CITY_HISTORY + HIST_GROWTH] = 2;
    month[2 * MAX_CITY_HISTORY + HIST_GROWTH] = 7;
    city_info_t* w = open(nordby);
    ASSERT_NE(w, nullptr);
    nordby->open_info_window();
    EXPECT_EQ(win_get_magic((ptrdiff_t)nordby), w) << "one window per town";
    EXPECT_STREQ(w->get_help_filename(), "citywindow.txt");
    EXPECT_TRUE(w->has_min_sizer());
    EXPECT_EQ(w->get_rdwr_id(), (uint32)magic_city_info_t);
    EXPECT_EQ(w->get_weltpos(false), ground(3, 2)->get_pos()) << "0/2 + 7/2, 0/2 + 5/2";

    w->draw(scr_coord(0, 0), w->get_windowsize());
    const std::string size = std::to_string(nordby->get_einwohner()) + " (3.0)";
    const std::string labels[5] = {size, "12 buildings\n", "0,0 - 7,5",
                                   "Unemployed: " + std::to_string(nordby->get_unemployed()),
                                   "Homeless: " + std::to_string(nordby->get_homeless())};
    for (int i = 0; i < 5; i++) EXPECT_STREQ(w->get_label(i).get_text_pointer(), labels[i].c_str()) << i;

    // The title is the field's buffer: typing shows at once, the town keeps its name.
    std::strcpy(w->get_name_input().get_text(), "Nord");
    EXPECT_STREQ(w->get_name(), "Nord");
    EXPECT_STREQ(nordby->get_name(), "Nordby");
    nordby->set_name("Nordholm");
    EXPECT_STREQ(w->get_name(), "Nordholm") << "a rename from elsewhere takes the field";

    // After the removal the address serves as a key alone and must not be followed. Clearing the
    // member keeps later code from reaching the removed town.
    const ptrdiff_t magic = (ptrdiff_t)nordby;
    world.remove_city(nordby);
    nordby = nullptr;
    process_kill_list();
    EXPECT_EQ(win_get_magic(magic), nullptr) << "closed with its town";
}

TEST_F(city_info_test, twelve_curves_in_both_charts_kept_in_the_town) {
    two_cities();
    // Bit i stands for curve i: 0x801 has bits 0 and 11 set, so those two curves start visible.
    // The two clicks further down turn bit 4 on and bit 0 off, which gives 0x810.
    nordby->set_stadtinfo_options(0x801);
    city_info_t* w = open(nordby);
    ASSERT_NE(w, nullptr);
    const struct {
        int row;
        uint8 colour;
    } curves[12] = {{0, 215}, {1, 136}, {2, 79},  {3, 110}, {4, 103},  {5, 144},
                    {6, 100}, {7, 175}, {8, 168}, {9, 171}, {10, 191}, {11, 189}};
    const gui_chart_t* charts[2] = {&w->get_chart(), &w->get_mchart()};
    const sint64* data[2] = {nordby->get_city_history_year(), nordby->get_city_history_month()};
    for (int c = 0; c < 2; c++) {
        ASSERT_EQ(charts[c]->get_curve_count(), 12u);
        for (unsigned i = 0; i < 12; i++) {
            SCOPED_TRACE(std::to_string(c) + " curve " + std::to_string(i));
            const gui_chart_t::curve_t& k = charts[c]->get_curve(i);
            // The chart points at the town's table instead of holding a copy. size is the step
            // from one record to the next and offset the column, so point 2 of curve 4 is values[2
            // * MAX_CITY_HISTORY + 4]; elements is the number of points.
            EXPECT_EQ(k.values, data[c]);
            EXPECT_EQ(k.size, MAX_CITY_HISTORY);
            EXPECT_EQ(k.offset, curves[i].row);
            EXPECT_EQ(k.elements, 12);
            EXPECT_EQ(k.color, color_idx_to_rgb(curves[i].colour));
            EXPECT_EQ(k.show, i == 0 || i == 11);
        }
    }
    const gui_button_to_chart_array_t& ties = w->get_button_to_chart();
    ASSERT_EQ(ties.get_count(), 24u);
    // Ties 0 to 11 belong to one chart and 12 to 23 to the other; the pair i and i + 12 shares a
    // button, so one press switches both curves.
    for (unsigned i = 0; i < 12; i++) EXPECT_EQ(ties[i]->get_button(), ties[i + 12]->get_button());

    // A press on the months page shows the curve in both charts; the next window keeps it.
    w->get_tabs().set_active_tab_index(1);
    click(ties[4]->get_button());
    click(ties[0]->get_button());
    EXPECT_TRUE(w->get_chart().get_curve(4).show);
    EXPECT_TRUE(w->get_mchart().get_curve(4).show);
    EXPECT_FALSE(w->get_chart().get_curve(0).show);
    destroy_win(w);
    process_kill_list();
    EXPECT_EQ(nordby->get_stadtinfo_options(), 0x810u);
    w = open(nordby);
    EXPECT_TRUE(w->get_mchart().get_curve(4).show);
    EXPECT_TRUE(w->get_button_to_chart()[4]->get_button()->pressed);
    EXPECT_FALSE(w->get_button_to_chart()[0]->get_button()->pressed);
}

TEST_F(city_info_test, growth_and_rename_are_tool_commands_of_the_public_player) {
    two_cities();
    // A command is a letter, its target and the wanted value: g3,2,0 asks the town at 3,2 to stop
    // growing, t0,Nordholm renames town 0. sent lists what the action itself causes and on_close
    // what closing the window adds.
    const struct {
        const char* what;
        bool growth;           // press the growth switch
        const char* typed;     // null: leave the field
        const char* elsewhere; // a rename that reaches the town first
        bool commit;
        std::vector<std::string> sent, on_close;
    } rows[] = {
        {"growth off", true, nullptr, nullptr, false, {"g3,2,0"}, {}},
        {"rename", false, "Nordholm", nullptr, true, {"t0,Nordholm"}, {}},
        {"same name", false, "Nordby", nullptr, true, {}, {}},
        {"empty", false, "", nullptr, true, {}, {}},
        {"another rename came first", false, "Mine", "Theirs", true, {}, {}},
        {"sent on close", false, "Nordvik", nullptr, false, {}, {"t0,Nordvik"}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        // The row with a rename from elsewhere leaves the town as Theirs, so the name is set again
        // for each row.
        nordby->set_name("Nordby");
        city_info_t* w = open(nordby);
        ASSERT_NE(w, nullptr);
        tool_recorder_t rec;
        if (r.growth) {
            EXPECT_TRUE(w->action_triggered(&w->get_allow_growth(), value_t()));
        }
        if (r.typed) std::strcpy(w->get_name_input().get_text(), r.typed);
        // The order counts: this rename replaces the typed Mine in the field, so the commit finds
        // nothing left to send.
        if (r.elsewhere) nordby->set_name(r.elsewhere);
        if (r.commit) {
            EXPECT_FALSE(w->action_triggered(&w->get_name_input(), value_t()));
        }
        EXPECT_EQ(rec.params(), r.sent);
        for (const auto& c : rec.calls) {
            EXPECT_EQ(c.id, r.growth ? tool_change_city_t::ID : tool_rename_t::ID);
            EXPECT_EQ(c.player_nr, 1);
        }
        // Forgets the commands checked above, so on_close covers closing alone. In the rename row
        // the recorder has not carried out the command and the town is still Nordby, yet closing
        // must not send the name a second time.
        rec.clear();
        destroy_win(w);
        process_kill_list();
        EXPECT_EQ(rec.params(), r.on_close);
    }

    // The switch asks for the opposite of the town's flag and follows the town afterwards.
    tool_recorder_t rec;
    // From here commands are carried out as well as recorded, so the town's flag really changes
    // between the two presses and the second one asks for 1.
    rec.pass_on = true;
    city_info_t* w = open(nordby);
    w->action_triggered(&w->get_allow_growth(), value_t());
    EXPECT_FALSE(nordby->get_citygrowth());
    EXPECT_FALSE(w->get_allow_growth().pressed);
    w->action_triggered(&w->get_allow_growth(), value_t());
    EXPECT_EQ(rec.params(), (std::vector<std::string>{"g3,2,0", "g3,2,1"}));
    EXPECT_TRUE(w->get_allow_growth().pressed);

    // The widest position fits the parameter.
    stadt_t far(koord(-12345, -23456), "Far");
    far.set_citygrowth(true);
    rec.clear();
    // far was not added to the world, so its command is recorded but not carried out.
    rec.pass_on = false;
    {
        // The window ends before far does, and before the check, so a command sent on closing
        // would show up too. The expected text has 16 characters; a coordinate of -32768 is no
        // wider than the ones used.
        city_info_t lone(&far);
        lone.action_triggered(&lone.get_allow_growth(), value_t());
    }
    EXPECT_EQ(rec.params(), (std::vector<std::string>{"g-12345,-23456,0"}));
}

TEST_F(city_info_test, maps_fit_the_world_stacked_or_side_by_side) {
    const scr_coord_val hs = gui_theme_t::gui_hspace, vs = gui_theme_t::gui_vspace;
    // Maps are stacked when the world's width to height ratio divided by the area's exceeds 4/3.
    // 64 x 32 in 200 x 200 gives 2, so stacked: with a gap of 4 the height allows (200 - 4) / 2 =
    // 98 and the width follows as 196. 32 x 32 in 200 x 60 goes side by side: 98 wide would fit,
    // but the height limits the maps to 60.
    const struct {
        sint16 ww, wh;
        scr_size area;
        bool stacked;
        scr_size maps;
    } rows[] = {
        {64, 32, scr_size(200, 200), true, scr_size(196, 98)},
        {64, 32, scr_size(300, 100), false, scr_size(148, 74)}, // 2 / 3 is not above 4/3
        {32, 32, scr_size(200, 200), false, scr_size(98, 98)},
        {32, 32, scr_size(200, 60), false, scr_size(60, 60)},
        {32, 32, scr_size(100, 300), true, scr_size(100, 100)},
        {64, 32, scr_size(40, 200), true, scr_size(40, 20)},
        {64, 32, scr_size(20, 200), true, scr_size(20, 16)}, // at least 16 high
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.ww) + "x" + std::to_string(r.wh) + " in " + std::to_string(r.area.w) +
                     "x" + std::to_string(r.area.h));
        flat(r.ww, r.wh);
        stadt_t town(koord(1, 1), "Town");
        gui_city_minimap_t map(&town);
        map.set_size(r.area);
        EXPECT_EQ(map.is_stacked(), r.stacked);
        EXPECT_EQ(map.get_minimaps_size(), r.maps);
        // The second map starts one gap after the first, below it when stacked and to its right
        // otherwise: 98 + 4 = 102 pixels down in the first row.
        EXPECT_EQ(map.get_minimap2_offset(),
                  r.stacked ? scr_coord(0, vs + r.maps.h) : scr_coord(hs + r.maps.w, 0));
        EXPECT_EQ(map.get_pax_dest_old().get_width(), (unsigned)r.maps.w);
        EXPECT_EQ(map.get_pax_dest_new().get_height(), (unsigned)r.maps.h);
    }
}

TEST_F(city_info_test, a_cell_is_one_pixel_wide_to_256_and_two_to_512) {
    flat(32, 32);
    const PIXVAL mark = color_idx_to_rgb(131), land = reliefkarte_t::calc_relief_farbe(ground(0, 0));
    ASSERT_NE(mark, land);
    // Marks are kept on a grid of 256 cells a side, so tile 3 of 32 falls in cell 3 * 256 / 32 =
    // 24. It is drawn at 24 * w / 256 with a size of (w - 1) / 256 + 1: for a width of 257 that is
    // still pixel 24 but 2 wide, for 512 it is pixel 48.
    const struct {
        scr_coord_val w;
        int x0, width;
    } rows[] = {{256, 24, 1}, {257, 24, 2}, {512, 48, 2}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.w);
        stadt_t town(koord(1, 1), "Town");
        town.merke_passagier_ziel(koord(3, 0), 131); // cell 24 of the 256
        gui_city_minimap_t map(&town);
        // Room for two maps of w pixels and the gap between them, so that each comes out exactly w
        // x w.
        map.set_size(scr_size(2 * r.w + gui_theme_t::gui_hspace, r.w));
        ASSERT_EQ(map.get_minimaps_size(), scr_size(r.w, r.w));
        const array2d_tpl<PIXVAL>& px = map.get_pax_dest_new();
        // The loop also takes the pixel on either side of the mark, which shows that the mark is
        // neither shifted nor too wide.
        for (int x = r.x0 - 1; x <= r.x0 + r.width; x++) {
            for (int y = 0; y <= 2; y++) {
                const bool in = x >= r.x0 && x < r.x0 + r.width && y < (r.w - 1) / 256 + 1;
                EXPECT_EQ(px.at(x, y), in ? mark : land) << x << "," << y;
            }
        }
        EXPECT_EQ(map.get_pax_dest_old().at(r.x0, 0), land) << "nothing last month";
    }
}

TEST_F(city_info_test, the_month_change_moves_this_months_map_to_last_months) {
    flat(32, 32);
    two_cities();
    const PIXVAL land = reliefkarte_t::calc_relief_farbe(ground(31, 31));
    gui_city_minimap_t map(nordby);
    // At 256 pixels a map has one pixel per cell: tile 3 is looked up at 24 and tile 5, marked
    // after the month change, at 40.
    map.set_size(scr_size(256 * 2 + gui_theme_t::gui_hspace, 256));
    nordby->merke_passagier_ziel(koord(3, 0), 131);
    map.draw(scr_coord(0, 0));
    EXPECT_EQ(map.get_pax_dest_new().at(24, 0), color_idx_to_rgb(131)) << "a new mark shows at the next draw";
    EXPECT_EQ(map.get_pax_dest_old().at(24, 0), land);

    // The marks change over in the town; the two maps follow at the next draw.
    nordby->new_month(false);
    map.draw(scr_coord(0, 0));
    EXPECT_EQ(map.get_pax_dest_old().at(24, 0), color_idx_to_rgb(131));
    EXPECT_EQ(map.get_pax_dest_new().at(24, 0), land) << "starts again from the relief";
    nordby->merke_passagier_ziel(koord(5, 0), 147);
    map.draw(scr_coord(0, 0));
    EXPECT_EQ(map.get_pax_dest_new().at(40, 0), color_idx_to_rgb(147));
    EXPECT_EQ(map.get_pax_dest_old().at(40, 0), land);
}

TEST_F(city_info_test, a_click_on_either_map_moves_the_view) {
    const scr_coord_val hs = gui_theme_t::gui_hspace, vs = gui_theme_t::gui_vspace;
    // The click is scaled to a tile, cutting fractions: 49 * 32 / 98 = 16 and 10 * 32 / 98 = 3. On
    // the second map its offset comes off first, so the same spot gives the same tile. The refused
    // events hit the gap or the first row below a map, or carry another button or event class.
    const struct {
        sint16 ww, wh;
        scr_size area;
        uint32 cls, code;
        scr_coord at;
        bool taken;
        koord tile;
    } rows[] = {
        // Side by side, maps of 98 x 98 on a 32 x 32 world.
        {32, 32, scr_size(200, 200), EV_PRESS, BUTTON_LEFT, scr_coord(49, 10), true, koord(16, 3)},
        {32, 32, scr_size(200, 200), EV_PRESS, BUTTON_LEFT, scr_coord(98 + hs + 49, 10), true, koord(16, 3)},
        {32, 32, scr_size(200, 200), EV_PRESS, BUTTON_LEFT, scr_coord(98 + 1, 10), false, koord(0, 0)},
        {32, 32, scr_size(200, 200), EV_PRESS, BUTTON_LEFT, scr_coord(49, 98), false, koord(0, 0)},
        {32, 32, scr_size(200, 200), EV_PRESS, BUTTON_RIGHT, scr_coord(49, 10), false, koord(0, 0)},
        {32, 32, scr_size(200, 200), EV_KEYBOARD, 1, scr_coord(49, 10), false, koord(0, 0)},
        // Stacked, maps of 196 x 98 on a 64 x 32 world.
        {64, 32, scr_size(200, 200), EV_RELEASE, BUTTON_LEFT, scr_coord(98, 98 + vs + 49), true,
         koord(32, 16)},
        {64, 32, scr_size(200, 200), EV_PRESS, BUTTON_LEFT, scr_coord(98, 98 + 1), false, koord(0, 0)},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.at.x) + "," + std::to_string(r.at.y));
        flat(r.ww, r.wh);
        viewport_t* vp = world.get_viewport();
        ASSERT_NE(vp, nullptr);
        // The view starts at 0,0, so an event that is not taken is seen to have left it there.
        vp->change_world_position(koord(0, 0));
        stadt_t town(koord(1, 1), "Town");
        gui_city_minimap_t map(&town);
        map.set_size(r.area);
        event_t ev(r.cls);
        ev.ev_code = r.code;
        ev.mx = ev.cx = r.at.x;
        ev.my = ev.cy = r.at.y;
        EXPECT_EQ(map.infowin_event(&ev), r.taken);
        EXPECT_EQ(vp->get_world_position(), r.tile);
        EXPECT_EQ(vp->get_x_off(), 0);
    }
}

TEST_F(city_info_test, the_window_tells_the_minimap_its_town) {
    two_cities();
    city_info_t* w = open(sudvik);
    event_t top(EV_WINDOW);
    top.ev_code = WINCODE_TOP;
    // Opening the window may already have named the town to the minimap; clearing it makes the
    // check depend on the event alone.
    reliefkarte_t::get_karte()->set_city(nullptr);
    w->infowin_event(&top);
    EXPECT_EQ(reliefkarte_t::get_karte()->get_city(), sudvik);
    world.remove_city(sudvik);
    sudvik = nullptr;
    process_kill_list();
    EXPECT_EQ(reliefkarte_t::get_karte()->get_city(), nullptr) << "cleared by the removed town";
}

class city_info_record_test : public city_info_test {
protected:
    // Writes the window's record, then a marker the reader must reach.
    static std::string save(city_info_t* w) {
        loadsave_t out;
        EXPECT_TRUE(out.wr_open_memory(loadsave_t::binary, "temp/", "0.120.8.22"));
        w->rdwr(&out);
        sint32 marker = 4711;
        out.rdwr_long(marker);
        EXPECT_EQ(out.close(), nullptr);
        return out.take_memory();
    }
    // Reads a record into a restored (empty) window as the window manager does; the marker read
    // after it.
    static sint32 restore(const std::string& bytes) {
        // The window starts without a town and under the general key. Reading a valid record opens
        // the town's window under its own key, and working off the kill list removes this one,
        // whether a town was found or not.
        auto* w = new city_info_t(nullptr);
        create_win(w, w_info, magic_city_info_t);
        loadsave_t in;
        EXPECT_TRUE(in.rd_open_memory(bytes));
        w->rdwr(&in);
        sint32 marker = 0;
        in.rdwr_long(marker);
        in.close();
        process_kill_list();
        return marker;
    }
    // Writes by hand the layout the window reads: size, town index, 24 pairs of pressed flag and
    // curve number, page. Order and types must follow city_info_t::rdwr, or the reader does not
    // meet the marker.
    static std::string record(sint32 index, sint32 page, sint32 w = 400, sint32 h = 300) {
        loadsave_t out;
        EXPECT_TRUE(out.wr_open_memory(loadsave_t::binary, "temp/", "0.120.8.22"));
        out.start_tag("koord");
        out.rdwr_long(w);
        out.rdwr_long(h);
        out.end_tag("koord");
        out.rdwr_long(index);
        uint32 count = 24;
        out.rdwr_long(count);
        for (sint32 i = 0; i < 24; i++) {
            // True for i = 2 and i = 14, the two ties of curve 2, so both charts agree.
            bool pressed = i % 12 == 2;
            sint32 curve = i % 12;
            out.rdwr_bool(pressed);
            out.rdwr_long(curve);
        }
        out.rdwr_long(page);
        sint32 marker = 4711;
        out.rdwr_long(marker);
        EXPECT_EQ(out.close(), nullptr);
        return out.take_memory();
    }
};

TEST_F(city_info_record_test, save_and_load_keep_the_window) {
    two_cities();
    sudvik->set_stadtinfo_options(0x1);
    city_info_t* w = open(sudvik);
    ASSERT_NE(w, nullptr);
    click(w->get_button_to_chart()[0]->get_button());
    click(w->get_button_to_chart()[6]->get_button());
    w->get_tabs().set_active_tab_index(1);
    // Larger than the size the window opened with, so the size found after loading cannot be the
    // default.
    const scr_size size(w->get_windowsize().w + 40, w->get_windowsize().h + 30);
    w->set_windowsize(size);
    const std::string bytes = save(w);
    destroy_win(w);
    process_kill_list();
    // The clicks on 0 and 6 left curve 6 as the town's visible one. Going back to 0x1 makes sure
    // that curve 6 below comes from the record.
    sudvik->set_stadtinfo_options(0x1);

    EXPECT_EQ(restore(bytes), 4711);
    auto* back = dynamic_cast<city_info_t*>(win_get_magic((ptrdiff_t)sudvik));
    ASSERT_NE(back, nullptr) << "open under the town's address";
    EXPECT_EQ(back->get_city(), sudvik);
    EXPECT_STREQ(back->get_name(), "Sudvik");
    EXPECT_EQ(back->get_windowsize(), size);
    EXPECT_EQ(back->get_tabs().get_active_tab_index(), 1);
    for (unsigned i = 0; i < 12; i++) {
        EXPECT_EQ(back->get_chart().get_curve(i).show, i == 6) << i;
        EXPECT_EQ(back->get_mchart().get_curve(i).show, i == 6) << i;
    }
}

TEST_F(city_info_record_test, a_town_outside_the_list_closes_after_reading) {
    two_cities();
    nordby->set_stadtinfo_options(0x5);
    // With two towns the valid indexes are 0 and 1, so 2 is the first one outside. A page beyond
    // the two tabs is cut to the nearest: 9 becomes 1 and -3 becomes 0.
    const struct {
        sint32 index, page;
        bool opens;
        int shown_page;
    } rows[] = {
        {2, 0, false, 0}, {-1, 0, false, 0}, {0x7FFFFFFF, 1, false, 0}, {0, 9, true, 1}, {0, -3, true, 0}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.index);
        const int before = win_get_open_count();
        EXPECT_EQ(restore(record(r.index, r.page)), 4711) << "the whole record is read";
        auto* w = dynamic_cast<city_info_t*>(win_get_magic((ptrdiff_t)nordby));
        EXPECT_EQ(w != nullptr, r.opens);
        EXPECT_EQ(win_get_magic(magic_city_info_t), nullptr);
        EXPECT_EQ(nordby->get_stadtinfo_options(), 0x5u) << "nothing else changes";
        if (!w) {
            EXPECT_EQ(win_get_open_count(), before);
            continue;
        }
        EXPECT_EQ(w->get_tabs().get_active_tab_index(), r.shown_page);
        EXPECT_TRUE(w->get_chart().get_curve(2).show);
        EXPECT_FALSE(w->get_chart().get_curve(0).show);
        destroy_win(w);
        process_kill_list();
        // Closing stores the window's curves in the town, here curve 2 alone; 0x5 is set again for
        // the next row's check.
        nordby->set_stadtinfo_options(0x5);
    }
}

TEST_F(city_info_record_test, a_size_beyond_any_screen_is_cut_to_the_largest_window) {
    two_cities();
    const sint32 huge = 0x10612345, side = gui_frame_t::max_side;
    const struct {
        // A shown width of -1 stands for the window's minimum width, which is known once the
        // window is open. A negative width from the record ends up there, a huge one at max_side.
        sint32 w, h;
        scr_coord_val shown_w, shown_h;
    } rows[] = {{huge, huge, side, side}, {huge, 300, side, 300}, {-huge, 300, -1, 300}};
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.w) + "x" + std::to_string(r.h));
        EXPECT_EQ(restore(record(0, 0, r.w, r.h)), 4711);
        auto* w = dynamic_cast<city_info_t*>(win_get_magic((ptrdiff_t)nordby));
        ASSERT_NE(w, nullptr);
        const scr_coord_val min_w = w->get_min_windowsize().w;
        EXPECT_EQ(w->get_windowsize().w, r.shown_w < 0 ? min_w : r.shown_w);
        EXPECT_EQ(w->get_windowsize().h, std::max(r.shown_h, w->get_min_windowsize().h));
        // The town maps stay within what can be painted.
        EXPECT_LE(w->get_pax_map()->get_pax_dest_old().get_width(), 2048u);
        EXPECT_LE(w->get_pax_map()->get_pax_dest_old().get_height(), 2048u);
        destroy_win(w);
        process_kill_list();
    }
}

uint64 fnv1a(const std::vector<PIXVAL>& px) {
    uint64 h = 1469598103934665603ull;
    for (PIXVAL p : px) {
        h = (h ^ (p & 0xFF)) * 1099511628211ull;
        h = (h ^ (p >> 8)) * 1099511628211ull;
    }
    return h;
}

TEST_F(city_info_test, golden_images_of_both_map_layouts) {
    const sint32 saved_x = sys_event.mx, saved_y = sys_event.my;
    // The pointer is moved far outside the 800 pixel screen, so its real position cannot influence
    // the picture; the old one is put back at the end.
    sys_event.mx = sys_event.my = 5000;
    const struct {
        sint16 ww, wh;
        scr_size window;
        bool stacked;
        const char* name;
        uint64 digest;
    } rows[] = {
        {64, 32, scr_size(520, 780), true, "stacked", 521018090409166235ull},
        {32, 32, scr_size(560, 400), false, "side_by_side", 4864330040247518699ull},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        flat(r.ww, r.wh);
        nordby_only();
        // Last month's marks run from tile 0,0 to 28,21. new_month moves them to the old map, and
        // the second loop marks 31,0 to 3,21 for this month in another colour, so swapped maps
        // would change the digest.
        for (sint16 x = 0; x < 8; x++) nordby->merke_passagier_ziel(koord(x * 4, x * 3), 131);
        nordby->new_month(false);
        for (sint16 x = 0; x < 8; x++) nordby->merke_passagier_ziel(koord(31 - x * 4, x * 3), 147);
        city_info_t* w = open(nordby);
        ASSERT_NE(w, nullptr);
        w->set_windowsize(r.window);
        EXPECT_EQ(w->get_pax_map()->is_stacked(), r.stacked);
        std::fill(fake_platform_t::buffer.begin(), fake_platform_t::buffer.end(), 0);
        w->draw(scr_coord(0, 0), w->get_windowsize());
        const std::vector<PIXVAL> px = gui_kit::frame_pixels();
        if (const char* keep = getenv("JOR_KEEP_GOLDEN"))
            gui_kit::write_png(std::string(keep) + "city_window_" + r.name + ".png", SCREEN, SCREEN, px);
        // Pinned after looking at the dump (JOR_KEEP_GOLDEN=dir/ writes city_window_stacked.png, ...).
        EXPECT_EQ(fnv1a(px), r.digest);
        destroy_win(w);
        process_kill_list();
        world.remove_city(nordby);
        nordby = nullptr;
    }
    sys_event.mx = saved_x;
    sys_event.my = saved_y;
}

} // namespace
