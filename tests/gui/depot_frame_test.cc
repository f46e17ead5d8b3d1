// The depot window: its layout numbers per tile raster width, the counter and summary texts,
// the commands its buttons and clicks hand to set_tool, the coupling bars of lists and convoy,
// and the tabs.
#include <gtest/gtest.h>

#include "../demo_pakset.h"
#include "../depot_kit.h"
#include "display/colors.h"
#include "display/jorgraph.h"
#include "gui/convoy_item.h"
#include "gui/depot_frame.h"
#include "gui/gui_theme.h"
#include "jortool_change_convoi.h"
#include "jortool_change_depot.h"
#include "gui/line_item.h"
#include "gui/line_management_gui.h"
#include "gui/schedule_list.h"
#include "jortool_rename.h"
#include "../display/display_fixture.h"
#include "bauer/goods_manager.h"
#include "descriptor/goods_desc.h"
#include "descriptor/reader/goods_reader.h"
#include "descriptor/reader/infra_node_util.h"
#include "depot_frame_probe.h"
#include "gui_test_kit.h"
#include "theme_images_aside.h"
#include "jorevent.h"
#include "jorsys.h"
#include "tool_recorder.h"

namespace {

// Bar colour of a palette index.
PIXVAL c(uint8 idx) {
    return color_idx_to_rgb(idx);
}

// Fixture with a small map holding a road depot at (0, 0) and a rail depot at (0, 2), two
// uncoupled kinds, and a screen to draw on. The raster width, the Show all switch and the name
// filter are shared by all depot windows, so they are saved or reset around each test.
class depot_frame_test : public depot_world {
protected:
    void SetUp() override {
        // Pak objects an earlier test of the process left (goods among them) would change what
        // the window shows.
        demo_pakset::unload();
        // The palette and the fixed-metric font of the renderer.
        font = gui_kit::start_screen(640, 480, "depot");
        // The theme's sizes have to be in place before a window is opened, because the layout is
        // computed from them.
        gui_theme_t::init_gui_defaults();
        depot_world::SetUp();
        draw({"D#####A", ".......", "R====.."});
        engine = kind("Engine", {.power = 100});
        wagon = kind("Wagon", {.power = 0, .capacity = 10});
        road_depot = depot_at(0, 0);
        rail_depot = depot_at(0, 2);
        saved_raster = base_tile_raster_width;
        saved_show_all = depot_frame_t::show_all;
        // Static members outlive the windows. Each test starts without Show all and with an empty
        // filter, and a test that needs something else sets it before opening or rebuilding.
        depot_frame_t::show_all = false;
        depot_frame_t::name_filter_value[0] = 0;
        // The kinds carry no dates; without timeline they are always on sale.
        world->get_settings().set_use_timeline(0);
    }
    // Undoes SetUp from the inside out: first the shared settings, then the world, and the screen
    // last.
    void TearDown() override {
        base_tile_raster_width = saved_raster;
        depot_frame_t::show_all = saved_show_all;
        depot_frame_t::name_filter_value[0] = 0;
        depot_world::TearDown();
        gui_kit::stop_screen(font);
    }
    depot_frame_t* open(depot_t* d) {
        d->show_info();
        // The window manager files the window under the depot's address. The result is null if no
        // such window is open or if it is of another type.
        return dynamic_cast<depot_frame_t*>(win_get_magic((ptrdiff_t)d));
    }
    convoihandle_t parked(depot_t* d, std::initializer_list<const vehicle_desc_t*> kinds) {
        convoihandle_t cnv = d->add_convoi(false);
        // Each vehicle is bought into the depot and then moved to the convoy's end, so the convoy
        // runs in the order of the list, with kinds[0] at the front.
        for (const vehicle_desc_t* k : kinds) d->append_vehicle(cnv, d->buy_vehicle(k), false, false);
        made.push_back(cnv);
        return cnv;
    }

