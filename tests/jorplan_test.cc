/*
 * Checks the map square, planquadrat_t, with its stack of grounds, its stop list, its climate and
 * its saved form. The fixture starts with a 3 by 3 world of empty squares, and each test puts in
 * the grounds it needs; a ground accepted by a square belongs to it, one refused or removed
 * belongs to the test again. The save tests write the squares row by row, throw the world away and
 * read them back in the same order, so pointers taken before a load are of no use after it.
 * Further tests turn land into water and back, feed the loader broken records and check how arrays
 * of squares are allocated.
 */
#include "jorplan.h"

#include "boden/boden.h"
#include "boden/brueckenboden.h"
#include "boden/fundament.h"
#include "boden/tunnelboden.h"
#include "boden/wasser.h"
#include "dataobj/environment.h"
#include "jorhalt.h"
#include "test_objects.h"

namespace {

struct map_fixture : ::testing::Test {
    std::unique_ptr<karte_t> world = std::make_unique<karte_t>();
    // The loaders for the test objects must be in place before a save is read; the destructor
    // brings the built-in ones back for the tests that follow.
    map_fixture() {
        register_test_loaders();
        world->init_tiles(3, 3);
    }
    ~map_fixture() override { restore_builtin_loaders(); }
    planquadrat_t* sq(sint16 x, sint16 y) { return world->access(koord(x, y)); }
    // The square takes the new ground over, so the returned pointer is only borrowed and holds as
    // long as the ground stays in that square.
    grund_t* surface(sint16 x, sint16 y, sint8 z = 0) {
        grund_t* gr = new boden_t(koord3d(x, y, z), slope_t::flat);
        sq(x, y)->set_climate(temperate_climate);
        sq(x, y)->kartenboden_setzen(gr, true);
        return gr;
    }
    // Builds a small world: texts, ways, objects, a tunnel and a bridge, and water.
    void build() {
        for (sint16 y = 0; y < 3; y++)
            for (sint16 x = 0; x < 3; x++) surface(x, y);
        grund_t* town = world->lookup_kartenboden(0, 0);
        town->set_text("Town");
        test_way_t* road = new test_way_t(road_wt);
        road->set_ribi(ribi_t::north | ribi_t::south);
        road->set_pos(town->get_pos());
        town->obj_add(road);
        // The road was added like an ordinary object, so the flag saying that the ground carries a
        // way is set by hand.
        town->set_flag(grund_t::has_way1);
        // The tag 42 and the y offset 3 are there to be recognised again after loading.
        test_obj_t* tree = new test_obj_t(obj_t::baum, 42, 3, 1);
        tree->set_pos(town->get_pos());
        town->obj_add(tree);

        // Square (1,0) becomes a stack of three: the surface at 0, a tunnel at -1 and a bridge at
        // 2.
        grund_t* tunnel = new tunnelboden_t(koord3d(1, 0, -1), slope_t::flat);
        ASSERT_TRUE(sq(1, 0)->boden_hinzufuegen(tunnel));
        grund_t* bridge = new brueckenboden_t(koord3d(1, 0, 2), 0, 4);
        ASSERT_TRUE(sq(1, 0)->boden_hinzufuegen(bridge));
        bridge->set_text("Bridge");
        test_obj_t* label = new test_obj_t(obj_t::label, 7);
        label->set_pos(bridge->get_pos());
        bridge->obj_add(label);

        // Water replaces the land that the loop above put on this square.
        sq(2, 0)->kartenboden_setzen(new wasser_t(koord3d(2, 0, 0)), true);
        sq(2, 0)->set_climate(water_climate);
        sq(0, 1)->set_climate(tundra_climate);
        sq(0, 1)->set_climate_corners(5);
    }
    void save(const std::string& path, loadsave_t::mode_t mode, const char* version) {
        loadsave_t f;
        ASSERT_TRUE(f.wr_open(path.c_str(), mode, "pak/", version));
        // The order of the squares is part of the file: load() runs through the same loops, and a
        // record read out of turn would land on the wrong square.
        for (sint16 y = 0; y < 3; y++)
            for (sint16 x = 0; x < 3; x++) sq(x, y)->rdwr(&f, koord(x, y));
        ASSERT_EQ(f.close(), nullptr);
    }
    // Loads into a fresh world; the error text, or null.
    std::string load(const std::string& path) {
        // The old world is destroyed before the next one is made, so two worlds do not exist side
        // by side.
        world.reset();
        world = std::make_unique<karte_t>();
        world->init_tiles(3, 3);
        loadsave_t f;
        if (!f.rd_open(path.c_str())) return "open";
        // Both loops stop at the first error, so the text returned is about the record that caused
        // it.
        for (sint16 y = 0; y < 3 && !f.is_error(); y++)
            for (sint16 x = 0; x < 3 && !f.is_error(); x++) sq(x, y)->rdwr(&f, koord(x, y));
        // The text is copied before the file is closed; an empty string means that the load
        // succeeded.
        std::string err = f.get_error() ? f.get_error() : "";
        f.close();
        return err;
    }
};

TEST_F(map_fixture, StackOrdersGroundsSurfaceFirstThenByHeight) {
    grund_t* top = surface(1, 1, 1);
    EXPECT_EQ(sq(1, 1)->get_kartenboden(), top);
    EXPECT_EQ(sq(1, 1)->get_boden_bei(0), top);
    EXPECT_EQ(sq(1, 1)->get_boden_in_hoehe(1), top);
    // A square without grounds has a null surface.
    EXPECT_EQ(sq(0, 0)->get_kartenboden(), nullptr);
    EXPECT_TRUE(top->ist_karten_boden());

    grund_t* bridge = new brueckenboden_t(koord3d(1, 1, 4), 0, 0);
    grund_t* tunnel = new tunnelboden_t(koord3d(1, 1, -2), slope_t::flat);
    // The bridge at 4 goes in before the tunnel at -2, yet the tunnel ends up at index 1: above
    // index 0 the height gives the order, not the insertion. The surface keeps index 0 although
    // the tunnel lies lower.
    EXPECT_TRUE(sq(1, 1)->boden_hinzufuegen(bridge));
    EXPECT_TRUE(sq(1, 1)->boden_hinzufuegen(tunnel));
    EXPECT_EQ(sq(1, 1)->get_boden_bei(1), tunnel);
    EXPECT_EQ(sq(1, 1)->get_boden_bei(2), bridge);
    EXPECT_EQ(world->lookup(koord3d(1, 1, 4)), bridge);
    grund_t* same_height = new brueckenboden_t(koord3d(1, 1, 4), 0, 0);
    // A second ground at height 4 is refused and stays with the caller, who has to delete it.
    EXPECT_FALSE(sq(1, 1)->boden_hinzufuegen(same_height));
    delete same_height;
    EXPECT_EQ(sq(1, 1)->get_boden_count(), 3);

    // Removing a ground only takes it out of the stack; the caller then owns it and deletes it.
    EXPECT_TRUE(sq(1, 1)->boden_entfernen(bridge));
    delete bridge;
    EXPECT_TRUE(sq(1, 1)->boden_entfernen(tunnel));
    delete tunnel;
    EXPECT_EQ(sq(1, 1)->get_boden_count(), 1);
    EXPECT_EQ(sq(1, 1)->get_boden_bei(0), top);
}

TEST_F(map_fixture, ReplacingTheSurfaceMovesObjectsAndText) {
    grund_t* old = surface(0, 0);
    old->set_text("Label");
    test_obj_t* o = new test_obj_t(obj_t::label, 3);
    o->set_pos(old->get_pos());
    old->obj_add(o);
    grund_t* neu = new boden_t(koord3d(0, 0, 0), slope_t::flat);
    // The text and the object must move to the new surface; the object is the same one, not a
    // copy. The old ground is not touched after this call.
    sq(0, 0)->kartenboden_setzen(neu, true);
    EXPECT_EQ(sq(0, 0)->get_kartenboden(), neu);
    EXPECT_TRUE(neu->ist_karten_boden());
    EXPECT_STREQ(neu->get_text(), "Label");
    EXPECT_EQ(neu->obj_bei(0), o);
}

TEST_F(map_fixture, TextsBelongToThePosition) {
    grund_t* gr = surface(1, 1);
    // Both marks are cleared first, so that setting no text on a ground without one can be seen to
    // change nothing.
    gr->clear_flag(grund_t::dirty);
    world->unset_dirty();
    gr->set_text(nullptr);
    EXPECT_FALSE(gr->get_flag(grund_t::dirty));
    EXPECT_FALSE(world->is_dirty());
    gr->set_text("one");
    gr->set_text("two");
    EXPECT_STREQ(gr->get_text(), "two");
    EXPECT_TRUE(world->is_dirty());
    gr->set_flag(grund_t::has_text);
    grund_t* other = surface(2, 2);
    // The flag claims a text that was never stored for this position, and get_text() answers
    // "undef" instead of null.
    other->set_flag(grund_t::has_text);
    EXPECT_STREQ(other->get_text(), "undef");
    // The false claim is withdrawn before the ground goes down with the world.
    other->clear_flag(grund_t::has_text);
}

TEST_F(map_fixture, TextsTurnWithTheMap) {
    world->init_tiles(10, 10);
    grund_t* gr = new boden_t(koord3d(3, 4, 0), slope_t::flat);
    sq(3, 4)->kartenboden_setzen(gr, true);
    gr->set_text("turn");
    // Texts are found by position, so turning takes two steps: each ground moves, then
    // finish_rotate90() completes the change. On the 10 by 10 map (x,y) becomes (9 - y, x), so
    // (3,4) turns into (5,3).
    gr->rotate90();
    grund_t::finish_rotate90();
    EXPECT_EQ(gr->get_pos(), koord3d(5, 3, 0));
    EXPECT_STREQ(gr->get_text(), "turn");
}

// Docks joining water are tested with the stops, whose kinds come from their buildings.
TEST_F(map_fixture, WaterRefusesAStopWithoutADock) {
    grund_t* land = surface(0, 0);
    grund_t* water = new wasser_t(koord3d(1, 0, 0));
    sq(1, 0)->kartenboden_setzen(water, true);
    halthandle_t bus = haltestelle_t::create(koord::invalid, nullptr);
    // The refusal is silent: the water simply has no stop afterwards, while land accepts the same
    // one.
    water->set_halt(bus);
    EXPECT_FALSE(water->get_halt().is_bound());
    land->set_halt(bus);
    EXPECT_EQ(land->get_halt(), bus);
    EXPECT_EQ(sq(0, 0)->get_halt(nullptr), bus);
    // The ground lets go of the stop before the stop is destroyed.
    land->set_halt(halthandle_t());
    haltestelle_t::destroy(bus);
}

TEST_F(map_fixture, StopListIsSortedByDistance) {
    world->init_tiles(8, 3);
    for (sint16 y = 0; y < 3; y++)
        for (sint16 x = 0; x < 8; x++) surface(x, y);
    auto stop_at = [&](sint16 x, sint16 y) {
        halthandle_t h = haltestelle_t::create(koord::invalid, nullptr);
        h->add_grund(world->lookup_kartenboden(x, y));
        return h;
    };
    halthandle_t d3 = stop_at(3, 0), d2a = stop_at(2, 0), d2b = stop_at(0, 2);
    planquadrat_t* here = sq(0, 0);
    // The farthest stop is added first and must still end up last. The two stops at distance 2
    // keep the order in which they were added.
    here->add_to_haltlist(d3);
    here->add_to_haltlist(d2a);
    here->add_to_haltlist(d2b);
    ASSERT_EQ(here->get_haltlist_count(), 3);
    EXPECT_EQ(here->get_haltlist()[0], d2a);
    EXPECT_EQ(here->get_haltlist()[1], d2b);
    EXPECT_EQ(here->get_haltlist()[2], d3);
    // Adding a stop that is already listed does not create a second entry.
    here->add_to_haltlist(d3, true);
    EXPECT_EQ(here->get_haltlist_count(), 3);

    // d3's tile at x 3 lies within coverage (radius 2) of (1,0); removing keeps it there.
    world->get_settings().set_station_coverage(2);
    sq(1, 0)->add_to_haltlist(d3);
    sq(1, 0)->remove_from_haltlist(d3);
    EXPECT_TRUE(sq(1, 0)->is_connected(d3));
    // Seen from (0,0) the same tile is 3 squares away, beyond the radius of 2, so this time the
    // stop is removed.
    here->remove_from_haltlist(d3);
    EXPECT_FALSE(here->is_connected(d3));
    for (halthandle_t h : {d3, d2a, d2b}) haltestelle_t::destroy(h);
}

TEST_F(map_fixture, StopListTakesAtMost255) {
    std::vector<halthandle_t> stops;
    // The 256th stop is turned away without an error and the first 255 stay.
    for (int i = 0; i < 256; i++) {
        stops.push_back(haltestelle_t::create(koord::invalid, nullptr));
        sq(0, 0)->add_to_haltlist(stops.back(), true);
    }
    EXPECT_EQ(sq(0, 0)->get_haltlist_count(), 255);
    EXPECT_FALSE(sq(0, 0)->is_connected(stops.back()));
    for (halthandle_t h : stops) haltestelle_t::destroy(h);
}

TEST_F(map_fixture, SwapExchangesGroundsStopsAndClimate) {
    grund_t* a = surface(0, 0);
    grund_t* tunnel = new tunnelboden_t(koord3d(0, 0, -1), slope_t::flat);
    ASSERT_TRUE(sq(0, 0)->boden_hinzufuegen(tunnel));
    halthandle_t stop = haltestelle_t::create(koord::invalid, nullptr);
    sq(0, 0)->add_to_haltlist(stop, true);
    sq(0, 0)->set_climate(tundra_climate);
    sq(0, 0)->set_climate_corners(5);
    grund_t* b = surface(1, 0);
    sq(1, 0)->set_climate(desert_climate);

    // Grounds, stops, climate and corners change places together, but the grounds themselves still
    // carry their old positions.
    sq(0, 0)->swap(*sq(1, 0));
    EXPECT_EQ(sq(0, 0)->get_boden_count(), 1);
    EXPECT_EQ(sq(0, 0)->get_kartenboden(), b);
    EXPECT_EQ(sq(0, 0)->get_haltlist_count(), 0);
    EXPECT_EQ(sq(0, 0)->get_climate(), desert_climate);
    EXPECT_EQ(sq(0, 0)->get_climate_corners(), 0);
    ASSERT_EQ(sq(1, 0)->get_boden_count(), 2);
    EXPECT_EQ(sq(1, 0)->get_boden_bei(0), a);
    EXPECT_EQ(sq(1, 0)->get_boden_bei(1), tunnel);
    ASSERT_EQ(sq(1, 0)->get_haltlist_count(), 1);
    EXPECT_EQ(sq(1, 0)->get_haltlist()[0], stop);
    EXPECT_EQ(sq(1, 0)->get_climate(), tundra_climate);
    EXPECT_EQ(sq(1, 0)->get_climate_corners(), 5);
    // Back, so that each ground is deleted from the square of its position.
    sq(0, 0)->swap(*sq(1, 0));
    EXPECT_EQ(sq(0, 0)->get_boden_bei(1), tunnel);
    haltestelle_t::destroy(stop);
}

struct round_trip_case {
    loadsave_t::mode_t mode;
    const char* version;
};

// Joins the world of the fixture with a parameter, so that one test body runs for each pair of
// file mode and version.
class map_round_trip : public map_fixture, public ::testing::WithParamInterface<round_trip_case> {};

TEST_P(map_round_trip, EveryGroundComesBack) {
    build();
    temp_save_t file("map");
    save(file.path, GetParam().mode, GetParam().version);
    ASSERT_EQ(load(file.path), "");

    // load() has replaced the world, so each ground is looked up afresh.
    grund_t* town = world->lookup_kartenboden(0, 0);
    ASSERT_NE(town, nullptr);
    EXPECT_EQ(town->get_typ(), grund_t::boden);
    EXPECT_STREQ(town->get_text(), "Town");
    // The road and the tree count as two objects, with the way at index 0 and the tree at index 1.
    ASSERT_EQ(town->get_top(), 2);
    ASSERT_NE(town->get_weg(road_wt), nullptr);
    EXPECT_EQ(town->get_weg_ribi(road_wt), ribi_t::north | ribi_t::south);
    const test_obj_t* tree = static_cast<const test_obj_t*>(town->obj_bei(1));
    EXPECT_EQ(tree->get_typ(), obj_t::baum);
    EXPECT_EQ(tree->tag, 42);
    EXPECT_EQ(tree->get_yoff(), 3);
    // The position of the object must match its ground again after loading.
    EXPECT_EQ(tree->get_pos(), town->get_pos());

    planquadrat_t* stack = sq(1, 0);
    ASSERT_EQ(stack->get_boden_count(), 3);
    EXPECT_EQ(stack->get_boden_bei(1)->get_typ(), grund_t::tunnelboden);
    EXPECT_EQ(stack->get_boden_bei(1)->get_hoehe(), -1);
    grund_t* bridge = stack->get_boden_bei(2);
    EXPECT_EQ(bridge->get_typ(), grund_t::brueckenboden);
    EXPECT_EQ(bridge->get_hoehe(), 2);
    // This is the way slope given to the constructor in build(), which must survive separately
    // from the ground's own slope.
    EXPECT_EQ(bridge->get_weg_hang(), 4);
    EXPECT_STREQ(bridge->get_text(), "Bridge");
    EXPECT_EQ(static_cast<const test_obj_t*>(bridge->obj_bei(0))->tag, 7);
    // The bridge level left the terrain height alone.
    EXPECT_EQ(world->lookup_hgt(koord(1, 0)), 0);

    EXPECT_EQ(world->lookup_kartenboden(2, 0)->get_typ(), grund_t::wasser);
    // Climate and corners are compared only for the newest version; the older formats are not
    // expected to bring them back.
    if (strcmp(GetParam().version, "0.120.8.22") == 0) {
        EXPECT_EQ(sq(0, 1)->get_climate(), tundra_climate);
        EXPECT_EQ(sq(0, 1)->get_climate_corners(), 5);
    }
}

// The newest version runs in three file modes, the two older ones in binary only.
INSTANTIATE_TEST_SUITE_P(modes, map_round_trip,
                         ::testing::Values(round_trip_case{loadsave_t::binary, "0.120.8.22"},
                                           round_trip_case{loadsave_t::xml, "0.120.8.22"},
                                           round_trip_case{loadsave_t::zipped, "0.120.8.22"},
                                           round_trip_case{loadsave_t::binary, "0.112.6"},
                                           round_trip_case{loadsave_t::binary, "0.102.2"}),
                         [](const ::testing::TestParamInfo<round_trip_case>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // dots of the version are replaced: 0.112.6 ends up as 0_112_6 behind
                             // the number of the mode.
                             std::string name = std::to_string(info.param.mode) + "_" + info.param.version;
                             for (char& c : name)
                                 if (c == '.') c = '_';
                             return name;
                         });

TEST_F(map_fixture, FoundationWithoutBuildingBecomesLand) {
    grund_t* f = new fundament_t(koord3d(0, 0, 0), slope_t::flat);
    sq(0, 0)->kartenboden_setzen(f, true);
    f->set_text("Site");
    test_obj_t* o = new test_obj_t(obj_t::label, 9);
    // A label is no building, so the loader finds a foundation with nothing standing on it. It
    // must put land there and keep the text and the label.
    o->set_pos(f->get_pos());
    f->obj_add(o);
    for (sint16 y = 0; y < 3; y++)
        for (sint16 x = 0; x < 3; x++)
            if (x || y) surface(x, y);
    temp_save_t file("found");
    save(file.path, loadsave_t::binary, "0.120.8.22");
    ASSERT_EQ(load(file.path), "");
    grund_t* gr = world->lookup_kartenboden(0, 0);
    EXPECT_EQ(gr->get_typ(), grund_t::boden);
    EXPECT_STREQ(gr->get_text(), "Site");
    ASSERT_EQ(gr->get_top(), 1);
    EXPECT_EQ(static_cast<const test_obj_t*>(gr->obj_bei(0))->tag, 9);
}

TEST_F(map_fixture, OldCornerBitsBecomeSlopes) {
    // The factor and double_grounds are static settings that other tests see too, so both are set
    // again at the end.
    const sint8 factor = env_t::pak_height_conversion_factor;
    for (bool doubles : {true, false}) {
        // 1 + 3 raises two corners by one step, since each corner is one base 3 digit of the
        // slope. With double grounds the same corners come back two steps high, 2 + 6 = 8; without
        // them the slope stays 4.
        surface(0, 0)->set_grund_hang(1 + 3);
        env_t::pak_height_conversion_factor = 2;
        grund_t::double_grounds = doubles;
        temp_save_t file(doubles ? "d" : "s");
        save(file.path, loadsave_t::binary, "0.112.6");
        EXPECT_EQ(load(file.path), "");
        EXPECT_EQ(world->lookup_kartenboden(0, 0)->get_grund_hang(), doubles ? 8 : 4);
    }
    grund_t::double_grounds = true;
    env_t::pak_height_conversion_factor = factor;
}

TEST_F(map_fixture, TerrainChangesTurnTheSurfaceIntoWaterOrLand) {
    // Square (1,1) with the water at height 0; each case builds its surface, runs one terrain
    // operation and names the surface it must end with.
    enum op_t { CORRECT, LOWERED, RAISED };
    struct terrain_case {
        const char* what;
        op_t op;
        bool water;
        sint8 z;
        slope_t::type slope;
        sint8 grid_top; // highest grid corner of the square
        bool water_after;
        sint8 z_after;
        slope_t::type slope_after;
    };
    // The heights follow from z plus the slope. Land at -1 with slope 2 reaches 1; cut off at the
    // water it becomes height 0 with slope 1. Land at -2 with slope 8 reaches just 0, so it turns
    // into water. Flat water at 0 stays water when corrected but becomes land when raised.
    const terrain_case cases[] = {
        {"flat land at the water", CORRECT, false, 0, slope_t::flat, 0, true, 0, slope_t::flat},
        {"sloped land reaching above", CORRECT, false, 0, 1, 1, false, 0, 1},
        {"water below its height", CORRECT, true, -1, slope_t::flat, -1, true, 0, slope_t::flat},
        {"land dipping under, grid above", CORRECT, false, -1, 2, 1, false, 0, 1},
        {"lowered flat land to the water", LOWERED, false, 0, slope_t::flat, 0, true, 0, slope_t::flat},
        {"lowered land still above", LOWERED, false, 1, slope_t::flat, 1, false, 1, slope_t::flat},
        {"lowered double slope keeps it", LOWERED, false, -2, 8, 0, true, 0, 8},
        {"raised water above", RAISED, true, 0, 1, 1, false, 0, 1},
        {"raised flat water at the height", RAISED, true, 0, slope_t::flat, 0, false, 0, slope_t::flat},
        {"raised water still below", RAISED, true, -1, slope_t::flat, -1, true, -1, slope_t::flat},
    };
    const koord k(1, 1);
    for (const terrain_case& c : cases) {
        world->set_water_hgt(k, 0);
        // Only the corner (0,1) gets the height from the table. The other three stay at -3, lower
        // than any height used in the cases, so that one corner decides.
        for (const koord& corner : {koord(0, 0), koord(1, 0), koord(0, 1), koord(1, 1)}) {
            world->set_grid_hgt(k + corner, corner == koord(0, 1) ? c.grid_top : (sint8)-3);
        }
        // Both branches are cast to grund_t*, because the conditional operator needs a common type
        // for two different classes.
        grund_t* gr = c.water ? static_cast<grund_t*>(new wasser_t(koord3d(k, c.z)))
                              : static_cast<grund_t*>(new boden_t(koord3d(k, c.z), slope_t::flat));
        gr->set_hoehe(c.z); // water takes the water height when made
        gr->set_grund_hang(c.slope);
        sq(1, 1)->kartenboden_setzen(gr, true);
        switch (c.op) {
        case CORRECT:
            sq(1, 1)->correct_water();
            break;
        case LOWERED:
            sq(1, 1)->abgesenkt();
            break;
        case RAISED:
            sq(1, 1)->angehoben();
            break;
        }
        // The surface is fetched again because the operation may have put a new ground in place of
        // gr.
        const grund_t* after = sq(1, 1)->get_kartenboden();
        EXPECT_EQ(after->is_water(), c.water_after) << c.what;
        EXPECT_EQ(after->get_hoehe(), c.z_after) << c.what;
        EXPECT_EQ(after->get_grund_hang(), c.slope_after) << c.what;
    }
}

TEST_F(map_fixture, BrokenRecordsAreRefused) {
    // Each case writes one square by hand and names what the loader must refuse.
    struct broken_case {
        // The text serves twice: it names the temporary file and must occur in the error that the
        // loader reports.
        const char* what;
        void (*write)(loadsave_t&);
    };
    // The records share one layout: ground type, height, water height, climate, text, slope, ways,
    // object count, objects. Each case stops right after its bad value, so the loader must refuse
    // that value instead of running on into the end of the file.
    const broken_case cases[] = {
        {"Unknown ground type", [](loadsave_t& f) { f.wr_obj_id(9); }},
        {"invalid waytype",
         [](loadsave_t& f) {
             f.wr_obj_id(grund_t::boden);
             // The ground record up to its ways, then a way type that does not exist.
             sint8 z = 0, zw = -2;
             uint8 climate = 0, slope = 0;
             const char* text = nullptr;
             f.rdwr_byte(z);
             f.rdwr_byte(zw);
             f.rdwr_byte(climate);
             f.rdwr_str(text);
             f.rdwr_byte(slope);
             f.wr_obj_id(12);
         }},
        {"slope",
         [](loadsave_t& f) {
             f.wr_obj_id(grund_t::boden);
             sint8 z = 0, zw = -2;
             uint8 climate = 0, slope = 200;
             const char* text = nullptr;
             f.rdwr_byte(z);
             f.rdwr_byte(zw);
             f.rdwr_byte(climate);
             f.rdwr_str(text);
             f.rdwr_byte(slope);
         }},
        {"object count",
         [](loadsave_t& f) {
             f.wr_obj_id(grund_t::boden);
             sint8 z = 0, zw = -2;
             uint8 climate = 0, slope = 0, count = 255;
             const char* text = nullptr;
             f.rdwr_byte(z);
             f.rdwr_byte(zw);
             f.rdwr_byte(climate);
             f.rdwr_str(text);
             f.rdwr_byte(slope);
             // A way type of -1 ends the list of ways, so the object count comes next.
             f.wr_obj_id(-1);
             f.rdwr_byte(count);
         }},
        {"Unknown object type",
         [](loadsave_t& f) {
             f.wr_obj_id(grund_t::boden);
             sint8 z = 0, zw = -2;
             // A count of 1 is valid and makes the loader go on to the object's type, where 50
             // must be refused.
             uint8 climate = 0, slope = 0, count = 1;
             const char* text = nullptr;
             f.rdwr_byte(z);
             f.rdwr_byte(zw);
             f.rdwr_byte(climate);
             f.rdwr_str(text);
             f.rdwr_byte(slope);
             f.wr_obj_id(-1);
             f.rdwr_byte(count);
             f.wr_obj_id(50);
         }},
    };
    for (const broken_case& c : cases) {
        temp_save_t file(c.what);
        {
            // The inner block ends the writer before load() opens the same file.
            loadsave_t f;
            ASSERT_TRUE(f.wr_open(file.path.c_str(), loadsave_t::binary, "pak/", "0.120.8.22"));
            c.write(f);
            ASSERT_EQ(f.close(), nullptr);
        }
        // One written square is enough, since load() stops at the first error and that comes at
        // (0,0).
        const std::string err = load(file.path);
        EXPECT_NE(err.find(c.what), std::string::npos) << c.what << ": " << err;
    }
}

} // namespace

