// The embedding interface for containers and objects: tables, arrays, slots, classes, instances,
// userdata with type tags and release hooks, closure details and host references.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "squirrel/sqapi_inline.h"
#include "squirrel/sqvm.h"

namespace {

// The result is a reference into v's stack, not a copy. Functions below that pop, or that hand
// control to the VM, take an SQObjectPtr copy first so the value stays alive and readable
// afterwards.
SQObjectPtr& stk(HSQUIRRELVM v, SQInteger idx) {
    return v->stack_get(idx);
}

// Raises the message and returns SQ_ERROR, so a caller can reject an argument with a single return
// statement. The offending value is printed through print_key and cut to 50 characters by the
// format; k is a named local because its c_str() must outlive the raise_error call.
SQRESULT type_error(HSQUIRRELVM v, SQInteger idx, const char* expected) {
    std::string k = v->print_key(stk(v, idx), 1);
    v->raise_error("wrong argument type, expected '%s' got '%.50s'", expected, k.c_str());
    return SQ_ERROR;
}

// Counts only the values of the current frame, from stackbase to top, and raises the error itself,
// so callers just return. With two values in the frame, n = 2 passes and n = 3 fails.
bool enough(HSQUIRRELVM v, SQInteger n) {
    if (v->top - v->stackbase >= n) return true;
    v->raise_error("not enough params in the stack");
    return false;
}

// Shared entry check of the array functions. needed is the number of stack values the caller
// relies on: 1 for the array alone, 2 when an element to store is on top. A null return means the
// error is already raised. The pointer carries no reference of its own; the array lives on through
// its stack slot.
SQArray* array_at(HSQUIRRELVM v, SQInteger idx, SQInteger needed) {
    if (!enough(v, needed)) return nullptr;
    SQObjectPtr& o = stk(v, idx);
    if (o._type != OT_ARRAY) {
        type_error(v, idx, "array");
        return nullptr;
    }
    return _array(o);
}

// Taking the base type SQRefCounted* lets tables, classes, closures and the rest convert here, so
// they all reach the same reference-holding constructor of SQObjectPtr.
SQObjectPtr obj(SQRefCounted* r) {
    return SQObjectPtr(r);
}

} // namespace

// ---- values ----

void sq_pushthread(HSQUIRRELVM v, HSQUIRRELVM thread) {
    v->push(obj(thread));
}
void sq_newtableex(HSQUIRRELVM v, SQInteger initialcapacity) {
    v->push(obj(new SQTable(v->ss, initialcapacity)));
}
// Returns the userdata's own buffer, so the pointer is good only while the userdata lives; once
// this returns, the pushed stack value is what keeps it alive. The bytes are not initialised.
SQUserPointer sq_newuserdata(HSQUIRRELVM v, SQUnsignedInteger size) {
    SQUserData* u = new SQUserData(v->ss);
    u->size = (SQInteger)size;
    // A request for 0 bytes still allocates one, while the recorded size stays 0.
    u->data = new unsigned char[size ? size : 1];
    v->push(obj(u));
    return u->data;
}

SQRESULT sq_typeof(HSQUIRRELVM v, SQInteger idx) {
    // Copies rather than references: o keeps the value alive while type_of works, and res is
    // pushed only when that succeeded.
    SQObjectPtr o = stk(v, idx), res;
    if (!v->type_of(o, res)) return SQ_ERROR;
    v->push(res);
    return SQ_OK;
}
SQRESULT sq_getuserpointer(HSQUIRRELVM v, SQInteger idx, SQUserPointer* p) {
    SQObjectPtr& o = stk(v, idx);
    if (o._type != OT_USERPOINTER) return type_error(v, idx, "userpointer");
    *p = o._unVal.pUserPointer;
    return SQ_OK;
}
// typetag may be null when the caller does not want the tag; p must be valid. Neither is written
// when the value is not a userdata.
SQRESULT sq_getuserdata(HSQUIRRELVM v, SQInteger idx, SQUserPointer* p, SQUserPointer* typetag) {
    SQObjectPtr& o = stk(v, idx);
    if (o._type != OT_USERDATA) return type_error(v, idx, "userdata");
    *p = _userdata(o)->data;
    if (typetag) *typetag = _userdata(o)->typetag;
    return SQ_OK;
}
SQRESULT sq_getthread(HSQUIRRELVM v, SQInteger idx, HSQUIRRELVM* thread) {
    SQObjectPtr& o = stk(v, idx);
    if (o._type != OT_THREAD) return type_error(v, idx, "thread");
    *thread = _thread(o);
    return SQ_OK;
}
void sq_tobool(HSQUIRRELVM v, SQInteger idx, SQBool* b) {
    *b = sq_isfalse(stk(v, idx)) ? SQFalse : SQTrue;
}
// Uses the tables' own key hash, so the result agrees with how a table hashes the same value.
SQHash sq_gethash(HSQUIRRELVM v, SQInteger idx) {
    return SQTable::hash_key(stk(v, idx));
}
// One buffer belongs to the shared state, so each call hands out the same memory. It grows here
// but does not shrink: with 4 bytes present, minsize 10 resizes it to 11. A later, larger request
// may move it, which leaves earlier pointers dangling, and its content is whatever the previous
// user left.
SQChar* sq_getscratchpad(HSQUIRRELVM v, SQInteger minsize) {
    std::string& s = v->ss->scratch;
    if ((SQInteger)s.size() < minsize + 1) s.resize((size_t)minsize + 1);
    return s.data();
}

