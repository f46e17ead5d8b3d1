// Test kit for driving city cars on the road layouts: a city car whose state the tests set and
// read and whose entry checks are counted, and a fixture with one city car type (80 km/h) that
// places such cars at the end of a tile, facing their next tile.
#pragma once

#include <vector>

#include "descriptor/citycar_desc.h"
#include "road_layout_kit.h"
#include "utils/jorrandom.h"
#include "vehicle/private_car.h"

class test_car_t : public private_car_t {
public:
    using private_car_t::current_speed;
    using private_car_t::lane_affinity;
    using private_car_t::ms_traffic_jam;
    using private_car_t::private_car_t;
    using private_car_t::reserving_tiles;
    using private_car_t::route;
    using private_car_t::route_index;
    using private_car_t::time_to_life;
    using private_car_t::weg_next;
    using private_car_t::yielding_quit_index;

    grund_t* hop_check() override {
        hop_checks++;
        return private_car_t::hop_check();
    }
    int hop_checks = 0;
};

class city_car_world : public road_layout_world {
protected:
    std::vector<obj_desc_t*> car_descs;
    const citycar_desc_t* car_type = nullptr;

    void SetUp() override {
        road_layout_world::SetUp();
        private_car_t::clear_descs();
        setjorrand(4711, 0xFFFFFFFF);
        citycar_desc_t* d =
            node_bytes_t(obj_citycar, pak_bytes_t().version(2).u16(1).u16(80 * 16).u16(0).u16(65535).take())
                .read<citycar_desc_t>();
        set_name(d, "Test car", 3);
        std::vector<image_id> ids;
        for (image_id i = 0; i < 8; i++) ids.push_back((image_id)(500 + i));
        d->children[2] = make_image_list(ids);
        car_descs.push_back(d);
        private_car_t::register_desc(d);
        private_car_t::build_timeline_list(0);
        car_type = d;
    }
    void TearDown() override {
        // The cars go with the map, before their type.
        clear_world();
        private_car_t::clear_descs();
        for (obj_desc_t* d : car_descs) delete_tree(d);
        car_descs.clear();
        road_layout_world::TearDown();
    }

    // A car on (x, y) at the end of the tile, facing (nx, ny) as its next tile, nothing planned
    // beyond; on the map but not in the sync list.
    test_car_t* car_at(sint16 x, sint16 y, sint16 nx, sint16 ny) {
        grund_t* gr = ground(x, y);
        test_car_t* car = new test_car_t(gr);
        for (koord3d& k : car->route) k = koord3d::invalid;
        car->route_index = 0;
        car->pos_next = pos(nx, ny);
        car->route[0] = car->pos_next;
        car->direction = car->calc_set_direction(car->get_pos(), car->pos_next);
        car->steps = car->steps_next;
        car->calc_image();
        gr->obj_add(car);
        return car;
    }
    // Plans the tiles after the car's next one.
    static void plan(test_car_t* car, std::initializer_list<koord3d> tiles) {
        sint8 k = 1;
        for (const koord3d& t : tiles) car->route[private_car_t::idx_in_scope(car->route_index, k++)] = t;
    }
};
