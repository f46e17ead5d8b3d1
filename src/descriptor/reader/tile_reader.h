// Reader of TILE nodes: one tile of a building layout (phases, index, seasons). Tiles are
// not registered by themselves; their building does that. A singleton registered at start-up.
#pragma once

#include "descriptor/reader/obj_reader.h"

class tile_reader_t : public obj_reader_t {
public:
    static tile_reader_t the_instance;

    obj_desc_t* read_node(obj_node_data_t& data) override;
    obj_type get_type() const override { return obj_tile; }
    const char* get_type_name() const override { return "tile"; }
};
