// The bridge end search on text-drawn terrain: where bridges come down, which deck height
// they take, and the refusal text of every obstacle.
#include <string>
#include <vector>

#include "../obj/infra_obj_fixture.h"
#include "ascii_terrain.h"
#include "bauer/bridge_end_walk.h"
#include "boden/monorailboden.h"
#include "boden/wege/runway.h"
#include "obj/leitung2.h"

namespace {

const char* const NOT_ON_WAY = "A bridge must start on a way!";

class bridge_ends : public infra_obj_test {
protected:
    sint8 saved_clearance = 0;
    uint32 saved_max_len = 0;
    way_desc_t* monorail = nullptr;
    way_desc_t* runway = nullptr;
    // A second company that owns nothing.
    static constexpr uint8 STRANGER = 5;
    player_t* stranger = nullptr;

    void SetUp() override {
        infra_obj_test::SetUp();
        saved_clearance = world->get_settings().get_way_height_clearance();
        saved_max_len = world->get_settings().get_way_max_bridge_len();
        world->get_settings().set_way_height_clearance(1);
        monorail = add_way({.name = "mono", .wtyp = monorail_wt, .topspeed = 200});
        runway = add_way({.name = "runway", .wtyp = air_wt, .styp = type_runway, .topspeed = 300});
    }
    void TearDown() override {
        world->get_settings().set_way_height_clearance(saved_clearance);
        world->get_settings().set_way_max_bridge_len(saved_max_len);
        infra_obj_test::TearDown();
    }

    // A new map from the rows; a new map has new companies, so they are made again.
    void terrain(const std::vector<std::string>& rows) {
        ascii_terrain::lay_out(*world, rows);
        public_player = world->get_player(1);
        company = new player_t(COMPANY);
        world->set_player(COMPANY, company);
        stranger = new player_t(STRANGER);
        world->set_player(STRANGER, stranger);
    }

    struct span_t {
        waytype_t wt = road_wt;
        uint8 max_length = 0;
        uint8 max_height = 0;
        bool doubles = false; // double ramps and double starts
    };
    bridge_desc_t* span(const span_t& s) {
        pak_bytes_t b;
        b.version(8).u16(100).s32(1000).s32(30).u8((uint8)s.wt).u8(0).u8(s.max_length);
        b.u16(0).u16(65535).u8(0).u8(s.max_height).s8(0);
        bridge_desc_t* d = infra_test::read_bytes<bridge_desc_t>(bridge_reader_t::the_instance, b.take());
        const int kinds = s.doubles ? 24 : 12;
        infra_test::set_children(
            d, {infra_test::text("span"), nullptr, infra_test::image_list(numbered(100, kinds)),
                infra_test::image_list(numbered(200, kinds)), infra_test::cursor_skin(1, 2, "span")});
        return keep(d);
    }

