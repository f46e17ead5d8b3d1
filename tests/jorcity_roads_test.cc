// City roads on text-drawn land: which neighbours a new road joins, the grounds it refuses,
// rails it may cross, slopes it levels, and the short bridges at road ends over water.
#include <cctype>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bauer/ascii_terrain.h"
#include "city_kit.h"
#include "descriptor/bridge_desc.h"
#include "descriptor/reader/bridge_reader.h"
#include "descriptor/reader/infra_node_util.h"
#include "boden/fundament.h"
#include "jorcity.h"
#include "obj/infra_obj_fixture.h"

namespace {

// The roads of the w x h squares from 'from' on, rows separated by '/': a hex digit is a road
// with those directions, 'x' an avoided road without directions ('!' when it gained some), '='
// a road on a bridge deck above the surface, '~' water or a river, '.' anything else.
std::string road_picture(const karte_t& world, koord from, koord size) {
    // Draws the map row by row as one string, so a whole road layout can be compared with a
    // literal. Each square starts as '.' and is overwritten by what is found there.
    std::string out;
    for (sint16 y = from.y; y < from.y + size.y; y++) {
        if (y != from.y) out += '/';
        for (sint16 x = from.x; x < from.x + size.x; x++) {
            const planquadrat_t* plan = world.access(koord(x, y));
            char c = '.';
            // Ground 0 is the surface, so decks are looked for from 1 up. Their '=' is
            // provisional: a road on the surface below replaces it, while water below does not, so
            // a bridge over a lake reads '=' and not '~'.
            for (uint8 i = 1; i < plan->get_boden_count(); i++)
                if (plan->get_boden_bei(i)->hat_weg(road_wt)) c = '=';
            const grund_t* gr = plan->get_kartenboden();
            if (const strasse_t* s = static_cast<const strasse_t*>(gr->get_weg(road_wt))) {
                // The direction bits are north 1, east 2, south 4 and west 8. A road joined to the
                // west and east is 2 + 8 = 10 and prints 'a'; one joined on all four sides prints
                // 'f'.
                const ribi_t::ribi r = s->get_ribi_unmasked();
                // An avoided road has two letters so that joining one by mistake shows up in the
                // comparison: 'x' turns into '!' as soon as it has a direction.
                c = s->get_avoid_cityroad() ? (r ? '!' : 'x') : "0123456789abcdef"[r];
            } else if (c == '.' && (gr->is_water() || gr->hat_weg(water_wt))) {
                c = '~';
            }
            out += c;
        }
    }
    return out;
}

// Tests on bare land without buildings. The one town made in SetUp stays while terrain() and
// flat() lay new maps under it, so a table of cases can rebuild the land for each case and keep
// asking the same town.
class city_roads : public infra_obj_test {
protected:
    way_desc_t* river = nullptr;
    std::unique_ptr<stadt_t> city;

    void SetUp() override {
        infra_obj_test::SetUp();
        world->get_settings().set_way_height_clearance(1);
        river = add_way({.name = "river", .wtyp = water_wt, .styp = type_river, .topspeed = 10});
        city = std::make_unique<stadt_t>(koord(0, 0), "Testby");
    }
    void TearDown() override {
        // The town is destroyed before the base fixture takes down what it had set up ahead of the
        // town, the reverse of the order in SetUp.
        city.reset();
        infra_obj_test::TearDown();
    }

