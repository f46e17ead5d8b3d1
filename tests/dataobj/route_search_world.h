// Test helper: a small flat world drawn from rows of text ('#' road, digits a road of that
// step cost, 'H' a road tile of one stop, '~' water, '.' bare land) and a driver that answers
// from that grid, for the tile searches.
#pragma once

#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "bauer/wegbauer.h"
#include "boden/boden.h"
#include "boden/grund.h"
#include "boden/wasser.h"
#include "boden/wege/strasse.h"
#include "dataobj/route.h"
#include "dataobj/test_driver.h"
#include "descriptor/reader/infra_node_util.h"
#include "jorhalt.h"
#include "jorplan.h"
#include "jorworld.h"

// Enters road (or water) grounds not in blocked, pays the grid's digit for a road tile.
class grid_driver_t : public test_driver_t {
public:
    waytype_t wt = road_wt;
    std::vector<std::string> rows;
    std::set<std::pair<int, int>> blocked;
    // Used by is_target alone; while it is empty no tile ends a nearest-target search.
    std::set<std::pair<int, int>> targets;
    // Every ground the search asked the cost of, in order.
    std::vector<koord3d> asked;

    bool check_next_tile(const grund_t* gr) const override {
        const koord3d p = gr->get_pos();
        if (blocked.count({p.x, p.y})) return false;
        return wt == water_wt ? gr->is_water() : gr->hat_weg(wt);
    }
    ribi_t::ribi get_ribi(const grund_t* gr) const override { return gr->get_weg_ribi(wt); }
    waytype_t get_waytype() const override { return wt; }
    // Looks the tile up as rows[y][x] without a bounds check, so rows must cover the whole map;
    // draw sets them, and a second driver needs its own copy. Digits cost their value, and '#',
    // 'H' and '~' cost 1.
    int get_cost(const grund_t* gr, const weg_t*, sint32, ribi_t::ribi) override {
        const koord3d p = gr->get_pos();
        asked.push_back(p);
        const char c = rows[(size_t)p.y][(size_t)p.x];
        return c >= '1' && c <= '9' ? c - '0' : 1;
    }
    bool is_target(const grund_t* gr, const grund_t*) override {
        return targets.count({gr->get_pos().x, gr->get_pos().y}) != 0;
    }
};

// Fixture for tests that search in a drawn world. SetUp registers one road type, draw builds a new
// world from text and gives its rows to the driver, and a test may call draw repeatedly, each call
// replacing the world and the stop before it.
class route_search_world : public ::testing::Test {
protected:
    std::unique_ptr<karte_t> world;
    way_desc_t* road = nullptr;
    // All 'H' tiles of a drawing join this one stop, which is created at the first of them in
    // reading order.
    halthandle_t stop;
    grid_driver_t driver;

    void SetUp() override {
        // Descriptors left over from other tests would otherwise stand beside this road.
        way_builder_t::clear_descs();
        road = infra_test::make_way({.name = "road", .wtyp = road_wt, .topspeed = 100});
        way_builder_t::register_desc(road);
        strasse_t::default_strasse = road;
    }
    void TearDown() override {
        // The order matters: the stop goes while its world still exists, then the world with the
        // ways that use the road descriptor, and the descriptor itself is freed last, after the
        // default and the registry have let go of it.
        if (stop.is_bound()) haltestelle_t::destroy(stop);
        world.reset();
        strasse_t::default_strasse = nullptr;
        way_builder_t::clear_descs();
        infra_test::free_tree(road);
    }

    static bool is_road(char c) { return c == '#' || c == 'H' || (c >= '1' && c <= '9'); }

    // Makes the world of the rows (all of one length) with max_route_steps steps.
    void draw(const std::vector<std::string>& rows, sint32 steps = 100000) {
        const sint16 w = (sint16)rows[0].size(), h = (sint16)rows.size();
        // The old stop has tiles in the old world, so it must go before that world is replaced.
        if (stop.is_bound()) haltestelle_t::destroy(stop);
        world = std::make_unique<karte_t>();
        world->get_settings().set_max_route_steps(steps);
        world->init_tiles(w, h);
        driver.rows = rows;
        // Positions outside the map read as bare land, so a road on the edge gets no connection
        // leading off the map.
        auto at = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h ? rows[y][x] : '.'; };
        // The first pass gives the whole map its grounds. The second computes water images and
        // builds the roads, so it does not meet a tile without ground.
        for (sint16 y = 0; y < h; y++)
            for (sint16 x = 0; x < w; x++) {
                grund_t* gr = at(x, y) == '~'
                                  ? (grund_t*)new wasser_t(koord3d(x, y, world->get_groundwater()))
                                  : (grund_t*)new boden_t(koord3d(x, y, 0), slope_t::flat);
                planquadrat_t* plan = world->access(koord(x, y));
                plan->set_climate(at(x, y) == '~' ? water_climate : temperate_climate);
                plan->kartenboden_setzen(gr, true);
            }
        for (sint16 y = 0; y < h; y++)
            for (sint16 x = 0; x < w; x++) {
                grund_t* gr = ground(x, y);
                if (at(x, y) == '~') gr->calc_image();
                if (!is_road(at(x, y))) continue;
                // A road tile connects to each neighbour that is also road: the middle of "###"
                // gets east and west, a lone '#' gets no direction.
                ribi_t::ribi r = 0;
                for (ribi_t::ribi d : ribi_t::nsew) {
                    const koord n = koord(x, y) + koord(d);
                    if (is_road(at(n.x, n.y))) r |= d;
                }
                weg_t* weg = weg_t::alloc(road_wt);
                weg->set_desc(road);
                gr->neuen_weg_bauen(weg, r, nullptr);
                if (at(x, y) == 'H') {
                    if (!stop.is_bound()) stop = haltestelle_t::create(koord(x, y), nullptr);
                    stop->add_grund(gr);
                }
            }
    }
    grund_t* ground(sint16 x, sint16 y) const { return world->lookup_kartenboden(koord(x, y)); }
    // Gives the position with its real height, which for water is the groundwater level. The tile
    // must lie on the map, since the ground is used without a null check.
    koord3d at(sint16 x, sint16 y) const { return ground(x, y)->get_pos(); }

public:
    // The route as "x,y x,y ...".
    static std::string text(const route_t& r) {
        // Heights are left out, so routes that differ in z alone give the same text; an empty
        // route gives an empty string.
        std::string s;
        for (const koord3d& k : r.get_route()) {
            if (!s.empty()) s += ' ';
            s += std::to_string(k.x) + "," + std::to_string(k.y);
        }
        return s;
    }
};