// A map-sized array starts at a large-page boundary (behind the array cookie) and a small one
// comes from the heap; both hold empty squares and are freed by the matching path (the address
// sanitizer reports a mismatch).
TEST(planquadrat_array, MapSizedArraysLieOnLargePagesSmallOnesOnTheHeap) {
    constexpr size_t large_page = (size_t)2 << 20;
    // The division rounds down, so one square more takes the second size just past 2 MiB. The
    // first size is a handful of squares, the last a map of 1024 by 1024.
    for (const size_t n : {(size_t)9, large_page / sizeof(planquadrat_t) + 1, (size_t)1024 * 1024}) {
        std::unique_ptr<planquadrat_t[]> squares(new planquadrat_t[n]);
        // The first, middle and last squares are sampled, so an array left unconstructed further
        // back would show.
        for (const size_t i : {(size_t)0, n / 2, n - 1}) {
            EXPECT_EQ(squares[i].get_boden_count(), 0) << n;
            EXPECT_EQ(squares[i].get_haltlist_count(), 0) << n;
        }
        if (n * sizeof(planquadrat_t) >= large_page) {
            // The runtime stores the number of elements in front of the first one, so the squares
            // begin a few bytes behind the boundary: the remainder has to be small, not 0.
            EXPECT_LT((uintptr_t)squares.get() % large_page, 64u) << n;
        }
    }
}
