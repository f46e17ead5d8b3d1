/*
 * Keeps a list of the existing object views so that one shared deletion hook can clear their
 * pointers. Each constructor installs the hook, and the destructor of the last view takes it out
 * again.
 */
#include "gui/components/obj_view.h"

#include "jorobj.h"

vector_tpl<obj_view_t*> obj_view_t::obj_views;

obj_view_t::obj_view_t(const obj_t* o, scr_size size) : world_view_t(size), obj(o) {
    // The base constructor has already filled the offsets with 5 extra rows; this replaces them
    // with the count suited to the object.
    calc_offsets(size, dy_off());
    obj_views.append(this);
    obj_t::on_delete = &obj_view_t::forget;
}

obj_view_t::~obj_view_t() {
    obj_views.remove(this);
    if (obj_views.empty() && obj_t::on_delete == &obj_view_t::forget) obj_t::on_delete = nullptr;
}

void obj_view_t::set_size(scr_size size) {
    world_view_t::set_size(size);
    calc_offsets(size, dy_off());
}

koord3d obj_view_t::get_location() const {
    return obj ? obj->get_pos() : koord3d::invalid;
}

void obj_view_t::set_obj(const obj_t* o) {
    obj = o;
    calc_offsets(get_size(), dy_off());
}

void obj_view_t::forget(const obj_t* gone) {
    for (obj_view_t* v : obj_views) {
        if (v->obj == gone) v->obj = nullptr;
    }
}

sint16 obj_view_t::dy_off() const {
    return obj && obj->get_typ() == obj_t::air_vehicle ? 11 : 5;
}