// Points into the string object without holding it; the caller must keep the string referenced for
// as long as the text is used.
const SQChar* sq_objtostring(const HSQOBJECT* o) {
    return o->_type == OT_STRING ? _string(*o)->val : nullptr;
}
// Anything without the numeric bit gives 0, which the caller cannot tell from a real 0 without
// checking the type first.
SQInteger sq_objtointeger(const HSQOBJECT* o) {
    return (o->_type & SQOBJECT_NUMERIC) ? sq_tointeger(*o) : 0;
}
SQFloat sq_objtofloat(const HSQOBJECT* o) {
    return (o->_type & SQOBJECT_NUMERIC) ? sq_tofloat(*o) : 0.0f;
}
// Stricter than sq_tobool, which asks sq_isfalse about a value of whatever type: here only a true
// OT_BOOL counts, so the integer 5 gives SQFalse.
SQBool sq_objtobool(const HSQOBJECT* o) {
    return o->_type == OT_BOOL && _integer(*o) ? SQTrue : SQFalse;
}
SQUserPointer sq_objtouserpointer(const HSQOBJECT* o) {
    return o->_type == OT_USERPOINTER ? o->_unVal.pUserPointer : nullptr;
}
// Needs no VM and raises nothing; sq_gettypetag wraps it to add the error. For an instance it
// reads the tag of the direct class only and does not look at base classes, unlike
// sq_getinstanceup. On failure typetag is left unwritten.
SQRESULT sq_getobjtypetag(const HSQOBJECT* o, SQUserPointer* typetag) {
    switch (o->_type) {
    case OT_INSTANCE:
        *typetag = _instance(*o)->cls->typetag;
        return SQ_OK;
    case OT_USERDATA:
        *typetag = _userdata(*o)->typetag;
        return SQ_OK;
    case OT_CLASS:
        *typetag = _class(*o)->typetag;
        return SQ_OK;
    default:
        return SQ_ERROR;
    }
}

// ---- type tags and release hooks ----

SQRESULT sq_settypetag(HSQUIRRELVM v, SQInteger idx, SQUserPointer typetag) {
    // An instance is refused because its tag is read from its class; tag the class instead.
    SQObjectPtr& o = stk(v, idx);
    if (o._type == OT_USERDATA)
        _userdata(o)->typetag = typetag;
    else if (o._type == OT_CLASS)
        _class(o)->typetag = typetag;
    else {
        v->raise_error("invalid object type");
        return SQ_ERROR;
    }
    return SQ_OK;
}
SQRESULT sq_gettypetag(HSQUIRRELVM v, SQInteger idx, SQUserPointer* typetag) {
    if (SQ_FAILED(sq_getobjtypetag(&stk(v, idx), typetag))) {
        v->raise_error("invalid object type");
        return SQ_ERROR;
    }
    return SQ_OK;
}
// A value of another type is ignored without an error. An instance stores a hook of its own,
// separate from the hook field of its class.
void sq_setreleasehook(HSQUIRRELVM v, SQInteger idx, SQRELEASEHOOK hook) {
    SQObjectPtr& o = stk(v, idx);
    if (o._type == OT_USERDATA)
        _userdata(o)->hook = hook;
    else if (o._type == OT_INSTANCE)
        _instance(o)->hook = hook;
    else if (o._type == OT_CLASS)
        _class(o)->hook = hook;
}
// Null can mean that no hook is set or that the type cannot have one.
SQRELEASEHOOK sq_getreleasehook(HSQUIRRELVM v, SQInteger idx) {
    SQObjectPtr& o = stk(v, idx);
    if (o._type == OT_USERDATA) return _userdata(o)->hook;
    if (o._type == OT_INSTANCE) return _instance(o)->hook;
    if (o._type == OT_CLASS) return _class(o)->hook;
    return nullptr;
}

// ---- closures ----

