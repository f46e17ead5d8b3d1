// Whole buildings put on the map and taken away: footprints by layout, foundations, the land
// given back, company ownership, stop tiles and factories with their links.
#include <string>
#include <sstream>

#include "../stops_kit.h"
#include "bauer/hausbauer.h"
#include "boden/grund.h"
#include "jordepot.h"
#include "player/jorplay.h"
#include "utils/log_capture.h"

namespace {

class hausbauer_world_test : public stops_test {
protected:
    void SetUp() override {
        stops_test::SetUp();
        // An empty map of 8 by 8 squares with stop A at (3, 3).
        layout(
            {"........", "........", "........", "...A....", "........", "........", "........", "........"});
        // Land, not a lake, lies under a removed building.
        for (sint16 y = 0; y < 8; y++)
            for (sint16 x = 0; x < 8; x++) world.set_water_hgt(koord(x, y), world.get_groundwater());
    }
    // Every square: its grounds (kind, height, slope, objects, text), in map order.
    std::string land() {
        // Tests compare this text before and after a building. The object count shows anything
        // left standing, and the bar after each square keeps stacked grounds apart from
        // neighbouring ones. The casts to int print small integer types as numbers and not as
        // characters.
        std::ostringstream out;
        for (sint16 y = 0; y < world.get_size().y; y++) {
            for (sint16 x = 0; x < world.get_size().x; x++) {
                const planquadrat_t* plan = world.access(koord(x, y));
                for (uint8 i = 0; i < plan->get_boden_count(); i++) {
                    const grund_t* gr = plan->get_boden_bei(i);
                    out << int(gr->get_typ()) << ':' << int(gr->get_pos().z) << ':'
                        << int(gr->get_grund_hang()) << ':' << int(gr->obj_count()) << ':'
                        << (gr->get_text() ? gr->get_text() : "") << ' ';
                }
                out << '|';
            }
            out << '\n';
        }
        return out.str();
    }
    const building_desc_t* building(const char* name, uint8 type, sint16 sx, sint16 sy, uint8 layouts = 1) {
        building_def_t d;
        d.name = name;
        d.type = type;
        d.sx = sx;
        d.sy = sy;
        d.layouts = layouts;
        return add_building(d);
    }
    // Gives nullptr where no building stands, which the tests use to check that a square is free.
    gebaeude_t* tile_at(sint16 x, sint16 y) {
        return static_cast<gebaeude_t*>(ground(x, y)->suche_obj(obj_t::gebaeude));
    }
};

} // namespace

TEST_F(hausbauer_world_test, footprints_follow_the_layout_and_removal_gives_the_land_back) {
    const building_desc_t* desc = building("Museum", building_desc_t::attraction_land, 2, 3, 2);
    // Odd layouts swap width and depth. The building has only two layouts, so 2 and 3 act like 0
    // and 1.
    struct case_t {
        int layout;
        koord extent;
    } cases[] = {{0, koord(2, 3)}, {1, koord(3, 2)}, {2, koord(2, 3)}, {3, koord(3, 2)}};
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.layout);
        const std::string before = land();
        ASSERT_NE(hausbauer_t::build(nullptr, ground(4, 4)->get_pos(), c.layout, desc), nullptr);
        // The checked area is one square larger than the longest side of 3, so a tile placed too
        // far out shows as well. For layout 1 the covered squares are x 4 to 6 and y 4 to 5.
        for (sint16 y = 4; y < 8; y++) {
            for (sint16 x = 4; x < 8; x++) {
                const bool covered = x >= 4 && y >= 4 && x < 4 + c.extent.x && y < 4 + c.extent.y;
                EXPECT_EQ(ground(x, y)->get_typ() == grund_t::fundament, covered) << x << "," << y;
                EXPECT_EQ(tile_at(x, y) != nullptr, covered) << x << "," << y;
            }
        }
        // Any tile leads back to the whole building; each tile leaves its ground's list once.
        log_capture_t log(2);
        // This is the corner opposite the origin, (5, 6) for layout 0, so removal has to find the
        // rest of the building from its last tile.
        EXPECT_EQ(hausbauer_t::remove(nullptr, tile_at(sint16(3 + c.extent.x), sint16(3 + c.extent.y))),
                  nullptr);
        EXPECT_EQ(log.text().find("couldn't remove"), std::string::npos) << log.text();
        EXPECT_EQ(land(), before);
        EXPECT_EQ(world.get_attraction_count(), 0u);
    }
}

