// The tunnel end search and construction on text-drawn ridges: where a tunnel comes out, the
// exit shaped by the terraformer, portals and floors with their ways, and the money.
#include <string>
#include <vector>

#include "../obj/infra_obj_fixture.h"
#include "ascii_terrain.h"
#include "dataobj/environment.h"
#include "obj/tunnel.h"
#include "player/finance.h"

namespace {

const char* const SINGLE_WAY = "Tunnel must start on single way!";
const char* const SLOPE = "Tunnel muss an\neinfachem\nHang beginnen!\n";
// A ridge three squares wide between two hillside slopes, at height 0 to 1.
const std::vector<std::string> RIDGE = {"0. 0E 1. 1. 1. 0W 0."};

class tunnel_ends : public infra_obj_test {
protected:
    static constexpr uint8 STRANGER = 5;
    static constexpr sint32 PRICE = 5000;
    static constexpr sint32 MAINTENANCE = 40;
    player_t* stranger = nullptr;
    tunnel_desc_t* road_tunnel = nullptr;
    sint8 saved_factor = env_t::pak_height_conversion_factor;

    void SetUp() override {
        infra_obj_test::SetUp();
        road_tunnel = add_tunnel("road tunnel", road_wt, 100, false, MAINTENANCE, PRICE);
        // Single-height hills: the end search shapes exits of one level.
        world->get_settings().set_way_height_clearance(1);
    }
    void TearDown() override {
        env_t::pak_height_conversion_factor = saved_factor;
        infra_obj_test::TearDown();
    }
    // A new map from the rows, with its companies made again.
    void terrain(const std::vector<std::string>& rows) {
        ascii_terrain::lay_out(*world, rows);
        public_player = world->get_player(1);
        company = new player_t(COMPANY);
        world->set_player(COMPANY, company);
        stranger = new player_t(STRANGER);
        world->set_player(STRANGER, stranger);
    }
    sint64 balance() const { return company->get_finance()->get_account_balance(); }
    grund_t* at(sint16 x, sint8 z) const { return world->lookup(koord3d(x, 0, z)); }
    static bool has_tunnel(const grund_t* gr) {
        return gr && gr->ist_tunnel() && gr->suche_obj(obj_t::tunnel);
    }
};

TEST_F(tunnel_ends, full_tunnel_through_a_ridge) {
    terrain(RIDGE);
    build(road, 0, 0, ribi_t::west);
    const sint64 before = balance();
    ASSERT_EQ(tunnel_builder_t::build(company, koord(1, 0), road_tunnel, true), nullptr);

    // Two portals on the hillsides and three floors inside, all at height 0.
    for (sint16 x = 1; x <= 5; x++) {
        SCOPED_TRACE(x);
        const grund_t* gr = at(x, 0);
        ASSERT_TRUE(has_tunnel(gr));
        EXPECT_EQ(gr->ist_karten_boden(), x == 1 || x == 5);
        ASSERT_TRUE(gr->hat_weg(road_wt));
        EXPECT_EQ(gr->get_weg(road_wt)->get_max_speed(), 100);
        const ribi_t::ribi expected = x == 5 ? ribi_t::west : ribi_t::eastwest;
        EXPECT_EQ(gr->get_weg_ribi_unmasked(road_wt), expected);
    }
    // The road in front of the start portal is joined; the ridge's surface stays.
    EXPECT_EQ(ground(0, 0)->get_weg_ribi_unmasked(road_wt), ribi_t::eastwest);
    EXPECT_FALSE(ground(3, 0)->ist_tunnel());
    EXPECT_EQ(ground(3, 0)->get_hoehe(), 1);

    // Five tiles: five prices booked once, five tunnel maintenances and none for the way.
    EXPECT_EQ(balance() - before, -5 * PRICE);
    EXPECT_EQ(company->get_maintenance(road_wt), 5 * MAINTENANCE);
}

TEST_F(tunnel_ends, dear_tunnel_cost_does_not_wrap) {
    // Five tiles at two thousand million each pass 32 bits.
    const tunnel_desc_t* dear = add_tunnel("dear tunnel", road_wt, 100, false, MAINTENANCE, 2000000000);
    terrain(RIDGE);
    const sint64 before = balance();
    ASSERT_EQ(tunnel_builder_t::build(company, koord(1, 0), dear, true), nullptr);
    EXPECT_EQ(balance() - before, -5 * (sint64)2000000000);
}

TEST_F(tunnel_ends, road_portals_keep_the_overtaking_mode) {
    terrain(RIDGE);
    ASSERT_EQ(tunnel_builder_t::build(company, koord(1, 0), road_tunnel, true, oneway_mode, 0), nullptr);
    const strasse_t* start = static_cast<const strasse_t*>(ground(1, 0)->get_weg(road_wt));
    const strasse_t* end = static_cast<const strasse_t*>(ground(5, 0)->get_weg(road_wt));
    const strasse_t* inside = static_cast<const strasse_t*>(at(3, 0)->get_weg(road_wt));
    for (const strasse_t* str : {start, end, inside}) EXPECT_EQ(str->get_overtaking_mode(), oneway_mode);
    // One mask along the whole tunnel.
    for (const strasse_t* str : {start, end, inside}) EXPECT_EQ(str->get_ribi_mask_oneway(), ribi_t::west);

    terrain(RIDGE);
    ASSERT_EQ(tunnel_builder_t::build(company, koord(1, 0), road_tunnel, true, twoway_mode, 0), nullptr);
    start = static_cast<const strasse_t*>(ground(1, 0)->get_weg(road_wt));
    EXPECT_EQ(start->get_overtaking_mode(), twoway_mode);
    EXPECT_EQ(start->get_ribi_mask_oneway(), ribi_t::none);
}

TEST_F(tunnel_ends, portal_only) {
    terrain(RIDGE);
    const sint64 before = balance();
    ASSERT_EQ(tunnel_builder_t::build(company, koord(1, 0), road_tunnel, false), nullptr);
    EXPECT_TRUE(has_tunnel(ground(1, 0)));
    EXPECT_EQ(at(2, 0), nullptr);
    EXPECT_EQ(balance() - before, -PRICE);
    EXPECT_EQ(company->get_maintenance(road_wt), MAINTENANCE);
}

TEST_F(tunnel_ends, exit_one_level_down_is_raised_into_a_slope) {
    terrain({"1. 1E 2. 2. 0. 0."});
    EXPECT_EQ(
        tunnel_builder_t::find_end_pos(company, ground(1, 0)->get_pos(), koord(1, 0), road_tunnel, true),
        koord3d(4, 0, 1));
    const sint64 before = balance();
    ASSERT_EQ(tunnel_builder_t::build(company, koord(1, 0), road_tunnel, true), nullptr);
    const grund_t* exit = ground(4, 0);
    EXPECT_TRUE(has_tunnel(exit));
    EXPECT_EQ(exit->get_hoehe(), 1);
    EXPECT_EQ(exit->get_grund_hang(), slope_type(koord(-1, 0)));
    EXPECT_TRUE(has_tunnel(at(2, 0 + 1)));
    // Four tunnel tiles and the land moved at the exit.
    EXPECT_LT(balance() - before, -4 * PRICE);
    EXPECT_EQ(company->get_maintenance(road_wt), 4 * MAINTENANCE);
}

TEST_F(tunnel_ends, end_search_stops_at_obstacles) {
    // Terrain more than one level below the tunnel: it would come out in the air.
    terrain({"2. 2E 3. 3. 0. 0."});
    EXPECT_EQ(
        tunnel_builder_t::find_end_pos(company, ground(1, 0)->get_pos(), koord(1, 0), road_tunnel, true),
        koord3d::invalid);
    // Water at the tunnel's height, and the map's edge.
    terrain({"0. 0E 1. 0~"});
    EXPECT_EQ(
        tunnel_builder_t::find_end_pos(company, ground(1, 0)->get_pos(), koord(1, 0), road_tunnel, true),
        koord3d::invalid);
    terrain({"0. 0E 1. 1."});
    EXPECT_EQ(
        tunnel_builder_t::find_end_pos(company, ground(1, 0)->get_pos(), koord(1, 0), road_tunnel, true),
        koord3d::invalid);
    // A step that is no unit step finds nothing.
    EXPECT_EQ(
        tunnel_builder_t::find_end_pos(company, ground(1, 0)->get_pos(), koord(2, 0), road_tunnel, true),
        koord3d::invalid);
    // Without a full tunnel the first square inside the hill ends it.
    EXPECT_EQ(
        tunnel_builder_t::find_end_pos(company, ground(1, 0)->get_pos(), koord(1, 0), road_tunnel, false),
        koord3d(2, 0, 0));
    // An exit whose way runs along the hillside cannot take the tunnel's way.
    terrain(RIDGE);
    build(road, 5, 0, ribi_t::northsouth);
    EXPECT_EQ(
        tunnel_builder_t::find_end_pos(company, ground(1, 0)->get_pos(), koord(1, 0), road_tunnel, true),
        koord3d::invalid);
    // A dead end leading away from the hill can.
    terrain(RIDGE);
    build(road, 5, 0, ribi_t::east);
    EXPECT_EQ(
        tunnel_builder_t::find_end_pos(company, ground(1, 0)->get_pos(), koord(1, 0), road_tunnel, true),
        koord3d(5, 0, 0));
    // An old tunnel floor one level below is not at this tunnel's height.
    terrain(RIDGE);
    world->access(koord(3, 0))->boden_hinzufuegen(new tunnelboden_t(koord3d(3, 0, -1), slope_t::flat));
    EXPECT_EQ(
        tunnel_builder_t::find_end_pos(company, ground(1, 0)->get_pos(), koord(1, 0), road_tunnel, true),
        koord3d::invalid);
}

TEST_F(tunnel_ends, meets_an_existing_tunnel_at_its_height) {
    terrain(RIDGE);
    // An old floor inside the ridge at the tunnel's height, its road running north-south.
    grund_t* old = new tunnelboden_t(koord3d(3, 0, 0), slope_t::flat);
    world->access(koord(3, 0))->boden_hinzufuegen(old);
    build_on(old, road, ribi_t::northsouth, company);
    old->obj_add(new tunnel_t(old->get_pos(), company, road_tunnel));
    EXPECT_EQ(
        tunnel_builder_t::find_end_pos(company, ground(1, 0)->get_pos(), koord(1, 0), road_tunnel, true),
        koord3d(3, 0, 0));
    ASSERT_EQ(tunnel_builder_t::build(company, koord(1, 0), road_tunnel, true), nullptr);
    EXPECT_TRUE(has_tunnel(at(2, 0)));
    // The old way gains the direction back to the new tunnel; the far hillside stays.
    EXPECT_EQ(old->get_weg_ribi_unmasked(road_wt), ribi_t::northsouth | ribi_t::west);
    EXPECT_FALSE(ground(5, 0)->ist_tunnel());
}

// Refusals of build: each leaves the map and the money as they were.
TEST_F(tunnel_ends, refusals_change_nothing) {
    struct case_t {
        const char* what;
        koord start;
        std::function<void()> prepare;
        const char* error;
    };
    const std::vector<case_t> cases = {
        {"outside the map", koord(-1, 0), {}, SINGLE_WAY},
        {"flat start", koord(0, 0), {}, SLOPE},
        {"way along the hillside", koord(1, 0), [this] { build(road, 1, 0, ribi_t::northsouth); },
         SINGLE_WAY},
        {"stop on the start", koord(1, 0), [this] { ground(1, 0)->set_flag(grund_t::is_halt_flag); },
         SINGLE_WAY},
        {"single slope on a double-height pak", koord(1, 0), [] { env_t::pak_height_conversion_factor = 2; },
         SLOPE},
        {"another company's way at the exit", koord(1, 0),
         [this] { build_on(ground(5, 0), road, ribi_t::east, company); },
         "Das Feld gehoert\neinem anderen Spieler\n"},
        {"an old portal of another slope at the exit", koord(1, 0),
         [this] { set_surface(new tunnelboden_t(koord3d(5, 0, 0), slope_type(koord(0, -1)))); }, SLOPE},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.what);
        terrain(RIDGE);
        env_t::pak_height_conversion_factor = 1;
        if (c.prepare) c.prepare();
        const sint64 before = stranger->get_finance()->get_account_balance();
        EXPECT_STREQ(tunnel_builder_t::build(stranger, c.start, road_tunnel, true), c.error);
        EXPECT_FALSE(ground(1, 0)->ist_tunnel());
        EXPECT_EQ(at(2, 0), nullptr);
        EXPECT_EQ(stranger->get_finance()->get_account_balance(), before);
        EXPECT_EQ(stranger->get_maintenance(road_wt), 0);
        ground(1, 0)->clear_flag(grund_t::is_halt_flag);
    }
}

} // namespace
