#include "dataobj/route_step_cache.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "dataobj/route.h"
#include "route_search_world.h"

namespace {

// A grid of roads with loops, costs and gaps, the same for every run.
std::vector<std::string> tangle(int w, int h, uint32 seed) {
    std::vector<std::string> rows((size_t)h, std::string((size_t)w, '.'));
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            seed = seed * 1103515245u + 12345u;
            const uint32 r = (seed >> 16) % 10;
            rows[(size_t)y][(size_t)x] = r < 3 ? '.' : r < 7 ? '#' : (char)('1' + r - 6);
        }
    return rows;
}

// FNV-1a of the text, chained onto v.
uint64 fnv(uint64 v, const std::string& text) {
    for (const char c : text) v = (v ^ (uint8)c) * 1099511628211ull;
    return (v ^ 0xFF) * 1099511628211ull;
}

} // namespace

class route_step_cache : public route_search_world {
protected:
    // Runs the searches between every 7th and every 11th road square of the world, plain and
    // through the cache, and hands each pair of answers to check; stops at a fatal failure.
    template <typename Check>
    void for_each_search(const std::vector<std::string>& rows, const route_step_cache_t& cache, Check check) {
        const int h = (int)rows.size(), w = (int)rows[0].size();
        std::vector<koord3d> roads;
        for (sint16 y = 0; y < h; y++)
            for (sint16 x = 0; x < w; x++)
                if (is_road(rows[(size_t)y][(size_t)x])) roads.push_back(at(x, y));
        for (size_t a = 0; a < roads.size(); a += 7)
            for (size_t b = 1; b < roads.size(); b += 11) {
                route_t plain, cached;
                cached.set_step_cache(&cache);
                const bool p =
                    plain.intern_calc_route(world.get(), roads[b], roads[a], &driver, 100, 0xFFFFFFFFu);
                const bool c =
                    cached.intern_calc_route(world.get(), roads[b], roads[a], &driver, 100, 0xFFFFFFFFu);
                check(roads[a], roads[b], p, plain, c, cached);
                if (HasFatalFailure()) return;
            }
    }

    // Every search between the road squares of the world, plain and through the cache, as text.
    void expect_same_searches(const std::vector<std::string>& rows, const route_step_cache_t& cache,
                              const char* what) {
        int compared = 0;
        for_each_search(rows, cache,
                        [&](koord3d from, koord3d to, bool p, route_t& plain, bool c, route_t& cached) {
                            ASSERT_EQ(p, c) << what << " from " << from.get_str() << " to " << to.get_str();
                            ASSERT_EQ(text(plain), text(cached))
                                << what << " from " << from.get_str() << " to " << to.get_str();
                            compared++;
                        });
        EXPECT_GT(compared, 100) << what;
    }
};

TEST_F(route_step_cache, cached_searches_take_the_plain_routes) {
    struct {
        const char* what;
        int w, h;
        uint32 seed;
        bool blocked, sign;
    } cases[] = {
        {"a tangle of roads", 24, 16, 7, false, false},
        {"another tangle", 31, 9, 4711, false, false},
        {"squares the driver will not enter", 24, 16, 99, true, false},
        {"a one-way sign", 24, 16, 3, false, true},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> rows = tangle(c.w, c.h, c.seed);
        draw(rows);
        driver.blocked.clear();
        if (c.blocked)
            for (int x = 0; x < c.w; x += 4) driver.blocked.insert({x, c.h / 2});
        if (c.sign) {
            for (sint16 y = 0; y < c.h; y++)
                for (sint16 x = 0; x < c.w; x++)
                    if (weg_t* w = ground(x, y)->get_weg(road_wt); w && (x + y) % 7 == 0)
                        w->set_ribi_maske(ribi_t::east);
        }
        route_step_cache_t cache;
        cache.fill(world.get(), &driver, 100);
        ASSERT_TRUE(cache.serves(world.get(), &driver, 100)) << c.what;
        expect_same_searches(rows, cache, c.what);
    }
    driver.blocked.clear();
}

