// Power lines, feeders and consumers: nets joining and splitting as pieces are built and removed,
// images, costs, rotation, supply and demand moving with the nets, blinking, revenue, factory
// links and the savegame records.
#include "obj/leitung2.h"

#include <gtest/gtest.h>
#include <string>
#include <thread>

#include "bauer/wegbauer.h"
#include "boden/brueckenboden.h"
#include "boden/tunnelboden.h"
#include "dataobj/powernet.h"
#include "descriptor/reader/infra_node_util.h"
#include "descriptor/skinverwaltung.h"
#include "gui/jorwin.h"
#include "jorfab.h"
#include "building_fixture.h"
#include "map_obj_fixture.h"
#include "obj/leitung2_pumpe.h"
#include "obj/leitung2_senke.h"
#include "utils/cbuffer.h"

namespace {

// Power values are in units of 1/4096 MW: a supply of 8 * MW is shown as "8 MW" in the info text.
// Ratios such as satisfaction use another scale, where 65536 is 1.0.
constexpr uint32 MW = 4096;

// Adds to the building world a default power line type, players 0 to 2 (1 is the public one) and
// helpers that place and remove pieces by square. Nets, transformer lists, line types and skins
// are static state shared between tests, so SetUp resets them and TearDown puts back or clears
// what a test changed.
class leitung_test : public building_test {
protected:
    way_desc_t* line = nullptr;
    // Both skins are read when the fixture is constructed, before a test can replace them, and
    // TearDown restores them.
    const skin_desc_t* saved_pumpe = skinverwaltung_t::pumpe;
    const skin_desc_t* saved_senke = skinverwaltung_t::senke;
    // Descriptors owned by the test. They must outlive the map, whose pieces point at them, so
    // TearDown frees them last.
    std::vector<obj_desc_t*> made;
    // Factories still registered with the world. A test that calls rem_fab itself must also erase
    // the pointer here, or TearDown would remove the factory a second time.
    std::vector<fabrik_t*> factories;
    // Made by the first call of factory() and shared by the later ones.
    const building_desc_t* hall = nullptr;

    void SetUp() override {
        building_test::SetUp();
        // Nets, feeders and consumers start empty, since the tests compare absolute counts of nets
        // and list entries.
        powernet_t::new_world();
        pumpe_t::new_world();
        senke_t::new_world();
        for (uint8 nr : {0, 1, 2}) world.init_new_player(nr, player_t::HUMAN);
        way_builder_t::clear_descs();
        line = make_line("Powerline", 7);
        way_builder_t::register_desc(line);
        // The default type: pieces get it when built, and loading falls back on it when a record
        // yields no known type.
        way_builder_t::leitung_desc = line;
    }
    void TearDown() override {
        // The factories go first (each unlinks its transformer), then the map with the
        // transformers, which still point at the skins.
        for (fabrik_t* f : factories) world.rem_fab(f);
        world.destroy();
        skinverwaltung_t::pumpe = saved_pumpe;
        skinverwaltung_t::senke = saved_senke;
        // The registry and the default pointer are emptied before the types they refer to are
        // freed below.
        way_builder_t::clear_descs();
        way_builder_t::leitung_desc = nullptr;
        for (obj_desc_t* d : made) infra_test::free_tree(d);
        made.clear();
        building_test::TearDown();
    }

    // A power line type: flat images 100 + ribi, slope images 200 + index, diagonals 300 + index.
    way_desc_t* make_line(const char* name, sint32 maintenance) {
        way_desc_t* d =
            infra_test::make_way({.name = name, .wtyp = powerline_wt, .maintenance = maintenance});
        // make_way has already attached children of its own; they are freed here because the set
        // below takes their place.
        for (uint16 i = 0; i < d->child_count; i++) infra_test::free_tree(d->children[i]);
        std::vector<image_id> flat, slopes;
        for (image_id i = 0; i < 16; i++) flat.push_back(100 + i);
        for (image_id i = 0; i < 8; i++) slopes.push_back(200 + i);
        // Children are found by position, so the order is fixed: name, an empty slot, flat, slope
        // and diagonal images, cursor. A null keeps the unused slot in place.
        infra_test::set_children(
            d, {infra_test::text(name), nullptr, infra_test::image_list(flat), infra_test::image_list(slopes),
                infra_test::image_list({300, 301, 302, 303}), infra_test::cursor_skin()});
        made.push_back(d);
        return d;
    }
    // Image 0 is the idle form and image 1 the working one; with four images, 2 and 3 are the same
    // pair for snow. The skin is added to made, so the caller does not free it.
    const skin_desc_t* make_skin(std::vector<image_id> images) {
        skin_desc_t* skin = new skin_desc_t();
        infra_test::set_children(skin, {infra_test::text("skin"), nullptr, infra_test::image_list(images)});
        made.push_back(skin);
        return skin;
    }
    player_t* player(uint8 nr) { return world.get_player(nr); }

