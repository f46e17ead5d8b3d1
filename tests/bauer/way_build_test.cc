// Building planned routes: what is booked equals the estimate, replaced ways cost the dearer
// price and move their maintenance, one-way roads open only along the route, tunnels on the
// route are dug, and tracks and power lines build without a company.
#include <string>
#include <vector>

#include "../obj/infra_obj_fixture.h"
#include "utils/jorrandom.h"
#include "ascii_terrain.h"
#include "bauer/wegbauer.h"
#include "boden/wege/strasse.h"
#include "dataobj/environment.h"
#include "dataobj/settings.h"
#include "obj/leitung2.h"
#include "player/finance.h"
#include "utils/log_capture.h"

namespace {

// Tests lay out their land with terrain() or rows_of() before anything else, because that is where
// company is set; at(), balance() and the builders rely on it.
class way_build : public infra_obj_test {
protected:
    tunnel_desc_t* road_tunnel = nullptr;
    way_desc_t* power = nullptr;
    way_desc_t* canal = nullptr;

    void SetUp() override {
        infra_obj_test::SetUp();
        road_tunnel = add_tunnel("road tunnel", road_wt, 100, false, 40, 5000);
        power =
            add_way({.name = "power", .wtyp = powerline_wt, .topspeed = 100, .maintenance = 3, .price = 70});
        canal = add_way({.name = "canal", .wtyp = water_wt, .topspeed = 20, .price = 300});
        // The ridge test digs at height 1 under a crest at height 2, so the two ways lie a single
        // level apart.
        world->get_settings().set_way_height_clearance(1);
    }
    // Each call makes a new company, so a test that lays out land inside a loop must read balances
    // and maintenance afresh after the call and not carry them over from the pass before.
    void terrain(const std::vector<std::string>& rows) {
        ascii_terrain::lay_out(*world, rows);
        public_player = world->get_player(1);
        company = new player_t(COMPANY);
        world->set_player(COMPANY, company);
    }
    // A square map of n rows that are all the same.
    void rows_of(const std::string& row, int n) { terrain(std::vector<std::string>((size_t)n, row)); }
    // Gives the surface position, with the height taken from the land. A place inside a tunnel has
    // to be written as a koord3d, since the surface above it has another z.
    koord3d at(sint16 x, sint16 y) const { return world->lookup_kartenboden(koord(x, y))->get_pos(); }
    sint64 balance() const { return company->get_finance()->get_account_balance(); }
    // Callers use the result without a null check, so it is for tiles where a road is expected.
    // The cast holds because road_wt is the waytype asked for.
    strasse_t* road_at(sint16 x, sint16 y) const {
        return static_cast<strasse_t*>(world->lookup_kartenboden(koord(x, y))->get_weg(road_wt));
    }
};

// A 32-square row: flat land at height 1, a ridge at 2 from x = 12 to 16, a valley from x = 21
// to 24 with water at its bottom, flat land again.
std::string ridge_row() {
    // Two characters and a space describe a tile: the height, then its form. The letter names the
    // higher side, so "1E" at x = 12 climbs from 1 to the crest at 2, and "0W" at x = 21 drops
    // from the land at 1 to the valley floor at 0.
    std::string r;
    for (int x = 0; x < 32; x++) {
        const char* c = x == 12              ? "1E"
                        : x >= 13 && x <= 15 ? "2."
                        : x == 16            ? "1W"
                        : x == 21            ? "0W"
                        : x == 22 || x == 23 ? "0~"
                        : x == 24            ? "0E"
                                             : "1.";
        r += c;
        r += ' ';
    }
    return r;
}

TEST_F(way_build, a_road_through_a_ridge_and_over_a_valley_books_what_the_estimate_said) {
    // The rows are identical, so ridge and valley run from the north edge to the south edge and
    // the road cannot go round either of them.
    rows_of(ridge_row(), 32);
    // Without a level crossing in the set the road cannot pass the railway on the crest.
    crossing_logic_t::clear_descs();
    // The track fills the whole column x = 13, leaving no gap in the crest where a surface road
    // could slip through.
    for (sint16 y = 0; y < 32; y++)
        build_on(world->lookup_kartenboden(koord(13, y)), rail, ribi_t::northsouth, company);
    const bridge_desc_t* bridge = add_bridge({.name = "road bridge", .wt = road_wt, .price = 700});
    way_builder_t b(company);
    b.init_builder(way_builder_t::strasse, road, road_tunnel, bridge);
    b.calc_route(at(2, 16), at(29, 16));
    ASSERT_GT(b.get_count(), 0u);
    // The estimate is read before build(), because it depends on what already stands on the route;
    // once the road exists the same question has another answer.
    const sint64 estimate = b.calc_costs();
    const sint64 before = balance();
    b.build();
    EXPECT_EQ(before - balance(), estimate);
    // The tunnel runs at height 1 under the ridge, with its road.
    for (sint16 x = 13; x <= 15; x++) {
        // lookup() takes the height into account and finds the tunnel floor at z = 1, while
        // lookup_kartenboden() would return the crest at z = 2 above it.
        const grund_t* gr = world->lookup(koord3d(x, 16, 1));
        if (x == 13) {
            // The railway on the crest stays as it was.
            EXPECT_FALSE(world->lookup_kartenboden(koord(x, 16))->hat_weg(road_wt));
        }
        ASSERT_NE(gr, nullptr) << x;
        EXPECT_TRUE(gr->ist_tunnel());
        EXPECT_TRUE(gr->hat_weg(road_wt));
    }
    // The bridge spans the water with the road on it.
    for (sint16 x = 22; x <= 23; x++) {
        // The valley floor lies at 0, so a deck at z = 1 is level with the land on both banks.
        const grund_t* deck = world->lookup(koord3d(x, 16, 1));
        ASSERT_NE(deck, nullptr) << x;
        EXPECT_TRUE(deck->ist_bruecke());
        EXPECT_TRUE(deck->hat_weg(road_wt));
    }
    // Route positions carry their own height, so this reaches tunnel floors and bridge decks as
    // well as open land.
    for (uint32 i = 0; i < b.get_count(); i++)
        EXPECT_TRUE(world->lookup(b.get_route()[i])->hat_weg(road_wt)) << b.get_route()[i].get_str();
}

TEST_F(way_build, a_one_way_road_opens_only_from_start_to_target) {
    rows_of("0. 0. 0. 0. 0. 0. 0. 0.", 8);
    for (bool eastwards : {true, false}) {
        // Both passes share one map. The first uses rows 2 and 3, the second rows 5 and 6, so no
        // road of one pass touches a road of the other.
        const sint16 y = eastwards ? 2 : 5;
        way_builder_t b(company);
        b.init_builder(way_builder_t::strasse, road);
        b.set_overtaking_mode(oneway_mode);
        b.calc_route(at(eastwards ? 0 : 7, y), at(eastwards ? 7 : 0, y));
        ASSERT_EQ(b.get_count(), 8u);
        b.build();
        const ribi_t::ribi open = eastwards ? ribi_t::east : ribi_t::west;
        // The end tiles x = 0 and x = 7 are left out because they have a route neighbour on one
        // side only; the six tiles between them could open both ways and must open one.
        for (sint16 x = 1; x < 7; x++) EXPECT_EQ(road_at(x, y)->get_ribi(), open) << eastwards << " " << x;
        // Two-way roads keep both directions.
        way_builder_t two(company);
        two.init_builder(way_builder_t::strasse, road);
        two.calc_route(at(0, (sint16)(y + 1)), at(7, (sint16)(y + 1)));
        two.build();
        EXPECT_EQ(road_at(3, (sint16)(y + 1))->get_ribi(), ribi_t::eastwest);
    }
}

TEST_F(way_build, a_replaced_way_costs_the_dearer_price_and_moves_its_maintenance) {
    way_desc_t* cheap = add_way({.name = "cheap", .topspeed = 50, .maintenance = 5, .price = 200});
    way_desc_t* dear = add_way({.name = "dear", .topspeed = 150, .maintenance = 30, .price = 900});
    // middle_cost is the price of the one tile that already has a road. Cheap under dear and dear
    // under cheap both give 900, the higher of 200 and 900; an equal road gives 0.
    struct case_t {
        const way_desc_t* old;
        const way_desc_t* built;
        sint64 middle_cost;
    } cases[] = {{cheap, dear, 900}, {dear, cheap, 900}, {dear, dear, 0}};
    for (const case_t& c : cases) {
        // A new map and company for each case: the maintenance check below compares with an
        // absolute figure and would fail if an earlier case had left roads behind.
        rows_of("0. 0. 0.", 3);
        build_on(world->lookup_kartenboden(koord(1, 1)), c.old, ribi_t::eastwest, public_player);
        // Read after the old road is laid, so the figure includes that road's maintenance and must
        // fall by exactly that amount when the road changes hands.
        const sint64 public_before = public_player->get_maintenance(road_wt);
        way_builder_t b(company);
        b.init_builder(way_builder_t::strasse, c.built);
        b.calc_route(at(0, 1), at(2, 1));
        ASSERT_EQ(b.get_count(), 3u);
        const sint64 estimate = b.calc_costs();
        // Two bare tiles at the new price plus the middle one: 2 * 900 + 900 = 2700 for dear over
        // cheap, 2 * 200 + 900 = 1300 for cheap over dear, and 1800 for dear over dear.
        EXPECT_EQ(estimate, 2 * (sint64)c.built->get_price() + c.middle_cost) << c.old->get_name();
        const sint64 before = balance();
        b.build();
        EXPECT_EQ(before - balance(), estimate) << c.old->get_name();
        EXPECT_EQ(road_at(1, 1)->get_desc(), c.built);
        // The equal pair has a middle cost of 0 and skips these checks, as no maintenance is
        // expected to move. For the others the company ends up with all three tiles, for example 3
        // * 30 = 90 for the dear road.
        if (c.middle_cost) {
            EXPECT_EQ(public_player->get_maintenance(road_wt), public_before - c.old->get_maintenance());
            EXPECT_EQ(road_at(1, 1)->get_owner(), company);
            EXPECT_EQ(company->get_maintenance(road_wt), 3 * (sint64)c.built->get_maintenance());
        }
    }
}

TEST_F(way_build, tracks_and_power_lines_build_without_a_company_and_keep_no_record) {
    rows_of("0. 0. 0. 0. 0.", 5);
    way_builder_t track(nullptr);
    track.init_builder(way_builder_t::schiene, rail);
    track.calc_route(at(0, 1), at(4, 1));
    ASSERT_EQ(track.get_count(), 5u);
    track.build();
    for (sint16 x = 0; x < 5; x++) {
        const weg_t* w = world->lookup_kartenboden(koord(x, 1))->get_weg(track_wt);
        ASSERT_NE(w, nullptr);
        // A builder without a player leaves the track unowned, so code reading the owner of a way
        // has to accept null.
        EXPECT_EQ(w->get_owner(), nullptr);
    }
    way_builder_t line(nullptr);
    line.init_builder(way_builder_t::leitung, power);
    line.calc_route(at(0, 3), at(4, 3));
    ASSERT_EQ(line.get_count(), 5u);
    line.build();
    for (sint16 x = 0; x < 5; x++) EXPECT_NE(world->lookup_kartenboden(koord(x, 3))->get_leitung(), nullptr);

    // With a company every new tile goes into its undo record.
    way_builder_t own(company);
    own.init_builder(way_builder_t::schiene, rail);
    // Row 0 is still bare, so all five tiles are new and the undo record can be compared with the
    // full length of the route.
    own.calc_route(at(0, 0), at(4, 0));
    own.build();
    EXPECT_EQ(company->get_undo_waytype(), track_wt);
    EXPECT_EQ(company->get_undo_tiles().get_count(), 5u);
}

TEST_F(way_build, a_power_line_over_an_equal_line_of_the_company_is_left_unpaid) {
    rows_of("0. 0. 0. 0.", 4);
    way_builder_t first(company);
    first.init_builder(way_builder_t::leitung, power);
    first.calc_route(at(0, 1), at(3, 1));
    const sint64 estimate = first.calc_costs();
    const sint64 before = balance();
    first.build();
    // Four tiles at 70 make 280, and the estimate taken beforehand has to give the same sum.
    EXPECT_EQ(before - balance(), 4 * (sint64)power->get_price());
    EXPECT_EQ(estimate, 4 * (sint64)power->get_price());
    EXPECT_EQ(company->get_maintenance(powerline_wt), 4 * (sint64)power->get_maintenance());

    way_builder_t again(company);
    again.init_builder(way_builder_t::leitung, power);
    // With this set, the line already standing counts as good enough, so the second builder has
    // nothing to pay for.
    again.set_keep_existing_faster_ways(true);
    again.calc_route(at(0, 1), at(3, 1));
    EXPECT_EQ(again.calc_costs(), 0);
    const sint64 mid = balance();
    again.build();
    EXPECT_EQ(balance(), mid);
    // Still 4 * 3 = 12. A second booking of the same tiles would show here as 24 even if the
    // balance had stayed put.
    EXPECT_EQ(company->get_maintenance(powerline_wt), 4 * (sint64)power->get_maintenance());
}

TEST_F(way_build, a_canal_beside_the_sea_joins_it) {
    terrain({"0. 0. 0. 0~", "0. 0. 0. 0~"});
    way_builder_t b(company);
    b.init_builder(way_builder_t::wasser, canal);
    b.calc_route(at(0, 0), at(2, 0));
    ASSERT_EQ(b.get_count(), 3u);
    b.build();
    const weg_t* w = world->lookup_kartenboden(koord(2, 0))->get_weg(water_wt);
    ASSERT_NE(w, nullptr);
    // The route ends at (2,0) and comes from the west, so the eastern direction can only stem from
    // the sea tile at (3,0).
    EXPECT_EQ(w->get_ribi_unmasked(), ribi_t::eastwest);
}

} // namespace

