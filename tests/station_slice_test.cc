// A bus line opened with the game's own tools on the generated map of two towns: the stop and
// depot builder tools of the demo set are selected and clicked through the world's tool path,
// the depot tool hands over the query tool, and the depot and convoy command tools buy, route
// and start the bus as their buttons do. The bus carries passengers both ways and earns, and a
// saved game comes back byte for byte and earns again. The road between the towns is laid by
// the way builder here; the played slice (playable_slice_kit.h) lays it with the road tool.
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
#include "world_save_helper.h"

namespace {

class station_slice_test : public world_save_test_base_t {
protected:
    station_slice_test() : world_save_test_base_t("station_slice_") {}
    uint8 saved_river_types = env_t::river_types;
    sint32 saved_road_length = env_t::intercity_road_length;
    void SetUp() override {
        world_save_test_base_t::SetUp();
        env_t::river_types = 0;
        env_t::intercity_road_length = 0;
        tool_t::init_menu();
    }
    void TearDown() override {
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
    bool save(const char* name) {
        return world.save((folder + name).c_str(), loadsave_t::binary, env_t::savegame_version_str, true);
    }
    player_t* player = nullptr;
};

TEST_F(station_slice_test, a_bus_line_opened_with_the_tools_earns_and_survives_a_reload) {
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

    // The bus: bought ("a"), routed A -> B ("g") and started ("b") by the command tools.
    command(tool_change_depot_t::TOOL_CHANGE_DEPOT,
            std::string("a,") + depot->get_pos().get_str() + ",0,Bus");
    ASSERT_EQ(depot->get_convoy_list().get_count(), 1u);
    const convoihandle_t bus = depot->get_convoy_list().front();
    {
        truck_schedule_t edited;
        ASSERT_TRUE(edited.append(world.lookup(ra)));
        ASSERT_TRUE(edited.append(world.lookup(rb)));
        cbuffer_t text;
        edited.sprintf_schedule(text);
        command(tool_change_convoi_t::ID, "g," + std::to_string(bus.get_id()) + "," + text.get_str());
    }
    ASSERT_EQ(bus->get_schedule()->get_count(), 2);
    command(tool_change_depot_t::TOOL_CHANGE_DEPOT,
            std::string("b,") + depot->get_pos().get_str() + "," + std::to_string(bus.get_id()));
    ASSERT_TRUE(depot->get_convoy_list().empty());

    ASSERT_TRUE(run(2 * world.ticks_per_world_month(),
                    [&] { return arrived(*stops[0]) > 0 && arrived(*stops[1]) > 0 && revenue(*bus) > 0; }))
        << "state " << bus->get_state();
    EXPECT_GT(revenue(*bus), 0);

    // Saved, loaded and saved again: the same bytes, and the bus earns on.
    ASSERT_TRUE(save("a.sve"));
    ASSERT_TRUE(world.load((folder + "a.sve").c_str()));
    ASSERT_TRUE(save("b.sve"));
    EXPECT_TRUE(bytes_of(folder + "a.sve") == bytes_of(folder + "b.sve"));
    ASSERT_EQ(world.convoys().get_count(), 1u);
    const convoihandle_t loaded = world.convoys()[0];
    const sint64 earned = revenue(*loaded);
    EXPECT_TRUE(run(world.ticks_per_world_month(), [&] { return revenue(*loaded) > earned; }));
}

} // namespace