    // Places a piece of kind T owned by player nr on the surface at x, y and finishes it.
    template <class T = leitung_t>
    T* build(sint16 x, sint16 y, uint8 nr = 0) {
        grund_t* gr = ground(x, y);
        T* l = new T(gr->get_pos(), player(nr));
        gr->obj_add(l);
        // This call, not obj_add, joins the piece to its neighbours' nets and sets its directions.
        // It has to come second, when the piece already stands on its tile.
        l->finish_rd();
        return l;
    }
    // Looks at the surface only, so pieces in tunnels or on bridge decks are not found. Gives null
    // on a square without a line.
    leitung_t* at(sint16 x, sint16 y) { return static_cast<leitung_t*>(ground(x, y)->get_leitung()); }
    // Needs a piece on the square, as at() may give null.
    powernet_t* net(sint16 x, sint16 y) { return at(x, y)->get_net(); }
    // The destructor does the work: it takes the piece off its tile and splits or frees its net.
    void remove(sint16 x, sint16 y) { delete at(x, y); }
    // A factory covering w x h squares from x, y.
    fabrik_t* factory(sint16 x, sint16 y, sint16 w = 1, sint16 h = 1) {
        fabrik_t* f = new fabrik_t(nullptr);
        f->set_area(koord3d(x, y, 0), koord(w, h));
        if (!hall) {
            building_def_t d;
            d.name = "Hall";
            d.type = building_desc_t::factory;
            hall = add_building(d);
        }
        for (sint16 dy = 0; dy < h; dy++)
            for (sint16 dx = 0; dx < w; dx++) {
                // Every covered square gets a hall tile linked to the factory, because the search
                // for a factory goes by the building on the square and not by the area set above.
                place((sint16)(x + dx), (sint16)(y + dy), hall->get_tile(0, 0, 0))->set_fab(f);
            }
        world.add_fab(f);
        factories.push_back(f);
        return f;
    }
};

TEST_F(leitung_test, single_piece_gets_its_own_net_and_removal_frees_it) {
    leitung_t* l = build(3, 3);
    ASSERT_NE(l->get_net(), nullptr);
    EXPECT_EQ(powernet_t::get_net_count(), 1u);
    EXPECT_EQ(l->get_ribi(), ribi_t::none);
    remove(3, 3);
    EXPECT_EQ(powernet_t::get_net_count(), 0u);
    EXPECT_EQ(ground(3, 3)->get_leitung(), nullptr);

    // Destroying the world frees the nets of its lines.
    build(3, 3);
    // The squares (3,3) and (5,5) do not touch, hence two nets.
    build(5, 5);
    EXPECT_EQ(powernet_t::get_net_count(), 2u);
    world.destroy();
    EXPECT_EQ(powernet_t::get_net_count(), 0u);
}

TEST_F(leitung_test, a_joining_piece_takes_the_net_of_its_first_neighbour) {
    struct join_case {
        koord a, b;  // two separate pieces, built in this order
        koord keeps; // the piece whose net survives the join at (3,3)
    };
    // The first two cases differ only in building order and keep the same net, so the direction of
    // the neighbour decides and not the age of its net.
    const join_case cases[] = {
        {koord(3, 2), koord(3, 4), koord(3, 2)}, // north before south
        {koord(3, 4), koord(3, 2), koord(3, 2)},
        {koord(2, 3), koord(4, 3), koord(4, 3)}, // east before west
        {koord(3, 4), koord(2, 3), koord(3, 4)}, // south before west
    };
    for (const join_case& c : cases) {
        build(c.a.x, c.a.y);
        build(c.b.x, c.b.y);
        ASSERT_NE(net(c.a.x, c.a.y), net(c.b.x, c.b.y));
        // Fetched before the join, because afterwards all three pieces report the same net and the
        // survivor could not be told.
        powernet_t* survivor = net(c.keeps.x, c.keeps.y);
        build(3, 3);
        EXPECT_EQ(net(3, 3), survivor);
        EXPECT_EQ(net(c.a.x, c.a.y), survivor);
        EXPECT_EQ(net(c.b.x, c.b.y), survivor);
        EXPECT_EQ(powernet_t::get_net_count(), 1u) << "the absorbed net is freed";
        EXPECT_EQ(survivor->get_piece_count(), 3u);
        // Clears the map so that the next case starts with no nets and an empty square (3,3).
        for (koord k : {c.a, c.b, koord(3, 3)}) remove(k.x, k.y);
        EXPECT_EQ(powernet_t::get_net_count(), 0u);
    }
}

TEST_F(leitung_test, removing_a_piece_splits_what_it_held_together) {
    // North-south line: the northern part keeps the net.
    for (sint16 y = 1; y <= 5; y++) build(2, y);
    powernet_t* old_ns = net(2, 1);
    remove(2, 3);
    EXPECT_EQ(net(2, 1), old_ns);
    EXPECT_EQ(net(2, 2), old_ns);
    EXPECT_NE(net(2, 4), old_ns);
    EXPECT_EQ(net(2, 4), net(2, 5));
    // The pieces beside the gap lose the direction that led to it and keep the one leading away.
    EXPECT_EQ(at(2, 2)->get_ribi(), ribi_t::north);
    EXPECT_EQ(at(2, 4)->get_ribi(), ribi_t::south);

    // East-west line: the eastern part keeps it.
    for (sint16 x = 3; x <= 5; x++) build(x, 6);
    powernet_t* old_ew = net(5, 6);
    remove(4, 6);
    EXPECT_EQ(net(5, 6), old_ew);
    EXPECT_NE(net(3, 6), old_ew);
    // Two parts of each line make four. The lines do not touch: (2,5) and (3,6) meet only at a
    // corner.
    EXPECT_EQ(powernet_t::get_net_count(), 4u);
}

TEST_F(leitung_test, a_ring_stays_one_net_when_a_piece_goes) {
    for (sint16 x = 1; x <= 3; x++)
        for (sint16 y = 1; y <= 3; y++)
            if (x != 2 || y != 2) build(x, y);
    EXPECT_EQ(powernet_t::get_net_count(), 1u);
    // The neighbours (1,1) and (3,1) are still connected the long way round through row 3, so the
    // seven remaining pieces must end up on one net.
    remove(2, 1);
    powernet_t* n = net(1, 1);
    for (koord k : {koord(3, 1), koord(1, 2), koord(3, 2), koord(1, 3), koord(2, 3), koord(3, 3)})
        EXPECT_EQ(net(k.x, k.y), n);
    EXPECT_EQ(powernet_t::get_net_count(), 1u) << "nets emptied by the split are freed";
    EXPECT_EQ(n->get_piece_count(), 7u);
}

TEST_F(leitung_test, companies_keep_apart_and_public_pieces_join_them) {
    build(1, 3, 0);
    build(2, 3, 2);
    EXPECT_NE(net(1, 3), net(2, 3));
    EXPECT_EQ(at(1, 3)->get_ribi(), ribi_t::none);
    // The public pieces make a detour: (1,3) to (1,4) to (2,4) to (2,3). The two companies' pieces
    // share a net through it although they do not connect directly.
    build(1, 4, 1);
    build(2, 4, 1);
    EXPECT_EQ(net(1, 3), net(2, 3));
    EXPECT_EQ(net(1, 4), net(2, 3));
}

TEST_F(leitung_test, images_follow_directions_slopes_and_ways) {
    for (sint16 x = 1; x <= 4; x++) build(x, 2);
    EXPECT_EQ(at(1, 2)->get_image(), 100u + ribi_t::east);
    // Flat images are 100 plus the direction bits, and inner pieces of a straight line alternate
    // with diagonals by the parity of x + y: (2,2) gives 4 and stays straight, (3,2) gives 5 and
    // takes a diagonal.
    EXPECT_EQ(at(2, 2)->get_image(), 100u + ribi_t::eastwest) << "even x + y: straight image";
    EXPECT_EQ(at(3, 2)->get_image(), 303u) << "odd x + y: south-west diagonal";
    EXPECT_EQ(at(4, 2)->get_image(), 100u + ribi_t::west);
    for (sint16 y = 4; y <= 6; y++) build(6, y);
    EXPECT_EQ(at(6, 5)->get_image(), 302u) << "north-south on odd x + y: north-west diagonal";

    // Over a road the line crosses in front of it.
    for (ribi_t::ribi road : {ribi_t::eastwest, ribi_t::northsouth}) {
        grund_t* gr = ground(4, 5);
        // The line built here has no neighbours, so the direction of the road alone picks the
        // front image: 300 over an east-west road, 301 over a north-south one.
        gr->neuen_weg_bauen(new test_way_t(road_wt), road, nullptr);
        leitung_t* l = build(4, 5);
        EXPECT_EQ(l->get_image(), IMG_EMPTY);
        EXPECT_EQ(l->get_front_image(), road == ribi_t::eastwest ? 300u : 301u);
        remove(4, 5);
        // The road must go before the next round lays the other direction on the same square.
        gr->weg_entfernen(road_wt, false);
    }

    set_ground(1, 6, 0, 4);
    // Slope 4 takes the first of the slope images, whatever directions the piece has.
    EXPECT_EQ(build(1, 6)->get_image(), 200u);
}

TEST_F(leitung_test, costs_maintenance_and_removal_rights) {
    player_t* p0 = player(0);
    // Totals are compared with the values read beforehand, not with zero.
    const sint64 m0 = p0->get_maintenance(any_wt);
    leitung_t* l = build(3, 3, 0);
    EXPECT_EQ(p0->get_maintenance(any_wt), m0 + 7);
    const sint64 c0 = player(2)->get_construction_costs();
    // Charges the player who removes, not the owner. The piece itself stays on the map, as the
    // checks below still use it; remove() deletes it later.
    l->cleanup(player(2));
    EXPECT_EQ(player(2)->get_construction_costs(), c0 - 500) << "half of the price 1000";
    EXPECT_NE(l->is_deletable(player(2)), nullptr);
    EXPECT_EQ(build(5, 5, 1)->is_deletable(player(2)), nullptr) << "public pieces go for anyone";
    remove(3, 3);
    EXPECT_EQ(p0->get_maintenance(any_wt), m0);
}

TEST_F(leitung_test, tunnels_and_bridges) {
    // Underground pieces connect among themselves; the tunnel pays their maintenance.
    for (sint16 y : {3, 4})
        world.access(koord(3, y))->boden_hinzufuegen(new tunnelboden_t(koord3d(3, y, -1), 0));
    // build() works on the surface, so underground tiles are looked up with their height of -1 and
    // the same steps are done by hand.
    auto build_under = [&](sint16 y) {
        grund_t* gr = world.lookup(koord3d(3, y, -1));
        leitung_t* l = new leitung_t(gr->get_pos(), player(0));
        gr->obj_add(l);
        l->finish_rd();
        return l;
    };
    leitung_t* a = build_under(3);
    leitung_t* b = build_under(4);
    EXPECT_EQ(a->get_net(), b->get_net());
    EXPECT_EQ(a->get_ribi(), ribi_t::south);
    // Read while both pieces stand. Had b been charged to the player, deleting it would lower the
    // total by 7.
    const sint64 m = player(0)->get_maintenance(any_wt);
    delete b;
    EXPECT_EQ(player(0)->get_maintenance(any_wt), m);
    EXPECT_EQ(a->get_ribi(), ribi_t::none);

    // A portal or a bridge draws the line itself; a sloped portal lets it pass along the slope.
    world.access(koord(5, 3))->kartenboden_setzen(new tunnelboden_t(koord3d(5, 3, 0), 4), true);
    // The deck lies at height 2 above the surface of (5,5), so it has to be looked up by its full
    // position.
    world.access(koord(5, 5))->boden_hinzufuegen(new brueckenboden_t(koord3d(5, 5, 2), 0, 0));
    leitung_t* portal = build(5, 3);
    EXPECT_EQ(portal->get_image(), IMG_EMPTY);
    // Slope 4 at the portal limits the line to north and south, while the flat deck below allows
    // all four directions.
    EXPECT_EQ(leitung_t::get_powerline_ribi(ground(5, 3)), ribi_t::northsouth);
    grund_t* deck = world.lookup(koord3d(5, 5, 2));
    leitung_t* over = new leitung_t(deck->get_pos(), player(0));
    deck->obj_add(over);
    over->finish_rd();
    EXPECT_EQ(over->get_image(), IMG_EMPTY);
    EXPECT_EQ(leitung_t::get_powerline_ribi(deck), ribi_t::all);
}

TEST_F(leitung_test, rotation_turns_the_directions_clockwise) {
    build(3, 2);
    build(3, 3);
    leitung_t* l = build(3, 4);
    // l is the southern end, so it starts with north alone. Two quarter turns take that bit to
    // east and then to south; the neighbours are not turned and play no part.
    l->rotate90();
    EXPECT_EQ(l->get_ribi(), ribi_t::east);
    l->rotate90();
    EXPECT_EQ(l->get_ribi(), ribi_t::south);
}

TEST_F(leitung_test, flooding_a_huge_net_needs_no_deep_recursion) {
    constexpr sint16 N = 200;
    world.init_tiles(N, N);
    for (sint16 y = 0; y < N; y++)
        for (sint16 x = 0; x < N; x++)
            world.access(koord(x, y))->kartenboden_setzen(new boden_t(koord3d(x, y, 0), slope_t::flat), true);
    // A serpentine of 20000 pieces, then one piece joining it to a separate net in front.
    for (sint16 y = 0; y < N; y += 2) {
        for (sint16 x = 0; x < N; x++) build(x, y);
        // Even rows are filled and a single piece links each to the next, at the east end after
        // row 0, at the west end after row 2, and so on. That makes 100 rows of 200 plus 100
        // links, 20100 pieces; the last link is (0,199).
        if (y + 1 < N) build((y / 2) % 2 ? 0 : N - 1, y + 1);
    }
    powernet_t* big = net(5, 0);
    EXPECT_EQ(big->get_piece_count(), (uint32)(N * N / 2 + N / 2));
    EXPECT_EQ(powernet_t::get_net_count(), 1u);
    // Cut the first bend: the southern part, nearly all of it, floods onto a new net.
    remove(N - 1, 1);
    EXPECT_EQ(net(0, 0), big);
    EXPECT_EQ(big->get_piece_count(), (uint32)N);
    EXPECT_NE(net(N - 1, 2), big);
    EXPECT_EQ(net(N - 1, 2), net(0, N - 1));
    EXPECT_EQ(net(0, N - 1)->get_piece_count(), (uint32)(N * N / 2 + N / 2 - N - 1));
}

TEST_F(leitung_test, pieces_finished_in_parallel_bands_form_one_net) {
    constexpr sint16 N = 48;
    world.init_tiles(N, N);
    for (sint16 y = 0; y < N; y++)
        for (sint16 x = 0; x < N; x++) {
            grund_t* gr = new boden_t(koord3d(x, y, 0), slope_t::flat);
            world.access(koord(x, y))->kartenboden_setzen(gr, true);
            // All pieces stand on their tiles before a thread starts, so each thread finds its
            // neighbours, finished or not, across the border of its band.
            gr->obj_add(new leitung_t(gr->get_pos(), player(0)));
        }
    // As the loader does: each thread finishes a band of rows.
    std::vector<std::thread> threads;
    for (sint16 band = 0; band < 4; band++) {
        threads.emplace_back([&, band] {
            // Four bands of 12 rows: 0 to 11, 12 to 23, 24 to 35, 36 to 47. At the borders, such
            // as rows 11 and 12, two threads may join nets at the same time.
            for (sint16 y = band * N / 4; y < (band + 1) * N / 4; y++)
                for (sint16 x = 0; x < N; x++) at(x, y)->finish_rd();
        });
    }
    // Nets and directions are read only after all threads have ended.
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(powernet_t::get_net_count(), 1u);
    EXPECT_EQ(net(0, 0)->get_piece_count(), (uint32)(N * N));
    // The outermost rows and columns are left out, as those pieces lack a neighbour on at least
    // one side.
    for (sint16 y = 1; y < N - 1; y++)
        for (sint16 x = 1; x < N - 1; x++) ASSERT_EQ(at(x, y)->get_ribi(), ribi_t::all) << x << "," << y;
}

TEST_F(leitung_test, records_round_trip_and_unknown_types_are_replaced) {
    way_desc_t* thick = make_line("Thick", 9);
    way_builder_t::register_desc(thick);
    leitung_t* l = build(3, 3, 2);
    // A type other than the default is needed, or a record that lost its type would look the same
    // as one that kept it.
    l->set_desc(thick);
    struct record_case {
        loadsave_t::mode_t mode;
        const char* version;
        // A record in version 0.102.2 comes back with the default line instead of thick.
        const way_desc_t* expected;
    };
    const record_case cases[] = {
        {loadsave_t::binary, "0.120.8", thick},
        {loadsave_t::xml, "0.120.8", thick},
        {loadsave_t::binary, "0.110.0", thick},
        {loadsave_t::binary, "0.102.2", line},
    };
    for (const record_case& c : cases) {
        leitung_t* back = nullptr;
        EXPECT_TRUE(round_trip(
            c.mode, c.version, [&](loadsave_t* f) { l->rdwr(f); },
            [&](loadsave_t* f) { back = new leitung_t(f); }));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->get_desc(), c.expected) << c.version;
        EXPECT_EQ(back->get_player_nr(), 2);
        // Reading the record does not assign a net; that is left to finish_rd, which is not called
        // here.
        EXPECT_EQ(back->get_net(), nullptr);
        // The loaded piece never joined a tile, so it is marked as off the map before it is
        // deleted.
        back->set_flag(obj_t::not_on_map);
        delete back;
    }
    // A type the pak set lacks becomes the default and is reported missing.
    way_builder_t::clear_descs();
    // Only the default is registered again. l still points at thick, which made keeps alive, so
    // the name "Thick" is written but not found on reading.
    way_builder_t::register_desc(line);
    way_builder_t::leitung_desc = line;
    leitung_t* back = nullptr;
    EXPECT_TRUE(round_trip(
        loadsave_t::binary, "0.120.8", [&](loadsave_t* f) { l->rdwr(f); },
        [&](loadsave_t* f) { back = new leitung_t(f); }));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->get_desc(), line);
    EXPECT_EQ(world.get_missing_level("Thick"), karte_t::MISSING_WAY);
    back->set_flag(obj_t::not_on_map);
    delete back;
}

