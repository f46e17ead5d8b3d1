// A small world of grounds for the ground image and drawing tests: special grounds whose image
// lists each hold one distinct picture, tagged test objects and vehicles, and a recorder that
// replaces the image routines so that every drawn picture can be named by its list.
#pragma once

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "boden/boden.h"
#include "boden/fundament.h"
#include "boden/grund.h"
#include "boden/tunnelboden.h"
#include "boden/wasser.h"
#include "boden/wege/weg.h"
#include "dataobj/environment.h"
#include "descriptor/ground_desc.h"
#include "descriptor/ground_desc_world.h"
#include "display/blit.h"
#include "jorplan.h"
#include "jorworld.h"
#include "vehicle/vehicle.h"
#include "descriptor/special_desc_fixture.h"

// Objects draw a picture numbered OBJ_IMAGE + tag, so the recorder names them "obj<tag>".
constexpr image_id OBJ_IMAGE = 60000;

class tagged_obj_t : public obj_t {
public:
    tagged_obj_t(typ t, int tag) : type(t), tag(tag) { set_player_nr(NO_OWNER); }
    typ get_typ() const override { return type; }
    image_id get_image() const override { return OBJ_IMAGE + (image_id)tag; }
    typ type;
    int tag;
};

class tagged_way_t : public weg_t {
public:
    tagged_way_t(waytype_t wt, ribi_t::ribi r, int tag) : wt(wt) {
        set_ribi(r);
        set_image(OBJ_IMAGE + (image_id)tag);
        set_player_nr(NO_OWNER);
    }
    waytype_t get_waytype() const override { return wt; }
    waytype_t wt;
};

class tagged_vehicle_t : public vehicle_t {
public:
    tagged_vehicle_t(typ t, ribi_t::ribi dir, int tag, bool flying = false)
        : type(t), tag(tag), flying(flying) {
        direction = dir;
        set_player_nr(NO_OWNER);
    }
    typ get_typ() const override { return type; }
    image_id get_image() const override { return OBJ_IMAGE + (image_id)tag; }
    waytype_t get_waytype() const override { return type == air_vehicle ? air_wt : road_wt; }
    bool is_flying() const override { return flying; }
    typ type;
    int tag;
    bool flying;
};

// One recorded picture: its name, position, the clip lines and active mask of its context.
struct draw_t {
    std::string what;
    int x, y;
    int lines;
    int mask;
    int alpha_flags;
    image_id alpha_image;
    int clip;
    std::string str() const { return what + "@" + std::to_string(x) + "," + std::to_string(y); }
};

// The recorder's way into the fixture.
struct ground_fixture_access {
    static void push(const draw_t& d);
    static std::string name(image_id n);
};

class ground_fixture : public ::testing::Test {
protected:
    static constexpr int W = 64;

    class snow_world_t : public ground_world_t {
    public:
        sint16 snowline = 100;
        sint8 get_water_hgt(koord) const override { return 0; }
        sint16 get_snowline() const override { return snowline; }
        uint8 get_climate(koord) const override { return 4; }
    };

    std::unique_ptr<karte_t> world;
    snow_world_t ground_world;

    void SetUp() override;
    void TearDown() override;

    planquadrat_t* sq(sint16 x, sint16 y) { return world->access(koord(x, y)); }
    // A land surface ground (or the given kind) at (x, y, z).
    grund_t* land(sint16 x, sint16 y, sint8 z, slope_t::type slope = slope_t::flat);
    grund_t* put(grund_t* gr);
    // Adds an object, or a way with the way flags.
    static void add(grund_t* gr, obj_t* o);
    static void add_way(grund_t* gr, weg_t* w);

    // Recording of the image routines.
public:
    static std::vector<draw_t>& draws();
    static std::string name_of(image_id id);

protected:
    // The names of the recorded pictures, in order.
    static std::vector<std::string> names();
    static std::vector<std::string> strs();

private:
    display_image_proc saved_normal = nullptr;
    display_blend_proc saved_blend = nullptr;
    display_alpha_proc saved_alpha = nullptr;
    sint8 saved_step = 16;
    sint16 saved_width = 64, saved_current_width = 64;
};
