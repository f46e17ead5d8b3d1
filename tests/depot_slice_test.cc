// The first playable slice by mouse from the depot on: the stop and depot tools of the demo set
// build a bus line's stops and depot on the generated map of two towns, the query tool opens the
// depot window, and synthetic clicks through the window manager pick the bus in the vehicle list
// and press "Start". The schedule editor does not open its window yet, so the bus's two stops
// are still given by the convoy command tool's schedule text. The bus carries passengers and
// earns within two game months.
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <string>

#include "bauer/hausbauer.h"
#include "bauer/wegbauer.h"
#include "boden/grund.h"
#include "dataobj/environment.h"
#include "dataobj/schedule.h"
#include "dataobj/settings.h"
#include "descriptor/building_desc.h"
#include "jorcity.h"
#include "jorconvoi.h"
#include "jordepot.h"
#include "jorhalt.h"
#include "jorplan.h"
#include "jortool.h"
#include "jortool_change_convoi.h"
#include "jortool_change_depot.h"
#include "jorworld.h"
#include "player/finance.h"
#include "player/jorplay.h"
#include "utils/cbuffer.h"
#include "utils/jorrandom.h"
#include "gui/depot_frame.h"
#include "gui/gui_theme.h"
#include "gui/gui_test_kit.h"
#include "gui/depot_frame_probe.h"
#include "gui/jorwin.h"
#include "world_save_helper.h"

