// GOOD nodes: one kind of cargo in the newest goods layout, with its name, copyright and
// mass-unit texts. Each call builds a fresh node.
#pragma once

#include <string>

#include "pakwriter/pak_node.h"

class goods_writer_t {
public:
    struct goods_t {
        std::string name, copyright, mass = "units";
        uint16 value = 0;
        uint8 catg = 0;
        uint16 speed_bonus = 0;
        uint16 weight_per_unit = 100;
        // 255: the game picks a colour.
        uint8 color = 255;
    };
    static pak_node_t goods(const goods_t& g);
};