// Which of equal candidates a search takes first decides the route, and the routes decide the
// roads a world builds: the searches over these tangles, plain and through the cache, must give
// to the tile the routes they always gave (digests of all routes, recorded from the searches as
// they were first written).
TEST_F(route_step_cache, searches_keep_the_routes_they_always_took) {
    struct {
        const char* what;
        int w, h;
        uint32 seed;
        uint64 digest;
    } cases[] = {
        {"a tangle of roads", 24, 16, 7, 0x7775d5fd004adddfull},
        {"another tangle", 31, 9, 4711, 0x8a895568b5b4fd56ull},
        {"a wide tangle", 32, 20, 12345, 0x729fdf7d7b398383ull},
    };
    for (const auto& c : cases) {
        std::vector<std::string> rows = tangle(c.w, c.h, c.seed);
        // Mostly one cost above the estimate's: ties between paths everywhere.
        for (std::string& row : rows)
            for (char& ch : row)
                if (ch == '#') ch = '4';
        draw(rows);
        route_step_cache_t cache;
        cache.fill(world.get(), &driver, 100);
        uint64 plain_digest = 1469598103934665603ull, cached_digest = plain_digest;
        for_each_search(rows, cache, [&](koord3d, koord3d, bool p, route_t& plain, bool q, route_t& cached) {
            plain_digest = fnv(plain_digest, (p ? "+" : "-") + text(plain));
            cached_digest = fnv(cached_digest, (q ? "+" : "-") + text(cached));
        });
        EXPECT_EQ(plain_digest, c.digest) << c.what << ": 0x" << std::hex << plain_digest;
        EXPECT_EQ(cached_digest, c.digest) << c.what << ": 0x" << std::hex << cached_digest;
    }
}

TEST_F(route_step_cache, a_refreshed_square_follows_the_map) {
    const std::vector<std::string> rows = tangle(24, 16, 7);
    draw(rows);
    route_step_cache_t cache;
    cache.fill(world.get(), &driver, 100);
    // Signs on a block of squares make the plain routes change.
    for (sint16 y = 4; y < 12; y++)
        for (sint16 x = 8; x < 16; x++)
            if (weg_t* w = ground(x, y)->get_weg(road_wt)) w->set_ribi_maske(ribi_t::north);
    cache.refresh(koord(8, 4), koord(15, 11), 1);
    expect_same_searches(rows, cache, "after the refresh");
}

TEST_F(route_step_cache, searches_it_does_not_serve_read_the_map) {
    draw({
        "#####",
        "#...#",
        "#####",
    });
    route_step_cache_t cache;
    cache.fill(world.get(), &driver, 100);
    // Left stale on purpose: a search at another speed, or with another driver, must not use it.
    ground(2, 0)->get_weg(road_wt)->set_ribi_maske(ribi_t::east);
    EXPECT_FALSE(cache.serves(world.get(), &driver, 50));
    grid_driver_t other;
    other.rows = driver.rows;
    EXPECT_FALSE(cache.serves(world.get(), &other, 100));
    route_t r;
    r.set_step_cache(&cache);
    // The search it serves reads the squares as they were: the way over the sign.
    EXPECT_EQ(r.calc_route(world.get(), at(0, 1), at(4, 1), &driver, 100, 1), route_t::valid_route);
    EXPECT_EQ(text(r), "0,1 0,0 1,0 2,0 3,0 4,0 4,1");
    EXPECT_EQ(r.calc_route(world.get(), at(0, 1), at(4, 1), &driver, 50, 1), route_t::valid_route);
    EXPECT_EQ(text(r), "0,1 0,2 1,2 2,2 3,2 4,2 4,1");
    EXPECT_EQ(r.calc_route(world.get(), at(0, 1), at(4, 1), &other, 100, 1), route_t::valid_route);
    EXPECT_EQ(text(r), "0,1 0,2 1,2 2,2 3,2 4,2 4,1");
    cache.clear();
    EXPECT_FALSE(cache.serves(world.get(), &driver, 100));
}