TEST_F(leitung_test, a_piece_dropped_before_finishing_leaves_the_nets_alone) {
    build(3, 2);
    build(3, 4);
    powernet_t* north = net(3, 2);
    // Stands between two separate nets that it would join if finished. The maintenance is read
    // after obj_add, so deleting it must not refund a charge that was never made.
    leitung_t* stray = new leitung_t(ground(3, 3)->get_pos(), player(0));
    ground(3, 3)->obj_add(stray);
    const sint64 m = player(0)->get_maintenance(any_wt);
    delete stray;
    EXPECT_EQ(net(3, 2), north);
    EXPECT_NE(net(3, 4), north);
    EXPECT_EQ(powernet_t::get_net_count(), 2u);
    EXPECT_EQ(player(0)->get_maintenance(any_wt), m);
}

// ---------------------------------------------------------------- feeders and consumers

TEST_F(leitung_test, supply_and_demand_move_with_the_nets) {
    pumpe_t* plant = build<pumpe_t>(1, 3);
    senke_t* user = build<senke_t>(3, 3);
    plant->set_power_supply(10 * MW);
    user->set_power_demand(5 * MW);
    EXPECT_EQ(plant->get_net()->get_supply(), 10 * MW);
    EXPECT_EQ(user->get_net()->get_demand(), 5 * MW);
    EXPECT_EQ(user->get_net()->get_supply(), 0u);

    // The piece between the two transformers merges their nets, and supply and demand are added up
    // on the one that remains.
    build(2, 3);
    powernet_t* n = plant->get_net();
    ASSERT_EQ(user->get_net(), n);
    EXPECT_EQ(n->get_supply(), 10 * MW);
    EXPECT_EQ(n->get_demand(), 5 * MW);
    powernet_t::step_all(1);
    // Half of the supply is used: 5 / 10 of 65536 is 32768. Satisfaction stops at 65536 although
    // twice the demand is available.
    EXPECT_EQ(plant->get_power_consumption(), 32768);
    EXPECT_EQ(user->get_power_satisfaction(), 65536);

    // A second plant adds its supply; removing it takes the supply back.
    pumpe_t* second = build<pumpe_t>(2, 4);
    second->set_power_supply(3 * MW);
    EXPECT_EQ(n->get_supply(), 13 * MW);
    remove(2, 4);
    EXPECT_EQ(n->get_supply(), 10 * MW);

    // Splitting the line leaves each part with its own share.
    remove(2, 3);
    EXPECT_EQ(plant->get_net()->get_supply(), 10 * MW);
    EXPECT_EQ(plant->get_net()->get_demand(), 0u);
    EXPECT_EQ(user->get_net()->get_demand(), 5 * MW);
    EXPECT_EQ(user->get_net()->get_supply(), 0u);
    // The ratios are computed by the step, so satisfaction is checked after one has run on the
    // separated nets.
    powernet_t::step_all(1);
    EXPECT_EQ(user->get_power_satisfaction(), 0);
}

