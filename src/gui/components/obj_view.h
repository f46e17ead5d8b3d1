// A world view that follows a map object (convoy and vehicle windows): centred on the object's
// exact place within its tile, reaching further down below aircraft.
#pragma once

#include "gui/components/world_view.h"
#include "jorobj.h"

class obj_view_t : public world_view_t {
public:
    // The owner destroys the view before the object goes.
    obj_view_t(const obj_t* obj, scr_size size) : world_view_t(size), obj(obj) {
        calc_offsets(size, dy_off());
    }

    void set_size(scr_size size) override {
        world_view_t::set_size(size);
        calc_offsets(size, dy_off());
    }
    void draw(scr_coord offset) override { internal_draw(offset, obj); }
    koord3d get_location() const override { return obj ? obj->get_pos() : koord3d::invalid; }
    void set_obj(const obj_t* o) {
        obj = o;
        calc_offsets(get_size(), dy_off());
    }

private:
    sint16 dy_off() const { return obj && obj->get_typ() == obj_t::air_vehicle ? 11 : 5; }

    const obj_t* obj;
};