    struct result_t {
        koord3d end;
        sint8 height;
        const char* error;
    };
    // Searches east from the surface of (x, 0).
    result_t east_from(sint16 x, const bridge_desc_t* desc, bool ai = false, uint32 min_length = 0,
                       bool high = false, player_t* player = nullptr) {
        result_t r{koord3d::invalid, -1, "unset"};
        const koord3d start = ground(x, 0) ? ground(x, 0)->get_pos() : koord3d(x, 0, 0);
        r.end = bridge_builder_t::find_end_pos(player ? player : company, start, koord(1, 0), desc, r.error,
                                               r.height, ai, min_length, high);
        return r;
    }
};

// Every refusal of the search, each on the smallest terrain that shows it.
TEST_F(bridge_ends, refusals_name_their_cause) {
    struct case_t {
        const char* what;
        std::vector<std::string> rows;
        span_t span;
        std::function<void()> prepare;
        bool ai;
        sint8 clearance;
        const char* error;
    };
    const std::vector<case_t> cases = {
        {"valley wider than the type's length",
         {"2. 1W 0. 0. 1E 2."},
         {.max_length = 2},
         {},
         false,
         1,
         "Bridge is too long for this type!\n"},
        {"map edge reached", {"2. 1W 0. 0. 0."}, {}, {}, false, 1, "Bridge is too long for this type!\n"},
        {"deck too high above the valley",
         {"2. 1W 0. 0. 1E 2."},
         {.max_height = 1},
         {},
         false,
         1,
         "bridge is too high for its type!"},
        {"runway below",
         {"2. 1W 0. 0. 1E 2."},
         {},
         [this] { build(runway, 2, 0, ribi_t::northsouth); },
         false,
         1,
         "No bridges over runways!"},
        {"road below within the clearance",
         {"2. 1W 1. 0. 1E 2."},
         {},
         [this] { build(road, 2, 0, ribi_t::northsouth); },
         false,
         2,
         "Bridge blocked by way below or above."},
        {"another deck at the deck's height",
         {"2. 1W 0. 0. 1E 2."},
         {},
         [this] { add_deck(2, 0, 2); },
         false,
         1,
         "Tile not empty."},
        {"power line just below the deck",
         {"2. 1W 1. 0. 1E 2."},
         {},
         [this] {
             grund_t* gr = ground(2, 0);
             gr->obj_add(new leitung_t(gr->get_pos(), nullptr));
         },
         false,
         1,
         "Tile not empty."},
        {"ground above the deck",
         {"2. 1W 3."},
         {},
         {},
         false,
         1,
         "Cannot connect to the\ncenter of a double slope!"},
        {"terrain at deck height that cannot carry the end",
         {"2. 1W 0. 2. 2."},
         {},
         [this] { ground(3, 0)->set_flag(grund_t::is_halt_flag); },
         false,
         1,
         NOT_ON_WAY},
        {"double start slope", {"3. 1w 0. 0. 1E"}, {}, {}, false, 1, "Cannot build on a double slope!"},
        {"automatic bridge past way_max_bridge_len",
         {"2. 1W 0. 0. 0. 0. 1E 2."},
         {},
         {},
         true,
         1,
         NOT_ON_WAY},
        {"another company's elevated way at deck height",
         {"2. 1W 0. 0. 1E 2."},
         {.wt = monorail_wt},
         [this] {
             grund_t* gr = new monorailboden_t(koord3d(2, 0, 2), slope_t::flat);
             world->access(koord(2, 0))->boden_hinzufuegen(gr);
             build_on(gr, monorail, ribi_t::eastwest, company);
         },
         false,
         1,
         "Das Feld gehoert\neinem anderen Spieler\n"},
        {"end next to the start at the start's height", {"2. 1W 2. 2."}, {}, {}, false, 1, ""},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.what);
        terrain(c.rows);
        world->get_settings().set_way_height_clearance(c.clearance);
        world->get_settings().set_way_max_bridge_len(2);
        if (c.prepare) c.prepare();
        const result_t r = east_from(1, span(c.span), c.ai, 0, false, stranger);
        EXPECT_EQ(r.end, koord3d::invalid);
        ASSERT_NE(r.error, nullptr);
        EXPECT_STREQ(r.error, c.error);
    }
}

TEST_F(bridge_ends, bad_starts_are_refused) {
    terrain({"2. 1W 0. 0. 1E 2."});
    const bridge_desc_t* desc = span({});
    const char* error = nullptr;
    sint8 height = -1;
    // Off the map, and a tunnel floor below the surface.
    EXPECT_EQ(bridge_builder_t::find_end_pos(company, koord3d(-3, 0, 0), koord(1, 0), desc, error, height,
                                             false, 0, false),
              koord3d::invalid);
    EXPECT_STREQ(error, NOT_ON_WAY);
    world->access(koord(1, 0))->boden_hinzufuegen(new tunnelboden_t(koord3d(1, 0, -1), slope_t::flat));
    error = nullptr;
    EXPECT_EQ(bridge_builder_t::find_end_pos(company, koord3d(1, 0, -1), koord(1, 0), desc, error, height,
                                             false, 0, false),
              koord3d::invalid);
    EXPECT_STREQ(error, NOT_ON_WAY);
    // No unit step: nothing would ever end the walk.
    error = nullptr;
    EXPECT_EQ(bridge_builder_t::find_end_pos(company, ground(1, 0)->get_pos(), koord(0, 0), desc, error,
                                             height, false, 0, false),
              koord3d::invalid);
    EXPECT_STREQ(error, NOT_ON_WAY);
}

