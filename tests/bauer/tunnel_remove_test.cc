// Tunnel removal on text-drawn ridges: the whole tunnel from any tile or nothing, portals back
// to land with the outside ways kept, branches only on request, and the money.
#include <string>
#include <vector>

#include "../obj/infra_obj_fixture.h"
#include "../test_objects.h"
#include "ascii_terrain.h"
#include "land_digest.h"
#include "obj/leitung2.h"
#include "obj/tunnel.h"
#include "player/finance.h"

namespace {

const char* const NOT_FREE = "Der Tunnel ist nicht frei!\n";
const char* const BRANCHES = "This tunnel branches. You can try Control+Click to remove.";
// A ridge three squares wide between two hillside slopes, at height 0 to 1.
const std::string RIDGE = "0. 0E 1. 1. 1. 0W 0.";

class tunnel_remove : public infra_obj_test {
protected:
    static constexpr uint8 STRANGER = 5;
    static constexpr sint32 PRICE = 5000;
    player_t* stranger = nullptr;
    tunnel_desc_t* road_tunnel = nullptr;

    void SetUp() override {
        infra_obj_test::SetUp();
        world->get_settings().set_way_height_clearance(1);
    }
    void TearDown() override {
        way_builder_t::leitung_desc = nullptr;
        infra_obj_test::TearDown();
    }
    void terrain(const std::vector<std::string>& rows) {
        ascii_terrain::lay_out(*world, rows);
        public_player = world->get_player(1);
        company = new player_t(COMPANY);
        world->set_player(COMPANY, company);
        stranger = new player_t(STRANGER);
        world->set_player(STRANGER, stranger);
        // Slower than the road, so the road's own speed shows once the tunnel is gone.
        road_tunnel = add_tunnel("road tunnel", road_wt, 60, false, 40, PRICE);
    }
    // The ridge along row y with roads leading up to both portals; the tunnel is built.
    void tunnel_through(sint16 y) {
        build_on(ground(0, y), road, ribi_t::east, company);
        build_on(ground(1, y), road, ribi_t::west, company);
        build_on(ground(6, y), road, ribi_t::west, company);
        build_on(ground(5, y), road, ribi_t::east, company);
        ASSERT_EQ(tunnel_builder_t::build(company, koord(1, y), road_tunnel, true), nullptr);
        ASSERT_TRUE(ground(5, y)->ist_tunnel());
    }
    sint64 balance() const { return company->get_finance()->get_account_balance(); }
};

TEST_F(tunnel_remove, whole_tunnel_from_any_tile_gives_the_land_back) {
    // From a portal, from an inner tile, from the far portal.
    for (sint16 from : {1, 3, 5}) {
        SCOPED_TRACE(from);
        terrain({RIDGE});
        const std::string land_before = land_digest(*world);
        const sint64 upkeep = company->get_maintenance(road_wt);
        tunnel_through(0);
        const sint64 built = balance();

        ASSERT_EQ(tunnel_builder_t::remove(company, koord3d(from, 0, 0), road_wt, false), nullptr);
        EXPECT_EQ(land_digest(*world), land_before);
        for (sint16 x = 2; x <= 4; x++) EXPECT_EQ(world->access(koord(x, 0))->get_boden_count(), 1) << x;
        // The portals' roads keep their way out of the hill only, at the road's own speed.
        for (sint16 x : {1, 5}) {
            const grund_t* gr = ground(x, 0);
            EXPECT_EQ(gr->get_typ(), grund_t::boden);
            ASSERT_TRUE(gr->hat_weg(road_wt));
            EXPECT_EQ(gr->get_weg_ribi_unmasked(road_wt), x == 1 ? ribi_t::west : ribi_t::east);
            EXPECT_EQ(gr->get_weg(road_wt)->get_max_speed(), 100);
        }
        EXPECT_EQ(ground(0, 0)->get_weg_ribi_unmasked(road_wt), ribi_t::east);
        // Five tunnel pieces cost their price again; the upkeep is the four roads' again.
        EXPECT_LE(balance() - built, -5 * PRICE);
        EXPECT_EQ(company->get_maintenance(road_wt), upkeep + 4 * 10);
    }
}

TEST_F(tunnel_remove, portal_only_and_a_lone_way_into_the_hill) {
    terrain({RIDGE});
    const std::string land_before = land_digest(*world);
    // A portal without a way in front: its only way leads into the hill and goes with it.
    ASSERT_EQ(tunnel_builder_t::build(company, koord(1, 0), road_tunnel, false), nullptr);
    ASSERT_TRUE(ground(1, 0)->ist_tunnel());
    ASSERT_EQ(tunnel_builder_t::remove(company, ground(1, 0)->get_pos(), road_wt, false), nullptr);
    EXPECT_EQ(land_digest(*world, true), land_before);
    EXPECT_EQ(company->get_maintenance(road_wt), 0);
}

TEST_F(tunnel_remove, refusals_change_nothing) {
    terrain({RIDGE, RIDGE});
    tunnel_through(0);
    // A branch inside: the middle floor turns south to a floor of its own.
    grund_t* middle = world->lookup(koord3d(3, 0, 0));
    middle->get_weg(road_wt)->ribi_add(ribi_t::south);
    grund_t* branch = new tunnelboden_t(koord3d(3, 1, 0), slope_t::flat);
    world->access(koord(3, 1))->boden_hinzufuegen(branch);
    build_on(branch, road, ribi_t::north, company);
    branch->obj_add(new tunnel_t(branch->get_pos(), company, road_tunnel));
    const std::string built = land_digest(*world, true);
    const sint64 money = balance();

    EXPECT_STREQ(tunnel_builder_t::remove(company, koord3d(1, 0, 0), road_wt, false), BRANCHES);
    EXPECT_STREQ(tunnel_builder_t::remove(stranger, koord3d(1, 0, 0), road_wt, true), NOT_FREE);
    test_obj_t* foreign = new test_obj_t(obj_t::groundobj);
    foreign->set_owner(stranger);
    branch->obj_add(foreign);
    EXPECT_STREQ(tunnel_builder_t::remove(company, koord3d(5, 0, 0), road_wt, true), NOT_FREE);
    branch->delete_obj(foreign);
    EXPECT_EQ(land_digest(*world, true), built);
    EXPECT_EQ(balance(), money);

    // With remove_all the branch goes too, and both portals become land.
    ASSERT_EQ(tunnel_builder_t::remove(company, koord3d(5, 0, 0), road_wt, true), nullptr);
    for (sint16 x = 2; x <= 4; x++) EXPECT_EQ(world->access(koord(x, 0))->get_boden_count(), 1) << x;
    EXPECT_EQ(world->access(koord(3, 1))->get_boden_count(), 1);
    EXPECT_FALSE(ground(1, 0)->ist_tunnel());
    EXPECT_FALSE(ground(5, 0)->ist_tunnel());
}

TEST_F(tunnel_remove, power_line_tunnel_keeps_lines_that_run_outside) {
    way_desc_t* line = add_way({.name = "line", .wtyp = powerline_wt, .maintenance = 7});
    way_builder_t::leitung_desc = line;
    terrain({RIDGE});
    const tunnel_desc_t* cable = add_tunnel("cable", powerline_wt, 0, false, 30, 1000);
    for (sint16 x : {0, 1}) {
        leitung_t* lt = new leitung_t(ground(x, 0)->get_pos(), company);
        lt->set_desc(line);
        ground(x, 0)->obj_add(lt);
        lt->finish_rd();
    }
    ASSERT_EQ(tunnel_builder_t::build(company, koord(1, 0), cable, true), nullptr);
    ASSERT_TRUE(ground(5, 0)->ist_tunnel());
    ASSERT_TRUE(world->lookup(koord3d(3, 0, 0)));

    ASSERT_EQ(tunnel_builder_t::remove(company, koord3d(3, 0, 0), powerline_wt, false), nullptr);
    EXPECT_EQ(world->access(koord(3, 0))->get_boden_count(), 1);
    // The start portal's line also ran west; the far portal's led only into the hill.
    EXPECT_EQ(ground(1, 0)->get_typ(), grund_t::boden);
    EXPECT_TRUE(ground(1, 0)->get_leitung());
    EXPECT_EQ(ground(5, 0)->get_typ(), grund_t::boden);
    EXPECT_FALSE(ground(5, 0)->get_leitung());
    way_builder_t::leitung_desc = nullptr;
}

} // namespace