TEST_F(leitung_test, consumers_blink_with_the_served_share) {
    struct blink_case {
        uint64 supply, demand;
        uint32 on; // working milliseconds per 1024
    };
    // A partial share is kept within 128 to 896 so that it stays visible. 1/20 of 1024 would be
    // about 51 and is raised to 128; 19/20 would be about 973 and is lowered to 896. Only zero and
    // full supply give a steady image.
    const blink_case cases[] = {
        {4 * MW, 4 * MW, 1024},     {2 * MW, 4 * MW, 512}, {MW / 5, 4 * MW, 128},
        {19 * MW / 5, 4 * MW, 896}, {0, 4 * MW, 0},
    };
    skinverwaltung_t::senke = make_skin({10, 11});
    // The consumer needs a factory beside it, since without one sync_step asks for its deletion.
    fabrik_t* f = factory(4, 3);
    pumpe_t* plant = build<pumpe_t>(3, 2);
    senke_t* user = build<senke_t>(3, 3);
    ASSERT_EQ(user->get_factory(), f);
    ASSERT_EQ(plant->get_net(), user->get_net());
    for (const blink_case& c : cases) {
        plant->set_power_supply((uint32)c.supply);
        user->set_power_demand((uint32)c.demand);
        powernet_t::step_all(1);
        EXPECT_EQ(senke_t::working_time(user->get_power_satisfaction()), c.on);
        // Walk one cycle in 65 ms frames (each recomputes the image) and count working time.
        uint32 working = 0;
        // 65 and 1024 have no common factor, so 1024 frames of 65 ms meet each of the 1024 phases
        // of the cycle exactly once. The number of frames showing image 11 is therefore the
        // working time itself.
        for (uint32 t = 0; t < 1024 * 65; t += 65) {
            EXPECT_EQ(user->sync_step(65), SYNC_OK);
            if (user->get_image() == 11) working += 65;
        }
        EXPECT_EQ(working / 65, c.on) << c.supply;
    }
}

