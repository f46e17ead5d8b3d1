// Town halls, attractions and monuments on a flat 32 x 24 map: a new town's town hall, its
// replacement or move at 1,000 citizens, attractions at their citizen count, and monuments
// every 512 citizens.
#include <gtest/gtest.h>
#include <set>
#include <vector>

#include "bauer/hausbauer.h"
#include "bauer/wegbauer.h"
#include "boden/wege/strasse.h"
#include "boden/wege/weg.h"
#include "descriptor/building_tile_desc.h"
#include "descriptor/reader/infra_node_util.h"
#include "jorcity.h"
#include "jormesg.h"
#include "obj/building_fixture.h"
#include "utils/jorrandom.h"
#include "utils/log_capture.h"

namespace {

// The tests found towns without citizens through found(), grow them with change_size to just below
// a threshold and then across it, and compare the map, the town and the message count before and
// after. hall0 and the road are registered in SetUp; each test adds its other buildings through
// kind() before the step that should choose among them.
class city_special_test : public building_test {
protected:
    static constexpr sint16 MAP_W = 32;
    static constexpr sint16 MAP_H = 24;

    // The town hall of a new town: threshold 0, 2 x 2, retired in 2000.
    const building_desc_t* hall0 = nullptr;
    way_desc_t* road = nullptr;
    // Towns that got no building and so were not added to the world. TearDown has to delete them
    // itself.
    std::vector<stadt_t*> loose;

    void SetUp() override {
        building_test::SetUp();
        world.init_tiles(MAP_W, MAP_H);
        for (sint16 y = 0; y < MAP_H; y++)
            for (sint16 x = 0; x < MAP_W; x++) {
                world.set_water_hgt(koord(x, y), world.get_groundwater());
                world.access(koord(x, y))
                    ->kartenboden_setzen(new boden_t(koord3d(x, y, 0), slope_t::flat), true);
                world.access(koord(x, y))->set_climate(temperate_climate);
            }
        way_builder_t::clear_descs();
        road = infra_test::make_way({.name = "town_road", .wtyp = road_wt, .topspeed = 50});
        way_builder_t::register_desc(road);
        world.get_settings().set_industry_increase_every(0);
        setjorrand(4321, 0xFFFFFFFFu);
        // Dates are counted in months, year times 12, so this hall retires at 2000 * 12 = 24000.
        // The 4 is its level, which the replacement cases compare with.
        hall0 = kind("Hall0", building_desc_t::townhall, 4, 2, 2, 0, 2000 * 12);
    }
    void TearDown() override {
        // The loose towns go first, while the world they were founded in still stands.
        for (stadt_t* c : loose) delete c;
        world.destroy();
        // The builder's list is cleared before the road is freed, so that it does not keep a
        // pointer to freed memory.
        way_builder_t::clear_descs();
        infra_test::free_tree(road);
        // One test turns the timeline on; it is switched off here for those that follow.
        world.get_settings().set_use_timeline(0);
        building_test::TearDown();
    }

    // Registers a building of sx x sy tiles. For town halls and city attractions, extra is the
    // number of citizens at which they are due. The default retirement in 2999 keeps a building
    // current in tests that do not deal with dates.
    const building_desc_t* kind(const char* name, uint8 type, uint16 level, sint16 sx, sint16 sy,
                                uint32 extra, uint16 retire = 2999 * 12, uint8 weight = 10) {
        building_def_t def;
        def.name = name;
        def.type = type;
        def.level = level;
        def.sx = sx;
        def.sy = sy;
        def.extra = extra;
        def.retire = retire;
        def.weight = weight;
        def.flags = building_desc_t::FLAG_NO_PIT;
        return add_building(def);
    }