    // A new map from the rows (a new map has new companies, so they are made again).
    void terrain(const std::vector<std::string>& rows) {
        ascii_terrain::lay_out(*world, rows);
        // Pointers kept from the former map must not be used after the layout. Player 1 is fetched
        // from the world, while the COMPANY slot is filled by hand with a new player.
        public_player = world->get_player(1);
        company = new player_t(COMPANY);
        world->set_player(COMPANY, company);
    }
    // Flat land at height 1, w x h.
    void flat(sint16 w, sint16 h) {
        std::vector<std::string> rows;
        for (sint16 y = 0; y < h; y++) {
            std::string row;
            // Squares are parted by one space with none in front, so a width of 3 gives "1. 1.
            // 1.".
            for (sint16 x = 0; x < w; x++) row += x ? " 1." : "1.";
            rows.push_back(row);
        }
        terrain(rows);
    }
    // Roads drawn on the map's surface: a hex digit is a road with those directions, 'x' a road
    // without directions that cities must avoid; anything else leaves the square alone.
    void draw_roads(const std::vector<std::string>& rows) {
        // Rows start at the map's (0, 0) and may be shorter than the map: {"2"} touches the first
        // square alone. Roads drawn side by side are not joined to each other; they have just the
        // directions their digits give.
        for (sint16 y = 0; y < (sint16)rows.size(); y++)
            for (sint16 x = 0; x < (sint16)rows[y].size(); x++) {
                const char c = rows[y][x];
                if (c == 'x') {
                    static_cast<strasse_t*>(build_on(ground(x, y), road, ribi_t::none, nullptr))
                        ->set_avoid_cityroad(true);
                } else if (isxdigit((unsigned char)c)) {
                    // The digit is read in base 16, so 'a' gives 10, west and east. 'x' is no hex
                    // digit and cannot be taken for one. The cast to unsigned char keeps isxdigit
                    // within its defined range.
                    build_on(ground(x, y), road, (ribi_t::ribi)std::stoi(std::string(1, c), nullptr, 16),
                             nullptr);
                }
            }
    }
    std::string roads() const { return road_picture(*world, koord(0, 0), world->get_size()); }
    // Builds for no company. Unforced, the town wants a road to join; forced, it lays one standing
    // alone as well.
    bool build_road(sint16 x, sint16 y, bool forced = false) {
        return city->build_road(koord(x, y), nullptr, forced);
    }
    bridge_desc_t* road_bridge() { return add_bridge({.name = "road bridge", .wt = road_wt}); }
};

// The road is asked for at the middle of a 3 x 3 map. With four neighbours it gets 1 + 2 + 4 + 8 =
// 'f', and each neighbour gains the direction facing it: the north one 4, the west one 2, the east
// one 8, the south one 1.
TEST_F(city_roads, joins_the_roads_around_it) {
    struct case_t {
        const char* what;
        std::vector<std::string> before;
        bool forced;
        bool result;
        const char* after;
    };
    // An avoided road does not count as a neighbour. In "x.0" only the east road is joined, giving
    // "x28"; with the 'x' alone there is nothing to join and the call fails. An avoided road on
    // the square itself also makes the call fail, although a usable road lies to the north.
    const case_t cases[] = {
        {"nothing to join", {"...", "...", "..."}, false, false, ".../.../..."},
        {"forced alone", {"...", "...", "..."}, true, true, ".../.0./..."},
        {"one neighbour", {".0.", "...", "..."}, false, true, ".4./.1./..."},
        {"four neighbours", {".0.", "0.0", ".0."}, false, true, ".4./2f8/.1."},
        {"avoided neighbour", {"...", "x.0", "..."}, false, true, ".../x28/..."},
        {"only an avoided neighbour", {"...", "x..", "..."}, false, false, ".../x../..."},
        {"extends a road there", {".0.", ".0.", "..."}, false, true, ".4./.1./..."},
        {"an avoided road there", {".0.", ".x.", "..."}, false, false, ".0./.x./..."},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.what);
        flat(3, 3);
        draw_roads(c.before);
        EXPECT_EQ(build_road(1, 1, c.forced), c.result);
        EXPECT_EQ(roads(), c.after);
    }
}

