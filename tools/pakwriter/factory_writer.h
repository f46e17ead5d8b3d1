// FACT, FSUP, FPRO, FSMO, FFIE and FFCL nodes: a factory in the newest layouts with its
// building, smoke, inputs, outputs and fields. Each call builds a fresh node.
#pragma once

#include <string>
#include <vector>

#include "pakwriter/pak_node.h"

class factory_writer_t {
public:
    struct factory_t {
        uint16 placement = 0;
        uint16 productivity = 10, range = 20, distribution_weight = 10;
        uint8 color = 0;
        uint16 pax_level = 12;
        uint16 expand_probability = 0, expand_minimum = 0, expand_range = 0, expand_times = 0;
        uint16 electric_boost = 256, pax_boost = 0, mail_boost = 0;
        uint16 electric_demand = 65535, pax_demand = 65535, mail_demand = 65535;
        uint32 sound_interval = 0xFFFFFFFFu;
        sint8 sound_id = -1;
        // Used when sound_id is -2.
        std::string sound_name;
    };
    struct input_t {
        std::string goods;
        uint16 capacity = 100, supplier_count = 1, consumption = 256;
    };
    struct output_t {
        std::string goods;
        uint16 capacity = 100, factor = 256;
    };
    struct field_class_t {
        bool snow = false;
        uint16 production = 10, storage = 50, spawn_weight = 100;
        // The FIEL skin node with the field's images.
        pak_node_t images;
    };
    struct fields_t {
        uint16 probability = 10, max_fields = 6, min_fields = 2, start_fields = 2;
        std::vector<field_class_t> classes;
    };

    // A version 4 factory around its building node (a BUIL of type factory) with an optional
    // smoke node (FSMO), its inputs and outputs (goods by reference) and optional fields.
    static pak_node_t factory(const factory_t& f, pak_node_t building, pak_node_t* smoke,
                              const std::vector<input_t>& inputs, const std::vector<output_t>& outputs,
                              fields_t* fields = nullptr);
    // Smoke on tile (tile_x, tile_y) of the building at pixel offset (x, y); skin is its SMOK.
    static pak_node_t smoke(sint16 tile_x, sint16 tile_y, sint16 x, sint16 y, pak_node_t skin);
};
