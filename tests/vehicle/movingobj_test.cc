// Moving objects: the registry and its weighted choice, where each kind may walk, the seeded
// walk, season images, removal price and the savegame record with a lost kind.
#include "vehicle/movingobj.h"

#include <gtest/gtest.h>
#include <set>

#include "../descriptor/desc_fixture.h"
#include "../obj/map_obj_fixture.h"
#include "../test_objects.h"
#include "boden/wasser.h"
#include "boden/wege/weg.h"
#include "descriptor/groundobj_desc.h"
#include "pakwriter/pak_bytes.h"
#include "player/finance.h"
#include "player/jorplay.h"
#include "utils/jorrandom.h"
#include "utils/log_capture.h"

namespace {

// Works on the static registry of kinds, which outlives a single test; it is therefore emptied
// both before and after each one. The fixture keeps the descriptors in made and deletes them
// itself.
class movingobj_test : public map_obj_test {
protected:
    void SetUp() override {
        map_obj_test::SetUp();
        movingobj_t::clear_descs();
        // One climate everywhere lets the default kind live on all squares; tests then change
        // single squares.
        for (sint16 y = 0; y < SIZE; y++)
            for (sint16 x = 0; x < SIZE; x++) world.access(koord(x, y))->set_climate(temperate_climate);
    }
    void TearDown() override {
        // The map's objects go before their kinds.
        world.init_tiles(0, 0);
        // The registry still points at the descriptors, so it is emptied before they are deleted.
        movingobj_t::clear_descs();
        for (obj_desc_t* d : made) delete_tree(d);
        made.clear();
    }
    // The defaults describe a land animal of the temperate climate. climates is a bit mask with
    // one bit per climate, so several are joined with |.
    struct kind_t {
        const char* name = "Deer";
        uint16 climates = 1 << temperate_climate;
        uint16 weight = 1;
        uint8 seasons = 1;
        bool trees_on_top = false;
        uint16 kmh = 10;
        waytype_t wt = ignore_wt;
        sint32 price = 0;
    };
    // A kind with eight direction rows of images: 100 * direction + season.
    groundobj_desc_t* add_kind(const kind_t& k) {
        // Builds the descriptor by writing its binary record and reading it back, so the order and
        // width of the fields must match what the reader expects.
        groundobj_desc_t* g = node_bytes_t(obj_groundobj, pak_bytes_t()
                                                              .version(1)
                                                              .u16(k.climates)
                                                              .u16(k.weight)
                                                              .u8(k.seasons)
                                                              .u8(k.trees_on_top ? 1 : 0)
                                                              .u16(k.kmh)
                                                              .u16((uint16)k.wt)
                                                              .u32((uint32)k.price)
                                                              .take())
                                  .read<groundobj_desc_t>();
        set_name(g, k.name, 3);
        std::vector<std::vector<image_id>> rows;
        for (uint16 d = 0; d < 8; d++) {
            rows.emplace_back();
            // The image number carries both indices: direction 3 in season 1 is 301. Tests get the
            // season back with % 100, which works while there are fewer than 100 seasons.
            for (uint8 s = 0; s < k.seasons; s++) rows.back().push_back(100u * d + s);
        }
        g->children[2] = make_image_array(rows);
        // Keeps the descriptor until TearDown even if a test empties the registry earlier, so
        // pointers to a kind that is no longer registered can still be used.
        made.push_back(g);
        movingobj_t::register_desc(g);
        return g;
    }
    // Finishes loading before the lookup, so all kinds of a test should be added first. Callers
    // write (add_kind(k), registered(...)), where the comma operator guarantees that order.
    const groundobj_desc_t* registered(const char* name) {
        movingobj_t::successfully_loaded();
        return movingobj_t::find_desc(name);
    }
    // An object of desc on the surface of (x, y), on the map.
    movingobj_t* place(sint16 x, sint16 y, const groundobj_desc_t* desc) {
        movingobj_t* m = new movingobj_t(ground(x, y)->get_pos(), desc);
        ground(x, y)->obj_add(m);
        return m;
    }
    void water(sint16 x, sint16 y) {
        world.access(koord(x, y))->kartenboden_setzen(new wasser_t(koord3d(x, y, 0)), true);
    }
    std::vector<obj_desc_t*> made;
};

TEST_F(movingobj_test, without_kinds_the_feature_is_off) {
    log_capture_t log;
    movingobj_t::successfully_loaded();
    EXPECT_NE(log.text().find("No movingobj found - feature disabled"), std::string::npos);
    // The list has one entry although no kind was added, so its count alone does not tell whether
    // the feature is on. The draw gives null for each climate.
    ASSERT_EQ(movingobj_t::get_list().get_count(), 1u);
    for (uint8 cl = 0; cl < MAX_CLIMATES; cl++)
        EXPECT_EQ(movingobj_t::random_movingobj_for_climate((climate)cl), nullptr);
}

TEST_F(movingobj_test, the_choice_follows_the_running_sum_of_weights) {
    kind_t a;
    a.name = "Ant";
    a.weight = 1;
    kind_t b;
    b.name = "Bear";
    b.weight = 3;
    kind_t c;
    c.name = "Crab";
    // The crab lives only in the desert, so it must not add to the temperate sum: 1 + 3 stays 4.
    c.climates = 1 << desert_climate;
    add_kind(a);
    add_kind(b);
    add_kind(c);
    const groundobj_desc_t* ant = registered("Ant");
    const groundobj_desc_t* bear = movingobj_t::find_desc("Bear");
    std::set<uint32> seen;
    // Tries seeds until all four possible draws have turned up; the limit of 200 stops the loop if
    // one never does, and the check on seen.size() then fails.
    for (uint32 seed = 1; seen.size() < 4 && seed < 200; seed++) {
        setjorrand(seed, 0xFFFFFFFF);
        const uint32 w = jorrand(4);
        seen.insert(w);
        // Seeding again makes the tested call draw the same w. The first kind whose running sum
        // reaches w is taken: the sums are 1 and 4, so 0 and 1 give the ant, 2 and 3 the bear.
        setjorrand(seed, 0xFFFFFFFF);
        EXPECT_EQ(movingobj_t::random_movingobj_for_climate(temperate_climate), w <= 1 ? ant : bear) << w;
    }
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_EQ(movingobj_t::random_movingobj_for_climate(arctic_climate), nullptr);
}

TEST_F(movingobj_test, where_each_kind_may_walk) {
    // Puts a way on a square of row 0. The sidewalk flag is what separates columns 1 and 2, and
    // only the road kind cares: it may use the road but not the street.
    auto way_on = [&](sint16 x, waytype_t wt, bool sidewalk) {
        weg_t* w = new test_way_t(wt);
        w->set_gehweg(sidewalk);
        ground(x, 0)->neuen_weg_bauen(w, ribi_t::all, nullptr);
    };
    // Row 0: land, road, street with sidewalks, canal, water, tree, steep slope, other climate.
    way_on(1, road_wt, false);
    way_on(2, road_wt, true);
    way_on(3, water_wt, false);
    water(4, 0);
    ground(5, 0)->obj_add(new test_obj_t(obj_t::baum));
    set_ground(6, 0, 0, slope_t::type(1));
    world.access(koord(7, 0))->set_climate(arctic_climate);
    // Each letter of allowed is one column of row 0. The tree in column 5 stops a land animal
    // unless its kind allows trees, and the slope in column 6 stops all but the bird and the kind
    // with another way type.
    struct row_t {
        const char* what;
        waytype_t wt;
        bool trees;
        const char* allowed; // per column of row 0
    } rows[] = {
        {"land animal", ignore_wt, false, "y......."},
        {"land animal among trees", ignore_wt, true, "y....y.."},
        {"road kind", road_wt, false, "yy......"},
        {"water kind", water_wt, false, "...yy..."},
        {"bird", air_wt, false, "yyyyyyy."},
        {"any other way type", track_wt, false, "yyyyyyy."},
    };
    for (const row_t& r : rows) {
        kind_t k;
        k.name = r.what;
        k.wt = r.wt;
        k.trees_on_top = r.trees;
        // With both climates allowed, the water squares are judged by way type and not by climate.
        // Arctic is left out, so column 7 is refused to every kind.
        k.climates = (1 << temperate_climate) | (1 << water_climate);
        add_kind(k);
    }
    movingobj_t::successfully_loaded();
    for (const row_t& r : rows) {
        movingobj_t probe(koord3d(0, 3, 0), movingobj_t::find_desc(r.what));
        for (sint16 x = 0; x < 8; x++)
            EXPECT_EQ(probe.check_next_tile(ground(x, 0)), r.allowed[x] == 'y')
                << r.what << " at column " << x;
        // A missing ground, as at the edge of the map, counts as forbidden and must not crash.
        EXPECT_FALSE(probe.check_next_tile(nullptr));
    }
}

TEST_F(movingobj_test, a_seeded_walk_repeats_and_never_enters_a_forbidden_tile) {
    // A square lake, a road and a few trees in the field.
    for (sint16 y = 5; y < 8; y++)
        for (sint16 x = 5; x < 8; x++) water(x, y);
    for (sint16 y = 0; y < 8; y++)
        ground(3, y)->neuen_weg_bauen(new test_way_t(road_wt), ribi_t::all, nullptr);
    ground(1, 1)->obj_add(new test_obj_t(obj_t::baum));
    ground(6, 1)->obj_add(new test_obj_t(obj_t::baum));
    kind_t k;
    k.kmh = 30;
    const groundobj_desc_t* deer = (add_kind(k), registered("Deer"));
    auto walk = [&](uint32 seed) {
        // Seeded before the object is made, so that random numbers drawn during its creation
        // repeat as well as those of the walk.
        setjorrand(seed, 0xFFFFFFFF);
        movingobj_t* m = place(1, 5, deer);
        std::vector<koord3d> path;
        for (int i = 0; i < 6000; i++) {
            m->sync_step(100);
            // Records a position only when it changes, so the path lists tiles and not the 6000
            // frames.
            if (path.empty() || path.back() != m->get_pos()) path.push_back(m->get_pos());
        }
        // Taking the object away again gives the second walk the same map as the first.
        ground(m->get_pos().x, m->get_pos().y)->obj_remove(m);
        delete m;
        return path;
    };
    const std::vector<koord3d> path = walk(99);
    // Guards the loop below, which an animal that never moved would also pass.
    EXPECT_GT(path.size(), 10u) << "it walks";
    for (const koord3d& p : path) {
        const grund_t* gr = world.lookup(p);
        ASSERT_NE(gr, nullptr);
        // ist_natur rules out the road and the lake, the search for a tree the two wooded squares.
        EXPECT_TRUE(gr->ist_natur() && !gr->suche_obj(obj_t::baum)) << p.get_str();
    }
    EXPECT_EQ(walk(99), path);
}

TEST_F(movingobj_test, boxed_in_it_turns_back) {
    // Water on all four sides leaves a land animal no neighbour to enter, so the tile after the
    // next can only be its own.
    water(2, 3);
    water(4, 3);
    water(3, 2);
    water(3, 4);
    const groundobj_desc_t* deer = (add_kind(kind_t()), registered("Deer"));
    movingobj_t* m = place(3, 3, deer);
    m->hop_check();
    EXPECT_EQ(m->get_pos_next_next(), m->get_pos());
    ground(3, 3)->obj_remove(m);
    delete m;
}

TEST_F(movingobj_test, two_season_kinds_show_snow_at_the_snow_line_and_in_arctic_climate) {
    kind_t k;
    k.seasons = 2;
    // All climate bits are set so that the kind also fits the arctic square; there the season
    // alone is under test.
    k.climates = 0xFF;
    const groundobj_desc_t* hare = (add_kind(k), registered("Deer"));
    // The ground lies exactly at the snow line, which shows that snow begins at that height and
    // not one above it.
    set_ground(1, 1, SNOWLINE);
    world.access(koord(2, 2))->set_climate(arctic_climate);
    struct row_t {
        sint16 x, y;
        image_id season;
    } rows[] = {{0, 0, 0}, {1, 1, 1}, {2, 2, 1}};
    for (const row_t& r : rows) {
        movingobj_t* m = place(r.x, r.y, hare);
        // The remainder drops the direction row, so the result does not depend on which way the
        // animal faces.
        EXPECT_EQ(m->get_image() % 100, r.season) << r.x;
        ground(r.x, r.y)->obj_remove(m);
        delete m;
    }
}

TEST_F(movingobj_test, removal_books_the_price_and_objects_join_the_sync_list) {
    kind_t k;
    k.price = 2500;
    const groundobj_desc_t* deer = (add_kind(k), registered("Deer"));
    // Counts are compared with this value, because the list may already hold other objects.
    const uint32 listed = world.get_sync_list().get_count();
    movingobj_t* m = place(2, 2, deer);
    EXPECT_EQ(world.get_sync_list().get_count(), listed + 1);
    EXPECT_EQ(m->get_typ(), obj_t::movingobj);
    EXPECT_STREQ(m->get_name(), "Movingobj");
    player_t* p = world.get_player(0);
    const sint64 before = p->get_finance()->get_account_balance();
    // cleanup only books the cost, 2500 taken from the account; the object still has to leave its
    // ground and be deleted. Its deletion is what brings the sync list back to the old count.
    m->cleanup(p);
    EXPECT_EQ(p->get_finance()->get_account_balance() - before, -2500);
    ground(2, 2)->obj_remove(m);
    delete m;
    EXPECT_EQ(world.get_sync_list().get_count(), listed);
}

TEST_F(movingobj_test, the_record_round_trips_and_an_unknown_kind_loads_as_a_random_one) {
    kind_t k;
    add_kind(k);
    k.name = "Elk";
    add_kind(k);
    const groundobj_desc_t* elk = registered("Elk");
    for (loadsave_t::mode_t mode : {loadsave_t::binary, loadsave_t::xml}) {
        movingobj_t saved(koord3d(4, 4, 0), elk);
        // Neither this object nor the loaded one is ever put on a ground, so both are flagged as
        // off the map before they are destroyed.
        saved.set_flag(obj_t::not_on_map);
        saved.direction = ribi_t::south;
        saved.steps = 77;
        saved.pos_next = koord3d(4, 5, 0);
        const groundobj_desc_t* desc = nullptr;
        ribi_t::ribi dir = 0;
        uint8 steps = 0;
        koord3d next;
        sint8 dy = 0;
        EXPECT_TRUE(round_trip(
            mode, "0.120.8", [&](loadsave_t* f) { saved.rdwr(f); },
            [&](loadsave_t* f) {
                // The loaded object is gone when this function returns, so its values are copied
                // out for the checks below.
                movingobj_t loaded(f);
                loaded.set_flag(obj_t::not_on_map);
                desc = loaded.get_desc();
                dir = loaded.direction;
                steps = loaded.steps;
                next = loaded.pos_next;
                dy = loaded.dy;
            }));
        EXPECT_EQ(desc, elk);
        EXPECT_EQ(dir, ribi_t::south);
        EXPECT_EQ(steps, 77);
        EXPECT_EQ(next, koord3d(4, 5, 0));
        EXPECT_GT(dy, 0) << "south moves down the screen";
    }
    // A kind the pak set has lost: one random draw over the kinds there are.
    for (uint32 seed : {1u, 2u, 3u, 4u}) {
        movingobj_t::clear_descs();
        add_kind(kind_t());
        // From the second seed on, k still carries the name Reindeer from the loop below, so it
        // has to be set back.
        k.name = "Elk";
        const groundobj_desc_t* lost = (add_kind(k), registered("Elk"));
        uint32 expected = 0;
        const groundobj_desc_t* desc = nullptr;
        EXPECT_TRUE(round_trip(
            loadsave_t::binary, "0.120.8",
            [&](loadsave_t* f) {
                movingobj_t saved(koord3d(4, 4, 0), lost);
                saved.set_flag(obj_t::not_on_map);
                saved.rdwr(f);
                // The kinds are exchanged after the record is written and before it is read. The
                // record names Elk, while the registry then knows only Moose and Reindeer.
                movingobj_t::clear_descs();
                for (const char* other : {"Moose", "Reindeer"}) {
                    k.name = other;
                    add_kind(k);
                }
                movingobj_t::successfully_loaded();
                setjorrand(seed, 0xFFFFFFFF);
                // Predicts the draw, then seeds again so that loading repeats it. This holds only
                // if loading takes exactly this draw first: jorrand(2) gives 0 or 1, used as the
                // index into the list of kinds.
                expected = jorrand(2);
                setjorrand(seed, 0xFFFFFFFF);
            },
            [&](loadsave_t* f) {
                movingobj_t loaded(f);
                loaded.set_flag(obj_t::not_on_map);
                desc = loaded.get_desc();
            }));
        EXPECT_EQ(desc, movingobj_t::get_list()[expected]);
    }
}

} // namespace