TEST_F(city_roads, new_road_is_an_ownerless_city_road_with_sidewalk) {
    flat(3, 3);
    draw_roads({".0.", "...", "..."});
    ASSERT_TRUE(build_road(1, 1));
    const strasse_t* s = static_cast<const strasse_t*>(ground(1, 1)->get_weg(road_wt));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->get_desc(), road);
    EXPECT_EQ(s->get_owner(), nullptr);
    EXPECT_TRUE(s->hat_gehweg());
    EXPECT_EQ(s->get_max_speed(), 50);
    EXPECT_EQ(s->get_overtaking_mode(), twoway_mode);

    // The caller's company owns a road it asks for.
    ASSERT_TRUE(city->build_road(koord(1, 2), company, false));
    // The call was not forced: it could succeed because (1, 2) touches the road just built at (1,
    // 1).
    EXPECT_EQ(ground(1, 2)->get_weg(road_wt)->get_owner(), company);
}

TEST_F(city_roads, refuses_grounds_that_cannot_take_a_road) {
    struct case_t {
        const char* what;
        std::function<void()> make;
    };
    // The obstacles are functions because flat() replaces the map and the company for each case.
    // They run afterwards and so find the present ground and the present company through 'this'.
    const case_t cases[] = {
        {"water", [this] { set_surface(new wasser_t(koord3d(1, 1, 1))); }},
        {"river", [this] { build_on(ground(1, 1), river, ribi_t::eastwest, nullptr); }},
        {"foundation", [this] { set_surface(new fundament_t(koord3d(1, 1, 1), slope_t::flat)); }},
        {"company's object",
         [this] {
             obj_t* o = new test_obj_t(obj_t::label);
             o->set_owner(company);
             o->set_pos(ground(1, 1)->get_pos());
             ground(1, 1)->obj_add(o);
         }},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.what);
        flat(3, 3);
        // The road to the north gives the town something to join, so a refusal comes from the
        // ground in the middle and not from a lack of neighbours.
        draw_roads({".0.", "...", "..."});
        c.make();
        // Taken after the obstacle is in place, since water and the river change the picture to
        // '~' themselves.
        const std::string before = roads();
        EXPECT_FALSE(build_road(1, 1));
        EXPECT_FALSE(build_road(1, 1, true));
        EXPECT_EQ(roads(), before);
        EXPECT_FALSE(ground(1, 1)->hat_weg(road_wt));
    }
}

TEST_F(city_roads, rails_are_crossed_only_at_right_angles) {
    struct case_t {
        const char* what;
        const way_desc_t* way_desc;
        ribi_t::ribi rails;
        bool result;
        const char* after;
    };
    // A road may cross straight rails only square to them: over north-south rails it joins west
    // and east, 'a', and the north and south roads stay at 0. Rails with one end count as
    // straight, a curve refuses the road, and tram track lets it join all four sides.
    const case_t cases[] = {
        {"north-south rails", rail, ribi_t::northsouth, true, ".0./2a8/.0."},
        {"east-west rails", rail, ribi_t::eastwest, true, ".4./050/.1."},
        {"rails ending north", rail, ribi_t::north, true, ".0./2a8/.0."},
        {"curved rails", rail, ribi_t::northeast, false, ".0./0.0/.0."},
        {"tram track", tram, ribi_t::northsouth, true, ".4./2f8/.1."},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.what);
        flat(3, 3);
        draw_roads({".0.", "0.0", ".0."});
        build_on(ground(1, 1), c.way_desc, c.rails, nullptr);
        EXPECT_EQ(build_road(1, 1), c.result);
        EXPECT_EQ(roads(), c.after);
        const grund_t* gr = ground(1, 1);
        // Tram track is found under track_wt too, so one check serves all cases. The rails must
        // keep their directions whether or not the road was built.
        EXPECT_EQ(gr->get_weg_ribi_unmasked(track_wt), c.rails);
        // Only railway track crossed by a road becomes a level crossing with a crossing object. A
        // road on tram track shares the square without one.
        EXPECT_EQ(gr->ist_uebergang(), c.result && c.way_desc == rail);
        EXPECT_EQ(gr->suche_obj(obj_t::crossing) != nullptr, c.result && c.way_desc == rail);
    }

    // Without a level crossing type the rails cannot take a road at all.
    crossing_logic_t::clear_descs();
    flat(3, 3);
    draw_roads({".0.", "0.0", ".0."});
    build_on(ground(1, 1), rail, ribi_t::northsouth, nullptr);
    EXPECT_FALSE(build_road(1, 1));
    EXPECT_EQ(roads(), ".0./0.0/.0.");
}