TEST_F(bridge_ends, decks_stay_within_the_highest_level) {
    // Land at the top level on both sides of a valley: no deck can rise above it.
    terrain({"0. 0. 0. 0."});
    for (sint16 x = 0; x < 4; x++)
        set_surface(new boden_t(koord3d(x, 0, (sint8)(x == 1 || x == 2 ? 120 : 127)), 0));
    result_t r = east_from(0, span({}), true, 0, true);
    EXPECT_EQ(r.end, koord3d(3, 0, 127));
    EXPECT_EQ(r.height, 0);
    // A player's bridge needs a deck above the far side, which does not exist.
    r = east_from(0, span({}));
    EXPECT_EQ(r.end, koord3d::invalid);
    EXPECT_STREQ(r.error, "Bridge is too long for this type!\n");
}

TEST_F(bridge_ends, sloped_start_ends_on_a_rising_slope_or_a_ramp_down) {
    // Slope to slope over a valley.
    terrain({"2. 1W 0. 0. 1E 2."});
    result_t r = east_from(1, span({}));
    EXPECT_EQ(r.end, koord3d(4, 0, 1));
    EXPECT_EQ(r.height, 0);

    // A flat tile one level lower with a dead-end road leading away takes a ramp down.
    terrain({"2. 1W 0. 0. 1. 1."});
    build(road, 4, 0, ribi_t::east);
    r = east_from(1, span({}));
    EXPECT_EQ(r.end, koord3d(4, 0, 1));
    EXPECT_EQ(r.height, 0);
    // The same road running on past the end refuses the ramp; the walk reaches the edge.
    world->lookup_kartenboden(koord(4, 0))->weg_erweitern(road_wt, ribi_t::west);
    r = east_from(1, span({}));
    EXPECT_EQ(r.end, koord3d::invalid);
    EXPECT_STREQ(r.error, "Bridge is too long for this type!\n");
}

TEST_F(bridge_ends, flat_start_deck_heights) {
    // A dead-end track leading away right next to the start: the low deck would need no
    // bridge at all; the high deck ends there (2 with double ramps).
    for (bool doubles : {false, true}) {
        SCOPED_TRACE(doubles);
        terrain({"2. 2. 2. 2."});
        build(rail, 2, 0, ribi_t::east);
        const bridge_desc_t* desc = span({.wt = track_wt, .doubles = doubles});
        result_t r = east_from(1, desc);
        EXPECT_EQ(r.end, koord3d::invalid);
        EXPECT_STREQ(r.error, "");
        r = east_from(1, desc, false, 0, true);
        EXPECT_EQ(r.end, koord3d(2, 0, 2));
        EXPECT_EQ(r.height, doubles ? 2 : 1);
    }

    // A free neighbour is no end for a player's bridge: the deck rises to the next level.
    terrain({"2. 2. 2. 3."});
    result_t r = east_from(0, span({}));
    EXPECT_EQ(r.end, koord3d(3, 0, 3));
    EXPECT_EQ(r.height, 1);

    // A valley whose far side allows decks 0 and 1: the high bridge takes 1.
    terrain({"2. 0. 0. 2. 2."});
    r = east_from(0, span({}), true);
    EXPECT_EQ(r.end, koord3d(3, 0, 2));
    EXPECT_EQ(r.height, 0);
    r = east_from(0, span({}), true, 0, true);
    EXPECT_EQ(r.end, koord3d(3, 0, 2));
    EXPECT_EQ(r.height, 1);

    // The tool's click distance as min_length skips nearer ends.
    terrain({"2. 0. 2. 0. 2. 2."});
    r = east_from(0, span({}), false, 4);
    EXPECT_EQ(r.end, koord3d(4, 0, 2));
}

