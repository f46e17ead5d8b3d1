// A bus line opened with the game's own tools on the generated map of two towns: the stop and
// depot builder tools of the demo set are selected and clicked through the world's tool path,
// the depot tool hands over the query tool, and the depot and convoy command tools buy, route
// and start the bus as their buttons do. The bus carries passengers both ways and earns, and a
// saved game comes back byte for byte and earns again. The world and its set-up are the played
// slice's (playable_slice_kit.h), but no mouse event is sent: the road between the towns is laid
// by the way builder here, the played slice lays it with the road tool.
#include <memory>
#include <string>

#include "jortool_change_convoi.h"
#include "jortool_change_depot.h"
#include "playable_slice_kit.h"

namespace {

class station_slice_test : public playable_slice_t {
protected:
    station_slice_test() : playable_slice_t("station_slice_") {}

    void start_platform() override {
        const int flags[2] = {0, 0};
        ASSERT_EQ(dr_os_init(flags), 1);
    }
    // The tools are used through the world, never by the mouse.
    void motion(scr_coord, bool) override {}
    void button(scr_coord, bool) override {}
    void close_window() override {}

    // Selects tool for the player and uses it at pos, as the event routing does.
    const char* use(tool_t* tool, koord3d pos) {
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
    static sint64 arrived(const haltestelle_t& h) { return halt_sum(h, haltestelle_t::HALT_STAT_ARRIVED); }
    static sint64 revenue(const convoi_t& c) { return convoy_sum(c, convoi_t::CONVOI_REVENUE); }
};

TEST_F(station_slice_test, a_bus_line_opened_with_the_tools_earns_and_survives_a_reload) {
    make();
    ASSERT_EQ(world.get_cities().get_count(), 2u);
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
        EXPECT_EQ(use(stop_tool, i == 0 ? ra : rb), nullptr);
        stops[i] = haltestelle_t::get_halt(i == 0 ? ra : rb, player);
        ASSERT_TRUE(stops[i].is_bound()) << i;
        EXPECT_EQ(stops[i]->get_owner(), player);
    }
    ASSERT_NE(stops[0], stops[1]);

    // A depot on a road end beside the route: the depot tool, then the query tool is selected.
    tool_t* depot_tool = hausbauer_t::get_desc("CarDepot")->get_builder();
    ASSERT_NE(depot_tool, nullptr);
    koord3d from = koord3d::invalid;
    const koord3d site = playable_slice::spur_site(world, route, from, [](koord3d) { return true; });
    ASSERT_NE(site, koord3d::invalid);
    {
        way_builder_t builder(player);
        builder.init_builder(way_builder_t::strasse, road);
        builder.calc_route(site, from);
        ASSERT_EQ(builder.get_count(), 2u);
        builder.build();
    }
    EXPECT_EQ(use(depot_tool, site), nullptr);
    depot_t* depot = world.lookup(site)->get_depot();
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
    ASSERT_TRUE(save(folder + "a.sve"));
    ASSERT_TRUE(world.load((folder + "a.sve").c_str()));
    ASSERT_TRUE(save(folder + "b.sve"));
    EXPECT_TRUE(bytes_of(folder + "a.sve") == bytes_of(folder + "b.sve"));
    ASSERT_EQ(world.convoys().get_count(), 1u);
    const convoihandle_t loaded = world.convoys()[0];
    const sint64 earned = revenue(*loaded);
    EXPECT_TRUE(run(world.ticks_per_world_month(), [&] { return revenue(*loaded) > earned; }));
}

} // namespace
