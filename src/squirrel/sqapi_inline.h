// The API's reads and makers a host calls by the thousand per step, inline: the API functions of
// the same names are these bodies, so a host including this header runs the same code uncalled.
// None of them raises an error or pushes anything on failure.
#pragma once

#include "squirrel/sqvm.h"

namespace sqapi_inline {

// What sq_getforeignptr returns.
inline SQUserPointer foreign_ptr(HSQUIRRELVM v) {
    return v->foreignptr;
}

// sq_peekrootslot: the raw slot named key of v's root table, no reference held.
inline SQBool peek_root_slot(HSQUIRRELVM v, const HSQOBJECT* key, HSQOBJECT* out) {
    if (v->roottable._type != OT_TABLE) return SQFalse;
    const SQTable::Node* n = _table(v->roottable)->find_node(*key);
    if (!n) return SQFalse;
    *out = sq_deref_weak(n->val);
    return SQTrue;
}

// sq_peekconstructor: the constructor member of the class cls, no reference held.
inline SQBool peek_constructor(const HSQOBJECT* cls, HSQOBJECT* out) {
    if (cls->_type != OT_CLASS) return SQFalse;
    *out = cls->_unVal.pClass->constructor;
    return SQTrue;
}

// sq_pushintinstance: a new instance of cls (no constructor call) with the integer values in
// its field members fields[0..n).
inline SQRESULT push_int_instance(HSQUIRRELVM v, const HSQOBJECT* cls, const HSQMEMBERHANDLE* fields,
                                  const SQInteger* values, SQInteger n) {
    if (cls->_type != OT_CLASS) return SQ_ERROR;
    SQObjectPtr inst(static_cast<SQRefCounted*>(cls->_unVal.pClass->create_instance()));
    SQInstanceFields& slots = _instance(inst)->values;
    for (SQInteger i = 0; i < n; i++) {
        const size_t slot = (size_t)fields[i]._index;
        if (fields[i]._static || slot >= slots.size()) return SQ_ERROR;
        slots[slot].set_int(values[i]);
    }
    v->push(std::move(inst));
    return SQ_OK;
}

// sq_peekinstancehostmark: the host's mark on the class of the instance at idx.
inline const void* peek_instance_hostmark(HSQUIRRELVM v, SQInteger idx) {
    const SQObjectPtr& o = v->stack_get(idx);
    return o._type == OT_INSTANCE ? _instance(o)->cls->hostmark : nullptr;
}

// The instance at idx, null for anything else; no reference held.
inline const SQInstance* peek_instance(HSQUIRRELVM v, SQInteger idx) {
    const SQObjectPtr& o = v->stack_get(idx);
    return o._type == OT_INSTANCE ? _instance(o) : nullptr;
}

// The host's mark on the class of inst.
inline const void* instance_hostmark(const SQInstance* inst) {
    return inst->cls->hostmark;
}

// sq_peekintfields for raw field slots a caller took once from handles of field members, on an
// instance already peeked: one bound check, need (one past the highest of slots[0..n)), stands for
// the member checks. cls is the record's raw class pointer.
inline SQBool read_int_slots(const SQInstance* inst, const void* cls, const SQInteger* slots, size_t need,
                             SQInteger* out, int n) {
    if (inst->cls != cls || need > inst->values.size()) return SQFalse;
    for (int i = 0; i < n; i++) {
        const SQObjectPtr& value = inst->values[(size_t)slots[i]];
        if (value._type != OT_INTEGER) return SQFalse;
        out[i] = value._unVal.nInteger;
    }
    return SQTrue;
}

// sq_peekintfields: the integer field members of the instance at idx, when its class is cls.
inline SQBool peek_int_fields(HSQUIRRELVM v, SQInteger idx, const HSQOBJECT* cls,
                              const HSQMEMBERHANDLE* fields, SQInteger* out, SQInteger n) {
    const SQObjectPtr& o = v->stack_get(idx);
    if (o._type != OT_INSTANCE || cls->_type != OT_CLASS) return SQFalse;
    const SQInstance* inst = _instance(o);
    if (inst->cls != cls->_unVal.pClass) return SQFalse;
    for (SQInteger i = 0; i < n; i++) {
        const size_t slot = (size_t)fields[i]._index;
        if (fields[i]._static || slot >= inst->values.size()) return SQFalse;
        const SQObjectPtr& value = inst->values[slot];
        if (value._type != OT_INTEGER) return SQFalse;
        out[i] = value._unVal.nInteger;
    }
    return SQTrue;
}

// sq_newtableex(v, 0): a new empty table without delegate on top of v.
inline void push_new_table(HSQUIRRELVM v) {
    v->push(SQObjectPtr(static_cast<SQRefCounted*>(new SQTable(v->ss, 0))));
}

// What sq_rawset does with a held key and an integer for the table on top of v, which must be
// one, without the stack.
inline void set_top_table_int(HSQUIRRELVM v, const HSQOBJECT* key, SQInteger value) {
    _table(v->stack_get(-1))->newslot(*key, SQObjectPtr(value));
}

} // namespace sqapi_inline