SQRESULT sq_getclosureinfo(HSQUIRRELVM v, SQInteger idx, SQUnsignedInteger* nparams,
                           SQUnsignedInteger* nfreevars) {
    SQObjectPtr& o = stk(v, idx);
    if (o._type == OT_CLOSURE) {
        *nparams = (SQUnsignedInteger)_closure(o)->proto->nparams;
        *nfreevars = (SQUnsignedInteger)_closure(o)->outervalues.size();
        return SQ_OK;
    }
    if (o._type == OT_NATIVECLOSURE) {
        *nparams = (SQUnsignedInteger)_nativeclosure(o)->nparamscheck;
        *nfreevars = (SQUnsignedInteger)_nativeclosure(o)->outervalues.size();
        return SQ_OK;
    }
    // Neither output has been written at this point, so the caller must not read them after a
    // failure.
    v->raise_error("the object is not a closure");
    return SQ_ERROR;
}
SQRESULT sq_getclosurename(HSQUIRRELVM v, SQInteger idx) {
    SQObjectPtr& o = stk(v, idx);
    if (o._type == OT_CLOSURE) {
        v->push(SQObjectPtr(_closure(o)->proto->name));
        return SQ_OK;
    }
    if (o._type == OT_NATIVECLOSURE) {
        v->push(SQObjectPtr(_nativeclosure(o)->name));
        return SQ_OK;
    }
    v->raise_error("the target is not a closure");
    return SQ_ERROR;
}
// Expects the environment on top of the stack. It leaves the original closure as it was and
// replaces the environment with a bound clone, so the stack height does not change on success. A
// failure leaves the environment in place.
SQRESULT sq_bindenv(HSQUIRRELVM v, SQInteger idx) {
    // Both are read before the pop: a negative idx counts from the top and would name another slot
    // afterwards.
    SQObjectPtr f = stk(v, idx), env = stk(v, -1);
    if (f._type != OT_CLOSURE && f._type != OT_NATIVECLOSURE) {
        v->raise_error("the target is not a closure");
        return SQ_ERROR;
    }
    if (env._type != OT_TABLE && env._type != OT_ARRAY && env._type != OT_CLASS && env._type != OT_INSTANCE) {
        v->raise_error("invalid environment");
        return SQ_ERROR;
    }
    // The clone stores only a weak reference, so binding does not keep the environment alive; the
    // host has to hold it elsewhere.
    SQObjectPtr w = sq_get_weakref(env), res;
    if (f._type == OT_CLOSURE) {
        SQClosure* c = _closure(f)->clone();
        c->env = w;
        res = obj(c);
    } else {
        SQNativeClosure* c = _nativeclosure(f)->clone();
        c->env = w;
        res = obj(c);
    }
    v->pop(1);
    v->push(res);
    return SQ_OK;
}
// Unlike sq_bindenv this changes the closure itself, so each holder of that closure sees the new
// root. The table is popped on success.
SQRESULT sq_setclosureroot(HSQUIRRELVM v, SQInteger idx) {
    SQObjectPtr& f = stk(v, idx);
    SQObjectPtr t = stk(v, -1);
    if (f._type != OT_CLOSURE) {
        v->raise_error("closure expected");
        return SQ_ERROR;
    }
    if (t._type != OT_TABLE) {
        v->raise_error("ivalid type");
        return SQ_ERROR;
    }
    // Stored weakly: the closure does not keep its root table alive.
    _closure(f)->root = sq_get_weakref(t);
    v->pop(1);
    return SQ_OK;
}
SQRESULT sq_getclosureroot(HSQUIRRELVM v, SQInteger idx) {
    SQObjectPtr& f = stk(v, idx);
    if (f._type != OT_CLOSURE) {
        v->raise_error("closure expected");
        return SQ_ERROR;
    }
    // The root is stored as a weak reference, so it is resolved here and the host receives the
    // table, not the reference object.
    v->push(SQObjectPtr(sq_deref_weak(_closure(f)->root)));
    return SQ_OK;
}
// Pushes the value and returns its name. A null return means that nothing was pushed and no error
// was raised, either because nval is past the end or because the value is no closure. With two
// free variables, 0 and 1 work and 2 gives null.
const SQChar* sq_getfreevariable(HSQUIRRELVM v, SQInteger idx, SQUnsignedInteger nval) {
    SQObjectPtr& f = stk(v, idx);
    if (f._type == OT_CLOSURE) {
        SQClosure* c = _closure(f);
        if (nval >= c->outervalues.size()) return nullptr;
        // A script closure reaches its free variable through an outer object whose valptr says
        // where the value currently is, hence the double step; a native closure stores the value
        // directly.
        SQObjectPtr val = *_outer(c->outervalues[(size_t)nval])->valptr;
        v->push(val);
        return _string(c->proto->outervalues[(size_t)nval].name)->val;
    }
    if (f._type == OT_NATIVECLOSURE) {
        SQNativeClosure* c = _nativeclosure(f);
        if (nval >= c->outervalues.size()) return nullptr;
        v->push(SQObjectPtr(c->outervalues[(size_t)nval]));
        // Native closures keep no names for their free variables, so this fixed text stands in and
        // also tells the host that a value was pushed.
        return "@NATIVE";
    }
    return nullptr;
}
// For a script closure the write goes through the outer's valptr, so whatever else shares that
// outer sees the new value. For a native closure it replaces the closure's own element. The value
// is popped only on success.
SQRESULT sq_setfreevariable(HSQUIRRELVM v, SQInteger idx, SQUnsignedInteger nval) {
    SQObjectPtr& f = stk(v, idx);
    SQObjectPtr val = stk(v, -1);
    if (f._type == OT_CLOSURE) {
        SQClosure* c = _closure(f);
        if (nval >= c->outervalues.size()) {
            v->raise_error("invalid free var index");
            return SQ_ERROR;
        }
        *_outer(c->outervalues[(size_t)nval])->valptr = val;
    } else if (f._type == OT_NATIVECLOSURE) {
        SQNativeClosure* c = _nativeclosure(f);
        if (nval >= c->outervalues.size()) {
            v->raise_error("invalid free var index");
            return SQ_ERROR;
        }
        c->outervalues[(size_t)nval] = val;
    } else {
        v->raise_error("unexpected type %s", sq_type_name(f._type));
        return SQ_ERROR;
    }
    v->pop(1);
    return SQ_OK;
}

// ---- tables and slots ----

SQRESULT sq_deleteslot(HSQUIRRELVM v, SQInteger idx, SQBool pushval) {
    if (!enough(v, 2)) return SQ_ERROR;
    // self and key are copies, so both outlast the removal and the pops below.
    SQObjectPtr self = stk(v, idx), key = stk(v, -1), res;
    if (self._type != OT_TABLE) return type_error(v, idx, "table");
    if (key._type == OT_NULL) {
        v->raise_error("null is not a valid key");
        return SQ_ERROR;
    }
    if (!v->delete_slot(self, key, res)) {
        v->pop(1);
        return SQ_ERROR;
    }
    // With pushval the removed value overwrites the key's slot and the height stays the same;
    // without it the key is popped and the stack is one shorter.
    if (pushval)
        stk(v, -1) = res;
    else
        v->pop(1);
    return SQ_OK;
}