// The middle row climbs from height 1 in the south to 2 in the north. The road at (1, 1) therefore
// joins north and south, 1 + 4 = 5, and the roads to its west and east stay at 0.
TEST_F(city_roads, an_incline_takes_the_road_along_its_slope_only) {
    terrain({"2. 2. 2.", "1N 1N 1N", "1. 1. 1."});
    draw_roads({".0.", "0.0", ".0."});
    ASSERT_TRUE(build_road(1, 1));
    EXPECT_EQ(roads(), ".4./050/.1.");
}

TEST_F(city_roads, a_slope_without_way_is_levelled) {
    // Grid point (2, 2) one step up: the four squares around it get a single raised corner.
    auto one_corner_up = [this] {
        flat(5, 5);
        // This changes the height grid alone. The four grounds sharing the point are then replaced
        // by hand with the slopes that follow from the new grid.
        world->set_grid_hgt(koord(2, 2), 2);
        for (const koord k : {koord(1, 1), koord(2, 1), koord(1, 2), koord(2, 2)})
            set_surface(new boden_t(koord3d(k, 1), world->calc_natural_slope(k)));
        // Checks the premise of the test: if a way could lie on this slope, there would be nothing
        // to level.
        ASSERT_FALSE(slope_t::is_way(ground(2, 2)->get_grund_hang()));
    };

    // One step up when the land around may follow.
    one_corner_up();
    ASSERT_TRUE(build_road(2, 2, true));
    EXPECT_EQ(ground(2, 2)->get_pos(), koord3d(2, 2, 2));
    EXPECT_EQ(ground(2, 2)->get_grund_hang(), slope_t::flat);
    EXPECT_TRUE(ground(2, 2)->hat_weg(road_wt));

    // A road on the diagonal neighbour holds its corner down: levelled at its own height.
    one_corner_up();
    // The road at (3, 3) shares grid point (3, 3) with the square under test. Lifting that square
    // flat to height 2 would raise this point and tilt the road's ground, so the square goes down
    // to height 1 instead.
    draw_roads({".....", ".....", ".....", "...0.", "....."});
    ASSERT_TRUE(build_road(2, 2, true));
    EXPECT_EQ(ground(2, 2)->get_pos(), koord3d(2, 2, 1));
    EXPECT_EQ(ground(2, 2)->get_grund_hang(), slope_t::flat);
    EXPECT_TRUE(ground(2, 2)->hat_weg(road_wt));

    // Neither: at the water's height the tile is given up as it is.
    one_corner_up();
    draw_roads({".....", ".....", ".....", "...0.", "....."});
    world->set_water_hgt(koord(2, 2), 1);
    const slope_t::type slope = ground(2, 2)->get_grund_hang();
    EXPECT_FALSE(build_road(2, 2, true));
    EXPECT_EQ(ground(2, 2)->get_grund_hang(), slope);
    EXPECT_FALSE(ground(2, 2)->hat_weg(road_wt));
}

TEST_F(city_roads, a_road_end_bridges_short_crossings_only) {
    struct case_t {
        const char* what;
        std::string land;
        const char* after;
    };
    // In the first case the road at x = 1 finds water at 2 and 3, and the bridge lands at 4 with a
    // new road end at 5: "2a==a8.". With two crossings that new end bridges the next water in
    // turn. Three squares of water are too wide: the road end is laid, and the call still answers
    // true.
    const case_t cases[] = {
        {"water two wide", "2. 2. 0~ 0~ 2. 2. 2.", "2a==a8."},
        {"water three wide", "2. 2. 0~ 0~ 0~ 2. 2.", "28~~~.."},
        {"a river", "2. 2. 2. 2. 2. 2.", "2a=a8."},
        {"two crossings in a row", "2. 2. 0~ 0~ 2. 2. 0~ 0~ 2. 2. 2.", "2a==aa==a8."},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.what);
        terrain({c.land});
        // The bridge type is made anew for each case and cleared at its end, so the number of
        // types on offer does not grow from case to case.
        road_bridge();
        if (c.what == std::string("a river")) build_on(ground(2, 0), river, ribi_t::northsouth, nullptr);
        // The drawn road at (0, 0) already points east, so the road built at (1, 0) continues it
        // and points at the crossing.
        draw_roads({"2"});
        EXPECT_TRUE(build_road(1, 0));
        EXPECT_EQ(roads(), c.after);
        bridge_builder_t::clear_descs();
    }
}