TEST_F(hausbauer_world_test, a_company_removes_only_what_it_may_touch) {
    const building_desc_t* desc = building("Shed", building_desc_t::attraction_land, 2, 2);
    // The world owns its companies and deletes them with the map.
    player_t* companies[4] = {};
    for (uint8 n : {1, 2, 3}) world.set_player(n, companies[n] = new player_t(n));
    player_t &pub = *companies[1], &mine = *companies[2], &other = *companies[3];
    // The building belongs to company 2. Another company is turned away, while the owner, company
    // 1 and a call without a company may remove it.
    struct case_t {
        player_t* remover;
        bool removed;
    } cases[] = {{&other, false}, {&mine, true}, {&pub, true}, {nullptr, true}};
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.remover ? c.remover->get_player_nr() : -1);
        const std::string empty = land();
        ASSERT_NE(hausbauer_t::build(&mine, ground(1, 1)->get_pos(), 0, desc), nullptr);
        const std::string built = land();
        const char* err = hausbauer_t::remove(c.remover, tile_at(2, 2));
        if (c.removed) {
            EXPECT_EQ(err, nullptr);
            EXPECT_EQ(land(), empty);
        } else {
            EXPECT_STREQ(err, "Das Feld gehoert\neinem anderen Spieler\n");
            EXPECT_EQ(land(), built) << "nothing removed";
            // After a refusal the owner clears the site, so the next round starts on empty land.
            ASSERT_EQ(hausbauer_t::remove(&mine, tile_at(1, 1)), nullptr);
        }
    }
}

TEST_F(hausbauer_world_test, a_station_building_leaves_its_stop_with_its_tile) {
    halthandle_t halt = haltestelle_t::create(koord(5, 5), owner);
    // With the stop passed along, the new tile joins it, as the tile count below shows.
    ASSERT_NE(hausbauer_t::build(owner, ground(5, 5)->get_pos(), 0, bus_stop, &halt), nullptr);
    ASSERT_EQ(halt->get_tile_count(), 1u);
    EXPECT_EQ(hausbauer_t::remove(owner, tile_at(5, 5)), nullptr);
    EXPECT_FALSE(ground(5, 5)->get_halt().is_bound());
    EXPECT_EQ(ground(5, 5)->get_typ(), grund_t::boden);
    // The stop may have gone along with its last tile, so the handle is checked before it is used.
    if (halt.is_bound()) {
        EXPECT_EQ(halt->get_tile_count(), 0u);
    }
}

TEST_F(hausbauer_world_test, a_factory_goes_with_its_tiles_and_stop_links) {
    const building_desc_t* desc = building("Mill", building_desc_t::factory, 2, 2);
    // Handed to the world by add_fab(); the test never deletes it.
    fabrik_t* fab = new fabrik_t(nullptr);
    fab->set_area(ground(1, 1)->get_pos(), koord(2, 2));
    world.add_fab(fab);
    // Taken after the factory is added but before its building stands, so it describes the bare
    // land.
    const std::string before = land();
    ASSERT_NE(hausbauer_t::build(nullptr, ground(1, 1)->get_pos(), 0, desc, fab), nullptr);
    EXPECT_EQ(tile_at(2, 2)->get_fabrik(), fab);
    // Stop A at (3, 3) covers the factory's corner (2, 2).
    stop('A')->mark_unmark_coverage(true);
    stop('A')->verbinde_fabriken();
    ASSERT_TRUE(stop('A')->get_fab_list().is_contained(fab));

    EXPECT_EQ(hausbauer_t::remove(nullptr, tile_at(1, 1)), nullptr);
    // From the removal on, fab serves only as a value to search for and is not dereferenced.
    EXPECT_FALSE(world.get_fab_list().is_contained(fab)) << "the factory left the world";
    EXPECT_TRUE(stop('A')->get_fab_list().empty());
    // Covering a square and being linked to a factory are separate: the link goes, the coverage
    // stays.
    EXPECT_EQ(world.access(koord(2, 2))->get_haltlist_count(), 1u) << "the stop still covers the square";
    EXPECT_EQ(land(), before);
    EXPECT_EQ(tile_at(1, 1), nullptr);
    EXPECT_EQ(ground(2, 2)->get_typ(), grund_t::boden);
}