// Expects the key at -2 and the value on top, and pops both on success. It writes straight into
// the container: no delegate is consulted here for tables.
SQRESULT sq_rawset(HSQUIRRELVM v, SQInteger idx) {
    if (!enough(v, 3)) return SQ_ERROR;
    SQObjectPtr self = stk(v, idx), key = stk(v, -2), val = stk(v, -1);
    if (key._type == OT_NULL) {
        v->pop(2);
        v->raise_error("null key");
        return SQ_ERROR;
    }
    switch (self._type) {
    case OT_TABLE:
        _table(self)->newslot(key, val);
        break;
    case OT_CLASS:
        // A false result is reported as the class being already instantiated; members must be in
        // place before the first instance is made.
        if (!_class(self)->newslot(v->ss, key, val, false)) {
            v->pop(2);
            v->raise_error("trying to modify a class that has already been instantiated");
            return SQ_ERROR;
        }
        break;
    case OT_INSTANCE:
        if (!_instance(self)->set(key, val)) {
            v->raise_idx_error(key);
            return SQ_ERROR;
        }
        break;
    case OT_ARRAY: {
        auto& vals = _array(self)->values;
        // Elements can only be replaced, so the array never grows here. With 3 elements, keys 0 to
        // 2 are accepted, while 3 and -1 raise the index error. The numeric test comes first so
        // that sq_tointeger sees only numbers.
        if (!(key._type & SQOBJECT_NUMERIC) || sq_tointeger(key) < 0 ||
            sq_tointeger(key) >= (SQInteger)vals.size()) {
            v->raise_idx_error(key);
            return SQ_ERROR;
        }
        vals[(size_t)sq_tointeger(key)] = val;
        break;
    }
    default:
        v->pop(2);
        v->raise_error("rawset works only on array/table/class and instance");
        return SQ_ERROR;
    }
    v->pop(2);
    return SQ_OK;
}

SQRESULT sq_rawdeleteslot(HSQUIRRELVM v, SQInteger idx, SQBool pushval) {
    if (!enough(v, 2)) return SQ_ERROR;
    SQObjectPtr self = stk(v, idx), key = stk(v, -1);
    if (self._type != OT_TABLE) return type_error(v, idx, "table");
    if (key._type == OT_NULL) {
        v->raise_error("null is not a valid key");
        return SQ_ERROR;
    }
    SQObjectPtr old;
    // Goes to the table directly, where sq_deleteslot goes through the VM's delete_slot. A missing
    // key is no error: nothing is removed, and with pushval the untouched old takes the key's
    // place.
    if (_table(self)->get(key, old)) _table(self)->remove(key);
    if (pushval)
        stk(v, -1) = old;
    else
        v->pop(1);
    return SQ_OK;
}

// Expects the iterator on top. A successful step updates it in place and pushes the key and then
// the value, so the host must pop two values before the next call to bring the iterator back to
// the top.
SQRESULT sq_next(HSQUIRRELVM v, SQInteger idx) {
    SQObjectPtr self = stk(v, idx);
    if (self._type == OT_GENERATOR) {
        v->raise_error("cannot iterate a generator");
        return SQ_ERROR;
    }
    SQObjectPtr iter = stk(v, -1), k, val;
    bool finished = false;
    if (!v->foreach_step(self, iter, k, val, finished)) return SQ_ERROR;
    // The end of the iteration also returns SQ_ERROR, but this function raises nothing for it and
    // leaves the iterator slot as it was.
    if (finished) return SQ_ERROR;
    stk(v, -1) = iter;
    v->push(k);
    v->push(val);
    return SQ_OK;
}

SQBool sq_foreachwantsvalue(HSQUIRRELVM v) {
    // The hand counts only at the call depth it was recorded for. With depth 3 the answer is true
    // while 3 call infos are active; a function called from there runs with 4 and gets false, so
    // it cannot answer for its caller.
    return v->foreach_hand && v->foreach_hand->depth == v->callinfos.size();
}

SQRESULT sq_setforeachvalue(HSQUIRRELVM v, SQInteger idx) {
    if (!sq_foreachwantsvalue(v)) return SQ_ERROR;
    // The value goes into the hand, not onto the stack. The separate set flag marks it as given
    // even when the value itself is null.
    v->foreach_hand->value = stk(v, idx);
    v->foreach_hand->set = true;
    return SQ_OK;
}

// Expects the delegate on top: a table, or null to remove the current one. It is popped only on
// success.
SQRESULT sq_setdelegate(HSQUIRRELVM v, SQInteger idx) {
    SQObjectPtr self = stk(v, idx), d = stk(v, -1);
    if ((self._type != OT_TABLE && self._type != OT_USERDATA) ||
        (d._type != OT_TABLE && d._type != OT_NULL)) {
        v->raise_error("unexpected type %s", sq_type_name(self._type));
        return SQ_ERROR;
    }
    SQTable* nd = d._type == OT_TABLE ? _table(d) : nullptr;
    if (self._type == OT_TABLE) {
        // The table does its own bookkeeping and can refuse, which is reported as a delegate
        // cycle; the userdata branch has no such check.
        if (!_table(self)->set_delegate(nd)) {
            v->raise_error("delagate cycle");
            return SQ_ERROR;
        }
    } else {
        SQUserData* u = _userdata(self);
        // The userdata holds its delegate as a raw pointer, so the count is kept by hand. The new
        // delegate is counted before the old one is dropped: setting the same table again goes one
        // up and one down, and cannot reach zero in between.
        if (nd) nd->refs++;
        SQTable* old = u->delegate;
        u->delegate = nd;
        if (old && --old->refs == 0) sq_free_object(old);
    }
    v->pop(1);
    return SQ_OK;
}