TEST_F(city_roads, a_road_end_needs_a_single_connection_and_a_bridge_type) {
    // Without any road bridge the road end is still laid, but the call answers false.
    terrain({"2. 2. 0~ 0~ 2. 2."});
    draw_roads({"2"});
    EXPECT_FALSE(build_road(1, 0));
    EXPECT_EQ(roads(), "28~~..");

    // A road joined on two sides is no road end.
    terrain({"2. 2. 0~ 0~ 2. 2.", "2. 2. 2. 2. 2. 2."});
    road_bridge();
    draw_roads({"2", ".1"});
    EXPECT_TRUE(build_road(1, 0));
    // The road at (1, 0) is joined to the west and the south, 8 + 4 = 'c', so no bridge is tried
    // although a type for it exists and the water lies straight ahead.
    EXPECT_EQ(roads(), "2c~~../.1....");
}

// City roads among buildings: stop buildings on roads and the town's own buildings.
class city_roads_by_buildings : public city_kit_test {
protected:
    way_desc_t* road = nullptr;
    bridge_desc_t* bridge = nullptr;
    std::unique_ptr<stadt_t> city;

    void SetUp() override {
        city_kit_test::SetUp();
        // Way types left by earlier tests are dropped first, so that the road registered next is
        // the only one the town can choose.
        way_builder_t::clear_descs();
        road = infra_test::make_way({.name = "road", .wtyp = road_wt, .topspeed = 100});
        way_builder_t::register_desc(road);
        city = std::make_unique<stadt_t>(koord(0, 0), "Testby");
    }
    void TearDown() override {
        // The order matters: the town and the map go first, because ways on the map point to the
        // road type. The builders' lists are cleared before the types are freed, so they never
        // hold a freed pointer.
        city.reset();
        city_kit_test::TearDown();
        way_builder_t::clear_descs();
        infra_test::free_tree(road);
        bridge_builder_t::clear_descs();
        if (bridge) infra_test::free_tree(bridge);
    }
    void add_road_bridge() {
        pak_bytes_t b;
        // Each call appends one field of the named width. The reader takes them by position, so
        // leaving one out or changing a width would shift everything after it.
        b.version(8).u16(120).s32(1000).s32(30).u8((uint8)road_wt).u8(1).u8(0);
        b.u16(0).u16(65535).u8(0).u8(7).s8(0);
        bridge = infra_test::read_bytes<bridge_desc_t>(bridge_reader_t::the_instance, b.take());
        std::vector<image_id> images;
        for (image_id i = 0; i < 12; i++) images.push_back(image_id(100 + i));
        infra_test::set_children(bridge,
                                 {infra_test::text("road bridge"), nullptr, infra_test::image_list(images),
                                  infra_test::image_list(images), infra_test::cursor_skin(),
                                  infra_test::image_list({}), infra_test::image_list({})});
        bridge_builder_t::register_desc(bridge);
    }
    // Puts a road straight onto the surface, without owner and without the town's checks. It joins
    // nothing: the directions are those passed in.
    weg_t* lay(koord k, ribi_t::ribi ribi = ribi_t::none) {
        weg_t* w = weg_t::alloc(road_wt);
        w->set_desc(road);
        world.lookup_kartenboden(k)->neuen_weg_bauen(w, ribi, nullptr);
        return w;
    }
};