    // A town founded at pos with no citizens, entered into the world and completed.
    stadt_t* found(koord pos) {
        stadt_t* city = new stadt_t(world.get_public_player(), pos, 0);
        // A town that finds no place for its town hall comes back with an empty building list. It
        // is still returned, so that a test can look at it, but it skips add_city and finish_rd.
        if (city->get_buildings().empty()) {
            loose.push_back(city);
            return city;
        }
        world.add_city(city);
        city->finish_rd();
        return city;
    }
    // Looks only at the first object on the ground, and gives null where there is no ground, no
    // object, or something other than a building. The type is checked before the cast, since the
    // cast itself checks nothing.
    const building_desc_t* desc_at(koord k) {
        const grund_t* gr = world.lookup_kartenboden(k);
        const obj_t* o = gr ? gr->first_obj() : nullptr;
        if (!o || o->get_typ() != obj_t::gebaeude) return nullptr;
        const gebaeude_t* gb = static_cast<const gebaeude_t*>(o);
        return gb->get_tile() ? gb->get_tile()->get_desc() : nullptr;
    }
    // Counts tiles, not buildings: one complete 2 x 2 hall gives 4, and a hall that lost a tile
    // gives 3.
    uint32 tiles_of(const building_desc_t* desc) {
        uint32 n = 0;
        for (sint16 y = 0; y < MAP_H; y++)
            for (sint16 x = 0; x < MAP_W; x++) n += desc_at(koord(x, y)) == desc;
        return n;
    }
    bool has_road(koord k) {
        const grund_t* gr = world.lookup_kartenboden(k);
        return gr && gr->hat_weg(road_wt);
    }
    // Whether the road net joins a to b along the roads' own directions.
    bool road_joins(koord a, koord b) {
        std::set<std::pair<sint16, sint16>> seen;
        // Squares still to visit. One may be pushed several times or turn out to have no road;
        // both are sorted out when it is taken off, and the seen set makes the search end on a
        // ring of roads.
        std::vector<koord> todo{a};
        while (!todo.empty()) {
            const koord k = todo.back();
            todo.pop_back();
            if (!has_road(k) || !seen.insert({k.x, k.y}).second) continue;
            if (k == b) return true;
            // Steps follow the direction bits of the road being left, so two roads side by side
            // without a connection do not count as joined. The bit and the offset share the index
            // i, which relies on both nsew tables having the same order.
            const ribi_t::ribi r = world.lookup_kartenboden(k)->get_weg_ribi_unmasked(road_wt);
            for (int i = 0; i < 4; i++)
                if (r & ribi_t::nsew[i]) todo.push_back(k + koord::nsew[i]);
        }
        return false;
    }
    // Fills every natural square outside the given rectangle with a house, so that nothing
    // can be found there.
    void build_over_all_but(koord lo, koord hi, const building_desc_t* house) {
        for (sint16 y = 0; y < MAP_H; y++)
            for (sint16 x = 0; x < MAP_W; x++) {
                // Both corners belong to the free rectangle. With (-1, -1) for both, no map square
                // is inside and nothing is left free.
                if (x >= lo.x && x <= hi.x && y >= lo.y && y <= hi.y) continue;
                grund_t* gr = ground(x, y);
                // Squares with a way or a building are passed over, so town halls and roads built
                // earlier stay as they are. The house must be 1 x 1, as it is placed square by
                // square.
                if (gr->ist_natur() && !gr->hat_wege()) hausbauer_t::build(nullptr, gr->get_pos(), 0, house);
            }
    }
    // Puts the road straight on the ground without the way builder, open in all directions and
    // without an owner. The square must be free of houses first.
    void lay_road(koord k) {
        grund_t* gr = ground(k.x, k.y);
        strasse_t* w = static_cast<strasse_t*>(weg_t::alloc(road_wt));
        w->set_desc(road);
        gr->neuen_weg_bauen(w, ribi_t::all, nullptr);
    }
};

TEST_F(city_special_test, a_new_town_takes_the_town_hall_of_threshold_0_even_when_retired) {
    const building_desc_t* hall1000 = kind("Hall1000", building_desc_t::townhall, 8, 2, 2, 1000);
    world.get_settings().set_use_timeline(1);
    set_month(2050, 0);
    // Makes sure that the hall really is retired: January 2050 is month 2050 * 12 = 24600, past
    // 24000. Otherwise the test would prove nothing about retired halls.
    ASSERT_GT(world.get_timeline_year_month(), hall0->get_retire_year_month());
    const uint32 news = world.get_message()->get_count();

    stadt_t* city = found(koord(10, 10));
    ASSERT_TRUE(city->get_has_townhall());
    EXPECT_EQ(city->get_pos(), koord(10, 10));
    EXPECT_EQ(desc_at(city->get_pos()), hall0);
    EXPECT_EQ(tiles_of(hall0), 4u);
    EXPECT_EQ(tiles_of(hall1000), 0u);
    EXPECT_STREQ(ground(10, 10)->get_text(), city->get_name());
    // The road runs along the whole south side, its first square being the town hall's road.
    EXPECT_EQ(city->get_townhall_road(), koord(10, 12));
    // The hall covers x and y from 10 to 11, so its south side is the row y = 12, at x = 10 and
    // 11.
    EXPECT_TRUE(road_joins(koord(10, 12), koord(11, 12)));
    EXPECT_EQ(world.get_message()->get_count(), news) << "a new town makes no news";

    // An ownerless house gives way to the town hall.
    const building_desc_t* house = kind("House", building_desc_t::city_res, 1, 1, 1, 0);
    hausbauer_t::build(nullptr, ground(20, 5)->get_pos(), 0, house);
    EXPECT_EQ(found(koord(20, 5))->get_pos(), koord(20, 5));
    EXPECT_EQ(desc_at(koord(20, 5)), hall0);
    EXPECT_EQ(tiles_of(house), 0u);

    // Where the town is founded on a slope, the town hall goes to the nearest flat place, and
    // the town's place and name label follow it.
    set_ground(5, 18, 0, slope_t::north);
    // A text already on the square shows that the move clears the old place: afterwards neither
    // this label nor the town's name may be left there.
    ground(5, 18)->set_text("old label");
    stadt_t* moved = found(koord(5, 18));
    ASSERT_TRUE(moved->get_has_townhall());
    EXPECT_NE(moved->get_pos(), koord(5, 18));
    EXPECT_EQ(desc_at(moved->get_pos()), hall0);
    EXPECT_EQ(ground(5, 18)->get_text(), nullptr);
    EXPECT_STREQ(ground(moved->get_pos().x, moved->get_pos().y)->get_text(), moved->get_name());
    EXPECT_TRUE(has_road(moved->get_townhall_road()));
}

TEST_F(city_special_test, without_any_place_for_a_town_hall_a_new_town_stays_empty) {
    const building_desc_t* house = kind("House", building_desc_t::city_res, 1, 1, 1, 0);
    // The rectangle lies off the map, so all 32 x 24 squares are built over.
    build_over_all_but(koord(-1, -1), koord(-1, -1), house);
    log_capture_t capture(1);
    stadt_t* city = found(koord(10, 10));
    EXPECT_TRUE(city->get_buildings().empty());
    EXPECT_FALSE(city->get_has_townhall());
    EXPECT_NE(capture.text().find("no better position found!"), std::string::npos);
}

// What becomes of a 2 x 2 town hall of level 4 when the town reaches 1,000 citizens.
struct townhall_case_t {
    // Also becomes part of the test's name, so it may hold only letters, digits and underscores
    // and must differ between cases.
    const char* what;
    // Footprint and level of the hall due at 1,000 citizens; the old one is always hall0.
    sint16 sx, sy;
    uint16 level;
    // One tile of the old town hall is gone before the town grows.
    bool damaged;
    // kept: the old hall stays and there is no news. in_place: the new hall takes over the old
    // site and its road. moved: the new hall is placed by a search and joined to the old road.
    enum { kept, in_place, moved } outcome;
    // Where the town's place is afterwards, for kept and in_place.
    koord pos;
};

class townhall_case_test : public city_special_test, public ::testing::WithParamInterface<townhall_case_t> {};

TEST_P(townhall_case_test, at_1000_citizens) {
    const townhall_case_t& c = GetParam();
    const building_desc_t* hall1000 = kind("Hall1000", building_desc_t::townhall, c.level, c.sx, c.sy, 1000);
    stadt_t* city = found(koord(10, 10));
    ASSERT_EQ(desc_at(koord(10, 10)), hall0);
    ASSERT_EQ(city->get_townhall_road(), koord(10, 12));
    // Deletes the single tile object at the south-east corner, leaving three of four. The tile at
    // the town's own place, (10, 10), remains, so the check at 999 citizens still finds hall0.
    if (c.damaged) delete static_cast<gebaeude_t*>(ground(11, 11)->first_obj());
    // The town starts at 0, so this stops one short of the threshold and the single citizen added
    // below reaches exactly 1,000.
    city->change_size(999, false);
    ASSERT_EQ(city->get_bev(), 999);
    EXPECT_EQ(desc_at(city->get_pos()), hall0) << "not before its threshold";
    const uint32 news = world.get_message()->get_count();
    city->change_size(1, false);

    const koord pos = city->get_pos();
    switch (c.outcome) {
    case townhall_case_t::kept:
        EXPECT_EQ(pos, koord(10, 10));
        EXPECT_EQ(tiles_of(hall0), 4u);
        EXPECT_EQ(tiles_of(hall1000), 0u);
        EXPECT_EQ(world.get_message()->get_count(), news);
        break;
    case townhall_case_t::in_place:
        // The south edge is what stays fixed. For the 1 x 1 hall, y is 10 + 2 - 1 = 11, right
        // above the road at y = 12; for a hall of the old size it is 10 + 2 - 2 = 10.
        EXPECT_EQ(pos, c.pos);
        EXPECT_EQ(desc_at(pos), hall1000);
        EXPECT_EQ(tiles_of(hall0), 0u);
        EXPECT_EQ(tiles_of(hall1000), (uint32)(c.sx * c.sy));
        EXPECT_EQ(city->get_townhall_road(), koord(10, 12)) << "the road stays";
        EXPECT_STREQ(ground(pos.x, pos.y)->get_text(), city->get_name());
        EXPECT_EQ(world.get_message()->get_count(), news + 1);
        break;
    case townhall_case_t::moved:
        // The place found by the search is not laid down by the case, so only the building, its
        // tile count and the road link are checked.
        EXPECT_EQ(desc_at(pos), hall1000);
        EXPECT_EQ(tiles_of(hall0), 0u);
        EXPECT_EQ(tiles_of(hall1000), (uint32)(c.sx * c.sy));
        // A search from the old place: a damaged hall's own place is free again and nearest.
        EXPECT_TRUE(road_joins(koord(10, 12), city->get_townhall_road())) << "the old road joins the new one";
        // When the new hall covers the old place again with its own corner, that square rightly
        // carries the town's name.
        if (pos != koord(10, 10)) {
            EXPECT_EQ(ground(10, 10)->get_text(), nullptr);
        }
        EXPECT_STREQ(ground(pos.x, pos.y)->get_text(), city->get_name());
        EXPECT_EQ(world.get_message()->get_count(), news + 1);
        break;
    }
    EXPECT_TRUE(city->get_has_townhall());
}

INSTANTIATE_TEST_SUITE_P(
    cases, townhall_case_test,
    ::testing::Values(
        townhall_case_t{"same_level_is_already_ok", 2, 2, 4, false, townhall_case_t::kept, koord(10, 10)},
        townhall_case_t{"same_footprint_replaces_in_place", 2, 2, 8, false, townhall_case_t::in_place,
                        koord(10, 10)},
        // The smaller hall moves south by the depth it lacks, so it still touches the road.
        townhall_case_t{"smaller_keeps_the_road_side", 1, 1, 8, false, townhall_case_t::in_place,
                        koord(10, 11)},
        townhall_case_t{"larger_moves_and_reconnects", 3, 3, 8, false, townhall_case_t::moved, koord()},
        townhall_case_t{"damaged_old_hall_moves", 2, 2, 8, true, townhall_case_t::moved, koord()}),
    [](const ::testing::TestParamInfo<townhall_case_t>& info) { return std::string(info.param.what); });

TEST_F(city_special_test, a_town_hall_that_finds_no_new_place_leaves_the_town_without_one) {
    kind("Hall1000", building_desc_t::townhall, 8, 3, 3, 1000);
    const building_desc_t* house = kind("House", building_desc_t::city_res, 1, 1, 1, 0);
    stadt_t* city = found(koord(10, 10));
    ASSERT_TRUE(city->get_has_townhall());
    // Done after founding, so the first hall gets its place. Once it is gone, the largest gap is
    // its 2 x 2 site, too small for the 3 x 3 hall.
    build_over_all_but(koord(10, 10), koord(11, 11), house);
    log_capture_t capture(1);
    city->change_size(1000, false);
    // The old hall is taken down even though no new one can be built.
    EXPECT_EQ(tiles_of(hall0), 0u);
    EXPECT_NE(capture.text().find("no better position found!"), std::string::npos);
    EXPECT_FALSE(city->get_has_townhall());
}

TEST_F(city_special_test, a_monument_comes_at_512_citizens_once_where_a_road_passes_outside) {
    const building_desc_t* house = kind("House", building_desc_t::city_res, 1, 1, 1, 0);
    const building_desc_t* obelisk = kind("Obelisk", building_desc_t::monument, 2, 1, 1, 0);
    hausbauer_t::new_world();
    // The order matters: the obelisk can be built only once, so the pass that must not build it
    // comes first and leaves it for the second.
    for (bool road_outside : {false, true}) {
        SCOPED_TRACE(road_outside);
        stadt_t* city = found(koord(10, 10));
        ASSERT_TRUE(city->get_has_townhall());
        // One 3 x 3 place is left free; its only road outside is below it, or none.
        build_over_all_but(koord(20, 5), koord(22, 7), house);
        if (road_outside) {
            // The filling has put a house on (21, 8) too; it has to go before the road can be laid
            // there. The square touches the free place, rows 5 to 7, from below.
            hausbauer_t::remove(nullptr, static_cast<gebaeude_t*>(ground(21, 8)->first_obj()));
            lay_road(koord(21, 8));
        }
        // 511 citizens are one short of the first monument, and the next one makes 512.
        city->change_size(511, false);
        EXPECT_EQ(tiles_of(obelisk), 0u);
        const uint32 news = world.get_message()->get_count();
        city->change_size(1, false);
        if (road_outside) {
            // The middle of the free 3 x 3 place, x 20 to 22 and y 5 to 7, so the obelisk has a
            // free square on every side.
            EXPECT_EQ(desc_at(koord(21, 6)), obelisk);
            EXPECT_TRUE(hausbauer_t::unbuilt_monuments.empty());
            EXPECT_EQ(world.get_message()->get_count(), news + 1);
            // The monument must also be in the town's own building list, not just on the map.
            bool in_city = false;
            for (const gebaeude_t* gb : city->get_buildings())
                in_city |= gb->get_tile()->get_desc() == obelisk;
            EXPECT_TRUE(in_city);
        } else {
            EXPECT_EQ(tiles_of(obelisk), 0u);
            EXPECT_EQ(world.get_message()->get_count(), news);
        }
        // The town with the monument stays; the houses go.
        if (!road_outside) world.remove_city(city);
        for (sint16 y = 0; y < MAP_H; y++)
            for (sint16 x = 0; x < MAP_W; x++)
                if (desc_at(koord(x, y)) == house)
                    hausbauer_t::remove(nullptr, static_cast<gebaeude_t*>(ground(x, y)->first_obj()));
    }
    // Each monument once in the world: the next town of 512 citizens builds none.
    stadt_t* second = found(koord(5, 18));
    // Goes from 0 to 512 in one step. The houses are cleared by now, so the count of 1 does not
    // come from a lack of room.
    second->change_size(512, false);
    EXPECT_EQ(tiles_of(obelisk), 1u);
}

TEST_F(city_special_test, an_attraction_comes_at_its_exact_threshold_by_its_weight) {
    // A weight of 0 is never built; once a weight of 100 is registered beside it, that one
    // always is.
    for (uint8 weight : {0, 100}) {
        SCOPED_TRACE(int(weight));
        // Gives Sight0 and Sight100. Sight0 stays registered in the second pass with the same
        // threshold of 300, so the two then compete.
        const std::string name = "Sight" + std::to_string(weight);
        const building_desc_t* sight =
            kind(name.c_str(), building_desc_t::attraction_city, 3, 1, 1, 300, 2999 * 12, weight);
        // The town of the first pass stays on the map, so the second is founded 16 squares further
        // west.
        stadt_t* city = found(koord(weight ? 6 : 22, 10));
        city->change_size(299, false);
        EXPECT_EQ(tiles_of(sight), 0u);
        const uint32 news = world.get_message()->get_count();
        city->change_size(1, false);
        EXPECT_EQ(tiles_of(sight), weight ? 1u : 0u);
        EXPECT_EQ(world.get_message()->get_count(), news + (weight ? 1 : 0));
        // Takes the town from 300 to 400 citizens. Being above the threshold must neither make up
        // for a sight that was not built nor build a second one.
        city->change_size(100, false);
        EXPECT_EQ(tiles_of(sight), weight ? 1u : 0u) << "only at its threshold";
        EXPECT_EQ(world.get_attractions().get_count(), weight ? 1u : 0u);
        if (weight) {
            // Beside a road: the town hall's.
            bool by_road = false;
            for (sint16 y = 0; y < MAP_H; y++)
                for (sint16 x = 0; x < MAP_W; x++)
                    if (desc_at(koord(x, y)) == sight)
                        for (sint16 dy = -1; dy <= 1; dy++)
                            for (sint16 dx = -1; dx <= 1; dx++)
                                by_road |= has_road(koord(sint16(x + dx), sint16(y + dy)));
            EXPECT_TRUE(by_road);
        }
    }
}

} // namespace