namespace {

class depot_slice_test : public world_save_test_base_t {
protected:
    depot_slice_test() : world_save_test_base_t("depot_slice_") {}
    uint8 saved_river_types = env_t::river_types;
    sint32 saved_road_length = env_t::intercity_road_length;
    void SetUp() override {
        world_save_test_base_t::SetUp();
        env_t::river_types = 0;
        env_t::intercity_road_length = 0;
        tool_t::init_menu();
        // The palette the window's colour bars use and a font for its layout.
        font = gui_kit::start_screen(800, 600, "depot_slice");
        gui_theme_t::init_gui_defaults();
        win_set_world(&world);
    }
    void TearDown() override {
        win_set_world(nullptr);
        gui_kit::stop_screen(font);
        tool_t::exit_menu();
        env_t::river_types = saved_river_types;
        env_t::intercity_road_length = saved_road_length;
        world_save_test_base_t::TearDown();
    }
    void make() {
        settings_t s;
        s.set_default_climates();
        s.set_size_x(128);
        s.set_size_y(128);
        s.set_map_number(21);
        s.set_city_count(2);
        s.set_factory_count(0);
        s.set_tourist_attractions(0);
        s.set_no_trees(true);
        s.set_use_timeline(0);
        s.set_player_active(3, false);
        s.set_player_active(6, false);
        setjorrand(777, 0xFFFFFFFFu);
        world.init(&s, nullptr);
    }
    // Selects tool for the player and clicks pos, as the event routing does.
    const char* click(tool_t* tool, koord3d pos) {
        world.set_tool(tool, player);
        bool suspended = false;
        return world.call_work(tool, player, pos, suspended);
    }
    // Hands a command tool its text, as a window's button does.
    void command(uint16 id, const std::string& text) {
        std::unique_ptr<tool_t> tool(create_tool(id));
        ASSERT_NE(tool, nullptr);
        tool->set_default_param(text.c_str());
        world.set_tool(tool.get(), player);
    }
    bool run(uint32 limit_ms, const std::function<bool()>& done) {
        const uint32 end = world.get_ticks() + limit_ms;
        for (uint32 frame = 1; world.get_ticks() < end; frame++) {
            world.sync_step(20, true, false);
            if (frame % 4 == 0) {
                world.step();
                if (done()) return true;
            }
        }
        return false;
    }
    static sint64 arrived(const haltestelle_t& h) {
        sint64 n = 0;
        for (int m = 0; m < 3; m++) n += h.get_finance_history(m, haltestelle_t::HALT_STAT_ARRIVED);
        return n;
    }
    static sint64 revenue(const convoi_t& c) {
        sint64 n = 0;
        for (int m = 0; m < convoi_t::MAX_MONTHS; m++)
            n += c.get_finance_history(m, convoi_t::CONVOI_REVENUE);
        return n;
    }
    player_t* player = nullptr;
    std::string font;
    // A left click at a screen point through the window manager.
    static void click_at(scr_coord p) { gui_kit::script_t().press(p.x, p.y).release(p.x, p.y).run(); }
};

TEST_F(depot_slice_test, a_bus_bought_and_started_by_clicks_earns) {
    make();
    ASSERT_EQ(world.get_cities().get_count(), 2u);
    player = world.get_active_player();
    ASSERT_NE(player, nullptr);
    const koord3d ra = world.lookup_kartenboden(world.get_cities()[0]->get_townhall_road())->get_pos();
    const koord3d rb = world.lookup_kartenboden(world.get_cities()[1]->get_townhall_road())->get_pos();
    const way_desc_t* road = way_builder_t::weg_search(road_wt, 50, 0, type_flat);
    ASSERT_NE(road, nullptr);
    vector_tpl<koord3d> route;
    {
        way_builder_t builder(player);
        builder.init_builder(way_builder_t::strasse, road);
        builder.calc_route(ra, rb);
        ASSERT_GT(builder.get_count(), 1u);
        for (const koord3d& k : builder.get_route()) route.append(k);
        builder.build();
    }

    // A stop in each town with the demo set's bus stop tool.
    tool_t* stop_tool = hausbauer_t::get_desc("BusStop")->get_builder();
    ASSERT_NE(stop_tool, nullptr);
    halthandle_t stops[2];
    for (int i = 0; i < 2; i++) {
        EXPECT_EQ(click(stop_tool, i == 0 ? ra : rb), nullptr);
        stops[i] = haltestelle_t::get_halt(i == 0 ? ra : rb, player);
        ASSERT_TRUE(stops[i].is_bound()) << i;
        EXPECT_EQ(stops[i]->get_owner(), player);
    }
    ASSERT_NE(stops[0], stops[1]);

    // A depot on a road end beside the route: the depot tool, then the query tool is selected.
    tool_t* depot_tool = hausbauer_t::get_desc("CarDepot")->get_builder();
    ASSERT_NE(depot_tool, nullptr);
    depot_t* depot = nullptr;
    for (uint32 i = 2; i + 2 < route.get_count() && !depot; i++) {
        const grund_t* on = world.lookup(route[i]);
        if (on->get_grund_hang() != slope_t::flat || on->get_weg_hang() != slope_t::flat) continue;
        for (ribi_t::ribi dir : ribi_t::nsew) {
            grund_t* gr = world.lookup_kartenboden(route[i].get_2d() + koord(dir));
            if (!gr || gr->get_typ() != grund_t::boden || gr->get_grund_hang() != slope_t::flat ||
                gr->get_pos().z != route[i].z || gr->hat_wege() || gr->get_top() != 0)
                continue;
            way_builder_t builder(player);
            builder.init_builder(way_builder_t::strasse, road);
            builder.calc_route(gr->get_pos(), route[i]);
            if (builder.get_count() != 2) continue;
            builder.build();
            EXPECT_EQ(click(depot_tool, gr->get_pos()), nullptr);
            depot = gr->get_depot();
            break;
        }
    }
    ASSERT_NE(depot, nullptr);
    EXPECT_EQ(world.get_tool(player->get_player_nr()), tool_t::general_tool[tool_t::TOOL_QUERY]);

    // The query tool opens the depot window; the bus is clicked in its list.
    EXPECT_EQ(click(tool_t::general_tool[tool_t::TOOL_QUERY], depot->get_pos()), nullptr);
    depot_frame_t* win = dynamic_cast<depot_frame_t*>(win_get_magic((ptrdiff_t)depot));
    ASSERT_NE(win, nullptr);
    depot_frame_probe probe(win);
    const scr_coord bus_entry = probe.centre_of_entry("Bus");
    ASSERT_NE(bus_entry, scr_coord(-1, -1)) << "the bus is in the shown tab";
    click_at(bus_entry);
    ASSERT_EQ(depot->get_convoy_list().get_count(), 1u);
    const convoihandle_t bus = depot->get_convoy_list().front();
    EXPECT_EQ(win->get_icnv(), 0) << "the window shows the new bus";
    EXPECT_FALSE(depot->is_command_pending());
    {
        truck_schedule_t edited;
        ASSERT_TRUE(edited.append(world.lookup(ra)));
        ASSERT_TRUE(edited.append(world.lookup(rb)));
        cbuffer_t text;
        edited.sprintf_schedule(text);
        command(tool_change_convoi_t::ID, "g," + std::to_string(bus.get_id()) + "," + text.get_str());
    }
    ASSERT_EQ(bus->get_schedule()->get_count(), 2);
    click_at(probe.centre_of(probe.start()));
    ASSERT_TRUE(depot->get_convoy_list().empty()) << "Start sent the bus out";
    EXPECT_EQ(probe.counter(), "no convois");

    ASSERT_TRUE(run(2 * world.ticks_per_world_month(),
                    [&] { return arrived(*stops[0]) > 0 && arrived(*stops[1]) > 0 && revenue(*bus) > 0; }))
        << "state " << bus->get_state();
    EXPECT_GT(revenue(*bus), 0);
}

} // namespace