TEST_F(hausbauer_world_test, platform_tiles_take_the_corners_their_neighbours_leave) {
    building_def_t d;
    d.name = "Platform";
    d.type = building_desc_t::generic_stop;
    d.extra = road_wt;
    d.enables = 1;
    d.layouts = 8;
    const building_desc_t* platform = add_building(d);
    halthandle_t halt = haltestelle_t::create(koord(4, 4), owner);
    auto place = [&](sint16 x, sint16 y) {
        gebaeude_t* gb =
            hausbauer_t::build_station_extension_depot(owner, ground(x, y)->get_pos(), 0, platform, &halt);
        // An ASSERT would not compile here, as it returns without a value and this function
        // returns a pointer.
        EXPECT_NE(gb, nullptr);
        return gb;
    };
    auto layout_at = [&](sint16 x, sint16 y) { return int(tile_at(x, y)->get_tile()->get_layout()); };
    place(4, 4);
    // A gap is left at (4, 5), so the first tile still has no neighbour and shows layout 6.
    place(4, 6);
    EXPECT_EQ(layout_at(4, 4), 6) << "alone: both ends open";
    // Filling the gap must also change the two tiles already standing.
    place(4, 5);
    // Read as bits, 4 marks an open end towards smaller y and 2 one towards larger y. The tile at
    // y 4 keeps 4, the one at y 6 keeps 2, the middle one has neither, and a lone tile has 4 + 2 =
    // 6.
    struct case_t {
        sint16 y;
        int layout;
    } cases[] = {{4, 4}, {5, 0}, {6, 2}};
    for (const case_t& c : cases) EXPECT_EQ(layout_at(4, c.y), c.layout) << c.y;
    EXPECT_EQ(halt->get_tile_count(), 3u);
    EXPECT_EQ(ground(4, 5)->get_halt(), halt);
}

TEST_F(hausbauer_world_test, a_depot_building_makes_the_depot_of_its_way_type) {
    const struct {
        waytype_t wt;
        obj_t::typ typ;
    } cases[] = {{road_wt, obj_t::strassendepot},
                 {track_wt, obj_t::bahndepot},
                 {water_wt, obj_t::schiffdepot},
                 {monorail_wt, obj_t::monoraildepot},
                 {maglev_wt, obj_t::maglevdepot},
                 {tram_wt, obj_t::tramdepot},
                 {narrowgauge_wt, obj_t::narrowgaugedepot},
                 {air_wt, obj_t::airdepot}};
    // Each depot gets its own square in row 7; the eight cases fill the map's width exactly.
    sint16 x = 0;
    for (const auto& c : cases) {
        building_def_t d;
        // The way type in the name gives each depot a distinct one, since a building of the same
        // name would replace the earlier one.
        d.name = "Depot " + std::to_string((int)c.wt);
        d.type = building_desc_t::depot;
        // For depots the way type travels in extra, and it alone differs between the cases besides
        // the name, so it decides the class of the object built.
        d.extra = c.wt;
        const building_desc_t* desc = add_building(d);
        gebaeude_t* gb =
            hausbauer_t::build_station_extension_depot(owner, ground(x, 7)->get_pos(), 0, desc, nullptr);
        ASSERT_NE(gb, nullptr) << (int)c.wt;
        EXPECT_EQ(gb->get_typ(), c.typ) << (int)c.wt;
        // The ground must report the same object as its depot, not merely hold a building.
        EXPECT_EQ(static_cast<gebaeude_t*>(ground(x, 7)->get_depot()), gb) << (int)c.wt;
        EXPECT_EQ(gb->get_owner(), owner);
        x++;
    }
}
