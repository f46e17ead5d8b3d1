// BUIL and TILE nodes: a building in the newest layout with its tiles, each tile holding a
// background and a foreground image array per season. Each call builds a fresh node.
#pragma once

#include <string>
#include <vector>

#include "pakwriter/pak_node.h"

class building_writer_t {
public:
    struct building_t {
        std::string name, copyright;
        uint8 type = 0;
        uint16 level = 1;
        uint32 extra_data = 0;
        sint16 size_x = 1, size_y = 1;
        uint8 layouts = 1;
        uint16 allowed_climates = 0xFFFE;
        uint8 enables = 0;
        uint8 flags = 0;
        uint8 distribution_weight = 100;
        uint16 intro_date = 0, retire_date = 0xFFFF;
        uint16 animation_time = 300;
        uint16 capacity = 0;
        // 0x7FFFFFFF: derived from the game settings.
        sint32 maintenance = 0x7FFFFFFF, price = 0x7FFFFFFF;
        uint8 allow_underground = 2;
    };
    // A TILE node of version 2: index is its place in the building's tile list; backgrounds
    // and foregrounds hold one IMG2 node per season.
    static pak_node_t tile(uint16 index, uint16 phases, std::vector<pak_node_t> backgrounds,
                           std::vector<pak_node_t> foregrounds);
    // A BUIL node of version 9 with its tiles (layouts x width x depth of them, in order) and,
    // when cursor is a node, the cursor skin behind them.
    static pak_node_t building(const building_t& b, std::vector<pak_node_t> tiles,
                               pak_node_t* cursor = nullptr);
};
