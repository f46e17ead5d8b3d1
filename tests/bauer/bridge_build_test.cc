// Bridge construction and removal on text-drawn valleys: end pieces, spans, pillars, the money,
// and removal that takes the whole bridge or nothing and gives the land back.
#include <string>
#include <vector>

#include "../obj/infra_obj_fixture.h"
#include "ascii_terrain.h"
#include "land_digest.h"
#include "dataobj/environment.h"
#include "obj/bruecke.h"
#include "obj/leitung2.h"
#include "obj/pillar.h"
#include "player/finance.h"

namespace {

const char* const NOT_ON_WAY = "A bridge must start on a way!";
// Slopes down into a valley two levels deep and up again: a bridge from slope to slope.
const std::vector<std::string> VALLEY = {"2. 1W 0. 0. 1E 2."};
// A flat start at 3 over a valley with a hump that forces the deck up to 4.
const std::vector<std::string> HUMP = {"3. 3. 1. 3. 2. 3. 3."};

class bridge_build : public infra_obj_test {
protected:
    static constexpr uint8 STRANGER = 5;
    static constexpr sint32 PRICE = 1000;
    static constexpr sint32 MAINTENANCE = 30;
    player_t* stranger = nullptr;
    bridge_desc_t* bridge = nullptr;
    sint8 saved_step = env_t::pak_tile_height_step;

