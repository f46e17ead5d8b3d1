// WAY nodes: one way type in the newest way layout with its image lists and cursor skin,
// and WYOB nodes for objects laid along ways (overhead lines). Each call builds a fresh node.
#pragma once

#include <string>
#include <vector>

#include "pakwriter/pak_node.h"

class way_writer_t {
public:
    struct way_t {
        std::string name, copyright;
        sint32 price = 0, maintenance = 0, topspeed = 0;
        uint32 max_weight = 0;
        uint16 intro = 0, retire = 0xFFFF, axle_load = 9999;
        uint8 wtyp = 1, styp = 0, draw_as_obj = 0;
        // With snow images, snow lists follow the normal ones.
        sint8 number_of_seasons = 0;
        // Children 2 onwards in reader order: flat, slope, diagonal image lists, the cursor
        // skin, then (with seasons) the snow lists, then the front lists.
        std::vector<pak_node_t> images;
    };
    // Version 6 (front images allowed).
    static pak_node_t way(way_t w);
    // Pure data of older versions (1 to 6) for the readers' tests: the fields as that version stores them.
    static std::vector<uint8> way_data(uint16 version, const way_t& w);

    struct way_obj_t {
        std::string name, copyright;
        sint32 price = 0, maintenance = 0, topspeed = 0;
        uint16 intro = 0, retire = 0xFFFF;
        uint8 wtyp = 2, own_wtyp = 4;
        // Children 2 to 8: front and back flat, front and back slope, front and back diagonal
        // image lists, cursor skin.
        std::vector<pak_node_t> images;
    };
    static pak_node_t way_obj(way_obj_t o);
};
