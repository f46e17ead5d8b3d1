// BRDG nodes (bridges, newest layout with name and copyright in front) and TUNL nodes
// (tunnels) with their image lists and cursor skins. Each call builds a fresh node.
#pragma once

#include <string>
#include <vector>

#include "pakwriter/pak_node.h"

class bridge_writer_t {
public:
    struct bridge_t {
        std::string name, copyright;
        uint16 topspeed = 0;
        sint32 price = 0, maintenance = 0;
        uint8 wtyp = 1, pillars_every = 0, max_length = 0, max_height = 0;
        bool pillars_asymmetric = false;
        uint16 intro = 0, retire = 0xFFFF, axle_load = 9999;
        sint8 number_of_seasons = 0;
        // Background and foreground image lists (24 pieces each); the snow lists when seasons is 1.
        pak_node_t background, foreground, snow_background, snow_foreground;
        // Image 0 cursor, image 1 menu icon; named like the bridge.
        pak_node_t cursor_images;
    };
    // Version 9: children name, copyright, background, foreground, cursor skin (named like the
    // bridge), then the snow lists.
    static pak_node_t bridge(bridge_t b);

    struct tunnel_t {
        std::string name, copyright;
        sint32 topspeed = 0, price = 0, maintenance = 0;
        uint8 wtyp = 1;
        uint16 intro = 0, retire = 0xFFFF, axle_load = 9999;
        sint8 number_of_seasons = 0;
        uint8 broad_portals = 0;
        // Portal lists (index slope_index + 4 * piece), snow lists when seasons is 1.
        pak_node_t background, foreground, snow_background, snow_foreground;
        pak_node_t cursor_images;
        // The way laid inside; empty for none.
        std::string way_name;
    };
    // Version 5.
    static pak_node_t tunnel(tunnel_t t);
};
