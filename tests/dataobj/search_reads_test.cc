// The record of what tile searches read: chunks of squares grown by a margin and cut at the
// map's edge, a road search recording every square it asked about, and giving up on its rule.
#include <gtest/gtest.h>
#include <vector>

#include "dataobj/search_reads.h"
#include "route_search_world.h"

namespace {

TEST(search_reads, squares_are_kept_by_chunk_grown_by_the_margin_and_cut_at_the_edge) {
    const koord map(40, 20);
    struct {
        const char* what;
        koord k;
        sint16 margin;
        koord inside, outside;
    } cases[] = {
        {"one square takes its chunk", koord(3, 3), 0, koord(7, 7), koord(8, 3)},
        {"the margin reaches into the next chunk", koord(6, 6), 2, koord(8, 8), koord(16, 8)},
        {"a margin below the chunk border stays", koord(5, 5), 2, koord(0, 0), koord(8, 5)},
        {"at the map's corner", koord(39, 19), 3, koord(32, 16), koord(31, 19)},
        {"off the map only the part on it", koord(-2, 10), 2, koord(0, 10), koord(8, 10)},
    };
    for (const auto& c : cases) {
        search_reads_t r;
        r.reset(map);
        r.add(c.k, c.margin);
        EXPECT_TRUE(r.has(c.inside)) << c.what;
        EXPECT_FALSE(r.has(c.outside)) << c.what;
    }
    search_reads_t r;
    r.reset(map);
    r.add(koord(-20, -20), 3);
    r.add(koord(60, 5), 3);
    for (sint16 y = 0; y < map.y; y++)
        for (sint16 x = 0; x < map.x; x++) ASSERT_FALSE(r.has(koord(x, y))) << x << "," << y;
    EXPECT_FALSE(r.has(koord(-1, 0)));
    EXPECT_FALSE(r.has(koord(40, 0)));
}

TEST(search_reads, sets_meet_only_where_they_share_a_chunk) {
    const koord map(64, 64);
    search_reads_t a, b;
    a.reset(map);
    b.reset(map);
    a.add(koord(3, 3), 1);
    b.add(koord(12, 3), 1);
    EXPECT_FALSE(a.meets(b));
    EXPECT_FALSE(b.meets(a));
    b.add(koord(9, 9), 0);
    EXPECT_FALSE(a.meets(b));
    // A margin across the chunk border makes them meet.
    a.add(koord(6, 6), 2);
    EXPECT_TRUE(a.meets(b));
    EXPECT_TRUE(b.meets(a));
    // A whole row meets every column it crosses.
    search_reads_t row, column;
    row.reset(map);
    column.reset(map);
    row.add_rect(koord(0, 40), koord(63, 40), 0);
    column.add_rect(koord(50, 0), koord(50, 30), 0);
    EXPECT_FALSE(row.meets(column));
    column.add_rect(koord(50, 31), koord(50, 63), 0);
    EXPECT_TRUE(row.meets(column));
}

// The chunks walked are exactly those a scan of every chunk's first square finds, in its order,
// on a map whose side is no multiple of the chunk and whose chunks straddle the words.
TEST(search_reads, the_chunk_walk_visits_the_chunks_a_full_scan_finds) {
    const koord map(83, 45);
    search_reads_t r;
    r.reset(map);
    r.add(koord(0, 0), 0);
    r.add(koord(82, 44), 0);
    r.add_rect(koord(30, 3), koord(60, 3), 8);
    r.add_rect(koord(17, 0), koord(17, 44), 0);
    std::vector<koord> scanned, walked;
    for (sint16 y = 0; y < map.y; y += 8)
        for (sint16 x = 0; x < map.x; x += 8)
            if (r.has(koord(x, y))) scanned.push_back(koord(x, y));
    r.for_each_chunk([&](koord k) { walked.push_back(k); });
    EXPECT_EQ(walked, scanned);
    EXPECT_GT(scanned.size(), 10u);
    search_reads_t none;
    none.reset(map);
    int calls = 0;
    none.for_each_chunk([&](koord) { calls++; });
    EXPECT_EQ(calls, 0);
}

// A search's add of one square records what add_rect of that square records, in and around a
// map whose sides are no multiple of the chunk.
TEST(search_reads, adding_a_square_records_what_its_rectangle_records) {
    const koord map(37, 21);
    std::vector<koord> squares;
    for (sint16 y = -4; y < map.y + 4; y++)
        for (sint16 x = -4; x < map.x + 4; x++) squares.push_back(koord(x, y));
    for (sint16 margin = 0; margin <= 3; margin++) {
        for (const koord k : squares) {
            search_reads_t one, rect;
            one.reset(map);
            rect.reset(map);
            one.add(k, margin);
            rect.add_rect(k, k, margin);
            for (sint16 y = 0; y < map.y; y += 8)
                for (sint16 x = 0; x < map.x; x += 8)
                    ASSERT_EQ(one.has(koord(x, y)), rect.has(koord(x, y)))
                        << k.x << "," << k.y << " margin " << margin << " chunk " << x << "," << y;
        }
    }
}

TEST(search_reads, a_reset_forgets_every_chunk_and_the_last_one_added) {
    search_reads_t r;
    r.reset(koord(32, 32));
    r.add(koord(20, 20), 1);
    ASSERT_TRUE(r.has(koord(20, 20)));
    r.reset(koord(32, 32));
    EXPECT_FALSE(r.has(koord(20, 20)));
    // The same square again after the reset is recorded again, not skipped as just added.
    r.add(koord(20, 20), 1);
    EXPECT_TRUE(r.has(koord(20, 20)));
}

using search_reads_route = route_search_world;

TEST_F(search_reads_route, a_road_search_records_every_square_it_asked_about_but_not_the_far_corner) {
    // A long detour: the search asks about squares far apart; the bottom right corner is
    // neither road nor near one.
    std::vector<std::string> rows(24, std::string(32, '.'));
    for (sint16 x = 0; x < 20; x++) rows[0][(size_t)x] = rows[10][(size_t)x] = '#';
    for (sint16 y = 0; y <= 10; y++) rows[(size_t)y][19] = '#';
    draw(rows);
    search_reads_t reads;
    reads.reset(world->get_size());
    search_reads_t::record_into(&reads);
    route_t r;
    const auto result = r.calc_route(world.get(), at(0, 0), at(0, 10), &driver, 100, 1);
    search_reads_t::record_into(nullptr);
    ASSERT_EQ(result, route_t::valid_route);
    ASSERT_FALSE(driver.asked.empty());
    for (const koord3d& k : driver.asked) EXPECT_TRUE(reads.has(k.get_2d())) << k.get_str();
    EXPECT_FALSE(reads.has(koord(31, 23)));
}

// A rule that says stop from its nth question on, counting the questions.
struct stop_after_t {
    int questions = 0;
    int from = 0;
    static bool rule(const void* context) {
        auto& s = *const_cast<stop_after_t*>(static_cast<const stop_after_t*>(context));
        return ++s.questions >= s.from;
    }
};

TEST_F(search_reads_route, a_road_search_gives_up_when_its_rule_says_so_and_the_record_tells) {
    std::vector<std::string> rows(8, std::string(48, '.'));
    for (sint16 x = 0; x < 40; x++) rows[3][(size_t)x] = '#';
    draw(rows);
    // The rule is asked at the first expansion and every 16th after: the search of a road of
    // forty squares stops at the first or the second question, or runs to its end when the rule
    // says stop only from a question it never reaches.
    for (const int from : {1, 2, 1000}) {
        SCOPED_TRACE(from);
        stop_after_t stop{0, from};
        search_reads_t reads;
        reads.reset(world->get_size());
        reads.stop_when(&stop_after_t::rule, &stop);
        search_reads_t::record_into(&reads);
        route_t r;
        const auto result = r.calc_route(world.get(), at(0, 3), at(39, 3), &driver, 100, 1);
        search_reads_t::record_into(nullptr);
        const bool stopped = from < 1000;
        EXPECT_EQ(reads.was_stopped(), stopped);
        EXPECT_EQ(result, stopped ? route_t::no_route : route_t::valid_route);
        if (stopped) {
            EXPECT_EQ(stop.questions, from);
        } else {
            EXPECT_EQ(r.get_count(), 40u);
        }
        // A reset forgets that the search gave up.
        reads.reset(world->get_size());
        EXPECT_FALSE(reads.was_stopped());
    }
}

} // namespace