TEST_F(leitung_test, revenue_is_paid_once_per_period) {
    fabrik_t* f = factory(4, 3);
    pumpe_t* plant = build<pumpe_t>(3, 2, 2);
    senke_t* user = build<senke_t>(3, 3, 2);
    ASSERT_EQ(user->get_factory(), f);
    plant->set_power_supply(MW);
    user->set_power_demand(MW);
    powernet_t::step_all(1);
    const uint32 t0 = senke_t::get_payment_timer();
    // A period lasts 10240 ms. Nine steps of 1024 and the shorter one below end 1 ms before it, so
    // nothing is paid yet.
    for (int i = 0; i < 9; i++) senke_t::step_all(1024);
    senke_t::step_all(1024 - t0 - 1);
    EXPECT_EQ(player(2)->get_revenue(2), 0);
    senke_t::step_all(1);
    EXPECT_EQ(senke_t::get_payment_timer(), 0u);
    // 1 MW adds 4 energy units per ms, so 10240 ms give 40960. A hundredth costs 2048 units: 40960
    // / 2048 = 20 with nothing left over.
    EXPECT_EQ(player(2)->get_revenue(2), 20) << "20 hundredths per MW and period";
    EXPECT_EQ(user->get_energy_acc(), 0u);

    // A step across the end of the period pays and keeps the milliseconds beyond it.
    senke_t::step_all(10000);
    // The timer goes from 10000 to 10500, and 10500 - 10240 = 260 remain. The energy is 42000,
    // which pays 20 hundredths (40960) and leaves 1040.
    senke_t::step_all(500);
    EXPECT_EQ(senke_t::get_payment_timer(), 260u);
    EXPECT_EQ(player(2)->get_revenue(2), 40);

    // Without supply nothing accumulates.
    plant->set_power_supply(0);
    powernet_t::step_all(1);
    senke_t::step_all(20480);
    EXPECT_EQ(player(2)->get_revenue(2), 40);
    EXPECT_EQ(user->get_energy_acc(), 1040u) << "the remainder of the earlier steps";

    // A consumer going pays its whole hundredths first.
    plant->set_power_supply(MW);
    powernet_t::step_all(1);
    senke_t::step_all(2048 * 4);
    // The timer stands at 260 + 8192 = 8452, short of a period, so the energy is still unpaid.
    EXPECT_EQ(user->get_energy_acc(), 1040u + 32768);
    // 33808 units hold 16 whole hundredths, which raises the revenue from 40 to 56; the rest is
    // dropped with the consumer.
    remove(3, 3);
    EXPECT_EQ(player(2)->get_revenue(2), 56);
}