SQRESULT sq_getdelegate(HSQUIRRELVM v, SQInteger idx) {
    SQObjectPtr& self = stk(v, idx);
    SQTable* d;
    if (self._type == OT_TABLE)
        d = _table(self)->delegate;
    else if (self._type == OT_USERDATA)
        d = _userdata(self)->delegate;
    else {
        v->raise_error("wrong type");
        return SQ_ERROR;
    }
    v->push(obj(d));
    return SQ_OK;
}

// The original stays where it is and the copy goes on top. o holds the original for as long as the
// VM's clone runs, and nothing is pushed if that fails.
SQRESULT sq_clone(HSQUIRRELVM v, SQInteger idx) {
    SQObjectPtr o = stk(v, idx), res;
    if (!v->clone(o, res)) return SQ_ERROR;
    v->push(res);
    return SQ_OK;
}

SQRESULT sq_clear(HSQUIRRELVM v, SQInteger idx) {
    SQObjectPtr& o = stk(v, idx);
    if (o._type == OT_TABLE)
        _table(o)->clear();
    else if (o._type == OT_ARRAY)
        _array(o)->values.clear();
    else {
        v->raise_error("clear only works on table and array");
        return SQ_ERROR;
    }
    return SQ_OK;
}

// ---- arrays ----

SQRESULT sq_arrayappend(HSQUIRRELVM v, SQInteger idx) {
    // Two values are required: the array and the element on top, which is popped once the array
    // has its own copy.
    SQArray* a = array_at(v, idx, 2);
    if (!a) return SQ_ERROR;
    a->values.push_back(stk(v, -1));
    v->pop(1);
    return SQ_OK;
}
SQRESULT sq_arraypop(HSQUIRRELVM v, SQInteger idx, SQBool pushval) {
    SQArray* a = array_at(v, idx, 1);
    if (!a) return SQ_ERROR;
    if (a->values.empty()) {
        v->raise_error("empty array");
        return SQ_ERROR;
    }
    // Moved out before pop_back so the value survives the removal. Without pushval it is released
    // when this function returns, after the array is already consistent.
    SQObjectPtr last = std::move(a->values.back());
    a->values.pop_back();
    if (pushval) v->push(last);
    return SQ_OK;
}
SQRESULT sq_arrayresize(HSQUIRRELVM v, SQInteger idx, SQInteger newsize) {
    SQArray* a = array_at(v, idx, 1);
    if (!a) return SQ_ERROR;
    if (newsize < 0) {
        v->raise_error("negative size");
        return SQ_ERROR;
    }
    // Shrinking drops the elements at the end; growing adds default-constructed values.
    a->values.resize((size_t)newsize);
    return SQ_OK;
}
SQRESULT sq_arrayreverse(HSQUIRRELVM v, SQInteger idx) {
    SQArray* a = array_at(v, idx, 1);
    if (!a) return SQ_ERROR;
    std::reverse(a->values.begin(), a->values.end());
    return SQ_OK;
}
SQRESULT sq_arrayremove(HSQUIRRELVM v, SQInteger idx, SQInteger itemidx) {
    SQArray* a = array_at(v, idx, 1);
    if (!a) return SQ_ERROR;
    if (itemidx < 0 || itemidx >= (SQInteger)a->values.size()) {
        v->raise_error("index out of range");
        return SQ_ERROR;
    }
    a->values.erase(a->values.begin() + itemidx);
    return SQ_OK;
}
// destpos may equal the length: with 3 elements, 3 appends and 4 raises the error.
SQRESULT sq_arrayinsert(HSQUIRRELVM v, SQInteger idx, SQInteger destpos) {
    SQArray* a = array_at(v, idx, 2);
    if (!a) return SQ_ERROR;
    // The array was resolved before this pop, because a negative idx would shift with it. val
    // keeps the element alive once its stack slot is gone. The range test follows the pop, so a
    // bad destpos consumes the value too.
    SQObjectPtr val = stk(v, -1);
    v->pop(1);
    if (destpos < 0 || destpos > (SQInteger)a->values.size()) {
        v->raise_error("index out of range");
        return SQ_ERROR;
    }
    a->values.insert(a->values.begin() + destpos, val);
    return SQ_OK;
}

// ---- weak references and default delegates ----

SQRESULT sq_getweakrefval(HSQUIRRELVM v, SQInteger idx) {
    SQObjectPtr& o = stk(v, idx);
    if (o._type != OT_WEAKREF) {
        v->raise_error("the object must be a weakref");
        return SQ_ERROR;
    }
    v->push(SQObjectPtr(_weakref(o)->target));
    return SQ_OK;
}
void sq_weakref(HSQUIRRELVM v, SQInteger idx) {
    v->push(sq_get_weakref(stk(v, idx)));
}
SQRESULT sq_getdefaultdelegate(HSQUIRRELVM v, SQObjectType t) {
    // Null here means that the type has no default delegate; otherwise the delegate shared through
    // ss is pushed, so changes to it are seen by its other users.
    const SQObjectPtr* d = v->ss->default_delegate_of(t);
    if (!d) {
        v->raise_error("the type doesn't have a default delegate");
        return SQ_ERROR;
    }
    v->push(*d);
    return SQ_OK;
}

// ---- classes and instances ----

SQRESULT sq_newclass(HSQUIRRELVM v, SQBool hasbase) {
    SQClass* base = nullptr;
    // Keeps the base class referenced between its pop and the construction of the new class, since
    // base is only a raw pointer.
    SQObjectPtr hold;
    if (hasbase) {
        hold = stk(v, -1);
        if (hold._type != OT_CLASS) {
            v->raise_error("invalid base type");
            return SQ_ERROR;
        }
        base = _class(hold);
        v->pop(1);
    }
    v->push(obj(new SQClass(v->ss, base)));
    return SQ_OK;
}

