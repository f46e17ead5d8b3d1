// CRSS nodes (level crossings) and SIGN nodes (signs and signals) in their newest layouts.
// Each call builds a fresh node.
#pragma once

#include <string>
#include <vector>

#include "pakwriter/pak_node.h"

class crossing_writer_t {
public:
    struct crossing_t {
        std::string name, copyright;
        uint8 waytype1 = 1, waytype2 = 2;
        uint16 topspeed1 = 0, topspeed2 = 0;
        uint32 open_animation_time = 0, closed_animation_time = 0;
        // -1 none, 0 to 16 an old compatible number; a name below takes precedence.
        sint8 sound = -1;
        std::string sound_name;
        uint16 intro = 0, retire = 0xFFFF;
        // Children 2 to 9: background open (ns 0, 1), foreground open, background closed,
        // foreground closed; each a list of a normal and a snow image. Empty nodes are left out
        // only at the end.
        std::vector<pak_node_t> images;
    };
    // Version 2.
    static pak_node_t crossing(crossing_t c);

    struct roadsign_t {
        std::string name, copyright;
        uint16 min_speed_kmh = 0;
        sint32 price = 0;
        uint16 flags = 0;
        sint8 offset_left = 0;
        uint8 wtyp = 1;
        uint16 intro = 0, retire = 0xFFFF;
        // The sign's images (by direction and state) and the cursor skin's images.
        pak_node_t images, cursor_images;
    };
    // Version 5: children name, copyright, images, cursor skin.
    static pak_node_t roadsign(roadsign_t s);
};