TEST_F(leitung_test, the_world_step_drives_nets_and_consumers) {
    factory(4, 3);
    pumpe_t* plant = build<pumpe_t>(3, 2);
    senke_t* user = build<senke_t>(3, 3);
    plant->set_power_supply(MW);
    user->set_power_demand(2 * MW);
    // The world step works on the time passed since the last one, here 1000 ms. The nets have to
    // be stepped before the consumers, as the energy below already uses this step's ratio.
    world.set_ticks(world.get_ticks() + 1000);
    world.step();
    EXPECT_EQ(user->get_power_satisfaction(), 32768);
    EXPECT_EQ(user->get_energy_acc(), 1000u * 4) << "half of 2 MW for 1000 ms";
    EXPECT_EQ(senke_t::get_payment_timer(), 1000u);
}

TEST_F(leitung_test, transformers_link_the_neighbouring_factory) {
    skinverwaltung_t::pumpe = make_skin({20, 21});
    fabrik_t* f = factory(5, 5, 2, 2);
    // The factory covers (5,5) to (6,6). Square (4,6) touches it at its west side, while (4,4)
    // meets it only at a corner, which does not count.
    EXPECT_EQ(leitung_t::suche_fab_4(koord(4, 6)), f);
    EXPECT_EQ(leitung_t::suche_fab_4(koord(4, 4)), nullptr);
    pumpe_t* plant = build<pumpe_t>(5, 4);
    EXPECT_EQ(plant->get_factory(), f);
    EXPECT_EQ(f->get_transformer(), plant);
    EXPECT_EQ(plant->get_image(), 20u);
    plant->set_power_supply(8 * MW);
    pumpe_t::step_all(100);
    EXPECT_EQ(plant->get_image(), 21u);
    EXPECT_EQ(f->get_power(), 8 * MW) << "nobody uses it: the net's usage ratio is 1.0 before a step";

    // The covered area turns with the map.
    fabrik_t* wide = factory(1, 0, 3, 2);
    // The last row, y = 1, becomes the first column at SIZE - 1 - 1 = 6, the old x of 1 becomes y,
    // and width and height change places.
    wide->rotate90(SIZE - 1);
    EXPECT_EQ(wide->get_pos(), koord3d(6, 1, 0));
    EXPECT_EQ(wide->get_size(), koord(2, 3));
    // The lookup reads the building tiles on the map (which has not turned), not the area.
    for (koord k : {koord(1, 0), koord(3, 1)}) EXPECT_EQ(fabrik_t::get_fab(k), wide) << k.x << "," << k.y;
    world.rem_fab(wide);
    // The test removed this factory itself, so TearDown must not see it again.
    std::erase(factories, wide);

    // A second transformer at the same factory stays unlinked.
    pumpe_t* other = build<pumpe_t>(7, 5);
    EXPECT_EQ(other->get_factory(), nullptr);
    // Removing the unlinked transformer must not clear the factory's link to the first one.
    remove(7, 5);
    EXPECT_EQ(f->get_transformer(), plant);

    remove(5, 4);
    EXPECT_EQ(f->get_transformer(), nullptr);

    // A consumer whose factory went removes itself in its next frame.
    senke_t* user = build<senke_t>(4, 6);
    EXPECT_EQ(user->get_factory(), f);
    // Removing the factory also clears the consumer's pointer to it, so the next frame does not
    // reach a freed factory.
    world.rem_fab(f);
    std::erase(factories, f);
    EXPECT_EQ(user->get_factory(), nullptr);
    EXPECT_EQ(user->sync_step(10), SYNC_DELETE);
}