    void SetUp() override {
        infra_obj_test::SetUp();
        world->get_settings().set_way_height_clearance(1);
    }
    void TearDown() override {
        env_t::pak_tile_height_step = saved_step;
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
    }
    bridge_desc_t* road_bridge(uint8 pillars = 1) {
        return add_bridge({.name = "road bridge",
                           .wt = road_wt,
                           .price = PRICE,
                           .maintenance = MAINTENANCE,
                           .pillars = pillars});
    }
    sint64 balance() const { return company->get_finance()->get_account_balance(); }
    grund_t* at(sint16 x, sint8 z) const { return world->lookup(koord3d(x, 0, z)); }
    static int count(const grund_t* gr, obj_t::typ t) {
        int n = 0;
        for (uint8 i = 0; gr && i < gr->get_top(); i++) n += gr->obj_bei(i)->get_typ() == t;
        return n;
    }
    std::string land() const { return land_digest(*world); }
    std::string land_and_ways() const { return land_digest(*world, true); }
};

TEST_F(bridge_build, one_click_refusals) {
    terrain({"1. 1. 1. 0. 0. 1. 1."});
    bridge = road_bridge();
    // A road running on through the start tile is no dead end.
    build_on(ground(1, 0), road, ribi_t::eastwest, company);
    const std::string before = land_and_ways();
    EXPECT_STREQ(bridge_builder_t::build(company, ground(1, 0)->get_pos(), bridge), NOT_ON_WAY);
    EXPECT_STREQ(bridge_builder_t::build(company, ground(1, 0)->get_pos(), nullptr), "");
    EXPECT_STREQ(bridge_builder_t::build(company, koord3d(1, 0, 7), bridge), "");
    // A tile without any way.
    EXPECT_STREQ(bridge_builder_t::build(company, ground(6, 0)->get_pos(), bridge), NOT_ON_WAY);
    EXPECT_EQ(land_and_ways(), before);
}

TEST_F(bridge_build, slope_to_slope_with_pieces_money_and_removal) {
    terrain(VALLEY);
    bridge = road_bridge();
    // Roads up to both hilltops; the ends are dead ends pointing across the valley.
    build_on(ground(0, 0), road, ribi_t::east, company);
    build_on(ground(1, 0), road, ribi_t::west, company);
    build_on(ground(4, 0), road, ribi_t::east, company);
    build_on(ground(5, 0), road, ribi_t::west, company);
    const std::string land_before = land();
    const sint64 money = balance();
    const sint64 upkeep = company->get_maintenance(road_wt);

    ASSERT_EQ(bridge_builder_t::build(company, ground(1, 0)->get_pos(), bridge), nullptr);
    // Slope pieces at both ends carry a flat deck at 2; two spans between.
    for (sint16 x = 1; x <= 4; x++) {
        SCOPED_TRACE(x);
        const grund_t* gr = at(x, x == 1 || x == 4 ? 1 : 2);
        ASSERT_TRUE(gr && gr->ist_bruecke());
        EXPECT_EQ(gr->ist_karten_boden(), x == 1 || x == 4);
        EXPECT_EQ(gr->get_weg_hang(), slope_t::flat);
        EXPECT_EQ(count(gr, obj_t::bruecke), 1);
        ASSERT_TRUE(gr->hat_weg(road_wt));
        EXPECT_EQ(gr->get_weg_ribi_unmasked(road_wt), ribi_t::eastwest);
        EXPECT_EQ(gr->get_weg(road_wt)->get_max_speed(), 120);
    }
    // Pillars every tile, two levels under each span.
    EXPECT_EQ(count(ground(2, 0), obj_t::pillar), 2);
    EXPECT_EQ(count(ground(3, 0), obj_t::pillar), 2);
    // Four pieces at their price; each replaces the maintenance of the way it carries.
    EXPECT_EQ(balance() - money, -4 * PRICE);
    EXPECT_EQ(company->get_maintenance(road_wt) - upkeep, 4 * MAINTENANCE - 2 * 10);

    // From the far end the whole bridge goes; the pieces cost their price again.
    const sint64 built = balance();
    ASSERT_EQ(bridge_builder_t::remove(company, ground(4, 0)->get_pos(), road_wt), nullptr);
    EXPECT_EQ(land(), land_before);
    EXPECT_FALSE(at(2, 2));
    EXPECT_FALSE(at(3, 2));
    // Slope pieces keep no direction; the hilltop roads above them lose theirs and go too.
    for (sint16 x : {0, 1, 4, 5}) EXPECT_FALSE(ground(x, 0)->hat_wege()) << x;
    EXPECT_LE(balance() - built, -4 * PRICE);
    EXPECT_EQ(company->get_maintenance(road_wt), 0);
}

TEST_F(bridge_build, flat_start_gets_ramps_and_pillars_by_height) {
    terrain(HUMP);
    bridge = road_bridge(2);
    build_on(ground(1, 0), road, ribi_t::west, company);
    build_on(ground(5, 0), road, ribi_t::east, company);
    ASSERT_EQ(bridge_builder_t::build(company, ground(1, 0)->get_pos(), bridge, oneway_mode), nullptr);

    // Ramps on the flat ends rise towards the span; the deck is at 4.
    const grund_t* start = ground(1, 0);
    const grund_t* end = ground(5, 0);
    ASSERT_TRUE(start->ist_bruecke() && end->ist_bruecke());
    EXPECT_EQ(start->get_grund_hang(), slope_t::flat);
    EXPECT_EQ(start->get_weg_hang(), slope_type(koord(1, 0)));
    EXPECT_EQ(end->get_weg_hang(), slope_type(koord(-1, 0)));
    for (sint16 x = 2; x <= 4; x++) ASSERT_TRUE(at(x, 4) && at(x, 4)->ist_bruecke()) << x;
    // One-way: every piece is masked against travel back to the start.
    const auto* span = static_cast<const strasse_t*>(at(3, 4)->get_weg(road_wt));
    EXPECT_EQ(span->get_ribi_mask_oneway(), ribi_t::west);
    EXPECT_EQ(static_cast<const strasse_t*>(start->get_weg(road_wt))->get_ribi_mask_oneway(), ribi_t::west);
    EXPECT_EQ(static_cast<const strasse_t*>(end->get_weg(road_wt))->get_ribi_mask_oneway(), ribi_t::west);

    // Every second tile: x = 2 lies three levels below the deck, x = 4 two; x = 3 gets none.
    EXPECT_EQ(count(ground(2, 0), obj_t::pillar), 3);
    EXPECT_EQ(count(ground(3, 0), obj_t::pillar), 0);
    EXPECT_EQ(count(ground(4, 0), obj_t::pillar), 2);

    // The way in front of the ramps already continues: nothing is added beyond them.
    EXPECT_FALSE(ground(0, 0)->hat_wege());
    EXPECT_FALSE(ground(6, 0)->hat_wege());
}

TEST_F(bridge_build, pillars_stop_where_their_offset_leaves_a_byte) {
    env_t::pak_tile_height_step = 64;
    terrain(HUMP);
    bridge = road_bridge(2);
    build_on(ground(1, 0), road, ribi_t::west, company);
    build_on(ground(5, 0), road, ribi_t::east, company);
    ASSERT_EQ(bridge_builder_t::build(company, ground(1, 0)->get_pos(), bridge), nullptr);
    // Levels 0 and 1 (0 and 64 pixels); level 2 would be 128.
    EXPECT_EQ(count(ground(2, 0), obj_t::pillar), 2);
}

TEST_F(bridge_build, ends_join_the_way_in_front_only_for_a_company) {
    for (bool city : {false, true}) {
        SCOPED_TRACE(city);
        terrain(VALLEY);
        bridge = road_bridge();
        const koord3d start = ground(1, 0)->get_pos(), end = ground(4, 0)->get_pos();
        bridge_builder_t::build_bridge(city ? nullptr : company, start, end, koord(1, 0), 0, bridge, road);
        EXPECT_TRUE(ground(1, 0)->ist_bruecke());
        EXPECT_TRUE(ground(4, 0)->ist_bruecke());
        EXPECT_EQ(ground(0, 0)->hat_weg(road_wt), !city);
        EXPECT_EQ(ground(5, 0)->hat_weg(road_wt), !city);
    }
}

TEST_F(bridge_build, removal_is_whole_or_nothing) {
    terrain(HUMP);
    bridge = road_bridge(2);
    const std::string land_before = land();
    build_on(ground(1, 0), road, ribi_t::west, company);
    build_on(ground(5, 0), road, ribi_t::east, company);
    ASSERT_EQ(bridge_builder_t::build(company, ground(1, 0)->get_pos(), bridge), nullptr);
    const std::string built = land_and_ways();
    const sint64 money = balance();

    // A span tile between two others is no end to start from.
    EXPECT_STREQ(bridge_builder_t::remove(company, koord3d(3, 0, 4), road_wt),
                 "Cannot delete a bridge from its centre");
    // Another company's object anywhere on the bridge keeps all of it.
    test_obj_t* foreign = new test_obj_t(obj_t::groundobj);
    foreign->set_owner(stranger);
    at(4, 4)->obj_add(foreign);
    EXPECT_STREQ(bridge_builder_t::remove(company, ground(1, 0)->get_pos(), road_wt),
                 "Die Bruecke ist nicht frei!\n");
    // Not a bridge at all.
    EXPECT_STREQ(bridge_builder_t::remove(company, ground(0, 0)->get_pos(), road_wt),
                 "Die Bruecke ist nicht frei!\n");
    at(4, 4)->delete_obj(foreign);
    EXPECT_EQ(land_and_ways(), built);
    EXPECT_EQ(balance(), money);

    // The stranger may not take the company's bridge either.
    EXPECT_STREQ(bridge_builder_t::remove(stranger, ground(5, 0)->get_pos(), road_wt),
                 "Die Bruecke ist nicht frei!\n");
    EXPECT_EQ(land_and_ways(), built);

    ASSERT_EQ(bridge_builder_t::remove(company, ground(5, 0)->get_pos(), road_wt), nullptr);
    EXPECT_EQ(land(), land_before);
    // The roads ran straight onto the ramps: none of them keeps a direction there.
    EXPECT_FALSE(ground(1, 0)->hat_wege());
    EXPECT_FALSE(ground(5, 0)->hat_wege());
    EXPECT_EQ(company->get_maintenance(road_wt), 0);
}

TEST_F(bridge_build, ramp_keeps_the_way_across_the_bridge) {
    terrain({HUMP[0], HUMP[0], HUMP[0]});
    bridge = road_bridge();
    build_on(ground(1, 1), road, ribi_t::west, company);
    build_on(ground(5, 1), road, ribi_t::east, company);
    ASSERT_EQ(bridge_builder_t::build(company, ground(1, 1)->get_pos(), bridge), nullptr);
    ASSERT_TRUE(ground(1, 1)->ist_bruecke());
    // A road across the ramp keeps its directions; the one along the bridge goes.
    ground(1, 1)->get_weg(road_wt)->ribi_add(ribi_t::northsouth);
    ASSERT_EQ(bridge_builder_t::remove(company, ground(1, 1)->get_pos(), road_wt), nullptr);
    const grund_t* gr = ground(1, 1);
    EXPECT_EQ(gr->get_typ(), grund_t::boden);
    ASSERT_TRUE(gr->hat_weg(road_wt));
    EXPECT_EQ(gr->get_weg_ribi_unmasked(road_wt), ribi_t::northsouth);
    EXPECT_EQ(gr->get_weg(road_wt)->get_max_speed(), 100);
}

TEST_F(bridge_build, power_line_bridge_leaves_the_lines_on_its_ends) {
    way_desc_t* line = add_way({.name = "line", .wtyp = powerline_wt, .maintenance = 7});
    way_builder_t::leitung_desc = line;
    terrain(VALLEY);
    bridge =
        add_bridge({.name = "cable bridge", .wt = powerline_wt, .price = PRICE, .maintenance = MAINTENANCE});
    for (sint16 x : {0, 1}) {
        leitung_t* lt = new leitung_t(ground(x, 0)->get_pos(), company);
        lt->set_desc(line);
        ground(x, 0)->obj_add(lt);
        lt->finish_rd();
    }
    const std::string land_before = land();
    ASSERT_EQ(bridge_builder_t::build(company, ground(1, 0)->get_pos(), bridge), nullptr);
    for (sint16 x = 2; x <= 3; x++) {
        ASSERT_TRUE(at(x, 2) && at(x, 2)->ist_bruecke()) << x;
        EXPECT_TRUE(at(x, 2)->get_leitung()) << x;
    }
    ASSERT_TRUE(ground(4, 0)->ist_bruecke());

    ASSERT_EQ(bridge_builder_t::remove(company, ground(1, 0)->get_pos(), powerline_wt), nullptr);
    EXPECT_FALSE(at(2, 2));
    EXPECT_FALSE(at(3, 2));
    for (sint16 x : {1, 4}) {
        const grund_t* gr = ground(x, 0);
        EXPECT_EQ(gr->get_typ(), grund_t::boden) << x;
        ASSERT_TRUE(gr->get_leitung()) << x;
        EXPECT_EQ(gr->get_leitung()->get_owner(), company) << x;
    }
    // Only the end at x = 4 had no line before.
    EXPECT_NE(land(), land_before);
    way_builder_t::leitung_desc = nullptr;
}

} // namespace