// Common body of sq_newmember and sq_rawnewmember, which differ only in raw. The stack must hold
// the key at -3, the value at -2 and the attributes on top; this function itself pops none of
// them.
static SQRESULT new_member(HSQUIRRELVM v, SQInteger idx, SQBool bstatic, bool raw) {
    SQObjectPtr self = stk(v, idx);
    if (self._type != OT_CLASS) {
        v->raise_error("new member only works with classes");
        return SQ_ERROR;
    }
    SQObjectPtr key = stk(v, -3), val = stk(v, -2), attrs = stk(v, -1);
    if (key._type == OT_NULL) {
        v->raise_error("null key");
        return SQ_ERROR;
    }
    return v->class_newmember(_class(self), key, val, attrs, bstatic != 0, raw) ? SQ_OK : SQ_ERROR;
}
SQRESULT sq_newmember(HSQUIRRELVM v, SQInteger idx, SQBool bstatic) {
    return new_member(v, idx, bstatic, false);
}
SQRESULT sq_rawnewmember(HSQUIRRELVM v, SQInteger idx, SQBool bstatic) {
    return new_member(v, idx, bstatic, true);
}

// Makes the instance without calling a constructor; a host that needs one has to call it itself.
SQRESULT sq_createinstance(HSQUIRRELVM v, SQInteger idx) {
    SQObjectPtr& c = stk(v, idx);
    if (c._type != OT_CLASS) return type_error(v, idx, "class");
    v->push(obj(_class(c)->create_instance()));
    return SQ_OK;
}
SQRESULT sq_getclass(HSQUIRRELVM v, SQInteger idx) {
    SQObjectPtr& o = stk(v, idx);
    if (o._type != OT_INSTANCE) return type_error(v, idx, "instance");
    v->push(obj(_instance(o)->cls));
    return SQ_OK;
}
SQRESULT sq_getbase(HSQUIRRELVM v, SQInteger idx) {
    SQObjectPtr& o = stk(v, idx);
    if (o._type != OT_CLASS) return type_error(v, idx, "class");
    v->push(obj(_class(o)->base));
    return SQ_OK;
}
// Takes the instance from the top and the class from just below it, and leaves both on the stack.
// An instance of a derived class is judged by instance_of.
SQBool sq_instanceof(HSQUIRRELVM v) {
    SQObjectPtr& inst = stk(v, -1);
    SQObjectPtr& cls = stk(v, -2);
    if (inst._type != OT_INSTANCE || cls._type != OT_CLASS) {
        v->raise_error("invalid param type");
        return (SQBool)SQ_ERROR;
    }
    return _instance(inst)->instance_of(_class(cls)) ? SQTrue : SQFalse;
}
SQRESULT sq_setinstanceup(HSQUIRRELVM v, SQInteger idx, SQUserPointer p) {
    SQObjectPtr& o = stk(v, idx);
    if (o._type != OT_INSTANCE) {
        v->raise_error("the object is not a class instance");
        return SQ_ERROR;
    }
    _instance(o)->up = p;
    return SQ_OK;
}
// A null typetag skips the tag check. Otherwise the class or one of its bases must carry the tag,
// so an instance of a derived class passes for the tag of its base. p is written before that check
// and may therefore be set even when SQ_ERROR is returned.
SQRESULT sq_getinstanceup(HSQUIRRELVM v, SQInteger idx, SQUserPointer* p, SQUserPointer typetag) {
    SQObjectPtr& o = stk(v, idx);
    if (o._type != OT_INSTANCE) {
        v->raise_error("the object is not a class instance");
        return SQ_ERROR;
    }
    *p = _instance(o)->up;
    if (typetag) {
        for (SQClass* c = _instance(o)->cls; c; c = c->base)
            if (c->typetag == typetag) return SQ_OK;
        v->raise_error("invalid type tag");
        return SQ_ERROR;
    }
    return SQ_OK;
}
// Gives a host one error text that names the expected class, whether the value is no instance or
// the tag does not match. A null result without an error is possible too, when a matching instance
// has a null user pointer.
SQUserPointer get_instanceup(HSQUIRRELVM v, SQInteger idx, SQUserPointer tag, const char* name) {
    SQUserPointer up = nullptr;
    SQObjectPtr& o = stk(v, idx);
    if (o._type != OT_INSTANCE || SQ_FAILED(sq_getinstanceup(v, idx, &up, tag))) {
        sq_raise_error(v, "Expected instance of class %s.", name ? name : "<unknown>");
        return nullptr;
    }
    return up;
}
SQRESULT sq_setclassudsize(HSQUIRRELVM v, SQInteger idx, SQInteger udsize) {
    SQObjectPtr& o = stk(v, idx);
    if (o._type != OT_CLASS) {
        v->raise_error("the object is not a class");
        return SQ_ERROR;
    }
    // udsize can only be changed while the class is unlocked.
    if (_class(o)->locked) {
        v->raise_error("the class is locked");
        return SQ_ERROR;
    }
    _class(o)->udsize = udsize;
    return SQ_OK;
}
// Expects the key at -2 and the new attributes on top, and replaces the two with the previous
// attributes, so the stack ends one shorter. A null key addresses the attributes of the class
// itself, not those of a member.
SQRESULT sq_setattributes(HSQUIRRELVM v, SQInteger idx) {
    SQObjectPtr& o = stk(v, idx);
    if (o._type != OT_CLASS) return type_error(v, idx, "class");
    SQClass* c = _class(o);
    SQObjectPtr key = stk(v, -2), val = stk(v, -1), old;
    if (key._type == OT_NULL) {
        old = c->attributes;
        c->attributes = val;
    } else if (!c->get_attributes(key, old) || !c->set_attributes(key, val)) {
        v->raise_error("wrong index");
        return SQ_ERROR;
    }
    v->pop(2);
    v->push(old);
    return SQ_OK;
}
SQRESULT sq_getattributes(HSQUIRRELVM v, SQInteger idx) {
    SQObjectPtr& o = stk(v, idx);
    if (o._type != OT_CLASS) return type_error(v, idx, "class");
    SQClass* c = _class(o);
    SQObjectPtr key = stk(v, -1), res;
    if (key._type == OT_NULL)
        res = c->attributes;
    else if (!c->get_attributes(key, res)) {
        v->raise_error("wrong index");
        return SQ_ERROR;
    }
    // The attributes take the key's slot, so the height is unchanged.
    stk(v, -1) = res;
    return SQ_OK;
}
SQRESULT sq_getmemberhandle(HSQUIRRELVM v, SQInteger idx, HSQMEMBERHANDLE* handle) {
    SQObjectPtr& o = stk(v, idx);
    if (o._type != OT_CLASS) return type_error(v, idx, "class");
    SQTable::Node* n = _class(o)->members->find_node(stk(v, -1));
    if (!n) {
        v->raise_error("wrong index");
        return SQ_ERROR;
    }
    // The members table maps each name to an integer that packs a kind bit and an index. The index
    // counts within the list chosen by the bit, so a handle needs both: a field and a method may
    // share the same index.
    SQInteger m = _integer(n->val);
    handle->_static = (m & SQ_MEMBER_FIELD) ? SQFalse : SQTrue;
    handle->_index = SQ_MEMBER_IDX(m);
    v->pop(1);
    return SQ_OK;
}
// The value slot a member handle designates, or null for a wrong type or a stale index.
static SQObjectPtr* handle_slot(HSQUIRRELVM v, SQInteger idx, const HSQMEMBERHANDLE* h) {
    SQObjectPtr& o = stk(v, idx);
    // The cast turns a negative index into a huge one, so the single upper-bound tests below
    // reject it as well.
    size_t i = (size_t)h->_index;
    std::vector<SQClassMember>* members = nullptr;
    if (o._type == OT_INSTANCE) {
        // Plain fields live in each instance, while everything else is read from the class's
        // methods. Writing through a static handle on an instance therefore changes the value for
        // the whole class. On a class, a field handle reaches the default value instead.
        if (!h->_static) return i < _instance(o)->values.size() ? &_instance(o)->values[i] : nullptr;
        members = &_instance(o)->cls->methods;
    } else if (o._type == OT_CLASS) {
        members = h->_static ? &_class(o)->methods : &_class(o)->defaultvalues;
    } else {
        v->raise_error("wrong type(expected class or instance)");
        return nullptr;
    }
    // A stale index gives null without raising an error; only a wrong type raises one. The pointer
    // goes into a vector and must be used before the list can change.
    return i < members->size() ? &(*members)[i].val : nullptr;
}
SQRESULT sq_getbyhandle(HSQUIRRELVM v, SQInteger idx, const HSQMEMBERHANDLE* handle) {
    SQObjectPtr* s = handle_slot(v, idx, handle);
    if (!s) return SQ_ERROR;
    v->push(SQObjectPtr(sq_deref_weak(*s)));
    return SQ_OK;
}
// Writes straight to the slot and pops the value only on success.
SQRESULT sq_setbyhandle(HSQUIRRELVM v, SQInteger idx, const HSQMEMBERHANDLE* handle) {
    SQObjectPtr* s = handle_slot(v, idx, handle);
    if (!s) return SQ_ERROR;
    *s = stk(v, -1);
    v->pop(1);
    return SQ_OK;
}

