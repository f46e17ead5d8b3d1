// Conversions of every value that crosses between the program and a script: get reads a stack
// value, push pushes one. Objects travel as script instances holding only an identity.
#pragma once

#include <cstdint>

#include "dataobj/koord.h"
#include "dataobj/koord3d.h"
#include "dataobj/ribi.h"
#include "halthandle_t.h"
#include "jortypes.h"
#include "linehandle_t.h"
#include "convoihandle_t.h"
#include "squirrel/squirrel.h"
#include "utils/plainstring.h"

class convoi_t;
class factory_product_desc_t;
class factory_supplier_desc_t;
class fabrik_t;
class grund_t;
class haltestelle_t;
class jorline_t;
class karte_t;
class planquadrat_t;
class player_t;
class scenario_t;
class schedule_t;
struct schedule_entry_t;
class settings_t;
class stadt_t;
class ware_production_t;

namespace script_api {

// Result type of exported functions that return nothing.
struct void_t {};

// A direction in the world's orientation; scripts see it in theirs.
struct my_ribi_t {
    ribi_t::ribi data;
    my_ribi_t(ribi_t::ribi r = 0) : data(r) {}
    operator ribi_t::ribi() const { return data; }
};

// A slope in the world's orientation; scripts see it in theirs.
struct my_slope_t {
    slope_t::type data;
    my_slope_t(slope_t::type s = 0) : data(s) {}
    operator slope_t::type() const { return data; }
};

// A date in months since year 0.
struct mytime_t {
    uint32 raw;
    mytime_t(uint32 r = 0) : raw(r) {}
};

// A date with the step clock: months since year 0 and the ticks of the running month.
struct mytime_ticks_t {
    uint32 raw;
    uint32 ticks;
    uint32 ticks_per_month;
    uint32 next_month_ticks;
};

// The VM's company: the slot "my_player_nr" of the registry when it holds 0..14, else null.
player_t* get_my_player(HSQUIRRELVM vm);

// Reads the integer slot key of the table or instance at index; def when absent or not a number.
SQInteger get_slot(HSQUIRRELVM vm, const char* key, SQInteger index, SQInteger def);

// Pushes a new instance of the root-table class classname built with the given integer
// constructor arguments (budget 1000, never raising); 1 on success, -1 on failure.
SQInteger push_instance_ints(HSQUIRRELVM vm, const char* classname, const SQInteger* args, int nargs);

template <class T>
struct param;

template <>
struct param<void_t> {
    static void_t get(HSQUIRRELVM, SQInteger) { return void_t(); }
    static SQInteger push(HSQUIRRELVM, void_t) { return 0; }
    static const char* typemask() { return "."; }
    static const char* squirrel_type() { return "void"; }
};

// Integers of every width share one conversion: the script integer cut to the width.
template <class T, bool unsigned_wide>
struct param_int {
    static T get(HSQUIRRELVM vm, SQInteger index) {
        SQInteger i = 0;
        // sq_getinteger takes numbers only
        if (SQ_FAILED(sq_getinteger(vm, index, &i))) return 0;
        if (unsigned_wide && i < 0) return 0;
        return (T)i;
    }
    static SQInteger push(HSQUIRRELVM vm, T v) {
        sq_pushinteger(vm, (SQInteger)v);
        return 1;
    }
    static const char* typemask() { return "i"; }
    static const char* squirrel_type() { return "integer"; }
};

template <>
struct param<uint8> : param_int<uint8, false> {};
template <>
struct param<sint8> : param_int<sint8, false> {};
template <>
struct param<uint16> : param_int<uint16, false> {};
template <>
struct param<sint16> : param_int<sint16, false> {};
template <>
struct param<sint32> : param_int<sint32, false> {};
template <>
struct param<uint32> : param_int<uint32, true> {};
// 64 bits under both names the platform may give them
template <>
struct param<long> : param_int<long, false> {};
template <>
struct param<long long> : param_int<long long, false> {};
template <>
struct param<unsigned long> : param_int<unsigned long, true> {};
template <>
struct param<unsigned long long> : param_int<unsigned long long, true> {};

template <>
struct param<double> {
    static double get(HSQUIRRELVM vm, SQInteger index);
    static SQInteger push(HSQUIRRELVM vm, double v);
    static const char* typemask() { return "i|f"; }
    static const char* squirrel_type() { return "float"; }
};

template <>
struct param<bool> {
    static bool get(HSQUIRRELVM vm, SQInteger index);
    static SQInteger push(HSQUIRRELVM vm, bool v);
    static const char* typemask() { return "."; }
    static const char* squirrel_type() { return "bool"; }
};

// The string held by the VM, valid while its value stays on the stack.
template <>
struct param<const char*> {
    static const char* get(HSQUIRRELVM vm, SQInteger index);
    static SQInteger push(HSQUIRRELVM vm, const char* v);
    static const char* typemask() { return "."; }
    static const char* squirrel_type() { return "string"; }
};

template <>
struct param<plainstring> {
    static plainstring get(HSQUIRRELVM vm, SQInteger index);
    static SQInteger push(HSQUIRRELVM vm, const plainstring& v);
    static const char* typemask() { return "."; }
    static const char* squirrel_type() { return "string"; }
};

template <>
struct param<mytime_t> {
    static mytime_t get(HSQUIRRELVM vm, SQInteger index);
    static SQInteger push(HSQUIRRELVM vm, mytime_t v);
    static const char* typemask() { return "i|t|x"; }
    static const char* squirrel_type() { return "time_x"; }
};

template <>
struct param<mytime_ticks_t> {
    static SQInteger push(HSQUIRRELVM vm, const mytime_ticks_t& v);
    static const char* squirrel_type() { return "time_ticks_x"; }
};

template <>
struct param<my_ribi_t> {
    static my_ribi_t get(HSQUIRRELVM vm, SQInteger index);
    static SQInteger push(HSQUIRRELVM vm, my_ribi_t v);
    static const char* typemask() { return "i"; }
    static const char* squirrel_type() { return "dir"; }
};

template <>
struct param<my_slope_t> {
    static my_slope_t get(HSQUIRRELVM vm, SQInteger index);
    static SQInteger push(HSQUIRRELVM vm, my_slope_t v);
    static const char* typemask() { return "i"; }
    static const char* squirrel_type() { return "slope"; }
};

template <>
struct param<koord> {
    static koord get(HSQUIRRELVM vm, SQInteger index);
    static SQInteger push(HSQUIRRELVM vm, const koord& v);
    static const char* typemask() { return "t|x|y"; }
    static const char* squirrel_type() { return "coord"; }
};

template <>
struct param<koord3d> {
    static koord3d get(HSQUIRRELVM vm, SQInteger index);
    static SQInteger push(HSQUIRRELVM vm, const koord3d& v);
    static const char* typemask() { return "t|x|y"; }
    static const char* squirrel_type() { return "coord3d"; }
};

template <>
struct param<player_t*> {
    static player_t* get(HSQUIRRELVM vm, SQInteger index);
    static SQInteger push(HSQUIRRELVM vm, const player_t* v);
    static const char* typemask() { return "t|x|y"; }
    static const char* squirrel_type() { return "player_x"; }
};

template <>
struct param<convoi_t*> {
    static convoi_t* get(HSQUIRRELVM vm, SQInteger index);
    static const char* typemask() { return "t|x|y"; }
    static const char* squirrel_type() { return "convoy_x"; }
};

template <>
struct param<jorline_t*> {
    static jorline_t* get(HSQUIRRELVM vm, SQInteger index);
    static const char* typemask() { return "t|x|y"; }
    static const char* squirrel_type() { return "line_x"; }
};

template <>
struct param<const haltestelle_t*> {
    static const haltestelle_t* get(HSQUIRRELVM vm, SQInteger index);
    static const char* typemask() { return "t|x|y"; }
    static const char* squirrel_type() { return "halt_x"; }
};

template <>
struct param<fabrik_t*> {
    static fabrik_t* get(HSQUIRRELVM vm, SQInteger index);
    static SQInteger push(HSQUIRRELVM vm, const fabrik_t* v);
    static const char* typemask() { return "t|x|y"; }
    static const char* squirrel_type() { return "factory_x"; }
};

// A factory's input slots first, then its output slots, by "index".
template <>
struct param<const ware_production_t*> {
    static const ware_production_t* get(HSQUIRRELVM vm, SQInteger index);
    static const char* typemask() { return "t|x|y"; }
    static const char* squirrel_type() { return "factory_production_x"; }
};

// Input i of a factory, when its descriptor's supplier i carries the goods of input slot i.
template <>
struct param<const factory_supplier_desc_t*> {
    static const factory_supplier_desc_t* get(HSQUIRRELVM vm, SQInteger index);
    static const char* typemask() { return "t|x|y"; }
    static const char* squirrel_type() { return "factory_production_x"; }
};

// Output "index" minus the input count, matched like an input.
template <>
struct param<const factory_product_desc_t*> {
    static const factory_product_desc_t* get(HSQUIRRELVM vm, SQInteger index);
    static const char* typemask() { return "t|x|y"; }
    static const char* squirrel_type() { return "factory_production_x"; }
};

template <>
struct param<schedule_entry_t> {
    static SQInteger push(HSQUIRRELVM vm, const schedule_entry_t& v);
    static const char* squirrel_type() { return "schedule_entry_x"; }
};

template <>
struct param<const schedule_t*> {
    static SQInteger push(HSQUIRRELVM vm, const schedule_t* v);
    static const char* squirrel_type() { return "schedule_x"; }
};
// A script's schedule_x refilled from its "entries"; null for anything else. The instance owns it.
template <>
struct param<schedule_t*> {
    static schedule_t* get(HSQUIRRELVM vm, SQInteger index);
    static SQInteger push(HSQUIRRELVM vm, const schedule_t* v) {
        return param<const schedule_t*>::push(vm, v);
    }
    // The type tag of "schedule_x".
    static SQUserPointer tag();
    static const char* typemask() { return "t|x|y"; }
    static const char* squirrel_type() { return "schedule_x"; }
};

template <>
struct param<stadt_t*> {
    static stadt_t* get(HSQUIRRELVM vm, SQInteger index);
    static SQInteger push(HSQUIRRELVM vm, const stadt_t* v);
    static const char* typemask() { return "t|x|y"; }
    static const char* squirrel_type() { return "city_x"; }
};

template <>
struct param<planquadrat_t*> {
    static planquadrat_t* get(HSQUIRRELVM vm, SQInteger index);
    static const char* typemask() { return "t|x|y"; }
    static const char* squirrel_type() { return "square_x"; }
};

template <>
struct param<grund_t*> {
    static grund_t* get(HSQUIRRELVM vm, SQInteger index);
    static SQInteger push(HSQUIRRELVM vm, const grund_t* v);
    static const char* typemask() { return "t|x|y"; }
    static const char* squirrel_type() { return "tile_x"; }
};

// The world itself: taken from the program, never from the argument.
template <>
struct param<karte_t*> {
    static karte_t* get(HSQUIRRELVM vm, SQInteger index);
    static SQInteger push(HSQUIRRELVM vm, const karte_t* v);
    static const char* typemask() { return "."; }
    static const char* squirrel_type() { return "world"; }
};

// The world's scenario: taken from the program, never from the argument.
template <>
struct param<scenario_t*> {
    static scenario_t* get(HSQUIRRELVM vm, SQInteger index);
    static const char* typemask() { return "."; }
    static const char* squirrel_type() { return "scenario"; }
};

template <>
struct param<settings_t*> {
    static settings_t* get(HSQUIRRELVM vm, SQInteger index);
    static const char* typemask() { return "t|x|y"; }
    static const char* squirrel_type() { return "settings"; }
};

// Const pointers convert as their mutable counterparts.
template <class T>
struct param<const T*> : param<T*> {
    static const T* get(HSQUIRRELVM vm, SQInteger index) { return param<T*>::get(vm, index); }
};

// Arguments passed by const reference convert as their values.
template <class T>
struct param<const T&> : param<T> {};

// The native function of "is_valid": true when this still converts to a T; never fails.
template <class T>
SQInteger is_ptr_valid(HSQUIRRELVM vm) {
    // a failed conversion records its error; this question is no error of the script
    sq_getlasterror(vm);
    const bool valid = param<T>::get(vm, 1) != nullptr;
    sq_throwobject(vm);
    sq_pushbool(vm, valid);
    return 1;
}

} // namespace script_api