TEST_F(leitung_test, transformer_images_use_winter_forms_only_with_four_images) {
    // The tile lies at the snow line, so the winter pair would apply in both rounds; only the
    // number of images differs.
    set_ground(2, 2, SNOWLINE);
    factory(3, 2);
    for (bool four : {false, true}) {
        skinverwaltung_t::pumpe =
            make_skin(four ? std::vector<image_id>{20, 21, 22, 23} : std::vector<image_id>{20, 21, 22});
        pumpe_t* plant = build<pumpe_t>(2, 2);
        plant->set_power_supply(MW);
        pumpe_t::step_all(1);
        // With supply set the working form is shown: 23 from the winter pair, or 21 when three
        // images make no complete pair.
        EXPECT_EQ(plant->get_image(), four ? 23u : 21u);
        // Frees the square and the factory's link for the transformer of the next round.
        remove(2, 2);
    }
}

TEST_F(leitung_test, info_texts_show_the_net_figures) {
    pumpe_t* plant = build<pumpe_t>(1, 1);
    leitung_t* l = build(2, 1);
    senke_t* user = build<senke_t>(3, 1);
    plant->set_power_supply(8 * MW);
    user->set_power_demand(2 * MW);
    powernet_t::step_all(1);
    auto tail = [](const obj_t* o) {
        cbuffer_t buf;
        o->info(buf);
        std::string s = buf.get_str();
        // Cuts the text after the line with the net id, whose value is not fixed. If that line
        // were absent, npos + 1 would wrap to 0 and the whole text would be compared.
        return s.substr(s.find("\n", s.find("Net ID: ")) + 1);
    };
    EXPECT_EQ(tail(l), "Demand: 2 MW\nGeneration: 8 MW\nUsage: 25 %");
    EXPECT_EQ(tail(plant), "Generation: 8 MW\nUsage: 25 %\n");
    // Usage is 2 of 8 MW, or 25 %, while the share supplied to the consumer is capped at 100 %.
    EXPECT_EQ(tail(user), "Demand: 2 MW\nSupplied: 100 %\n");
}

