// Road layouts drawn as rows of text for the tests of city cars and road convoys: two-way and
// one-way roads, junctions, traffic lights, lane and choose signs, level crossings, roads closed
// to city cars and dead ends, on the convoy test world (so road convoys can drive them too).
//
// Row characters (roads join every neighbouring road character, rails every rail character):
//   '#' two-way road, 100 km/h          '5' two-way road, 50 km/h
//   '>' '<' '^' 'v' one-way road with two lanes, open only in the arrow's direction
//   'L' two-way road with a traffic light (open north-south at first; see light())
//   'x' two-way road closed to city cars '+' road crossing a rail ('=' rail beside it)
//   '=' rail                            'H' 'A' 'B' 'C' road tiles of stops, 'D' road depot
//   '.' bare land
// Signs on one-way roads come from lane_sign() and choose_sign().
#pragma once

#include <string>
#include <vector>

#include "../road_convoy_kit.h"
#include "dataobj/crossing_logic.h"
#include "descriptor/crossing_desc.h"
#include "descriptor/reader/crossing_reader.h"
#include "descriptor/reader/roadsign_reader.h"
#include "descriptor/roadsign_desc.h"
#include "obj/crossing.h"
#include "obj/roadsign.h"

namespace road_layouts {
// West to east, two tiles of land at both ends.
inline const std::vector<std::string> two_way = {"..######.."};
// Eastbound one-way road of two lanes.
inline const std::vector<std::string> one_way = {"..>>>>>>.."};
// A side road from the north joins the east-west road at (3, 1).
inline const std::vector<std::string> t_junction = {
    "...#...",
    "#######",
    ".......",
};
// Two roads cross at (3, 3).
inline const std::vector<std::string> x_junction = {
    "...#...", "...#...", "...#...", "#######", "...#...", "...#...", "...#...",
};
// A traffic light on the crossing tile (3, 3).
inline const std::vector<std::string> traffic_light = {
    "...#...", "...#...", "...#...", "###L###", "...#...", "...#...", "...#...",
};
// Eastbound one-way road with a side road leaving north at (5, 1) and south at (7, 1).
inline const std::vector<std::string> one_way_junction = {
    ".....#....",
    ">>>>>>>>>>",
    ".......#..",
};
// The road crosses a north-south rail at (3, 1).
inline const std::vector<std::string> rail_crossing = {
    "...=...",
    "###+###",
    "...=...",
};
// A road that ends at (4, 0).
inline const std::vector<std::string> dead_end = {"#####.."};
// A loop around a block of land: every tile has exactly two neighbours.
inline const std::vector<std::string> ring = {
    "#####",
    "#...#",
    "#####",
};
} // namespace road_layouts

class road_layout_world : public road_convoy_world {
protected:
    crossing_desc_t* level_crossing = nullptr;
    roadsign_desc_t* light_desc = nullptr;
    roadsign_desc_t* one_way_desc = nullptr;
    roadsign_desc_t* choose_desc = nullptr;
    std::vector<obj_desc_t*> layout_descs;

    void SetUp() override {
        road_convoy_world::SetUp();
        crossing_logic_t::clear_descs();
        roadsign_t::clear_descs();
        pak_bytes_t b;
        b.version(2).u8(road_wt).u8(track_wt).u16(50).u16(100).u32(1).u32(1).s8(-1).u16(0).u16(65535);
        level_crossing = infra_test::read_bytes<crossing_desc_t>(crossing_reader_t::the_instance, b.take());
        infra_test::set_children(level_crossing, {infra_test::text("level crossing")});
        layout_descs.push_back(level_crossing);
        crossing_logic_t::register_desc(level_crossing);
        light_desc = sign_desc("traffic light", roadsign_desc_t::NONE, 8);
        one_way_desc = sign_desc("one way", roadsign_desc_t::ONE_WAY, 4);
        choose_desc = sign_desc("choose", roadsign_desc_t::CHOOSE_SIGN, 4);
    }
    void TearDown() override {
        clear_world();
        roadsign_t::clear_descs();
        crossing_logic_t::clear_descs();
        for (obj_desc_t* d : layout_descs) infra_test::free_tree(d);
        layout_descs.clear();
        road_convoy_world::TearDown();
    }

    static bool is_layout_road(char c) {
        return c == '#' || c == '5' || c == 'L' || c == 'x' || c == '+' || c == '>' || c == '<' || c == '^' ||
               c == 'v' || c == 'D' || c == 'H' || (c >= 'A' && c <= 'C');
    }
    static bool is_layout_rail(char c) { return c == '=' || c == '+'; }
    static ribi_t::ribi arrow(char c) {
        switch (c) {
        case '>':
            return ribi_t::east;
        case '<':
            return ribi_t::west;
        case '^':
            return ribi_t::north;
        case 'v':
            return ribi_t::south;
        default:
            return ribi_t::none;
        }
    }

