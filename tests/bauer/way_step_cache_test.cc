// The way builder's step snapshot: searches that read it find the routes, reshapings and node
// counts of searches that ask the map, on land with slopes, water, a ridge, existing roads and a
// rail line, again after a build refreshed the snapshot, and from several threads at once; a
// record broken on purpose shows in the comparison.
#include <string>
#include <thread>
#include <vector>

#include "../obj/infra_obj_fixture.h"
#include "ascii_terrain.h"
#include "bauer/way_step_cache.h"
#include "bauer/wegbauer.h"
#include "dataobj/route.h"
#include "dataobj/settings.h"

namespace {

class way_step_cache_test : public infra_obj_test {
protected:
    const bridge_desc_t* bridge = nullptr;
    const tunnel_desc_t* tunnel = nullptr;

    void SetUp() override {
        infra_obj_test::SetUp();
        // A lake from north to south that only bridges cross, a ridge to the north-east, a
        // corridor between water whose slope lies across the way, slopes scattered.
        ascii_terrain::lay_out(*world, {
                                           "0. 0. 0. 0. 0~ 0~ 0~ 0. 0E 1. 1. 0W 0. 0.",
                                           "0. 0. 0S 0. 0~ 0~ 0~ 0. 0E 1. 1. 0W 0. 0.",
                                           "0. 0. 0. 0. 0~ 0~ 0~ 0. 0E 1. 1. 0W 0. 0.",
                                           "0. 0N 0. 0. 0~ 0~ 0~ 0. 0. 0. 0. 0. 0. 0.",
                                           "0. 0. 0. 0. 0~ 0~ 0~ 0. 0. 0. 0. 0S 0. 0.",
                                           "0~ 0~ 0~ 0. 0~ 0~ 0~ 0. 0. 0. 0. 0. 0. 0.",
                                           "0. 0. 0N 0. 0~ 0~ 0~ 0. 0. 0E 0. 0. 0. 0.",
                                           "0~ 0~ 0~ 0. 0~ 0~ 0~ 0. 0. 0. 0. 0. 0. 0.",
                                           "0. 0. 0. 0. 0~ 0~ 0~ 0. 0. 0. 0N 0. 0. 0.",
                                           "0. 0. 0. 0. 0~ 0~ 0~ 0. 0. 0. 0. 0. 0. 0.",
                                       });
        // Land at the water's height is never reshaped: the corridor's lies above it.
        for (sint16 x = 0; x < 4; x++) world->set_water_hgt(koord(x, 6), -1);
        // A new map takes new companies.
        public_player = world->get_player(1);
        company = new player_t(COMPANY);
        world->set_player(COMPANY, company);
        bridge = add_bridge({.name = "road bridge", .wt = road_wt});
        tunnel = add_tunnel("road tunnel", road_wt, 100, false);
        world->get_settings().set_max_route_steps(1000000);
        // An existing road along row 9 east of the lake and a rail line of another company down
        // column 12.
        for (sint16 x = 7; x < 14; x++)
            build_on(ground(x, 9), road,
                     (ribi_t::ribi)((x > 7 ? ribi_t::west : 0) | (x < 13 ? ribi_t::east : 0)), public_player);
        for (sint16 y = 0; y < 7; y++)
            build_on(ground(12, y), rail, (ribi_t::ribi)((y > 0 ? ribi_t::north : 0) | ribi_t::south),
                     company);
    }

    grund_t* ground(sint16 x, sint16 y) const { return world->lookup_kartenboden(koord(x, y)); }
    koord3d at(sint16 x, sint16 y) const { return ground(x, y)->get_pos(); }

    // A builder as the towns' shortcut pass sets one up.
    void set_up(way_builder_t& b, uint32 bautyp = way_builder_t::strasse | way_builder_t::terraform_flag) {
        b.init_builder(bautyp, road, tunnel, bridge);
        b.set_keep_existing_ways(true);
        b.set_maximum(400);
    }