TEST_F(leitung_test, a_saved_world_loads_its_nets_back) {
    skinverwaltung_t::senke = make_skin({10, 11});
    pumpe_t* plant = build<pumpe_t>(1, 1);
    for (sint16 x = 2; x <= 4; x++) build(x, 1);
    senke_t* user = build<senke_t>(5, 1);
    // An isolated piece, so that loading has to bring back two nets and not merge everything into
    // one.
    build(1, 5);
    plant->set_power_supply(6 * MW);
    user->set_power_demand(3 * MW);
    senke_t::step_all(777);
    temp_save_t file("world");
    ASSERT_TRUE(world.save(file.path.c_str(), loadsave_t::binary, "0.120.8", true));

    // Moves the timer on to 877, so that the 777 found after loading must come from the file.
    senke_t::step_all(100);
    const bool loaded = world.load(file.path.c_str());
    // Closes windows before the assertion, so they are gone even if loading failed and the test
    // stops there.
    destroy_all_win(true);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(senke_t::get_payment_timer(), 777u);
    EXPECT_EQ(powernet_t::get_net_count(), 2u);
    // Fetched from the map again, because plant and user belong to the world as it was before
    // loading.
    powernet_t* n = net(1, 1);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(net(5, 1), n);
    EXPECT_NE(net(1, 5), n);
    EXPECT_EQ(n->get_supply(), 6 * MW);
    EXPECT_EQ(n->get_demand(), 3 * MW);
    EXPECT_EQ(at(3, 1)->get_ribi(), ribi_t::eastwest);
    EXPECT_EQ(pumpe_t::get_list().get_count(), 1u);
    EXPECT_EQ(senke_t::get_list().get_count(), 1u);
}

TEST_F(leitung_test, transformer_records_round_trip) {
    pumpe_t* plant = build<pumpe_t>(1, 1, 2);
    senke_t* user = build<senke_t>(3, 3, 2);
    plant->set_power_supply(5 * MW);
    user->set_power_demand(3 * MW);
    for (const char* version : {"0.120.8", "0.120.3"}) {
        // Records of 0.120.3 carry no supply or demand, so the loaded transformers start with 0.
        const bool has_values = std::string(version) == "0.120.8";
        for (loadsave_t::mode_t mode : {loadsave_t::binary, loadsave_t::xml}) {
            pumpe_t* p = nullptr;
            senke_t* s = nullptr;
            EXPECT_TRUE(round_trip(
                mode, version,
                [&](loadsave_t* f) {
                    plant->rdwr(f);
                    user->rdwr(f);
                },
                [&](loadsave_t* f) {
                    // The records follow each other without a type id, so they must be read in the
                    // order in which they were written.
                    p = new pumpe_t(f);
                    s = new senke_t(f);
                }));
            ASSERT_NE(p, nullptr);
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(p->get_power_supply(), has_values ? 5 * MW : 0u);
            EXPECT_EQ(s->get_power_demand(), has_values ? 3 * MW : 0u);
            EXPECT_EQ(p->get_desc(), line);
            EXPECT_EQ(s->get_player_nr(), 2);
            for (leitung_t* o : {(leitung_t*)p, (leitung_t*)s}) o->set_flag(obj_t::not_on_map);
            delete p;
            delete s;
        }
    }
    // The shared payment timer.
    senke_t::step_all(1234);
    uint32 back = 0;
    EXPECT_TRUE(round_trip(
        loadsave_t::binary, "0.120.8", [](loadsave_t* f) { senke_t::static_rdwr(f); },
        [&](loadsave_t* f) {
            // Sets the static timer back before reading; otherwise the 1234 left from writing
            // would pass the check by itself.
            senke_t::new_world();
            senke_t::static_rdwr(f);
            back = senke_t::get_payment_timer();
        }));
    EXPECT_EQ(back, 1234u);
}

} // namespace