// ---- reads without a push, for hosts that read the same slots at every call ----

SQBool sq_peekslot(HSQUIRRELVM v, SQInteger idx, const HSQOBJECT* key, HSQOBJECT* out) {
    const SQObjectPtr& o = stk(v, idx);
    const SQTable::Node* n = nullptr;
    switch (o._type) {
    case OT_INSTANCE: {
        const SQInstance* inst = _instance(o);
        // The name is looked up once in the class and its packed integer decides where the value
        // is: a field in this instance's values, anything else in the class's methods. Delegates
        // and metamethods play no part, and out receives a plain object without a reference.
        n = inst->cls->members->find_node(*key);
        if (!n) return SQFalse;
        const SQInteger m = _integer(n->val);
        *out = sq_deref_weak((m & SQ_MEMBER_FIELD) ? inst->values[(size_t)SQ_MEMBER_IDX(m)]
                                                   : inst->cls->methods[(size_t)SQ_MEMBER_IDX(m)].val);
        return SQTrue;
    }
    case OT_TABLE:
        n = _table(o)->find_node(*key);
        break;
    default:
        return SQFalse;
    }
    if (!n) return SQFalse;
    *out = sq_deref_weak(n->val);
    return SQTrue;
}

SQBool sq_peekslotnamed(HSQUIRRELVM v, SQInteger idx, const SQChar* key, HSQOBJECT* out) {
    // a text never interned names no slot
    SQString* s = v->ss->strings->find(key, -1);
    if (!s) return SQFalse;
    // A plain SQObject takes no reference. It serves only as the lookup key during this call, so
    // none is needed.
    SQObject k;
    k._type = OT_STRING;
    k._unVal.pString = s;
    return sq_peekslot(v, idx, &k, out);
}

