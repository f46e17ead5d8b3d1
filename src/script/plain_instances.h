// The quick ways of script_vm_t's plain classes, inline where positions and tiles are made and
// read by the thousand per step. A file calling either must include this header.
#pragma once

#include <cstdint>
#include <cstring>

#include "script/script.h"
#include "squirrel/sqapi_inline.h"

inline bool script_vm_t::push_plain_instance(HSQUIRRELVM v, const char* classname, const SQInteger* args,
                                             int nargs) {
    // Made by the thousand: the checks of plain_members_of by the API's inline reads.
    const auto* host = static_cast<const script_vm_t*>(sqapi_inline::foreign_ptr(v));
    if (!host) return false;
    for (const plain_class_t& c : host->plain_classes) {
        if (c.name[0] != classname[0] || strcmp(c.name.c_str(), classname) != 0) continue;
        if ((int)c.members.size() != nargs) return false;
        HSQOBJECT now, ctor;
        if (!sqapi_inline::peek_root_slot(v, &c.name_string, &now)) return false;
        if (now._type != OT_CLASS || now._unVal.pClass != c.klass._unVal.pClass) return false;
        if (!sqapi_inline::peek_constructor(&c.klass, &ctor) || ctor._type != c.constructor._type ||
            ctor._unVal.raw != c.constructor._unVal.raw)
            return false;
        return SQ_SUCCEEDED(sqapi_inline::push_int_instance(v, &c.klass, c.members.data(), args, nargs));
    }
    return false;
}

inline bool script_vm_t::read_plain_coords(HSQUIRRELVM v, SQInteger idx, SQInteger* out, int n) {
    // Read at every position handed to the program: straight from the instance's fields.
    // The mark is the record's place plus one; a script's subclass has none and is read by name.
    const SQInstance* inst = sqapi_inline::peek_instance(v, idx);
    if (!inst) return false;
    const size_t at = (size_t)(uintptr_t)sqapi_inline::instance_hostmark(inst);
    const auto* host = static_cast<const script_vm_t*>(sqapi_inline::foreign_ptr(v));
    if (at == 0 || !host || at > host->coord_readers.size()) return false;
    const coord_reader_t& c = host->coord_readers[at - 1];
    return n >= 0 && n <= 3 && c.coords >= n &&
           sqapi_inline::read_int_slots(inst, c.cls, c.coord_slot, c.coord_need[n], out, n);
}
