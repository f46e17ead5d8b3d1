/*
 * Converts values between the script stack and the game's types: get reads the argument at a stack
 * index, push leaves one script value and returns 1, or -1 when building it fails. Game objects
 * travel as identities, such as a position, number or id, and get looks the object up again.
 * get_slot reads those identity fields by name, and push_instance_ints builds the script instances
 * that carry them. Coordinates, directions and slopes go through coordinate_transform_t in both
 * directions. Instances are built on the stack of constructing_vm(vm) and then passed to vm by
 * hand_over.
 */
#include "script/api_param.h"

#include "boden/grund.h"
#include "dataobj/scenario.h"
#include "dataobj/schedule.h"
#include "dataobj/ware_production.h"
#include "descriptor/factory_desc.h"
#include "descriptor/factory_product_desc.h"
#include "descriptor/factory_supplier_desc.h"
#include "jorcity.h"
#include "jorconvoi.h"
#include "jorfab.h"
#include "jorhalt.h"
#include "jorline.h"
#include "jorplan.h"
#include "jorworld.h"
#include "player/jorplay.h"
#include "script/api_class.h"
#include "script/coordinate_transform.h"
#include "script/plain_instances.h"
#include "script/script.h"

namespace script_api {

// The number comes from the registry slot "my_player_nr". A missing or non-numeric slot reads as
// -1 and gives null, as do numbers above 14 and a call before a world exists. The range test
// precedes the cast, so 256 cannot wrap round to player 0.
player_t* get_my_player(HSQUIRRELVM vm) {
    sq_pushregistrytable(vm);
    const SQInteger nr = get_slot(vm, "my_player_nr", -1, -1);
    sq_pop(vm, 1);
    if (nr < 0 || nr > 14 || !karte_t::world) return nullptr;
    return karte_t::world->get_player((uint8)nr);
}

// Never fails towards the caller: def stands for a wrong object type, a missing slot and a value
// that is not a number. Callers pick a def they can tell from real values, or one that is a usable
// value itself. The stack is left as it was found.
SQInteger get_slot(HSQUIRRELVM vm, const char* key, SQInteger index, SQInteger def) {
    const SQObjectType t = sq_gettype(vm, index);
    if (t != OT_TABLE && t != OT_INSTANCE && t != OT_CLASS) return def;
    if (t == OT_INSTANCE) {
        // identities are read at every call: an integer member straight from the instance
        HSQOBJECT value;
        // Just an integer is taken here. A float member goes on to sq_get and sq_getinteger below,
        // which convert it.
        if (sq_peekslotnamed(vm, index, key, &value) && value._type == OT_INTEGER)
            return value._unVal.nInteger;
        // anything else the way a script reads it
    }
    // a missing slot is no error of the script: the error recorded before stays
    sq_getlasterror(vm);
    // The saved error and now the key lie above the object, so a negative index moves by two: -1
    // becomes -3. An absolute index stays as it is.
    script_vm_t::push_name_of(vm, key);
    SQInteger r = def;
    if (SQ_SUCCEEDED(sq_get(vm, index < 0 ? index - 2 : index))) {
        // The numeric test comes first because sq_getinteger also accepts a bool, which would then
        // read as 0 or 1 instead of def.
        if (!(sq_gettype(vm, -1) & SQOBJECT_NUMERIC) || SQ_FAILED(sq_getinteger(vm, -1, &r))) r = def;
        // sq_get has replaced the key by the value, so two entries go: the value and the saved
        // error.
        sq_pop(vm, 2);
    } else {
        // A failed sq_get has removed the key, which leaves the saved error on top. sq_throwobject
        // takes it from there and records it again, in place of the one sq_get set.
        sq_throwobject(vm);
    }
    return r;
}

// Tries three ways, cheapest first: a plain instance made by script_vm_t, then an instance whose
// members are set by handle, and last a real call of the class's constructor. The order of args
// must be that of the constructor's parameters. On failure nothing is handed over to vm.
SQInteger push_instance_ints(HSQUIRRELVM vm, const char* classname, const SQInteger* args, int nargs) {
    HSQUIRRELVM maker = constructing_vm(vm);
    if (script_vm_t::push_plain_instance(maker, classname, args, nargs)) {
        hand_over(maker, vm);
        return 1;
    }
    const SQInteger top = sq_gettop(maker);
    if (SQ_FAILED(push_class(maker, classname))) return -1;
    if (const HSQMEMBERHANDLE* members = plain_members(maker, nargs)) {
        // what its constructor would do, without a call into the script
        if (SQ_SUCCEEDED(sq_createinstance(maker, -1))) {
            // Drops the class from below the new instance, so that the instance is the one entry
            // above top and can be handed over.
            sq_remove(maker, -2);
            bool ok = true;
            for (int i = 0; i < nargs && ok; i++) {
                sq_pushinteger(maker, args[i]);
                // The value is on top and the instance below it, hence -2. sq_setbyhandle pops the
                // value, so the instance is on top again for the next round.
                ok = SQ_SUCCEEDED(sq_setbyhandle(maker, -2, &members[i]));
            }
            if (ok) {
                hand_over(maker, vm);
                return 1;
            }
        }
        sq_settop(maker, top);
        return -1;
    }
    // Stands for `this` in the constructor call and is the extra one in nargs + 1.
    sq_pushnull(maker);
    for (int i = 0; i < nargs; i++) sq_pushinteger(maker, args[i]);
    if (SQ_SUCCEEDED(sq_call_restricted(maker, nargs + 1, SQTrue, SQFalse, 1000))) {
        // A call removes its arguments but leaves the called class below the result.
        sq_remove(maker, -2);
        hand_over(maker, vm);
        return 1;
    }
    sq_settop(maker, top);
    return -1;
}

// Anything but an integer or float gives 0 without an error. The value passes through SQFloat, so
// its precision is that of the script's floats.
double param<double>::get(HSQUIRRELVM vm, SQInteger index) {
    SQFloat f = 0;
    if (!(sq_gettype(vm, index) & SQOBJECT_NUMERIC) || SQ_FAILED(sq_getfloat(vm, index, &f))) return 0;
    return (double)f;
}
SQInteger param<double>::push(HSQUIRRELVM vm, double v) {
    sq_pushfloat(vm, (SQFloat)v);
    return 1;
}

// Follows the script's own idea of truth instead of asking for a bool: null, false, 0 and 0.0 give
// false, other values true.
bool param<bool>::get(HSQUIRRELVM vm, SQInteger index) {
    SQBool b = SQFalse;
    sq_tobool(vm, index, &b);
    return b != 0;
}
SQInteger param<bool>::push(HSQUIRRELVM vm, bool v) {
    sq_pushbool(vm, v);
    return 1;
}

// Numbers are not converted: anything but a string raises the error and gives null. The pointer
// belongs to the script's string, so it must not be kept after that string may have been released.
const char* param<const char*>::get(HSQUIRRELVM vm, SQInteger index) {
    const SQChar* s = nullptr;
    if (sq_gettype(vm, index) != OT_STRING || SQ_FAILED(sq_getstring(vm, index, &s))) {
        sq_raise_error(vm, "Supplied string parameter is null");
        return nullptr;
    }
    return s;
}
SQInteger param<const char*>::push(HSQUIRRELVM vm, const char* v) {
    if (v)
        sq_pushstring(vm, v, -1);
    else
        sq_pushnull(vm);
    return 1;
}

// Accepts any value: null becomes an empty string, a string is taken directly and the rest goes
// through sq_tostring. If that conversion fails the result is empty too, without an error raised
// here.
plainstring param<plainstring>::get(HSQUIRRELVM vm, SQInteger index) {
    if (sq_gettype(vm, index) == OT_NULL) return plainstring();
    if (sq_gettype(vm, index) == OT_STRING) {
        const SQChar* s = nullptr;
        sq_getstring(vm, index, &s);
        return plainstring(s);
    }
    if (SQ_FAILED(sq_tostring(vm, index))) return plainstring();
    const SQChar* s = nullptr;
    sq_getstring(vm, -1, &s);
    // Built before the pop, because the converted string may live only as long as its stack entry,
    // and s points into it.
    plainstring r(s);
    sq_pop(vm, 1);
    return r;
}
SQInteger param<plainstring>::push(HSQUIRRELVM vm, const plainstring& v) {
    return param<const char*>::push(vm, v.c_str());
}

// Takes either a plain number or an object with a slot "raw", such as the table made by push.
mytime_t param<mytime_t>::get(HSQUIRRELVM vm, SQInteger index) {
    SQInteger raw = -1;
    if (sq_gettype(vm, index) & SQOBJECT_NUMERIC) {
        if (SQ_FAILED(sq_getinteger(vm, index, &raw))) raw = -1;
    } else {
        raw = get_slot(vm, "raw", index, -1);
    }
    // Negative, missing or unreadable input becomes 1, while 0 stays 0. Larger numbers wrap at
    // 65536, so 70000 gives 4464.
    if (raw < 0) raw = 1;
    return mytime_t((uint32)(raw % 65536));
}
// raw counts months, and the month of the year starts at 0: raw 24005 gives year 2000 and month 5.
// get reads back just "raw", so a script that changes "year" or "month" does not change the date
// it passes.
SQInteger param<mytime_t>::push(HSQUIRRELVM vm, mytime_t v) {
    sq_newtable(vm);
    const struct {
        const char* key;
        SQInteger value;
    } slots[] = {{"raw", v.raw}, {"year", v.raw / 12}, {"month", v.raw % 12}};
    for (const auto& s : slots) {
        sq_pushstring(vm, s.key, -1);
        sq_pushinteger(vm, s.value);
        // Key and value lie above the table, hence -3. sq_newslot pops both and leaves the table
        // on top for the next slot.
        sq_newslot(vm, -3, SQFalse);
    }
    return 1;
}

SQInteger param<mytime_ticks_t>::push(HSQUIRRELVM vm, const mytime_ticks_t& v) {
    sq_newtable(vm);
    const struct {
        const char* key;
        SQInteger value;
    } slots[] = {{"raw", v.raw},
                 {"year", v.raw / 12},
                 {"month", v.raw % 12},
                 {"ticks", v.ticks},
                 {"ticks_per_month", v.ticks_per_month},
                 {"next_month_ticks", v.next_month_ticks}};
    for (const auto& s : slots) {
        sq_pushstring(vm, s.key, -1);
        sq_pushinteger(vm, s.value);
        sq_newslot(vm, -3, SQFalse);
    }
    return 1;
}

// The mask keeps the low four bits before the conversion, so 17 is read as 1.
my_ribi_t param<my_ribi_t>::get(HSQUIRRELVM vm, SQInteger index) {
    const ribi_t::ribi r = (ribi_t::ribi)(param<sint64>::get(vm, index) & 15);
    return my_ribi_t(coordinate_transform_t::ribi_sq2w(r));
}
SQInteger param<my_ribi_t>::push(HSQUIRRELVM vm, my_ribi_t v) {
    sq_pushinteger(vm, coordinate_transform_t::ribi_w2sq(v.data));
    return 1;
}

// Unlike the directions above, the slope is converted without a mask, so its range is not limited
// here.
my_slope_t param<my_slope_t>::get(HSQUIRRELVM vm, SQInteger index) {
    return my_slope_t(coordinate_transform_t::slope_sq2w(param<slope_t::type>::get(vm, index)));
}
SQInteger param<my_slope_t>::push(HSQUIRRELVM vm, my_slope_t v) {
    sq_pushinteger(vm, coordinate_transform_t::slope_w2sq(v.data));
    return 1;
}

// Reads the fields directly from a plain instance, otherwise the slots by name, where a missing
// one counts as -1.
koord param<koord>::get(HSQUIRRELVM vm, SQInteger index) {
    SQInteger xy[2];
    const bool plain = script_vm_t::read_plain_coords(vm, index, xy, 2);
    const SQInteger x = plain ? xy[0] : get_slot(vm, "x", index, -1);
    const SQInteger y = plain ? xy[1] : get_slot(vm, "y", index, -1);
    // One coordinate of -1 makes the whole position invalid. This must come before the conversion,
    // which would turn the marker into an ordinary coordinate.
    if (x == -1 || y == -1) return koord::invalid;
    koord k((sint16)x, (sint16)y);
    coordinate_transform_t::koord_sq2w(k);
    return k;
}
// Mirrors get: a position with a -1 in it is sent as koord::invalid and not converted, so that it
// is still recognised when the script passes it back.
SQInteger param<koord>::push(HSQUIRRELVM vm, const koord& v) {
    koord k = v;
    if (k.x == -1 || k.y == -1)
        k = koord::invalid;
    else
        coordinate_transform_t::koord_w2sq(k);
    const SQInteger args[] = {k.x, k.y};
    return push_instance_ints(vm, "coord", args, 2);
}

// The position of a plain instance (coord3d, tile_x) at index, read from its fields; false
// when it is none, and then the slots are read by name.
static inline __attribute__((always_inline)) bool plain_koord3d(HSQUIRRELVM vm, SQInteger index,
                                                                koord3d& out) {
    SQInteger xyz[3];
    if (!script_vm_t::read_plain_coords(vm, index, xyz, 3)) return false;
    // An invalid position keeps its height: (-1, 5, 3) becomes koord::invalid with z 3.
    if (xyz[0] == -1 || xyz[1] == -1) {
        out = koord3d(koord::invalid, (sint8)xyz[2]);
        return true;
    }
    koord k((sint16)xyz[0], (sint16)xyz[1]);
    coordinate_transform_t::koord_sq2w(k);
    out = koord3d(k, (sint8)xyz[2]);
    return true;
}

koord3d param<koord3d>::get(HSQUIRRELVM vm, SQInteger index) {
    koord3d plain;
    if (plain_koord3d(vm, index, plain)) return plain;
    // The default is a number far outside the heights a sint8 can hold, so a missing z can be told
    // from a real -1. Without z the whole position is invalid, even if x and y are there.
    const SQInteger z = get_slot(vm, "z", index, SQ_MATCHTYPEMASKSTRING);
    if (z == SQ_MATCHTYPEMASKSTRING) return koord3d::invalid;
    return koord3d(param<koord>::get(vm, index), (sint8)z);
}
SQInteger param<koord3d>::push(HSQUIRRELVM vm, const koord3d& v) {
    koord k = v.get_2d();
    if (k.x == -1 || k.y == -1)
        k = koord::invalid;
    else
        coordinate_transform_t::koord_w2sq(k);
    const SQInteger args[] = {k.x, k.y, v.z};
    return push_instance_ints(vm, "coord3d", args, 3);
}

player_t* param<player_t*>::get(HSQUIRRELVM vm, SQInteger index) {
    // An object without "nr" counts as player 0. The cast turns -1 into 255, which the test below
    // refuses.
    const uint8 nr = (uint8)get_slot(vm, "nr", index, 0);
    if (nr > 14) {
        sq_raise_error(vm, "Invalid player index %d", nr);
        return nullptr;
    }
    return karte_t::world ? karte_t::world->get_player(nr) : nullptr;
}
SQInteger param<player_t*>::push(HSQUIRRELVM vm, const player_t* v) {
    // 16 stands for no player. It is above the 14 that get accepts, so passing such an object back
    // raises the error and gives null.
    const SQInteger args[] = {v ? v->get_player_nr() : 16};
    return push_instance_ints(vm, "player_x", args, 1);
}

// The object behind a handle id read from the slot "id"; what names it in the error text.
template <class H>
static auto get_by_handle(HSQUIRRELVM vm, SQInteger index, const char* what) -> decltype(H().get_rep()) {
    const uint16 passed = (uint16)get_slot(vm, "id", index, 0);
    uint16 id = passed;
    // An id beyond the handle table must not reach set_id, so it is replaced by 0. The unbound
    // test below then reports the id that was passed.
    if (id >= H::get_size()) {
        sq_raise_error(vm, "Invalid id %d, too large", id);
        id = 0;
    }
    H h;
    h.set_id(id);
    if (!h.is_bound()) {
        // The script is told the id it gave, not the empty handle it stood for.
        sq_raise_error(vm, what, passed);
        return nullptr;
    }
    return h.get_rep();
}

// The text must contain exactly one %d, since get_by_handle supplies the id and nothing else.
convoi_t* param<convoi_t*>::get(HSQUIRRELVM vm, SQInteger index) {
    return get_by_handle<convoihandle_t>(vm, index, "Invalid convoi id %d");
}
jorline_t* param<jorline_t*>::get(HSQUIRRELVM vm, SQInteger index) {
    return get_by_handle<linehandle_t>(vm, index, "Invalid line id %d");
}
const haltestelle_t* param<const haltestelle_t*>::get(HSQUIRRELVM vm, SQInteger index) {
    return get_by_handle<halthandle_t>(vm, index, "Invalid halt id %d");
}

fabrik_t* param<fabrik_t*>::get(HSQUIRRELVM vm, SQInteger index) {
    const koord k = param<koord>::get(vm, index);
    fabrik_t* fab = karte_t::world ? fabrik_t::get_fab(k) : nullptr;
    // k has already been converted by param<koord>::get, so the message shows world coordinates,
    // which can differ from those the script gave.
    if (!fab) sq_raise_error(vm, "no factory at position (%s)", k.get_str());
    return fab;
}
SQInteger param<fabrik_t*>::push(HSQUIRRELVM vm, const fabrik_t* v) {
    if (!v) {
        sq_pushnull(vm);
        return 1;
    }
    koord k = v->get_pos().get_2d();
    coordinate_transform_t::koord_w2sq(k);
    const SQInteger args[] = {k.x, k.y};
    return push_instance_ints(vm, "factory_x", args, 2);
}

namespace {

// The factory and the slot "index" of the object at index; null (error recorded) without factory.
fabrik_t* factory_and_index(HSQUIRRELVM vm, SQInteger index, SQInteger& slot) {
    fabrik_t* fab = param<fabrik_t*>::get(vm, index);
    // A missing "index" becomes -1, which the range tests of the callers refuse.
    slot = fab ? get_slot(vm, "index", index, -1) : -1;
    return fab;
}

// Description i of descs when it carries the goods of slot i; null otherwise.
template <class D, class Get, class Goods>
const D* matching_desc(const array_tpl<ware_production_t>& slots, uint16 count, SQInteger i, Get get_desc,
                       Goods goods_of) {
    // i is compared while still signed, so negative numbers are refused before the casts. Both
    // limits are needed because the factory's slots and its description have separate counts, and
    // i indexes both.
    if (i < 0 || i >= (SQInteger)slots.get_count() || i >= (SQInteger)count) return nullptr;
    const D* d = get_desc((uint16)i);
    return d && goods_of(d) == slots[(uint32)i].get_typ() ? d : nullptr;
}

} // namespace

// Inputs and outputs share one numbering, inputs first. With 2 inputs and 3 outputs, index 3 is
// output 1, while index 5 is refused and reported as 3.
const ware_production_t* param<const ware_production_t*>::get(HSQUIRRELVM vm, SQInteger index) {
    SQInteger i;
    const fabrik_t* fab = factory_and_index(vm, index, i);
    if (!fab) return nullptr;
    const SQInteger inputs = fab->get_input().get_count(), outputs = fab->get_output().get_count();
    if (i >= 0 && i < inputs) return &fab->get_input()[(uint32)i];
    if (i >= inputs && i < inputs + outputs) return &fab->get_output()[(uint32)(i - inputs)];
    // past the inputs the number shown counts from the first output
    sq_raise_error(vm, "No production slot [%d] in factory at (%s)", (int)(i >= inputs ? i - inputs : i),
                   fab->get_pos().get_str());
    return nullptr;
}

// Inputs come first in the numbering, so i is used unchanged. The index of an output lies past the
// input slots and ends in the error.
const factory_supplier_desc_t* param<const factory_supplier_desc_t*>::get(HSQUIRRELVM vm, SQInteger index) {
    SQInteger i;
    const fabrik_t* fab = factory_and_index(vm, index, i);
    if (!fab) return nullptr;
    const factory_desc_t* desc = fab->get_desc();
    const factory_supplier_desc_t* d =
        desc ? matching_desc<factory_supplier_desc_t>(
                   fab->get_input(), desc->get_supplier_count(), i,
                   [desc](uint16 n) { return desc->get_supplier(n); },
                   [](const factory_supplier_desc_t* s) { return s->get_input_type(); })
             : nullptr;
    if (!d) sq_raise_error(vm, "No input slot [%d] in factory at (%s)", (int)i, fab->get_pos().get_str());
    return d;
}

const factory_product_desc_t* param<const factory_product_desc_t*>::get(HSQUIRRELVM vm, SQInteger index) {
    SQInteger i;
    const fabrik_t* fab = factory_and_index(vm, index, i);
    if (!fab) return nullptr;
    // Moves the shared numbering to the first output: with 2 inputs, index 3 becomes 1. The index
    // of an input turns negative and is refused, and the error shows the moved number.
    i -= (SQInteger)fab->get_input().get_count();
    const factory_desc_t* desc = fab->get_desc();
    const factory_product_desc_t* d =
        desc ? matching_desc<factory_product_desc_t>(
                   fab->get_output(), desc->get_product_count(), i,
                   [desc](uint16 n) { return desc->get_product(n); },
                   [](const factory_product_desc_t* p) { return p->get_output_type(); })
             : nullptr;
    if (!d) sq_raise_error(vm, "No output slot [%d] in factory at (%s)", (int)i, fab->get_pos().get_str());
    return d;
}

SQInteger param<schedule_entry_t>::push(HSQUIRRELVM vm, const schedule_entry_t& v) {
    HSQUIRRELVM maker = constructing_vm(vm);
    const SQInteger top = sq_gettop(maker);
    if (SQ_FAILED(push_class(maker, "schedule_entry_x"))) return -1;
    // the constructor reads the coordinates of a coord3d, which must then come out as given
    bool plain =
        plain_members(maker, 5) && SQ_SUCCEEDED(push_class(maker, "coord3d")) && plain_members(maker, 3);
    // Drops the coord3d class if it was pushed and keeps schedule_entry_x, which the constructor
    // call below needs.
    sq_settop(maker, top + 1);
    if (plain) {
        // push_instance_ints finds the class itself, so this one goes as well.
        sq_settop(maker, top);
        koord k = v.pos.get_2d();
        if (k.x == -1 || k.y == -1)
            k = koord::invalid;
        else
            coordinate_transform_t::koord_w2sq(k);
        // The position is passed as three numbers here, so five values fill the five members. The
        // constructor below takes it as one coord3d, which makes four arguments with `this`.
        const SQInteger args[] = {k.x, k.y, v.pos.z, v.minimum_loading, v.waiting_time_shift};
        return push_instance_ints(vm, "schedule_entry_x", args, 5);
    }
    sq_pushnull(maker);
    // Pushed on maker, not vm, because the position has to lie among the arguments of the call.
    if (param<koord3d>::push(maker, v.pos) < 0) {
        sq_settop(maker, top);
        return -1;
    }
    sq_pushinteger(maker, v.minimum_loading);
    sq_pushinteger(maker, v.waiting_time_shift);
    if (SQ_SUCCEEDED(sq_call_restricted(maker, 4, SQTrue, SQFalse, 1000))) {
        sq_remove(maker, -2);
        hand_over(maker, vm);
        return 1;
    }
    sq_settop(maker, top);
    return -1;
}

SQInteger param<const schedule_t*>::push(HSQUIRRELVM vm, const schedule_t* v) {
    if (!v) {
        sq_pushnull(vm);
        return 1;
    }
    HSQUIRRELVM maker = constructing_vm(vm);
    const SQInteger top = sq_gettop(maker);
    if (SQ_FAILED(prepare_constructor(maker, "schedule_x"))) return -1;
    // Waytype and array follow what prepare_constructor left on the stack. The 3 in the call below
    // counts `this` and these two.
    sq_pushinteger(maker, v->get_waytype());
    sq_newarray(maker, 0);
    for (uint8 i = 0; i < v->get_count(); i++) {
        // Each entry is built above the array and then taken off by sq_arrayappend. If one fails,
        // the whole schedule is given up and the partly filled array is dropped.
        if (param<schedule_entry_t>::push(maker, v->get_entry(i)) < 0) {
            sq_settop(maker, top);
            return -1;
        }
        sq_arrayappend(maker, -2);
    }
    if (SQ_SUCCEEDED(sq_call_restricted(maker, 3, SQTrue, SQFalse, 1000))) {
        sq_remove(maker, -2);
        hand_over(maker, vm);
        return 1;
    }
    sq_settop(maker, top);
    return -1;
}

// The square at k, null when k lies outside the map.
static planquadrat_t* square_at(koord k) {
    karte_t* welt = karte_t::world;
    // Also null while there is no world. The size itself is outside: with a width of 64 the last
    // valid x is 63.
    if (!welt || k.x < 0 || k.y < 0 || k.x >= welt->get_size().x || k.y >= welt->get_size().y) return nullptr;
    return welt->access(k);
}

stadt_t* param<stadt_t*>::get(HSQUIRRELVM vm, SQInteger index) {
    const koord k = param<koord>::get(vm, index);
    // A position off the map gives null without raising an error. Passing this test also proves
    // that the world exists, which the next line relies on.
    if (!square_at(k)) return nullptr;
    // The city need not lie at k: any square of the map leads to the nearest one.
    return karte_t::world->find_nearest_city(k);
}
SQInteger param<stadt_t*>::push(HSQUIRRELVM vm, const stadt_t* v) {
    if (!v) {
        sq_pushnull(vm);
        return 1;
    }
    koord k = v->get_pos();
    coordinate_transform_t::koord_w2sq(k);
    const SQInteger args[] = {k.x, k.y};
    return push_instance_ints(vm, "city_x", args, 2);
}

planquadrat_t* param<planquadrat_t*>::get(HSQUIRRELVM vm, SQInteger index) {
    const koord k = param<koord>::get(vm, index);
    planquadrat_t* plan = square_at(k);
    if (!plan) sq_raise_error(vm, "Coordinate out of range (%s)", k.get_str());
    return plan;
}

grund_t* param<grund_t*>::get(HSQUIRRELVM vm, SQInteger index) {
    SQInteger xyz[3];
    // Positions with a -1 are kept out, since the conversion here would make them look like real
    // squares.
    if (script_vm_t::read_plain_coords(vm, index, xyz, 3) && xyz[0] != -1 && xyz[1] != -1) {
        // a tile is read at nearly every call: a square of one ground needs no more than its
        // fields; anything else goes the whole way below
        koord k((sint16)xyz[0], (sint16)xyz[1]);
        coordinate_transform_t::koord_sq2w(k);
        const planquadrat_t* plan = square_at(k);
        if (plan && plan->get_boden_count() == 1) {
            if (grund_t* gr = plan->get_kartenboden()) return gr;
        }
    }
    const koord3d pos = param<koord3d>::get(vm, index);
    planquadrat_t* plan = square_at(pos.get_2d());
    grund_t* gr = nullptr;
    // With a single ground the given height does not matter. With several, z selects one, and a
    // height that matches none falls back to get_kartenboden(), so the error is left for positions
    // off the map and squares that yield no ground.
    if (plan && plan->get_boden_count() == 1) {
        gr = plan->get_kartenboden();
    } else if (plan && plan->get_boden_count() > 1) {
        gr = plan->get_boden_in_hoehe(pos.z);
        if (!gr) gr = plan->get_kartenboden();
    }
    if (!gr) sq_raise_error(vm, "Coordinate out of range (%s)", pos.get_str());
    return gr;
}
SQInteger param<grund_t*>::push(HSQUIRRELVM vm, const grund_t* v) {
    if (!v) {
        sq_pushnull(vm);
        return 1;
    }
    const koord3d pos = v->get_pos();
    koord k = pos.get_2d();
    coordinate_transform_t::koord_w2sq(k);
    // x and y are converted for the script, while the height is passed as it is.
    const SQInteger args[] = {k.x, k.y, pos.z};
    return push_instance_ints(vm, "tile_x", args, 3);
}

karte_t* param<karte_t*>::get(HSQUIRRELVM, SQInteger) {
    return karte_t::world;
}
SQInteger param<karte_t*>::push(HSQUIRRELVM vm, const karte_t*) {
    // The world has no identity to send: get ignores the stack and returns the current world, so
    // null is enough.
    sq_pushnull(vm);
    return 1;
}

scenario_t* param<scenario_t*>::get(HSQUIRRELVM, SQInteger) {
    return karte_t::world ? karte_t::world->get_scenario() : nullptr;
}

settings_t* param<settings_t*>::get(HSQUIRRELVM, SQInteger) {
    // Points at the settings inside the world, so it must not be kept after that world is gone.
    return karte_t::world ? &karte_t::world->get_settings() : nullptr;
}

} // namespace script_api