    // Makes the world of the rows (all of one length).
    void lay(const std::vector<std::string>& rows) {
        // The convoy world draws plain roads, stops and depots; the rest is added here.
        std::vector<std::string> plain = rows;
        for (std::string& r : plain)
            for (char& c : r)
                if (is_layout_road(c) && !(c == 'D' || c == 'H' || (c >= 'A' && c <= 'C')))
                    c = c == '5' ? '5' : '#';
                else if (c == '=')
                    c = '.';
        draw(plain);
        const sint16 w = (sint16)rows[0].size(), h = (sint16)rows.size();
        auto at_c = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h ? rows[y][x] : '.'; };
        for (sint16 y = 0; y < h; y++)
            for (sint16 x = 0; x < w; x++) {
                const char c = at_c(x, y);
                grund_t* gr = ground(x, y);
                if (is_layout_rail(c)) {
                    ribi_t::ribi r = 0;
                    for (ribi_t::ribi d : ribi_t::nsew) {
                        const koord n = koord(x, y) + koord(d);
                        if (is_layout_rail(at_c(n.x, n.y))) r |= d;
                    }
                    weg_t* weg = weg_t::alloc(track_wt);
                    weg->set_desc(rail);
                    gr->neuen_weg_bauen(weg, r, nullptr);
                }
                strasse_t* str = static_cast<strasse_t*>(gr->get_weg(road_wt));
                if (!str) continue;
                if (const ribi_t::ribi a = arrow(c)) {
                    str->set_overtaking_mode(oneway_mode);
                    str->set_ribi_mask_oneway(ribi_t::backward(a));
                }
                if (c == 'x') str->set_citycar_no_entry(true);
                if (c == 'L') light(koord(x, y), ribi_t::northsouth);
            }
    }

    // The traffic light at k (placed when missing), held open for the directions open: its
    // phases are emptied so the frame clock does not switch it.
    roadsign_t* light(koord k, ribi_t::ribi open) {
        roadsign_t* rs = sign_at(k);
        if (!rs) rs = place_sign(new roadsign_t(nullptr, ground(k.x, k.y)->get_pos(), open, light_desc));
        rs->set_ticks_ns(0);
        rs->set_ticks_ow(0);
        rs->set_dir(open);
        return rs;
    }
    // A lane sign on the one-way road at k: bit 1 sends turns to the left-hand side to their
    // lane, bit 2 turns to the right-hand side.
    roadsign_t* lane_sign(koord k, uint8 affinity) {
        const ribi_t::ribi forbidden = road_at(k.x, k.y)->get_ribi_mask_oneway();
        roadsign_t* rs =
            place_sign(new roadsign_t(nullptr, ground(k.x, k.y)->get_pos(), forbidden, one_way_desc));
        rs->set_lane_affinity(affinity);
        return rs;
    }
    // A choose sign facing dir at k.
    roadsign_t* choose_sign(koord k, ribi_t::ribi dir) {
        return place_sign(new roadsign_t(nullptr, ground(k.x, k.y)->get_pos(), dir, choose_desc));
    }
    roadsign_t* sign_at(koord k) const {
        return static_cast<roadsign_t*>(ground(k.x, k.y)->suche_obj(obj_t::roadsign));
    }
    crossing_t* crossing_at(koord k) const {
        return static_cast<crossing_t*>(ground(k.x, k.y)->suche_obj(obj_t::crossing));
    }
    koord3d pos(sint16 x, sint16 y) const { return ground(x, y)->get_pos(); }

private:
    roadsign_desc_t* sign_desc(const char* name, uint16 flags, int images) {
        pak_bytes_t b;
        b.version(5).u16(0).s32(500).u16(flags).s8(0).u8((uint8)road_wt).u16(0).u16(65535);
        roadsign_desc_t* d =
            infra_test::read_bytes<roadsign_desc_t>(roadsign_reader_t::the_instance, b.take());
        std::vector<image_id> ids;
        for (int i = 0; i < images; i++) ids.push_back((image_id)(300 + i));
        infra_test::set_children(d, {infra_test::text(name), nullptr, infra_test::image_list(ids)});
        layout_descs.push_back(d);
        roadsign_t::register_desc(d);
        return d;
    }
    roadsign_t* place_sign(roadsign_t* rs) {
        world->lookup(rs->get_pos())->obj_add(rs);
        rs->finish_rd();
        return rs;
    }
};