TEST_F(bridge_ends, rail_ends_across_a_road_only_where_a_crossing_exists) {
    terrain({"2. 1W 0. 0. 2. 2."});
    build(road, 4, 0, ribi_t::northsouth);
    const bridge_desc_t* desc = span({.wt = track_wt});
    result_t r = east_from(1, desc);
    EXPECT_EQ(r.end, koord3d(4, 0, 2));
    EXPECT_EQ(r.height, 0);

    crossing_logic_t::clear_descs();
    r = east_from(1, desc);
    EXPECT_EQ(r.end, koord3d::invalid);
    EXPECT_STREQ(r.error, NOT_ON_WAY);
}

TEST_F(bridge_ends, elevated_way_of_the_same_type_is_a_junction) {
    terrain({"2. 1W 0. 0. 1E 2."});
    grund_t* gr = new monorailboden_t(koord3d(3, 0, 2), slope_t::flat);
    world->access(koord(3, 0))->boden_hinzufuegen(gr);
    build_on(gr, monorail, ribi_t::eastwest, company);
    const result_t r = east_from(1, span({.wt = monorail_wt}));
    EXPECT_EQ(r.end, koord3d(3, 0, 2));
    EXPECT_EQ(r.height, 0);
    // A bridge of another type meets it as an obstacle.
    const result_t road_bridge = east_from(1, span({}));
    EXPECT_EQ(road_bridge.end, koord3d::invalid);
    EXPECT_STREQ(road_bridge.error, "Tile not empty.");
}

TEST_F(bridge_ends, ramps_and_bridge_starts) {
    terrain({"0. 0. 0. 0. 0."});
    build(road, 0, 0, ribi_t::east);
    EXPECT_TRUE(bridge_builder_t::can_place_ramp(company, ground(0, 0), road_wt, ribi_t::east));
    EXPECT_FALSE(bridge_builder_t::can_place_ramp(company, ground(0, 0), road_wt, ribi_t::north));
    // A free tile takes a ramp; a stop does not.
    EXPECT_TRUE(bridge_builder_t::can_place_ramp(company, ground(1, 0), road_wt, ribi_t::east));
    ground(1, 0)->set_flag(grund_t::is_halt_flag);
    EXPECT_FALSE(bridge_builder_t::can_place_ramp(company, ground(1, 0), road_wt, ribi_t::east));

    // Ramp on the surface at x=2, raised decks at x=3 and 4, then plain land at height 1.
    terrain({"0. 0. 0. 0. 0. 1."});
    grund_t* ramp =
        set_surface(new brueckenboden_t(koord3d(2, 0, 0), slope_t::flat, slope_type(koord(-1, 0))));
    grund_t* mid = add_deck(3, 0, 1);
    grund_t* end = add_deck(4, 0, 1);
    build_on(mid, road, ribi_t::eastwest, nullptr);
    build_on(end, road, ribi_t::eastwest, nullptr);
    EXPECT_TRUE(bridge_builder_t::is_start_of_bridge(ramp));
    EXPECT_FALSE(bridge_builder_t::is_start_of_bridge(mid));
    EXPECT_TRUE(bridge_builder_t::is_start_of_bridge(end));
    EXPECT_FALSE(bridge_builder_t::is_start_of_bridge(ground(0, 0)));
}