// field is a raw index into the instance's values, not a handle. The tag may belong to the class
// or to one of its bases. A null typetag is refused because it would match the first class in the
// chain that has no tag.
SQBool sq_peekfield(HSQUIRRELVM v, SQInteger idx, SQUserPointer typetag, SQInteger field, HSQOBJECT* out) {
    const SQObjectPtr& o = stk(v, idx);
    if (o._type != OT_INSTANCE || field < 0 || !typetag) return SQFalse;
    const SQInstance* inst = _instance(o);
    const SQClass* c = inst->cls;
    while (c && c->typetag != typetag) c = c->base;
    if (!c || (size_t)field >= inst->values.size()) return SQFalse;
    *out = sq_deref_weak(inst->values[(size_t)field]);
    return SQTrue;
}

// out may be partly filled when this returns SQFalse: if the third field holds a float, out[0] and
// out[1] are already written. Callers must use out only after SQTrue. The class has to be exactly
// cls; a derived one does not match.
SQBool sq_peekintfields(HSQUIRRELVM v, SQInteger idx, const HSQOBJECT* cls, const HSQMEMBERHANDLE* fields,
                        SQInteger* out, SQInteger n) {
    return sqapi_inline::peek_int_fields(v, idx, cls, fields, out, n);
}

// The class stores the bare pointer, so the host keeps ownership of whatever mark points to. An
// object that is not a class is ignored.
void sq_setclasshostmark(const HSQOBJECT* cls, const void* mark) {
    if (cls->_type == OT_CLASS) cls->_unVal.pClass->hostmark = mark;
}

const void* sq_peekinstancehostmark(HSQUIRRELVM v, SQInteger idx) {
    return sqapi_inline::peek_instance_hostmark(v, idx);
}

// out borrows the value: it stays valid only while something else, such as the slot itself, still
// holds it. Take sq_addref to keep it longer.
SQBool sq_peekrootslot(HSQUIRRELVM v, const HSQOBJECT* key, HSQOBJECT* out) {
    return sqapi_inline::peek_root_slot(v, key, out);
}

SQBool sq_peekconstructor(const HSQOBJECT* cls, HSQOBJECT* out) {
    return sqapi_inline::peek_constructor(cls, out);
}

// A bad handle is found while the fields are being filled; the half-filled instance is then
// released with its local holder and never reaches the stack.
SQRESULT sq_pushintinstance(HSQUIRRELVM v, const HSQOBJECT* cls, const HSQMEMBERHANDLE* fields,
                            const SQInteger* values, SQInteger n) {
    return sqapi_inline::push_int_instance(v, cls, fields, values, n);
}

// ---- host references ----

void sq_resetobject(HSQOBJECT* po) {
    // Only clears the handle. It does not give back a host reference, so sq_release has to come
    // first if one was taken.
    po->_type = OT_NULL;
    po->_unVal.raw = 0;
}
void sq_addref(HSQUIRRELVM v, HSQOBJECT* po) {
    if (!SQ_ISREF(po->_type)) return;
    // The map is keyed by the object's address, and a first call creates an entry with count 0.
    // Only that step from 0 to 1 stores a real reference; later calls just count. Ten sq_addref
    // calls thus add 10 here but only 1 to the object's own refs.
    SQHostRef& r = v->ss->hostrefs[po->_unVal.pRefCounted];
    if (r.count++ == 0) r.obj = *po;
}
// Returns SQTrue when the host holds no reference any more, which includes values that are not
// counted and objects that were never added. After two sq_addref calls the first release gives
// SQFalse and the second SQTrue.
SQBool sq_release(HSQUIRRELVM v, HSQOBJECT* po) {
    if (!SQ_ISREF(po->_type)) return SQTrue;
    auto& refs = v->ss->hostrefs;
    auto it = refs.find(po->_unVal.pRefCounted);
    if (it == refs.end()) return SQTrue;
    if (--it->second.count > 0) return SQFalse;
    // Moving the reference out first lets the entry be erased while the object is still alive. If
    // this was the last reference, the object dies when hold goes out of scope, and whatever its
    // destruction does then finds the map without the entry.
    SQObjectPtr hold = std::move(it->second.obj);
    refs.erase(it);
    return SQTrue;
}
// Counts the host's sq_addref calls only; sq_getvmrefcount reads the object's own count, in which
// the host's share is a single reference.
SQUnsignedInteger sq_getrefcount(HSQUIRRELVM v, HSQOBJECT* po) {
    if (!SQ_ISREF(po->_type)) return 0;
    auto it = v->ss->hostrefs.find(po->_unVal.pRefCounted);
    return it == v->ss->hostrefs.end() ? 0 : it->second.count;
}
SQUnsignedInteger sq_getvmrefcount(HSQUIRRELVM, const HSQOBJECT* po) {
    return SQ_ISREF(po->_type) ? po->_unVal.pRefCounted->refs : 0;
}

// These three use the C heap directly, so a block from here must go back through sq_free or
// sq_realloc and not through delete.
void* sq_malloc(SQUnsignedInteger size) {
    return malloc((size_t)size);
}
// The old size is ignored because the C heap tracks it. When realloc fails it returns null and the
// old block stays valid, so the caller must not overwrite its only pointer before checking.
void* sq_realloc(void* p, SQUnsignedInteger, SQUnsignedInteger newsize) {
    return realloc(p, (size_t)newsize);
}
void sq_free(void* p, SQUnsignedInteger) {
    free(p);
}
