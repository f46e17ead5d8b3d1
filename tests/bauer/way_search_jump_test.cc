// The way search's bridge jumps over a valley with water: offered from the slope down to it,
// landing where the bridge builder's end search comes down, never on a target.
#include <string>
#include <vector>

#include "../obj/infra_obj_fixture.h"
#include "ascii_terrain.h"
#include "bauer/wegbauer.h"
#include "dataobj/route.h"
#include "dataobj/settings.h"
#include "utils/log_capture.h"

namespace {

class way_search_jumps : public infra_obj_test {
protected:
    void terrain(const std::vector<std::string>& rows) {
        ascii_terrain::lay_out(*world, rows);
        public_player = world->get_player(1);
        company = new player_t(COMPANY);
        world->set_player(COMPANY, company);
    }
    koord3d at(sint16 x, sint16 y) const { return world->lookup_kartenboden(koord(x, y))->get_pos(); }
};

TEST_F(way_search_jumps, a_road_jumps_the_valley_by_bridge_but_never_onto_its_target) {
    const std::string row = "0. 0. 0. 0~ 0~ 0. 0. 0.";
    terrain({row, row, row});
    const bridge_desc_t* bridge = add_bridge({.name = "road bridge", .wt = road_wt});
    way_builder_t b(company);
    b.init_builder(way_builder_t::strasse, road, nullptr, bridge);
    b.calc_route(at(0, 1), at(7, 1));
    ASSERT_GT(b.get_count(), 0u);
    uint32 jumps = 0;
    for (uint32 i = 1; i < b.get_count(); i++) {
        const sint32 d = koord_distance(b.get_route()[i - 1].get_2d(), b.get_route()[i].get_2d());
        if (d > 1) {
            jumps++;
            for (const koord3d& end : {b.get_route()[i - 1], b.get_route()[i]})
                EXPECT_FALSE(world->lookup(end)->is_water()) << end.get_str();
        }
    }
    EXPECT_EQ(jumps, 1u);

    // Without a bridge there is no way over; with the bridge's landing as the target neither.
    way_builder_t plain(company);
    plain.init_builder(way_builder_t::strasse, road);
    plain.calc_route(at(0, 1), at(7, 1));
    EXPECT_EQ(plain.get_count(), 0u);
    // Every landing is a target: no bridge is offered, so no route.
    vector_tpl<koord3d> starts, landings;
    starts.append(at(0, 1));
    for (sint16 y = 0; y < 3; y++) landings.append(at(5, y));
    b.calc_route(starts, landings);
    EXPECT_EQ(b.get_count(), 0u);
}

} // namespace

namespace {

TEST_F(way_search_jumps, every_step_limit_keeps_a_full_expansion_of_bridges_in_the_pool) {
    // One water tile and a long shore behind it: the start of the bridge offers eight lengths.
    const std::string row = "0. 0. 0~ 0. 0. 0. 0. 0. 0. 0. 0. 0. 0.";
    terrain({row, row, row});
    const bridge_desc_t* bridge = add_bridge({.name = "road bridge", .wt = road_wt});
    way_builder_t b(company);
    b.init_builder(way_builder_t::strasse, road, nullptr, bridge);
    log_capture_t log(1);
    uint32 found_from = 0;
    for (sint32 steps = 1; steps <= 120; steps++) {
        world->get_settings().set_max_route_steps(steps);
        b.calc_route(at(0, 1), at(12, 1));
        if (b.get_count() > 0 && !found_from) found_from = (uint32)steps;
        EXPECT_EQ(route_t::get_pools_in_use(), 0u);
    }
    EXPECT_GT(found_from, 0u);
    world->get_settings().set_max_route_steps(1000000);
}

} // namespace