namespace {

TEST_F(way_build, a_way_on_a_tunnel_of_another_waytype_is_left_alone_with_a_log_line) {
    // The casts give both list elements one type, which the braced list needs in order to be
    // deduced.
    for (uint32 kind : {(uint32)way_builder_t::strasse, (uint32)way_builder_t::wasser}) {
        rows_of("0. 0. 0.", 3);
        way_builder_t b(company);
        b.init_builder(kind, kind == way_builder_t::strasse ? road : canal);
        b.calc_route(at(0, 1), at(2, 1));
        ASSERT_EQ(b.get_count(), 3u) << kind;
        // The land changed since the search: a tunnel with a railway now lies on the route.
        grund_t* portal = set_surface(new tunnelboden_t(koord3d(1, 1, 0), slope_t::flat));
        build_on(portal, rail, ribi_t::northsouth, company);
        // The capture starts after the search and the track laying, so the text it holds comes
        // from build() alone.
        log_capture_t log(4);
        b.build();
        EXPECT_FALSE(portal->hat_weg(kind == way_builder_t::strasse ? road_wt : water_wt)) << kind;
        EXPECT_EQ(portal->get_weg(track_wt)->get_ribi_unmasked(), ribi_t::northsouth);
        EXPECT_NE(log.text().find("on the bridge or tunnel at 1,1,0"), std::string::npos) << kind;
    }
}

TEST_F(way_build, an_underground_route_books_its_whole_cost_once_at_its_first_tile) {
    rows_of("0. 0E 1. 1. 1. 1. 1.", 3);
    // The builder reports errors as text, so nullptr means the portal was dug. The slope at (1,1)
    // rises east from 0 to 1, and the tunnel enters the hill there at height 0.
    ASSERT_EQ(tunnel_builder_t::build(company, koord(1, 1), road_tunnel, false), nullptr);
    // Taken once the portal exists, which keeps the portal's own share out of the difference
    // checked below.
    const sint64 maintenance = company->get_maintenance(road_wt);
    way_builder_t b(company);
    b.init_builder(way_builder_t::strasse | way_builder_t::tunnel_flag, road, road_tunnel);
    // The positions are spelled out at z = 0, because at(4, 1) would give the hilltop at height 1.
    b.calc_straight_route(koord3d(1, 1, 0), koord3d(4, 1, 0));
    ASSERT_EQ(b.get_count(), 4u);
    const sint64 before = balance();
    b.build();
    // The portal was there already; three tunnel floors are new.
    EXPECT_EQ(before - balance(), 3 * (sint64)road_tunnel->get_price());
    for (sint16 x = 2; x <= 4; x++) {
        const grund_t* gr = world->lookup(koord3d(x, 1, 0));
        ASSERT_NE(gr, nullptr) << x;
        EXPECT_TRUE(gr->ist_tunnel());
        ASSERT_TRUE(gr->hat_weg(road_wt));
        // Inside a tunnel the road takes its speed limit from the tunnel descriptor, not from the
        // road descriptor given to the builder.
        EXPECT_EQ(gr->get_weg(road_wt)->get_max_speed(), road_tunnel->get_topspeed());
        EXPECT_NE(gr->suche_obj(obj_t::tunnel), nullptr);
    }
    EXPECT_EQ(company->get_maintenance(road_wt), maintenance + 3 * (sint64)road_tunnel->get_maintenance());

    // Building through it again pays the floors again: the estimate counts the same tunnel free.
    way_builder_t again(company);
    again.init_builder(way_builder_t::strasse | way_builder_t::tunnel_flag, road, road_tunnel);
    again.calc_straight_route(koord3d(1, 1, 0), koord3d(4, 1, 0));
    ASSERT_EQ(again.get_count(), 4u);
    EXPECT_EQ(again.calc_costs(), 0);
    const sint64 mid = balance();
    again.build();
    EXPECT_EQ(mid - balance(), 3 * (sint64)road_tunnel->get_price());
    // The money is paid twice but the upkeep is not: the three floors count once, however often
    // the route is built.
    EXPECT_EQ(company->get_maintenance(road_wt), maintenance + 3 * (sint64)road_tunnel->get_maintenance());
}

TEST_F(way_build, a_river_cuts_its_bed_from_the_mouth_upstream) {
    way_desc_t* small = add_way({.name = "small river", .wtyp = water_wt, .styp = type_all, .topspeed = 10});
    rows_of("0~ 0E 1E 2. 2. 2. 2. 2.", 4);
    way_builder_t b(nullptr);
    b.init_builder(way_builder_t::river, small);
    // A river's route meanders by random costs: a fixed seed keeps it straight here whatever
    // earlier tests drew.
    setjorrand(7, 0xFFFFFFFFu);
    // The search runs from the inland end at x = 7 down to the sea at x = 0.
    b.calc_route(at(7, 1), at(0, 1));
    ASSERT_GT(b.get_count(), 2u);
    b.build();
    // The bed lies one level lower, never below the sea.
    for (sint16 x = 3; x < 8; x++) {
        const grund_t* gr = world->lookup_kartenboden(koord(x, 1));
        // The plateau from x = 3 eastwards was drawn at height 2, so a bed one level lower lies at
        // 1.
        EXPECT_EQ(gr->get_pos().z, 1) << x;
        ASSERT_TRUE(gr->hat_weg(water_wt)) << x;
        EXPECT_EQ(gr->get_weg(water_wt)->get_owner(), nullptr);
    }
    EXPECT_EQ(world->lookup_kartenboden(koord(3, 1))->get_weg(water_wt)->get_ribi_unmasked(),
              ribi_t::eastwest);
    // The inland end has a neighbour downstream only, so it opens west, while (3,1) in mid-course
    // opens both ways.
    EXPECT_EQ(world->lookup_kartenboden(koord(7, 1))->get_weg(water_wt)->get_ribi_unmasked(), ribi_t::west);
}

} // namespace
