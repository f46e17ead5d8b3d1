/*
 * Does the direction and slope arithmetic for scripts on plain numbers, without touching the
 * world. Directions are four-bit masks, looked up in the tables of ribi_t and koord or converted
 * by ribi_type and slope_type. Functions that need the object itself or return a coord work on the
 * Squirrel stack; the rest are ordinary typed functions.
 */
#include "script/api/api_simple.h"

#include "dataobj/koord.h"
#include "dataobj/ribi.h"
#include "script/api_class.h"
#include "script/api_function.h"

using script_api::my_ribi_t;
using script_api::my_slope_t;

namespace {

// Direction bits of the signs of the "x" and "y" of the object at index, in script coordinates.
SQInteger coord_to_ribi(HSQUIRRELVM vm, SQInteger index) {
    // A missing slot counts as -1. Only signs matter, so (5, -3) gives the same direction as (1,
    // -1).
    const sint16 x = (sint16)script_api::get_slot(vm, "x", index, -1);
    const sint16 y = (sint16)script_api::get_slot(vm, "y", index, -1);
    sq_pushinteger(vm, ribi_type(koord(x, y)));
    return 1;
}

// As a method, the coordinate is the object itself at index 1; in coord_to_dir that place belongs
// to the calling environment and the argument is at 2.
SQInteger coord_to_dir_this(HSQUIRRELVM vm) {
    return coord_to_ribi(vm, 1);
}
SQInteger coord_to_dir(HSQUIRRELVM vm) {
    return coord_to_ribi(vm, 2);
}

SQInteger ribi_to_coord(HSQUIRRELVM vm) {
    SQInteger r = 0;
    sq_getinteger(vm, 2, &r);
    // Masking keeps the index within the 16 combinations of four bits: 17 reads entry 1, and -1
    // reads entry 15.
    const koord k = koord::from_ribi[(uint8)r & 15];
    const SQInteger args[] = {k.x, k.y};
    return script_api::push_instance_ints(vm, "coord", args, 2);
}

// The predicates from here on test class bits in ribi_t::flags; & 15 keeps the lookup inside the
// table for any number a script passes.
bool is_single(my_ribi_t r) {
    return (ribi_t::flags[r & 15] & ribi_t::single) != 0;
}
bool is_twoway(my_ribi_t r) {
    return (ribi_t::flags[r & 15] & ribi_t::twoway) != 0;
}
bool is_threeway(my_ribi_t r) {
    return (ribi_t::flags[r & 15] & ribi_t::threeway) != 0;
}
bool is_curve(my_ribi_t r) {
    return (ribi_t::flags[r & 15] & ribi_t::bend) != 0;
}
// Either axis will do, so both straight bits are tested together.
bool is_straight(my_ribi_t r) {
    return (ribi_t::flags[r & 15] & (ribi_t::straight_ns | ribi_t::straight_ew)) != 0;
}
my_ribi_t doubled(my_ribi_t r) {
    return my_ribi_t(ribi_t::doppelr[r & 15]);
}
my_ribi_t backward(my_ribi_t r) {
    return my_ribi_t(ribi_t::backwards[r & 15]);
}
my_slope_t dir_to_slope(my_ribi_t r) {
    return my_slope_t(slope_type((ribi_t::ribi)(r & 15)));
}
// The slope is passed on whole, since the four-bit mask applies to directions only.
my_ribi_t slope_to_dir(my_slope_t s) {
    return my_ribi_t(ribi_type((slope_t::type)s));
}

} // namespace

void export_simple(HSQUIRRELVM vm) {
    script_api::register_function(vm, &coord_to_dir, "coord_to_dir", 2, ". t|x|y");

    script_api::begin_class(vm, "coord");
    script_api::register_function(vm, &coord_to_dir_this, "to_dir", 1, "t|x|y");
    script_api::end_class(vm);

    script_api::begin_class(vm, "coord3d");
    script_api::end_class(vm);

    script_api::begin_class(vm, "dir");
    script_api::register_method(vm, &is_single, "is_single", false, true);
    script_api::register_method(vm, &is_twoway, "is_twoway", false, true);
    script_api::register_method(vm, &is_threeway, "is_threeway", false, true);
    script_api::register_method(vm, &is_curve, "is_curve", false, true);
    script_api::register_method(vm, &is_straight, "is_straight", false, true);
    // "double" is a C++ keyword, hence the different function name.
    script_api::register_method(vm, &doubled, "double", false, true);
    script_api::register_method(vm, &backward, "backward", false, true);
    script_api::register_method(vm, &dir_to_slope, "to_slope", false, true);
    script_api::register_function(vm, &ribi_to_coord, "to_coord", 2, ".i", true);
    script_api::end_class(vm);

    script_api::begin_class(vm, "slope");
    script_api::register_method(vm, &slope_to_dir, "to_dir", false, true);
    script_api::end_class(vm);
}