// A walk asked again answers as a new search from the start would, message and deck height
// included: for the longer minimums the way search asks in turn (the last end's length and one,
// or one more after no end), for the same minimum again and for a shorter one.
TEST_F(bridge_ends, a_walk_asked_again_answers_as_a_new_search) {
    struct layout_t {
        std::vector<std::string> rows;
        std::function<void()> prepare;
        span_t span;
    };
    const std::vector<layout_t> layouts = {
        // Valleys and hills one after another: ends at several lengths, decks taken away.
        {{"2. 0. 2. 0. 2. 1W 0. 1E 2. 0. 0. 2. 3. 2. 2."}, {}, {}},
        {{"2. 1W 0. 0. 1E 2. 2. 1W 0. 1E 2. 3. 2. 1W 0. 1E 2."}, {}, {}},
        // Dead-end tracks leading away: the end next to the start that needs no bridge, ramps.
        {{"2. 2. 2. 1. 1. 2. 2. 1. 2."},
         [this] {
             build(rail, 2, 0, ribi_t::east);
             build(rail, 4, 0, ribi_t::east);
         },
         {.wt = track_wt}},
        {{"2. 2. 2. 1. 1. 2. 2. 1. 2."},
         [this] { build(rail, 2, 0, ribi_t::east); },
         {.wt = track_wt, .doubles = true}},
        // An obstacle after the first ends, and an elevated way of the bridge's own type.
        {{"2. 0. 2. 0. 2. 0. 2. 2."}, [this] { ground(4, 0)->set_flag(grund_t::is_halt_flag); }, {}},
        {{"2. 1W 0. 0. 1E 2. 0. 2."},
         [this] {
             grund_t* gr = new monorailboden_t(koord3d(3, 0, 2), slope_t::flat);
             world->access(koord(3, 0))->boden_hinzufuegen(gr);
             build_on(gr, monorail, ribi_t::eastwest, company);
         },
         {.wt = monorail_wt}},
    };
    // The minimums in the order the way search asks them, from what the last answer was.
    const std::vector<std::vector<int>> fixed = {{0, 0, 3, 1, 5, 2, 9}, {4, 4, 6, 2, 2, 7}};
    for (size_t l = 0; l < layouts.size(); l++) {
        SCOPED_TRACE(l);
        terrain(layouts[l].rows);
        world->get_settings().set_way_max_bridge_len(6);
        if (layouts[l].prepare) layouts[l].prepare();
        const bridge_desc_t* desc = span(layouts[l].span);
        for (const bool ai : {true, false})
            for (const bool high : {false, true})
                for (sint16 x = 0; x < 8; x++) {
                    SCOPED_TRACE(testing::Message()
                                 << "from " << x << (ai ? " ai" : "") << (high ? " high" : ""));
                    const koord3d start = ground(x, 0)->get_pos();
                    bridge_end_walk_t walk(company, start, koord(1, 0), desc, ai, high);
                    auto compare = [&](uint32 min_length) {
                        SCOPED_TRACE(min_length);
                        const char* want_error = "unset";
                        const char* got_error = "unset";
                        sint8 want_height = -7, got_height = -7;
                        const koord3d want = bridge_builder_t::find_end_pos(
                            company, start, koord(1, 0), desc, want_error, want_height, ai, min_length, high);
                        const koord3d got = walk.next(min_length, got_error, got_height);
                        EXPECT_EQ(got, want);
                        EXPECT_EQ(got_height, want_height);
                        EXPECT_EQ(got_error == nullptr, want_error == nullptr);
                        if (got_error && want_error) {
                            EXPECT_STREQ(got_error, want_error);
                        }
                        return got;
                    };
                    uint32 min_length = 1;
                    for (int tries = 0; tries < 8; tries++) {
                        const koord3d end = compare(min_length);
                        min_length = end == koord3d::invalid
                                         ? min_length + 1
                                         : (uint32)koord_distance(start.get_2d(), end.get_2d()) + 1;
                    }
                    for (const std::vector<int>& order : fixed)
                        for (const int m : order) compare((uint32)m);
                }
    }
}

} // namespace