    const vehicle_desc_t* engine = nullptr;
    const vehicle_desc_t* wagon = nullptr;
    depot_t* road_depot = nullptr;
    depot_t* rail_depot = nullptr;
    sint16 saved_raster = 64;
    bool saved_show_all = true;
    std::string font;
};

// The expected numbers lie on straight lines. The cell width is 24 pixels per 64 of raster plus 4,
// giving 16, 28 and 52. The placement is 25 per 64, negated, plus 2. At raster 32 that is -12.5 +
// 2, and the table wants -10, so the fraction is dropped before the 2 is added; rounding down
// would give -11. The convoy's x offset shows the same with -15.5 + 2 becoming -13.
TEST_F(depot_frame_test, cells_scale_with_the_raster_width_truncating_toward_zero) {
    struct row_t {
        sint16 raster;
        scr_coord cell, placement;
        scr_coord_val convoy_cell, convoy_x;
    } rows[] = {
        {32, {16, 18}, {-10, -12}, 10, -13},
        {64, {28, 30}, {-23, -26}, 16, -29},
        {128, {52, 54}, {-48, -54}, 28, -60},
    };
    for (const row_t& r : rows) {
        SCOPED_TRACE(r.raster);
        // Set before the window opens, so that the layout is made for this row's raster.
        base_tile_raster_width = r.raster;
        depot_frame_t* w = open(rail_depot);
        ASSERT_NE(w, nullptr);
        depot_frame_probe p(w);
        EXPECT_EQ(p.loks().get_grid(), r.cell);
        EXPECT_EQ(p.loks().get_placement(), r.placement);
        // The convoy picture shares the cell height of the lists but has narrower cells of its
        // own.
        EXPECT_EQ(p.convoy_picture().get_grid(), scr_coord(r.convoy_cell, r.cell.y));
        EXPECT_EQ(p.convoy_picture().get_placement().x, r.convoy_x);
        EXPECT_EQ(p.convoy_cell(), r.convoy_cell);
        destroy_win(w);
    }
}

TEST_F(depot_frame_test, window_size_minimum_rows_and_the_convoy_scroll_bar) {
    base_tile_raster_width = 64;
    // The limit of four vehicles decides how wide the convoy row gets, which the scroll bar part
    // below relies on.
    world->get_settings().set_max_road_convoi_length(4);
    depot_frame_t* w = open(road_depot);
    ASSERT_NE(w, nullptr);
    depot_frame_probe p(w);
    const scr_coord_val fl = gui_theme_t::gui_frame_left, fr = gui_theme_t::gui_frame_right;
    const scr_coord_val bw = gui_theme_t::gui_button_size.w, bh = gui_theme_t::gui_button_size.h;
    const scr_coord_val hs = gui_theme_t::gui_hspace, vs = gui_theme_t::gui_vspace;
    const scr_coord_val lh = large_font_total_height, eh = gui_theme_t::gui_edit_size.h;
    const scr_coord_val th = gui_theme_t::gui_titlebar_height, hh = gui_tab_panel_t::header_vsize;
    // The cell sizes that belong to raster 64: 16 is the convoy cell's width and 30 the height of
    // a list row.
    const scr_coord_val cw = 16, ch = 30;
    // The minimum width is four buttons side by side with three gaps between them, plus the frame
    // on both sides.
    const scr_coord_val MW = fl + fr + 4 * bw + 3 * hs;
    // Height of the block below the convoy picture: one button row, seven text lines, one edit
    // field and five gaps.
    const scr_coord_val IH = bh + 7 * lh + eh + 5 * vs;
    // Read from the window instead of being computed, so the minimum height below checks the parts
    // from the tabs downwards and takes the space above them as it is.
    const scr_coord_val yt = p.tabs().get_pos().y;
    const scr_coord_val MH = th + yt + hh + ch + 9 + vs + IH + gui_theme_t::gui_frame_bottom;

    // Eighteen convoy cells are 18 * 16 = 288 pixels; the button row takes over if it needs more
    // than that.
    EXPECT_EQ(w->get_windowsize().w, std::max<scr_coord_val>(18 * cw, MW)) << "the default width";
    EXPECT_EQ(p.tabs().get_size().h, hh + 8 + 3 * ch) << "three rows by default";
    EXPECT_GE(w->get_windowsize().h, MH);
    EXPECT_EQ(w->get_min_windowsize(), scr_size(MW, MH));

    // Every ch pixels of height add one row.
    const scr_size s = w->get_windowsize();
    const scr_coord_val rows = p.tabs().get_size().h;
    w->set_windowsize(scr_size(s.w, s.h + ch));
    // For the first step the tabs just must not shrink. The exact gain of one row is measured
    // between the first and the second step.
    const scr_coord_val grown = p.tabs().get_size().h;
    w->set_windowsize(scr_size(s.w, s.h + 2 * ch));
    EXPECT_EQ(p.tabs().get_size().h - grown, ch);
    EXPECT_GE(grown, rows);

    // A convoy row of 4 * 16 + 8 pixels fits a wide window; a narrow one needs the scroll bar.
    const scr_coord_val CW = 4 * cw + 8;
    w->set_windowsize(scr_size(CW + fl + fr + 1, s.h));
    const scr_coord_val pane_h = p.convoy_pane().get_size().h, label_y = p.count_label().get_pos().y;
    scr_size narrow(CW + fl + fr, s.h);
    // The narrow size goes straight to layout, not through set_windowsize as the wide one did.
    w->layout(&narrow);
    // The pane grows by the bar plus 3 pixels, while the labels below move down by the bar alone,
    // so the two differences are checked separately.
    EXPECT_EQ(p.convoy_pane().get_size().h - pane_h, gui_theme_t::gui_scrollbar_size.h + 3);
    EXPECT_EQ(p.count_label().get_pos().y - label_y, gui_theme_t::gui_scrollbar_size.h);
    destroy_win(w);
}

// Each row parks a number of convoys, selects one of them or the new convoy, and compares the
// text. The selector has one entry more than there are convoys, with the new convoy at 0. With
// three convoys and the second one selected it holds 4 entries and stands at 2.
TEST_F(depot_frame_test, counter_texts) {
    struct row_t {
        int convoys;
        int select; // -1 new convoi
        const char* text;
    } rows[] = {
        {0, -1, "no convois"}, {1, -1, "1 convoi"},     {1, 0, "convoi 1 of 1"},
        {3, -1, "3 convois"},  {3, 1, "convoi 2 of 3"},
    };
    for (const row_t& r : rows) {
        SCOPED_TRACE(r.text);
        std::vector<convoihandle_t> cs;
        for (int i = 0; i < r.convoys; i++) cs.push_back(parked(road_depot, {engine}));
        depot_frame_t* w = open(road_depot);
        ASSERT_NE(w, nullptr);
        // The index counts from 0, so three convoys give 2 and an empty depot gives -1, the same
        // state as a new convoy.
        EXPECT_EQ(w->get_icnv(), r.convoys - 1) << "the newest convoy is selected";
        w->activate_convoi(r.select < 0 ? convoihandle_t() : cs[(size_t)r.select]);
        depot_frame_probe p(w);
        EXPECT_EQ(p.counter(), r.text);
        EXPECT_EQ(p.convoy_selector().count_elements(), r.convoys + 1);
        EXPECT_EQ(p.convoy_selector().get_selection(), r.select + 1);
        destroy_win(w);
        // The rows share one depot, so it has to be emptied before the next row counts its
        // convoys.
        for (convoihandle_t cnv : cs) road_depot->disassemble_convoi(cnv, true);
    }
}

// Every command is a letter, the depot's position, the convoy's id and, where needed, a vehicle
// index or kind name. The recorder is not told to pass calls on here, so the convoy is still there
// for the steps after "sell".
TEST_F(depot_frame_test, buttons_and_clicks_send_their_commands) {
    const convoihandle_t cnv = parked(road_depot, {engine, engine, engine});
    depot_frame_t* w = open(road_depot);
    ASSERT_NE(w, nullptr);
    depot_frame_probe p(w);
    tool_recorder_t rec;
    const std::string id = std::to_string(cnv.get_id());
    const std::string at = road_depot->get_pos().get_str();
    const std::string pre = "," + at + ",";

    p.act(&p.start());
    p.act(&p.sell());
    p.act(&p.copy());
    p.act(&p.convoy_picture(), 2);
    EXPECT_TRUE(p.click_entry("Engine"));
    // From here on no convoy is selected, which the commands express as id 0.
    w->activate_convoi(convoihandle_t());
    p.act(&p.sell());
    p.set_veh_action(depot_frame_t::va_insert);
    EXPECT_TRUE(p.click_entry("Engine"));
    // Adding a vehicle with id 0 asks for a new convoy. Until that arrives the depot is marked as
    // pending, so that a second click cannot ask for another one.
    EXPECT_TRUE(road_depot->is_command_pending()) << "a new convoy is on its way";
    // The click reports true although nothing is sent. That it was ignored shows in the expected
    // list, which has one "i" command and not two.
    EXPECT_TRUE(p.click_entry("Engine")) << "ignored while pending";
    road_depot->clear_command_pending();
    std::vector<std::string> want = {"b" + pre + id,
                                     "v" + pre + id,
                                     "c" + pre + id,
                                     "r" + pre + id + ",2",
                                     "a" + pre + id + ",Engine",
                                     "v" + pre + "0",
                                     "i" + pre + "0,Engine"};
    // Comparing the whole list pins the order and also rules out extra commands.
    EXPECT_EQ(rec.params(), want);
    for (const auto& call : rec.calls) EXPECT_EQ(call.id, tool_change_depot_t::TOOL_CHANGE_DEPOT);
    destroy_win(w);
}

// The number of click actions depends on the raster width: three at 64 and five at 128. Each loop
// notes the action before pressing the button and runs one round more than there are actions, so
// the last value shows the wrap to 0.
TEST_F(depot_frame_test, selling_and_the_click_action_cycle) {
    base_tile_raster_width = 64;
    // Puts one Engine into the depot's store outside any convoy, which gives the sell action
    // something to list.
    road_depot->buy_vehicle(engine);
    depot_frame_t* w = open(road_depot);
    depot_frame_probe p(w);
    std::vector<uint8> seen;
    for (int i = 0; i < 4; i++) {
        seen.push_back(p.veh_action());
        p.act(&p.veh_action_button());
    }
    EXPECT_EQ(seen, (std::vector<uint8>{0, 1, 2, 0}));
    p.set_veh_action(depot_frame_t::va_sell);
    ASSERT_NE(p.entry("Engine"), nullptr);
    EXPECT_EQ(p.entry("Engine")->count, 1);
    EXPECT_EQ(p.entry("Engine")->lcolor, c(140));
    EXPECT_EQ(p.entry("Wagon"), nullptr) << "only stored kinds without Show all";
    tool_recorder_t rec;
    p.click_entry("Engine");
    // The third field is the convoy id, which is 0 because the depot has no convoy; the vehicle
    // comes from the store.
    EXPECT_EQ(rec.params(),
              std::vector<std::string>{"s," + std::string(road_depot->get_pos().get_str()) + ",0,Engine"});
    destroy_win(w);

    base_tile_raster_width = 128;
    w = open(road_depot);
    // The newly opened window starts again at action 0, although the first one was left on
    // selling.
    depot_frame_probe q(w);
    seen.clear();
    for (int i = 0; i < 6; i++) {
        seen.push_back(q.veh_action());
        q.act(&q.veh_action_button());
    }
    EXPECT_EQ(seen, (std::vector<uint8>{0, 1, 2, 3, 4, 0}));
    destroy_win(w);
}

// Two separate cases: the schedule button in a depot without convoys, which gives a message, and
// renaming a convoy through its selector entry.
TEST_F(depot_frame_test, schedule_without_vehicles_asks_for_vehicles_and_renames_are_cut) {
    depot_frame_t* w = open(road_depot);
    depot_frame_probe p(w);
    p.act(&p.schedule());
    EXPECT_EQ(top_news(), "Please choose vehicles first\n");
    // Closes the message together with the depot window, so w and p must not be used below this
    // line.
    destroy_all_win(true);

    const convoihandle_t cnv = parked(road_depot, {engine});
    tool_recorder_t rec;
    convoy_scrollitem_t item(cnv);
    item.set_text(cnv->get_name());
    EXPECT_TRUE(rec.calls.empty()) << "an unchanged name sends nothing";
    // 255 ASCII bytes and a two-byte character that would cross 256.
    const std::string long_name = std::string(255, 'x') + "\xc3\xa4" + "tail";
    item.set_text(long_name.c_str());
    ASSERT_EQ(rec.calls.size(), 1u);
    EXPECT_EQ(rec.calls[0].id, tool_rename_t::ID);
    EXPECT_EQ(rec.calls[0].param, "c" + std::to_string(cnv.get_id()) + "," + std::string(255, 'x'));
}

// The meaning of entry 0 depends on the window's selected line: without one it does nothing, with
// one it gives the convoy an empty schedule. Choosing a line sends the command and also makes the
// depot remember that line.
TEST_F(depot_frame_test, line_selector_gives_lines_and_empty_schedules) {
    const convoihandle_t cnv = parked(road_depot, {engine});
    const linehandle_t line = owner->jorlinemgmt.create_line(jorline_t::truckline, owner);
    depot_frame_t* w = open(road_depot);
    depot_frame_probe p(w);
    // No schedule yet: "<no schedule set>", "<create new line>", the separator, the line.
    ASSERT_EQ(p.line_selector().count_elements(), 4);
    tool_recorder_t rec;
    p.act(&p.line_selector(), 1);
    EXPECT_TRUE(rec.calls.empty()) << "entry 1 from the arrows of the closed list does nothing";
    p.act(&p.line_selector(), 0);
    EXPECT_TRUE(rec.calls.empty()) << "entry 0 without a line does nothing";
    p.act(&p.line_selector(), 3);
    ASSERT_EQ(rec.calls.size(), 1u);
    EXPECT_EQ(rec.calls[0].id, tool_change_convoi_t::ID);
    EXPECT_EQ(rec.calls[0].param, "l," + std::to_string(cnv.get_id()) + "," + std::to_string(line.get_id()));
    EXPECT_EQ(road_depot->get_last_selected_line(), line);
    rec.clear();
    // The recorded command was not carried out, so the window is told by hand that the convoy's
    // line is now this one.
    w->set_selected_line(line);
    p.act(&p.line_selector(), 0);
    ASSERT_EQ(rec.calls.size(), 1u);
    // Just the command letter is compared; the rest of the parameter is left open.
    EXPECT_EQ(rec.calls[0].param.substr(0, 2), "g,") << "an empty schedule";
    destroy_win(w);
    owner->jorlinemgmt.delete_line(line);
}

// Without a line of its own the selector offers the line the company last looked at in the line
// management window: that of the depot's type, else that of the "All" tab if it is of this type.
TEST_F(depot_frame_test, line_selector_falls_back_on_the_line_management_choice) {
    const linehandle_t truck = owner->jorlinemgmt.create_line(jorline_t::truckline, owner);
    const linehandle_t train = owner->jorlinemgmt.create_line(jorline_t::trainline, owner);
    // A reference into the static table of the line management window for this company, so writing
    // to it plays the user's last choice. Index 0 is the "All" tab; the other indices are line
    // types.
    linehandle_t(&shown)[jorline_t::MAX_LINE_TYPE] =
        schedule_list_gui_t::selected_line[owner->get_player_nr()];
    const linehandle_t saved_typed = shown[jorline_t::truckline], saved_all = shown[0];
    struct Case {
        linehandle_t typed, all, expected;
        const char* what;
    } cases[] = {
        {truck, linehandle_t(), truck, "the road tab's line"},
        {truck, train, truck, "the road tab's line before the All tab's"},
        {linehandle_t(), truck, truck, "the All tab's road line"},
        {linehandle_t(), train, linehandle_t(), "the All tab's rail line is not offered"},
        {linehandle_t(), linehandle_t(), linehandle_t(), "nothing shown"},
    };
    for (const Case& c : cases) {
        shown[jorline_t::truckline] = c.typed;
        shown[0] = c.all;
        // A line remembered by the depot would be offered before the fallback, so it is cleared
        // for each case.
        road_depot->set_last_selected_line(linehandle_t());
        depot_frame_t* w = open(road_depot);
        depot_frame_probe p(w);
        // "<no schedule set>", "<create new line>", the quick choice, the separator, the road line.
        const bool offered = c.expected.is_bound();
        // Both lines exist in all cases, but the rail line is not counted in a road depot. The
        // count is 4 without a quick choice and 5 with it.
        ASSERT_EQ(p.line_selector().count_elements(), offered ? 5 : 4) << c.what;
        if (offered) {
            auto* item = dynamic_cast<line_scrollitem_t*>(p.line_selector().get_element(2));
            ASSERT_NE(item, nullptr) << c.what;
            EXPECT_EQ(item->get_line(), c.expected) << c.what;
        }
        destroy_win(w);
    }
    // The table outlives the test. It gets its old handles back before the two lines are deleted,
    // so that it does not keep pointing at them.
    shown[jorline_t::truckline] = saved_typed;
    shown[0] = saved_all;
    owner->jorlinemgmt.delete_line(train);
    owner->jorlinemgmt.delete_line(truck);
}

// Each entry has a bar for its front and one for its back. In this table 140 marks a coupling that
// works, 171 an end that still needs a partner, and 131 a vehicle that cannot be used there. A
// Loco appended to an empty convoy is fine in front but lacks its Tender behind, which gives 140
// and 171.
TEST_F(depot_frame_test, list_bars_for_a_new_convoy_and_a_three_car_convoy) {
    // Loco takes only a Tender behind it; Tender only runs behind a Loco.
    vehicle_desc_t* loco = coupled("Loco", 0, 1);
    vehicle_desc_t* tender = coupled("Tender", 1, 0);
    // The slot numbers count the permitted leaders first and then the trailers. Loco has no leader
    // entry, so its slot 0 is the trailer; Tender has one leader entry, so its slot 0 is the
    // leader.
    link(loco, 0, tender);
    link(tender, 0, loco);
    depot_frame_t::show_all = true;
    depot_frame_t* w = open(road_depot);
    depot_frame_probe p(w);
    struct row_t {
        uint8 action;
        const char* kind;
        PIXVAL l, r;
    } new_convoy[] = {
        {depot_frame_t::va_append, "Engine", c(140), c(140)},
        {depot_frame_t::va_append, "Loco", c(140), c(171)},
        {depot_frame_t::va_append, "Tender", c(131), c(131)},
        {depot_frame_t::va_insert, "Tender", c(171), c(140)},
        {depot_frame_t::va_insert, "Loco", c(131), c(131)},
        {depot_frame_t::va_sell, "Engine", c(131), c(131)},
    };
    for (const row_t& r : new_convoy) {
        SCOPED_TRACE(std::string(r.kind) + " " + std::to_string(r.action));
        p.set_veh_action(r.action);
        ASSERT_NE(p.entry(r.kind), nullptr);
        EXPECT_EQ(p.entry(r.kind)->lcolor, r.l);
        EXPECT_EQ(p.entry(r.kind)->rcolor, r.r);
    }
    destroy_win(w);

    // Engine, Loco, Tender: the appending end is a Tender, the inserting end an Engine.
    const convoihandle_t cnv = parked(road_depot, {engine, loco, tender});
    w = open(road_depot);
    depot_frame_probe q(w);
    row_t three[] = {
        {depot_frame_t::va_append, "Engine", c(140), c(140)},
        {depot_frame_t::va_append, "Tender", c(131), c(131)},
        {depot_frame_t::va_append, "Loco", c(140), c(171)},
        {depot_frame_t::va_insert, "Engine", c(140), c(140)},
        {depot_frame_t::va_insert, "Tender", c(171), c(140)},
        {depot_frame_t::va_sell, "Loco", c(131), c(131)},
    };
    for (const row_t& r : three) {
        SCOPED_TRACE(std::string(r.kind) + " " + std::to_string(r.action));
        q.set_veh_action(r.action);
        ASSERT_NE(q.entry(r.kind), nullptr);
        EXPECT_EQ(q.entry(r.kind)->lcolor, r.l);
        EXPECT_EQ(q.entry(r.kind)->rcolor, r.r);
    }
    // The convoy's own couplings: all allowed, both ends free.
    ASSERT_EQ(q.convoy_pics().get_count(), 3u);
    for (const auto* pic : q.convoy_pics()) {
        EXPECT_EQ(pic->lcolor, c(140));
        EXPECT_EQ(pic->rcolor, c(140));
    }
    // A Tender at the front needs its Loco; behind an Engine it may not run.
    const convoihandle_t odd = parked(road_depot, {tender, engine, tender});
    w->activate_convoi(odd);
    EXPECT_EQ(q.convoy_pics()[0]->lcolor, c(171));
    // One coupling can show two colours, because each side is judged by its own vehicle: the
    // Engine accepts the Tender behind it, while the Tender refuses the Engine in front.
    EXPECT_EQ(q.convoy_pics()[1]->rcolor, c(140)) << "an Engine may lead anything";
    EXPECT_EQ(q.convoy_pics()[2]->lcolor, c(131));
    (void)cnv;
    destroy_win(w);
}

// An Engine carries nothing, so the speed and weight lines hold one value each and no second one
// for the loaded convoy.
TEST_F(depot_frame_test, speed_line_of_a_convoy_without_load) {
    const convoihandle_t one = parked(road_depot, {engine});
    depot_frame_t* w = open(road_depot);
    depot_frame_probe p(w);
    // Searching backwards from position 0 can match just at the start, so this asks whether the
    // text begins with the prefix.
    EXPECT_EQ(p.count_line().rfind("Station tiles:", 0), 0u) << "one vehicle shows no car count";
    EXPECT_EQ(p.speed().rfind("Max. speed: ", 0), 0u);
    EXPECT_EQ(p.speed().find("loaded"), std::string::npos) << p.speed();
    EXPECT_EQ(p.ok_sb(), 7) << "one vehicle counts 8 - 1";
    EXPECT_EQ(p.weight(), "Weight: 10.0t");
    (void)one;
    destroy_win(w);
}

// The tabs are made anew from what the lists contain, so each change of the filter needs a call of
// build_vehicle_lists before anything is checked. The filter text is static and is cleared again
// in TearDown.
TEST_F(depot_frame_test, tabs_follow_the_lists_and_keep_the_active_one) {
    depot_frame_t::show_all = true;
    depot_frame_t* w = open(road_depot);
    depot_frame_probe p(w);
    // An engine and a wagon without freight: the engine tab and the wagon tab.
    ASSERT_EQ(p.tabs().get_count(), 2);
    p.tabs().set_active_tab_index(1);
    w->build_vehicle_lists();
    EXPECT_EQ(p.tabs().get_active_tab_index(), 1) << "a rebuild keeps the tab";
    strcpy(depot_frame_t::name_filter_value, "zzz");
    w->build_vehicle_lists();
    EXPECT_EQ(p.tabs().get_count(), 1) << "nothing listed still shows the passenger tab";
    strcpy(depot_frame_t::name_filter_value, "wagon");
    w->build_vehicle_lists();
    EXPECT_EQ(p.entry("Wagon"), nullptr) << "the filter is case-sensitive";
    // Part of the name is enough: "Wag" finds Wagon but not Engine.
    strcpy(depot_frame_t::name_filter_value, "Wag");
    w->build_vehicle_lists();
    EXPECT_NE(p.entry("Wagon"), nullptr);
    EXPECT_EQ(p.entry("Engine"), nullptr);
    destroy_win(w);
}

// Folds the picture into one number, taking the low byte of each pixel first and then the high
// one, so the result does not depend on the machine's byte order. The multiplication wraps at 64
// bits, which is well defined for unsigned values. The pinned digests belong to exactly this start
// value, multiplier and order; changing any of them means pinning new digests.
uint64 fnv1a(const std::vector<PIXVAL>& px) {
    uint64 h = 1469598103934665603ull;
    for (PIXVAL p : px) {
        h = (h ^ (p & 0xFF)) * 1099511628211ull;
        h = (h ^ (p >> 8)) * 1099511628211ull;
    }
    return h;
}

// Draws both depots into the test screen, sends the pixels through a PNG file and back, and
// compares a digest. Whatever could change a pixel is fixed first: theme images, raster width and
// mouse pointer.
TEST_F(depot_frame_test, golden_images_of_road_and_rail_depots) {
    // Theme image ids an earlier test of the process installed would be drawn.
    theme_images_aside_t no_theme_images;
    base_tile_raster_width = 64;
    const sint32 saved_x = sys_event.mx, saved_y = sys_event.my;
    // The pointer far off, so that nothing is hovered.
    sys_event.mx = sys_event.my = 5000;
    struct row_t {
        depot_t* d;
        const char* name;
        uint64 digest;
    } rows[] = {{road_depot, "road", 6265262463772699316ull}, {rail_depot, "rail", 11613850195616158960ull}};
    for (const row_t& r : rows) {
        SCOPED_TRACE(r.name);
        // The road depot gets a convoy with a wagon, while the rail depot is drawn empty, so the
        // two pictures cover both states.
        if (r.d == road_depot) parked(r.d, {engine, wagon});
        depot_frame_t* w = open(r.d);
        ASSERT_NE(w, nullptr);
        // The buffer is cleared so that places the window does not paint cannot keep pixels from
        // the previous row or test.
        std::fill(fake_platform_t::buffer.begin(), fake_platform_t::buffer.end(), 0);
        w->draw(scr_coord(0, 0), w->get_windowsize());
        const std::vector<PIXVAL> px = gui_kit::frame_pixels();
        const std::string png =
            ::testing::TempDir() + "jor_depot_" + r.name + std::to_string(getpid()) + ".png";
        ASSERT_TRUE(gui_kit::write_png(png, 640, 480, px));
        int pw = 0, ph = 0;
        std::vector<PIXVAL> back;
        ASSERT_TRUE(gui_kit::read_png(png, pw, ph, back));
        remove(png.c_str());
        EXPECT_TRUE(back == px) << "the PNG gives the frame back";
        // The value is joined directly to the file name, so a directory has to end with a slash.
        // The picture is written before the digest is compared, so it is there even when the
        // comparison fails.
        if (const char* keep = getenv("JOR_KEEP_GOLDEN")) {
            gui_kit::write_png(std::string(keep) + "depot_" + r.name + ".png", 640, 480, px);
        }
        // Pinned after looking at the dump (JOR_KEEP_GOLDEN=dir/ writes depot_road.png, ...).
        EXPECT_EQ(fnv1a(px), r.digest);
        destroy_win(w);
    }
    sys_event.mx = saved_x;
    sys_event.my = saved_y;
}

// Presses and releases the mouse at screen points, so the buttons' positions and enabled state
// count here, unlike with the probe's act.
TEST_F(depot_frame_test, clicks_through_the_window_manager) {
    const convoihandle_t cnv = parked(road_depot, {engine});
    depot_frame_t* w = open(road_depot);
    ASSERT_NE(w, nullptr);
    depot_frame_probe p(w);
    const std::string pre = "," + std::string(road_depot->get_pos().get_str()) + ",";
    const std::string id = std::to_string(cnv.get_id());
    struct row_t {
        button_t* b;
        std::string param;
    } rows[] = {{&p.start(), "b" + pre + id}, {&p.sell(), "v" + pre + id}, {&p.copy(), "c" + pre + id}};
    for (const row_t& r : rows) {
        SCOPED_TRACE(r.param);
        // A new recorder for each button, so that params holds this click's command and nothing
        // else.
        tool_recorder_t rec;
        const scr_coord at = p.centre_of(*r.b);
        gui_kit::script_t().press(at.x, at.y).release(at.x, at.y).run();
        EXPECT_EQ(rec.params(), std::vector<std::string>{r.param});
    }

    // Another company's depot: the buttons do nothing, the window still resizes.
    world->init_new_player(1, player_t::HUMAN);
    // Player 1 becomes the active one while the depot still belongs to the first company. The same
    // click on the same point must now send nothing, because the button is disabled.
    world->switch_active_player(1, true);
    tool_recorder_t rec;
    const scr_coord at = p.centre_of(p.start());
    gui_kit::script_t().press(at.x, at.y).release(at.x, at.y).run();
    EXPECT_TRUE(rec.calls.empty());
    EXPECT_FALSE(p.start().enabled());
    const scr_size before = w->get_windowsize();
    event_t ev;
    // A resize given as a drag from (0, 0) to (40, 60). The width must follow by exactly 40; the
    // new height is not checked.
    ev.ev_class = EV_WINDOW_RESIZE;
    ev.cx = ev.cy = 0;
    ev.mx = 40;
    ev.my = 60;
    EXPECT_TRUE(w->infowin_event(&ev));
    EXPECT_EQ(w->get_windowsize().w, before.w + 40);
    // Hands the game back to player 0 before the fixture is torn down.
    world->switch_active_player(0, true);
}

// The expected order runs along each row from left to right and then on to the next row: (0, 0),
// (2, 0), (0, 2). After the last depot comes the first again, and the other way round for
// "previous".
TEST_F(depot_frame_test, next_and_previous_depot_wrap_and_keep_the_place) {
    // This replaces the fixture's map, so the depots are looked up by position and road_depot and
    // rail_depot are not used.
    draw({"D#D#", "....", "D#.."});
    const koord3d first = at(0, 0), second = at(2, 0), third = at(0, 2);
    struct row_t {
        koord3d from;
        uint32 code;
        koord3d to;
    } rows[] = {
        {first, WINCODE_NEXT, second},
        {third, WINCODE_NEXT, first},
        {first, WINCODE_PREV, third},
        {second, WINCODE_PREV, first},
    };
    for (const row_t& r : rows) {
        SCOPED_TRACE(std::string(r.from.get_str()) + " " + std::to_string(r.code));
        depot_t* d = world->lookup(r.from)->get_depot();
        d->show_info();
        gui_frame_t* w = win_get_magic((ptrdiff_t)d);
        ASSERT_NE(w, nullptr);
        // An arbitrary position, so that finding the next window there shows that it was carried
        // over.
        win_set_pos(w, 33, 44);
        event_t ev;
        ev.ev_class = EV_WINDOW_STEP;
        ev.ev_code = r.code;
        EXPECT_TRUE(w->infowin_event(&ev));
        depot_t* to = world->lookup(r.to)->get_depot();
        gui_frame_t* next = win_get_magic((ptrdiff_t)to);
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(win_get_magic((ptrdiff_t)d), nullptr) << "the old window closes";
        EXPECT_EQ(win_get_pos(next), scr_coord(33, 44));
        destroy_all_win(true);
    }
}

// Goods of one category in two weights and a wagon for them.
class depot_frame_goods_test : public depot_frame_test {
protected:
    void SetUp() override {
        depot_frame_test::SetUp();
        // Comes after the base SetUp, which unloads pak objects; goods registered earlier would
        // not be kept apart from that step.
        goods_manager_t::clear();
        // The five goods are passengers, mail, "None", and Sand and Steel, which share category 5
        // but differ in weight by a factor of ten.
        for (auto [name, catg, weight] :
             {std::tuple{"Passagiere", 0, 10}, std::tuple{"Post", 0, 10}, std::tuple{"None", 0, 10},
              std::tuple{"Sand", 5, 100}, std::tuple{"Steel", 5, 1000}}) {
            goods_desc_t* d = infra_test::read_bytes<goods_desc_t>(
                goods_reader_t::the_instance,
                pak_bytes_t().version(3).u16(100).u8((uint8)catg).u16(10).u16((uint16)weight).u8(255).take());
            infra_test::set_children(d,
                                     {infra_test::text(name), infra_test::text(""), infra_test::text("t")});
            goods.push_back(d);
            goods_manager_t::register_desc(d);
        }
        goods_manager_t::successfully_loaded();
    }
    void TearDown() override {
        // The order matters: the world goes first, then the manager's register, and the
        // descriptors both refer to are freed last.
        depot_frame_test::TearDown();
        goods_manager_t::clear();
        for (goods_desc_t* d : goods) infra_test::free_tree(d);
    }
    // A kind carrying freight of that name.
    const vehicle_desc_t* carrying(const char* name, const char* freight, vehicle_spec_t spec) {
        vehicle_desc_t* v = const_cast<vehicle_desc_t*>(kind(name, spec));
        // Puts the goods descriptor into child slot 2 of the vehicle, where the freight is kept.
        // The descriptor stays in the goods vector, from which TearDown frees it; links notes the
        // slot that borrows it.
        v->children[2] = const_cast<goods_desc_t*>(goods_manager_t::get_info(freight));
        links.push_back({v, 2});
        return v;
    }
    std::vector<goods_desc_t*> goods;
};

// Ten units of Steel at 1000 kg make 10 t. The empty convoy weighs 10 + 10 = 20 t and the loaded
// one 30 t. Two vehicles give a bar of 2 * 8 - 1 = 15, and as the load slows the convoy, all of it
// moves from the "ok" value to the "too slow" value.
TEST_F(depot_frame_goods_test, speed_lines_and_length_bar_values) {
    // 100 kW at 64ths; a 10 t wagon of ten units: Steel's ten tonnes slow it, no load does not.
    const vehicle_desc_t* steel_wagon = carrying("Steel wagon", "Steel", {.power = 0, .capacity = 10});
    struct row_t {
        std::vector<const vehicle_desc_t*> kinds;
        const char* speed_prefix;
        bool loaded;
        sint32 ok, too_slow;
    } rows[] = {
        {{engine}, "Max. speed: 100 km/h", false, 7, 0},
        {{engine, steel_wagon}, "Max. speed: 100 km/h, ", true, 0, 15},
    };
    for (const row_t& r : rows) {
        SCOPED_TRACE(r.speed_prefix);
        convoihandle_t cnv = road_depot->add_convoi(false);
        for (const vehicle_desc_t* k : r.kinds)
            road_depot->append_vehicle(cnv, road_depot->buy_vehicle(k), false, false);
        made.push_back(cnv);
        depot_frame_t* w = open(road_depot);
        depot_frame_probe p(w);
        EXPECT_EQ(p.speed().rfind(r.speed_prefix, 0), 0u) << p.speed();
        EXPECT_EQ(p.speed().find("loaded") != std::string::npos, r.loaded) << p.speed();
        EXPECT_EQ(p.ok_sb(), r.ok);
        EXPECT_EQ(p.too_slow_sb(), r.too_slow);
        destroy_win(w);
        // Without this the next row would open the depot with the previous convoy still in it.
        road_depot->disassemble_convoi(cnv, true);
    }
    // The loaded weight counts the wagon's ten units of Steel.
    convoihandle_t cnv = parked(road_depot, {engine, steel_wagon});
    depot_frame_t* w = open(road_depot);
    depot_frame_probe p(w);
    EXPECT_EQ(p.weight(), "Weight: 20.0t, 30.0t");
    destroy_win(w);
    (void)cnv;
}

TEST_F(depot_frame_test, electric_kinds_need_wire_but_stored_ones_show) {
    depot_frame_t::show_all = true;
    const vehicle_desc_t* tram = kind("Tram", {.wt = tram_wt, .engine = vehicle_desc_t::electric});
    grund_t* gr = ground(2, 2);
    // The fixture has no tram depot, so one is placed on the plain track tile at (2, 2). Its
    // vehicles are trams, but the way below is of type track_wt, and that is the one whose wire
    // counts.
    tramdepot_t* depot = new tramdepot_t(gr->get_pos(), owner, nullptr);
    gr->obj_add(depot);
    depot_frame_t* w = open(depot);
    depot_frame_probe p(w);
    EXPECT_EQ(p.entry("Tram"), nullptr) << "no wire on the track";
    gr->get_weg(track_wt)->set_electrify(true);
    // Changing the wire or the store does not touch the lists by itself in this test; each change
    // is followed by a rebuild before the entry is looked up.
    w->build_vehicle_lists();
    EXPECT_NE(p.entry("Tram"), nullptr) << "a tram depot looks at the track";
    gr->get_weg(track_wt)->set_electrify(false);
    depot->buy_vehicle(tram);
    w->build_vehicle_lists();
    EXPECT_NE(p.entry("Tram"), nullptr) << "a stored kind is listed anyway";
    destroy_win(w);
}

// The same button sends "B" with the modifier held and "b" without it; position and convoy id stay
// the same.
TEST_F(depot_frame_test, ctrl_starts_every_convoy) {
    const convoihandle_t cnv = parked(road_depot, {engine});
    depot_frame_t* w = open(road_depot);
    depot_frame_probe p(w);
    tool_recorder_t rec;
    // The event layer takes the modifier state with the next poll.
    event_t ev;
    sys_event.key_mod = 2;
    display_poll_event(&ev);
    p.act(&p.start());
    // Released again and polled once more. Without the second poll the event layer would keep the
    // old modifier state for the next click and for later tests.
    sys_event.key_mod = 0;
    display_poll_event(&ev);
    p.act(&p.start());
    const std::string pre =
        "," + std::string(road_depot->get_pos().get_str()) + "," + std::to_string(cnv.get_id());
    EXPECT_EQ(rec.params(), (std::vector<std::string>{"B" + pre, "b" + pre}));
    destroy_win(w);
}

TEST_F(depot_frame_test, the_hovered_convoy_vehicle_shows_its_number) {
    parked(road_depot, {engine, engine, engine});
    depot_frame_t* w = open(road_depot);
    depot_frame_probe p(w);
    const sint32 saved_x = sys_event.mx, saved_y = sys_event.my;
    const scr_coord at = p.centre_of_convoy_vehicle(1);
    sys_event.mx = at.x;
    sys_event.my = at.y;
    // No mouse event is sent: drawing compares the pointer with the vehicles. It therefore has to
    // happen at the window's real position, the one the point was computed from.
    w->draw(win_get_pos(w), w->get_windowsize());
    // The label counts from 1, so vehicle 1 shows "2". It is placed one convoy cell plus 4 pixels
    // to the right.
    EXPECT_EQ(p.number(), "2");
    EXPECT_EQ(p.number_pos(), scr_coord(p.convoy_cell() + 4, 4));
    EXPECT_EQ(p.new_vehicle_sb(), 0) << "a convoy vehicle adds no length";
    sys_event.mx = sys_event.my = 5000;
    w->draw(win_get_pos(w), w->get_windowsize());
    EXPECT_EQ(p.number(), "");
    sys_event.mx = saved_x;
    sys_event.my = saved_y;
    destroy_win(w);
}

// The convoy is Engine 0, Head 1, Middle 2, Tail 3. A click on any part of the set must name the
// set's first vehicle, so clicks on 3, 2 and 1 all remove at 1, while the Engine is removed at its
// own index 0.
TEST_F(depot_frame_test, a_fixed_set_is_removed_from_its_first_part) {
    // Head takes only Middle behind it, Middle only Tail: one trailer entry each.
    vehicle_desc_t* head = coupled("Head", 0, 1);
    vehicle_desc_t* middle = coupled("Middle", 1, 1);
    vehicle_desc_t* tail = coupled("Tail", 1, 0);
    link(head, 0, middle);
    // Middle has one leader and one trailer, so slot 0 names the Head in front and slot 1 the Tail
    // behind.
    link(middle, 0, head);
    link(middle, 1, tail);
    link(tail, 0, middle);
    const convoihandle_t cnv = parked(road_depot, {engine, head, middle, tail});
    depot_frame_t* w = open(road_depot);
    depot_frame_probe p(w);
    tool_recorder_t rec;
    // The commands are recorded and not carried out, so the convoy keeps its four vehicles and the
    // indices stay valid for all clicks.
    for (long i : {3, 2, 1, 0}) p.act(&p.convoy_picture(), i);
    const std::string pre =
        "r," + std::string(road_depot->get_pos().get_str()) + "," + std::to_string(cnv.get_id());
    EXPECT_EQ(rec.params(), (std::vector<std::string>{pre + ",1", pre + ",1", pre + ",1", pre + ",0"}));
    destroy_win(w);
}

// Filters 0 to 3 and sort orders 0 to 9 are accepted here. Values beyond either end fall back to
// filter 1 and sort order 0, and the corrected values are written back to the depot when the
// window opens.
TEST_F(depot_frame_test, filter_and_sort_choices_out_of_range_fall_back) {
    struct row_t {
        sint32 filter, sort;
        sint32 want_filter, want_sort;
    } rows[] = {{0, 9, 0, 9}, {4, 10, 1, 0}, {-1, -1, 1, 0}, {3, 3, 3, 3}};
    // Building the world's goods list sets every depot's filter back to "Relevant".
    road_depot->selected_filter = 0;
    // Done ahead of the rows, since building the list sets the filter to 1 and would overwrite a
    // row's own choice if it happened in between.
    world->get_goods_list();
    EXPECT_EQ(road_depot->selected_filter, 1);
    // Without goods in the game the chooser holds "All", "Relevant" and the two special goods'
    // places.
    for (const row_t& r : rows) {
        SCOPED_TRACE(std::to_string(r.filter) + " " + std::to_string(r.sort));
        road_depot->selected_filter = r.filter;
        road_depot->selected_sort_by = r.sort;
        depot_frame_t* w = open(road_depot);
        EXPECT_EQ(road_depot->selected_filter, r.want_filter);
        EXPECT_EQ(road_depot->selected_sort_by, r.want_sort);
        destroy_win(w);
    }
}

} // namespace

