// TREE, GOBJ, CCAR and PASS nodes in their newest layouts: trees, ground objects and animals,
// city cars and pedestrians with their images. Each call builds a fresh node.
#pragma once

#include <string>

#include "pakwriter/pak_node.h"

class scenery_writer_t {
public:
    // A version 2 tree; images is an IMG2 of [age][season].
    static pak_node_t tree(const std::string& name, const std::string& copyright, uint16 climates,
                           uint8 weight, uint8 seasons, pak_node_t images);
    // A version 1 ground object (speed in km/h, 0 standing); images is an IMG2 of
    // [slope or direction][season].
    static pak_node_t groundobj(const std::string& name, const std::string& copyright, uint16 climates,
                                uint16 weight, uint8 seasons, bool trees_on_top, uint16 speed_kmh,
                                uint16 waytype, sint32 price, pak_node_t images);
    // A version 2 city car (speed in km/h); images is an IMG1 of eight directions.
    static pak_node_t citycar(const std::string& name, const std::string& copyright, uint16 weight,
                              uint16 speed_kmh, uint16 intro, uint16 retire, pak_node_t images);
    // A version 1 pedestrian; images is an IMG1 by direction (steps_per_frame 0) or an IMG2
    // of [direction][frame].
    static pak_node_t pedestrian(const std::string& name, const std::string& copyright, uint16 weight,
                                 uint16 steps_per_frame, uint16 offset, pak_node_t images);
};
