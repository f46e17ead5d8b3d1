// VHCL nodes: a vehicle in the newest layout with its freight, smoke, images by direction
// and load, and couplings by reference. Each call builds a fresh node.
#pragma once

#include <string>
#include <vector>

#include "pakwriter/pak_node.h"

class vehicle_writer_t {
public:
    struct vehicle_t {
        std::string name, copyright;
        uint32 price = 100000;
        uint16 capacity = 0, loading_time = 1000, topspeed = 80;
        uint32 weight_kg = 10000;
        uint16 axle_load = 10;
        uint32 power = 0;
        uint16 running_cost = 10;
        uint32 fixed_cost = 0;
        uint16 intro_date = 0, retire_date = 0xFFFF;
        uint16 gear = 64;
        uint8 waytype = 1;
        sint8 sound = -1;
        uint8 engine_type = 1;
        uint8 len = 8;
        // Goods name of the freight; "" for none.
        std::string freight;
        // Smoke skin name; "" for none.
        std::string smoke;
        // Allowed leaders and trailers by name; "" stands for "nothing".
        std::vector<std::string> leaders, trailers;
    };
    // A version 11 vehicle. empty is an IMG1 of eight directions; loaded is an IMG1 (one set
    // for any freight) or, with freight_goods given, an IMG2 of [direction][freight index].
    static pak_node_t vehicle(const vehicle_t& v, pak_node_t empty, pak_node_t loaded,
                              const std::vector<std::string>& freight_goods = {});
};
