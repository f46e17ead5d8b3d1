// Test helper: a world drawn from ASCII grid heights (one digit per grid corner, rows north to
// south; a tile whose corners all lie at or below 0 is water), with road, rail, tram, canal,
// runway, taxiway, elevated and river descriptors registered, for the way builder's tests.
#pragma once

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "bauer/wegbauer.h"
#include "boden/boden.h"
#include "boden/monorailboden.h"
#include "boden/wasser.h"
#include "boden/wege/strasse.h"
#include "boden/wege/weg.h"
#include "dataobj/crossing_logic.h"
#include "dataobj/route.h"
#include "descriptor/crossing_desc.h"
#include "descriptor/reader/crossing_reader.h"
#include "descriptor/reader/infra_node_util.h"
#include "jorplan.h"
#include "utils/jorrandom.h"
#include "world_fixture.h"

// SetUp() registers the descriptors but makes no map. A derived fixture or test calls draw()
// before ground(), at() or lay(), and company stays null until then.
class way_builder_world_t : public world_test_t {
protected:
    // Freed after the suite: the world of a test outlives its TearDown.
    static inline std::vector<obj_desc_t*> made;
    way_desc_t* road = nullptr;
    way_desc_t* rail = nullptr;
    way_desc_t* tram = nullptr;
    way_desc_t* canal = nullptr;
    way_desc_t* runway = nullptr;
    way_desc_t* taxiway = nullptr;
    way_desc_t* monorail = nullptr;
    way_desc_t* river = nullptr;
    player_t* company = nullptr;

    void SetUp() override {
        world_test_t::SetUp();
        // The registries are static, so they are emptied first; otherwise a search could pick up a
        // descriptor registered by an earlier test.
        way_builder_t::clear_descs();
        crossing_logic_t::clear_descs();
        road = add_way({.name = "road", .wtyp = road_wt, .topspeed = 100, .maintenance = 10});
        rail = add_way({.name = "rail", .wtyp = track_wt, .topspeed = 160, .maintenance = 20});
        tram = add_way({.name = "tram", .wtyp = track_wt, .styp = type_tram, .topspeed = 60});
        canal = add_way({.name = "canal", .wtyp = water_wt, .topspeed = 20});
        runway = add_way({.name = "runway", .wtyp = air_wt, .styp = type_runway, .topspeed = 300});
        taxiway = add_way({.name = "taxiway", .wtyp = air_wt, .topspeed = 30});
        monorail = add_way({.name = "mono", .wtyp = monorail_wt, .styp = type_elevated, .topspeed = 200});
        river = add_way({.name = "river", .wtyp = water_wt, .styp = type_all, .topspeed = 10});
        strasse_t::default_strasse = road;
        // Road with track is the one pair that gets a crossing here. A canal across a road has
        // none and is refused.
        add_crossing("level", road_wt, track_wt, 50, 120);
        // Route searches may draw random numbers, so a fixed seed makes each test start from the
        // same sequence.
        setjorrand(4711, 0xFFFFFFFFu);
    }
    void TearDown() override {
        // The static pointer and both registries let go of the descriptors here, while the objects
        // themselves live on in made for the world that still uses them.
        strasse_t::default_strasse = nullptr;
        way_builder_t::clear_descs();
        crossing_logic_t::clear_descs();
        world_test_t::TearDown();
    }
    static void TearDownTestSuite() {
        for (obj_desc_t* d : made) infra_test::free_tree(d);
        // The list is static and shared by the fixtures derived from this class, so it is emptied
        // to keep a later suite from freeing the same trees again.
        made.clear();
    }

    way_desc_t* add_way(const infra_test::way_spec_t& kind) {
        way_desc_t* d = infra_test::make_way(kind);
        // made owns the descriptor; callers keep a plain pointer and must not delete it.
        made.push_back(d);
        way_builder_t::register_desc(d);
        return d;
    }
    void add_crossing(const char* name, uint8 wt1, uint8 wt2, uint16 speed1, uint16 speed2) {
        pak_bytes_t b;
        // The fields follow the order in which the crossing reader takes them for this version, so
        // the two have to change together.
        b.version(2).u8(wt1).u8(wt2).u16(speed1).u16(speed2).u32(1).u32(1).s8(-1).u16(0).u16(65535);
        crossing_desc_t* d =
            infra_test::read_bytes<crossing_desc_t>(crossing_reader_t::the_instance, b.take());
        infra_test::set_children(d, {infra_test::text(name)});
        made.push_back(d);
        crossing_logic_t::register_desc(d);
    }

    // The grid rows have one more digit than the map has tiles in each direction.
    void draw(const std::vector<std::string>& grid) {
        const sint16 w = (sint16)(grid[0].size() - 1), h = (sint16)(grid.size() - 1);
        make_map(w, h);
        world.init_new_player(1, player_t::HUMAN);
        world.init_new_player(0, player_t::HUMAN);
        company = world.get_player(0);
        // The corner heights are all set before any ground is made, since a tile's natural slope
        // depends on four corners, including those shared with tiles not yet visited.
        for (sint16 y = 0; y <= h; y++)
            for (sint16 x = 0; x <= w; x++) world.set_grid_hgt(koord(x, y), (sint8)(grid[y][x] - '0'));
        for (sint16 y = 0; y < h; y++)
            for (sint16 x = 0; x < w; x++) {
                const koord k(x, y);
                world.set_water_hgt(k, 0);
                // The starting values suit single digits: 9 is the highest that can be drawn and 0
                // the lowest.
                sint8 low = 9, high = 0;
                for (int c = 0; c < 4; c++) {
                    // The two bits of c walk the corners: the upper picks the row and the lower
                    // the column, so c = 2 is the south-west corner (x, y + 1).
                    const sint8 v = (sint8)(grid[y + (c >> 1)][x + (c & 1)] - '0');
                    low = v < low ? v : low;
                    high = v > high ? v : high;
                }
                // One corner above 0 is enough to make land. The ground sits at its lowest corner,
                // so corners 1, 2, 1, 2 give z = 1 and a slope for the rest.
                grund_t* gr = high <= 0 ? (grund_t*)new wasser_t(koord3d(k, 0))
                                        : new boden_t(koord3d(k, low), world.calc_natural_slope(k));
                world.access(k)->kartenboden_setzen(gr, true);
            }
        world.create_flat_grounds();
    }

    grund_t* ground(sint16 x, sint16 y) const { return world.lookup_kartenboden(koord(x, y)); }
    koord3d at(sint16 x, sint16 y) const { return ground(x, y)->get_pos(); }
    // Puts a way straight onto the surface without a builder, so none of the step rules apply.
    // Without an owner given it belongs to nobody, which the builder's owner check lets pass.
    weg_t* lay(const way_desc_t* desc, sint16 x, sint16 y, ribi_t::ribi ribi, player_t* owner = nullptr) {
        weg_t* w = weg_t::alloc(desc->get_waytype());
        w->set_desc(desc);
        ground(x, y)->neuen_weg_bauen(w, ribi, owner);
        return w;
    }
};
