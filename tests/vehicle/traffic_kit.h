// Test kit for city traffic: the road world of the convoy kit (rows of text) with city car
// types and pedestrian types registered. Fixtures: two city car types introduced in the same
// month ("Alpha car" 50 km/h, "Beta car" 80 km/h, both 1950-01 to 2000-01), a plain
// pedestrian ("Plain walker", one image per direction) and an animated one ("Animated
// walker", 4 frames per direction at 16 steps a frame). Images are numbered so that a test
// can tell them apart: car k (0, 1) 100 * (k + 1) + direction, plain walker 300 + direction,
// animated walker 400 + 10 * direction + frame.
#pragma once

#include <string>
#include <vector>

#include "../convoy_kit.h"
#include "descriptor/citycar_desc.h"
#include "descriptor/pedestrian_desc.h"
#include "utils/jorrandom.h"
#include "vehicle/pedestrian.h"
#include "vehicle/private_car.h"

class traffic_world : public convoy_world {
protected:
    static constexpr uint16 INTRO = 1950 * 12;
    static constexpr uint16 RETIRE = 2000 * 12;

    std::vector<obj_desc_t*> traffic_descs;
    const citycar_desc_t* alpha = nullptr;
    const citycar_desc_t* beta = nullptr;
    const pedestrian_desc_t* plain_walker = nullptr;
    const pedestrian_desc_t* animated_walker = nullptr;

    void SetUp() override {
        convoy_world::SetUp();
        private_car_t::clear_descs();
        pedestrian_t::clear_descs();
        setjorrand(12345, 0xFFFFFFFF);
    }
    void TearDown() override {
        // The map's cars and walkers go before their types.
        clear_world();
        private_car_t::clear_descs();
        pedestrian_t::clear_descs();
        for (obj_desc_t* d : traffic_descs) delete_tree(d);
        traffic_descs.clear();
        convoy_world::TearDown();
    }

    // A city car type of that name, speed, weight and dates (months), registered; the dated
    // list is not rebuilt.
    const citycar_desc_t* make_citycar(const char* name, uint16 kmh, uint16 weight = 1, uint16 intro = INTRO,
                                       uint16 retire = RETIRE, image_id first_image = 100,
                                       const char* maker = nullptr) {
        citycar_desc_t* d =
            node_bytes_t(
                obj_citycar,
                pak_bytes_t().version(2).u16(weight).u16((uint16)(kmh * 16)).u16(intro).u16(retire).take())
                .read<citycar_desc_t>();
        set_name(d, name, 3);
        if (maker) d->children[1] = make_text(maker);
        std::vector<image_id> ids;
        for (image_id i = 0; i < 8; i++) ids.push_back((image_id)(first_image + i));
        d->children[2] = make_image_list(ids);
        traffic_descs.push_back(d);
        private_car_t::register_desc(d);
        return d;
    }
    // A pedestrian type; frames 0 makes the plain form with one image a direction.
    const pedestrian_desc_t* make_walker(const char* name, uint16 weight, uint16 frames,
                                         uint16 steps_per_frame, uint16 offset, image_id first_image) {
        pedestrian_desc_t* d =
            node_bytes_t(
                obj_pedestrian,
                pak_bytes_t().version(1).u16(weight).u16(frames ? steps_per_frame : 0).u16(offset).take())
                .read<pedestrian_desc_t>();
        set_name(d, name, 3);
        if (frames == 0) {
            std::vector<image_id> ids;
            for (image_id i = 0; i < 8; i++) ids.push_back((image_id)(first_image + i));
            d->children[2] = make_image_list(ids);
        } else {
            std::vector<std::vector<image_id>> rows;
            for (image_id dir = 0; dir < 8; dir++) {
                rows.emplace_back();
                for (image_id f = 0; f < frames; f++)
                    rows.back().push_back((image_id)(first_image + 10 * dir + f));
            }
            d->children[2] = make_image_array(rows);
        }
        traffic_descs.push_back(d);
        pedestrian_t::register_desc(d);
        return d;
    }
    // The fixture types, registered, with both lists built for January 1960 (a world must
    // have been drawn).
    void add_fixture_types() {
        world->set_date(1960, 0, 0);
        alpha = make_citycar("Alpha car", 50, 1, INTRO, RETIRE, 100);
        beta = make_citycar("Beta car", 80, 1, INTRO, RETIRE, 200);
        plain_walker = make_walker("Plain walker", 1, 0, 0, 20, 300);
        animated_walker = make_walker("Animated walker", 1, 4, 16, 20, 400);
        private_car_t::successfully_loaded();
        pedestrian_t::successfully_loaded();
        private_car_t::build_timeline_list(world->get_timeline_year_month());
    }
    // A city car on the ground at (x, y), entered into the ground (not into the sync list).
    private_car_t* place_car(sint16 x, sint16 y) {
        grund_t* gr = ground(x, y);
        private_car_t* car = new private_car_t(gr);
        gr->obj_add(car);
        return car;
    }
};