// The tool runs directly and creates the line; the window then reacts with a command of its own.
// That is why one call is recorded and not two.
TEST_F(depot_frame_test, a_line_made_in_the_depot_is_applied_and_edited_here) {
    const convoihandle_t cnv = parked(road_depot, {engine});
    depot_frame_t* w = open(road_depot);
    ASSERT_NE(w, nullptr);
    w->activate_convoi(cnv);
    const koord3d pos = road_depot->get_pos();
    auto tool = std::make_unique<tool_change_depot_t>();
    // The field after the last comma is left empty, so the new line starts without a given
    // schedule.
    tool->set_default_param(
        (std::string("l,") + pos.get_str() + "," + std::to_string(cnv.get_id()) + ",").c_str());
    tool->flags = tool_t::WFL_LOCAL;
    tool_recorder_t rec;
    // This recorder also carries the calls out. Otherwise the convoy would not get its line and
    // the check of cnv->get_line() would fail.
    rec.pass_on = true;
    tool->init(owner);
    ASSERT_EQ(owner->jorlinemgmt.get_line_count(), 1u);
    const linehandle_t line = owner->jorlinemgmt.get_line_list()[0];
    EXPECT_EQ(w->get_selected_line(), line);
    // The window gives its convoy the new line and opens the line's schedule editor.
    ASSERT_EQ(rec.calls.size(), 1u);
    EXPECT_EQ(rec.calls[0].param, "l," + std::to_string(cnv.get_id()) + "," + std::to_string(line.get_id()));
    EXPECT_EQ(cnv->get_line(), line);
    EXPECT_NE(dynamic_cast<line_management_gui_t*>(win_get_magic((ptrdiff_t)line.get_rep())), nullptr);
    // Windows that show the line are closed first, then the convoy lets go of it, and the line is
    // deleted last, when neither refers to it.
    destroy_all_win(true);
    cnv->unset_line();
    owner->jorlinemgmt.delete_line(line);
}