TEST_F(city_roads_by_buildings, stop_buildings_on_roads_decide_the_directions) {
    const building_desc_t* four = kind("Stop4", building_desc_t::generic_stop, 1, 1, 1, 4);
    const building_desc_t* two = kind("Stop2", building_desc_t::generic_stop, 1, 1, 1, 2);
    const building_desc_t* one = kind("Stop1", building_desc_t::generic_stop, 1, 1, 1, 1);
    struct case_t {
        const char* what;
        const building_desc_t* desc;
        uint8 layout;
        koord at; // the building's square from the site
        const char* after;
    };
    // Layouts 0, 1 and 2 of a four-layout stop face south, east and north; with two layouts, 0
    // runs north-south and 1 east-west. A stop on the site limits the site's own road: facing east
    // it reads '2'. A stop to the north is joined only if it opens to the south, else the site
    // reads 2 + 4 + 8 = 'e'.
    const case_t cases[] = {
        {"site stop facing east", four, 1, koord(0, 0), ".0./028/.0."},
        {"site stop facing north", four, 2, koord(0, 0), ".4./010/.0."},
        {"site stop across east-west", two, 1, koord(0, 0), ".0./2a8/.0."},
        {"site stop across north-south", two, 0, koord(0, 0), ".4./050/.1."},
        {"north stop facing south", four, 0, koord(0, -1), ".4./2f8/.1."},
        {"north stop facing north", four, 2, koord(0, -1), ".0./2e8/.1."},
        {"north stop across north-south", two, 0, koord(0, -1), ".4./2f8/.1."},
        {"north stop across east-west", two, 1, koord(0, -1), ".0./2e8/.1."},
        {"north stop of one layout", one, 0, koord(0, -1), ".0./2e8/.1."},
    };
    int i = 0;
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one map, seven sites to a row and 4 squares apart: case 6 is at (25, 1),
        // case 7 at (1, 5). The 3 x 3 pictures leave a free line between them, so no case joins
        // another's roads.
        const koord site(sint16(1 + 4 * (i % 7)), sint16(1 + 4 * (i / 7)));
        i++;
        for (const koord d : {koord(0, -1), koord(-1, 0), koord(1, 0), koord(0, 1)}) lay(site + d);
        // A stop stands on a road. The north square already has one from the loop above; the site
        // gets its own only if the stop is placed there.
        if (c.at == koord(0, 0)) lay(site);
        const koord stop = site + c.at;
        place(stop.x, stop.y, c.desc->get_tile(c.layout, 0, 0));
        EXPECT_TRUE(city->build_road(site, nullptr, false));
        EXPECT_EQ(road_picture(world, site - koord(1, 1), koord(3, 3)), c.after);
    }
}

TEST_F(city_roads_by_buildings, a_far_bank_gets_one_city_building_beside_it) {
    ascii_terrain::lay_out(world, {"2. 2. 2. 2. 2. 2. 2.", "2. 2. 0~ 0~ 2. 2. 2.", "2. 2. 2. 2. 2. 2. 2."});
    // Buildings are chosen by climate, so the new map is given one climate throughout.
    for (sint16 y = 0; y < 3; y++)
        for (sint16 x = 0; x < 7; x++) world.access(koord(x, y))->set_climate(temperate_climate);
    add_road_bridge();
    lay(koord(0, 1), ribi_t::east);
    // Homeless citizens ask for a house (a town without a hall builds its hall on the way).
    city->change_size(10, false);
    // Counted after the growth, which may already have put up buildings. With one more added, the
    // index 'before' is the new entry.
    const uint32 before = city->get_buildings().get_count();

    EXPECT_TRUE(city->build_road(koord(1, 1), nullptr, false));
    EXPECT_EQ(road_picture(world, koord(0, 1), koord(7, 1)), "2a==a8.");
    // The first square around the far bank (5, 1) in the neighbour order that takes one.
    ASSERT_EQ(city->get_buildings().get_count(), before + 1);
    EXPECT_EQ(city->get_buildings()[before]->get_pos().get_2d(), koord(4, 0));
}

} // namespace