    // What a search answers, as far as anything after it can tell.
    struct answer_t {
        std::vector<koord3d> route;
        std::vector<uint32> reshaped;
        uint32 nodes = 0;
        bool operator==(const answer_t&) const = default;
    };
    static answer_t search(way_builder_t& b, koord3d from, koord3d to) {
        b.calc_route(from, to);
        answer_t a;
        for (uint32 i = 0; i < b.get_count(); i++) a.route.push_back(b.get_route()[i]);
        for (uint32 i : b.get_terraform_index()) a.reshaped.push_back(i);
        a.nodes = b.get_search_nodes();
        return a;
    }

    std::vector<std::pair<koord, koord>> pairs() const {
        return {{koord(0, 0), koord(13, 9)}, {koord(2, 3), koord(9, 3)},  {koord(0, 9), koord(13, 0)},
                {koord(3, 3), koord(11, 2)}, {koord(1, 1), koord(13, 4)}, {koord(7, 9), koord(9, 0)},
                {koord(0, 6), koord(3, 5)},  {koord(13, 5), koord(2, 8)}, {koord(0, 4), koord(8, 4)}};
    }

    // Compares plain and snapshot searches for every pair; the number of pairs that differ.
    int differences(way_step_cache_t& cache, bool expect_equal) {
        way_builder_t plain(public_player), cached(public_player);
        set_up(plain);
        set_up(cached);
        cached.set_step_cache(&cache);
        int differ = 0;
        for (const auto& [a, b] : pairs()) {
            const answer_t p = search(plain, at(a.x, a.y), at(b.x, b.y));
            const answer_t c = search(cached, at(a.x, a.y), at(b.x, b.y));
            if (!(p == c)) differ++;
            if (expect_equal) {
                EXPECT_EQ(p.route, c.route) << a.get_str() << " to " << b.get_str();
                EXPECT_EQ(p.reshaped, c.reshaped) << a.get_str() << " to " << b.get_str();
                EXPECT_EQ(p.nodes, c.nodes) << a.get_str() << " to " << b.get_str();
            }
        }
        return differ;
    }
};

TEST_F(way_step_cache_test, searches_reading_the_snapshot_find_what_searches_of_the_map_find) {
    way_builder_t like(public_player);
    set_up(like);
    way_step_cache_t cache;
    cache.fill(world.get(), like);
    EXPECT_EQ(differences(cache, true), 0);
    EXPECT_GT(cache.get_blocks_made(), 0u);

    // The layout offers what the snapshot must answer: a jump, a reshaping and a found route.
    way_builder_t b(public_player);
    set_up(b);
    bool jumped = false, reshaped = false, found = false;
    for (const auto& [from, to] : pairs()) {
        const answer_t a = search(b, at(from.x, from.y), at(to.x, to.y));
        found |= !a.route.empty();
        reshaped |= !a.reshaped.empty();
        for (size_t i = 1; i < a.route.size(); i++)
            jumped |= koord_distance(a.route[i - 1].get_2d(), a.route[i].get_2d()) > 1;
    }
    EXPECT_TRUE(found);
    EXPECT_TRUE(jumped);
    EXPECT_TRUE(reshaped);
}

TEST_F(way_step_cache_test, a_build_between_searches_is_seen_after_the_refresh_of_its_squares) {
    way_builder_t like(public_player);
    set_up(like);
    way_step_cache_t cache;
    cache.fill(world.get(), like);
    EXPECT_EQ(differences(cache, true), 0);

    // A road across the lake and a second one over the ridge change slopes, ways and bridges.
    for (const auto& [a, b] : {std::pair{koord(2, 3), koord(9, 3)}, std::pair{koord(7, 1), koord(13, 1)}}) {
        way_builder_t builder(public_player);
        set_up(builder);
        builder.calc_route(at(a.x, a.y), at(b.x, b.y));
        ASSERT_GT(builder.get_count(), 1u) << a.get_str();
        builder.build();
        const koord3d_vector_t& r = builder.get_route();
        for (uint32 i = 0; i < r.get_count(); i++) {
            cache.refresh(r[i].get_2d(), r[i].get_2d(), 2);
            if (i + 1 < r.get_count()) cache.refresh(r[i].get_2d(), r[i + 1].get_2d(), 2);
        }
    }
    EXPECT_EQ(differences(cache, true), 0);
}

TEST_F(way_step_cache_test, a_refresh_reads_again_only_the_squares_it_forgot) {
    way_builder_t like(public_player);
    set_up(like);
    way_step_cache_t cache;
    cache.fill(world.get(), like);
    const koord size = world->get_size();
    // Asks for every square's record: the blocks not made yet are made.
    auto ask_all = [&]() {
        for (sint16 y = 0; y < size.y; y++)
            for (sint16 x = 0; x < size.x; x++) {
                uint32 index = 0;
                ASSERT_NE(cache.square_of(ground(x, y), like, index), nullptr);
            }
    };
    ask_all();
    const uint32 first = cache.get_squares_read();
    EXPECT_EQ(first, (uint32)(size.x * size.y));
    // A square and its neighbours, across the border of two blocks.
    cache.refresh(koord(8, 4), koord(8, 4), 1);
    ask_all();
    EXPECT_EQ(cache.get_squares_read() - first, 9u);
    ask_all();
    EXPECT_EQ(cache.get_squares_read() - first, 9u);
}

TEST_F(way_step_cache_test, other_builders_read_the_map_and_a_broken_record_shows) {
    way_builder_t like(public_player);
    set_up(like);
    way_step_cache_t cache;
    cache.fill(world.get(), like);

    // A builder set up otherwise is not served: its answers stay its own.
    way_builder_t plain(public_player), other(public_player);
    set_up(plain, way_builder_t::strasse);
    set_up(other, way_builder_t::strasse);
    other.set_step_cache(&cache);
    EXPECT_FALSE(cache.serves(other));
    EXPECT_TRUE(cache.serves(like));
    for (const auto& [a, b] : pairs())
        EXPECT_EQ(search(plain, at(a.x, a.y), at(b.x, b.y)), search(other, at(a.x, a.y), at(b.x, b.y)));
    EXPECT_EQ(cache.get_blocks_made(), 0u);

    // Wrong costs on every square of the open land make the comparison fail.
    const sint32 w = cache.get_width();
    for (sint16 y = 0; y < 10; y++)
        for (sint16 x = 0; x < 14; x++) cache.break_square_for_test((uint32)(y * w + x), like);
    EXPECT_GT(differences(cache, false), 0);

    // A record matches the plain rule's until broken.
    way_step_cache_t fresh;
    fresh.fill(world.get(), like);
    way_step_cache_t::square_t r;
    fresh.read_square(9, 4, like, r);
    EXPECT_TRUE(r.flags & way_step_cache_t::square_t::kept);
    EXPECT_EQ(r.allowed, (uint8)ribi_t::all);
}

TEST_F(way_step_cache_test, searches_on_several_threads_make_blocks_and_answer_alike) {
    way_builder_t like(public_player);
    set_up(like);
    std::vector<answer_t> expected;
    for (const auto& [a, b] : pairs()) expected.push_back(search(like, at(a.x, a.y), at(b.x, b.y)));

    way_step_cache_t cache;
    cache.fill(world.get(), like);
    const int threads = 4;
    std::vector<std::vector<answer_t>> got((size_t)threads);
    std::vector<std::thread> team;
    for (int t = 0; t < threads; t++) {
        team.emplace_back([&, t] {
            way_builder_t b(public_player);
            set_up(b);
            b.set_step_cache(&cache);
            const auto all = pairs();
            // Each thread starts elsewhere, so that they meet on blocks being made.
            for (size_t n = 0; n < all.size(); n++) {
                const auto& [a, z] = all[(n + (size_t)t) % all.size()];
                got[(size_t)t].push_back(search(b, at(a.x, a.y), at(z.x, z.y)));
            }
        });
    }
    for (std::thread& t : team) t.join();
    for (int t = 0; t < threads; t++)
        for (size_t n = 0; n < expected.size(); n++)
            EXPECT_EQ(got[(size_t)t][n], expected[(n + (size_t)t) % expected.size()]) << "thread " << t;
}

} // namespace
