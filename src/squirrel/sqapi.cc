// The embedding interface over the VM internals.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "squirrel/sqvm.h"

// Resolves a stack index to a reference, so writing through it changes the slot. Functions that
// run script code while they still need the value copy it into an SQObjectPtr first, because the
// stack can change under the reference.
static SQObjectPtr& stk(HSQUIRRELVM v, SQInteger idx) {
    return v->stack_get(idx);
}

// Creates a shared state with its root VM. The reference added by hand keeps counting from freeing
// the root; sq_close deletes it directly.
HSQUIRRELVM sq_open(SQInteger initialstacksize) {
    SQSharedState* ss = new SQSharedState();
    ss->init();
    SQVM* v = new SQVM(ss);
    v->refs++;
    ss->root_vm = v;
    v->init(nullptr, initialstacksize);
    sq_init_default_delegates(ss, v);
    sq_register_baselib(v);
    return v;
}

// The thread uses friendvm's shared state, and with it the same registry, constants, print
// functions and memory budget. It is left on friendvm's stack, so a host that needs it after
// popping must hold another reference.
HSQUIRRELVM sq_newthread(HSQUIRRELVM friendvm, SQInteger initialstacksize) {
    SQVM* v = new SQVM(friendvm->ss);
    v->init(friendvm, initialstacksize);
    friendvm->push(SQObjectPtr(static_cast<SQRefCounted*>(v)));
    return v;
}

// Tears down the whole shared state, whichever of its VMs is passed in: the root is looked up
// through ss. No VM of this state may be used afterwards.
void sq_close(HSQUIRRELVM v) {
    // nothing of this state may outlive it in the backlog
    sq_end_release_allowance();
    sq_release_all_pending();
    SQSharedState* ss = v->ss;
    SQVM* root = ss->root_vm;
    ss->hostrefs.clear();
    ss->closing = true;
    root->finalize();
    // Drops the state's own references to the shared tables and delegates, so that the collection
    // below can free what only they kept alive.
    ss->registry.null();
    ss->consts.null();
    ss->table_delegate.null();
    ss->array_delegate.null();
    ss->string_delegate.null();
    ss->number_delegate.null();
    ss->closure_delegate.null();
    ss->generator_delegate.null();
    ss->thread_delegate.null();
    ss->class_delegate.null();
    ss->instance_delegate.null();
    ss->weakref_delegate.null();
    ss->collect_garbage(root);
    // threads still alive (in cycles through their own stacks) are cleared, then freed
    std::vector<SQVM*> left;
    // The threads are gathered in a list first, because finalizing one can free objects and change
    // the chain being walked.
    for (SQCollectable* c = ss->gc_chain; c; c = c->gc_next)
        if (c->otype == OT_THREAD && c != root) left.push_back(static_cast<SQVM*>(c));
    for (SQVM* t : left) {
        // The extra reference keeps each thread alive while it and the others are finalized and
        // collected. It is given back below, where a thread that nobody else holds is freed.
        t->refs++;
        t->finalize();
    }
    ss->collect_garbage(root);
    for (SQVM* t : left)
        if (--t->refs == 0) sq_free_object(t);
    ss->metamethodnames.clear();
    ss->metamethodsmap.null();
    ss->constructoridx.null();
    // Needs a VM to run on, so it comes before the root is deleted.
    ss->collect_garbage(root);
    ss->root_vm = nullptr;
    delete root;
    // The hook and its pointer are stored in the shared state, so it has to run before that is
    // deleted. By then the root VM is gone.
    if (ss->releasehook) ss->releasehook(ss->sharedforeignptr, 0);
    delete ss;
}

// Stored in the shared state, so the change applies to every thread of it.
void sq_setprintfunc(HSQUIRRELVM v, SQPRINTFUNCTION printfunc, SQPRINTFUNCTION errfunc) {
    v->ss->printfn = printfunc;
    v->ss->errorfn = errfunc;
}
SQPRINTFUNCTION sq_getprintfunc(HSQUIRRELVM v) {
    return v->ss->printfn;
}
SQPRINTFUNCTION sq_geterrorfunc(HSQUIRRELVM v) {
    return v->ss->errorfn;
}

// Takes the handler off the stack only if it is a closure, a native closure or null. Any other
// value stays on the stack and the old handler remains. The handler belongs to this VM alone,
// unlike the compiler error handler, which is shared.
void sq_seterrorhandler(HSQUIRRELVM v) {
    SQObjectPtr& o = stk(v, -1);
    if (o._type == OT_CLOSURE || o._type == OT_NATIVECLOSURE || o._type == OT_NULL) {
        v->errorhandler = o;
        v->pop();
    }
}
void sq_setcompilererrorhandler(HSQUIRRELVM v, SQCOMPILERERROR f) {
    v->ss->compilererrorhandler = f;
}

SQInteger sq_getvmstate(HSQUIRRELVM v) {
    // Tested first, because a suspended VM keeps its call frames and would otherwise be reported
    // as running.
    if (v->suspended) return SQ_VMSTATE_SUSPENDED;
    return v->callinfos.empty() ? SQ_VMSTATE_IDLE : SQ_VMSTATE_RUNNING;
}
void sq_setforeignptr(HSQUIRRELVM v, SQUserPointer p) {
    v->foreignptr = p;
}
void sq_setsharedforeignptr(HSQUIRRELVM v, SQUserPointer p) {
    v->ss->sharedforeignptr = p;
}
SQUserPointer sq_getsharedforeignptr(HSQUIRRELVM v) {
    return v->ss->sharedforeignptr;
}
SQUserPointer sq_getforeignptr(HSQUIRRELVM v) {
    return v->foreignptr;
}

SQRESULT sq_compilebuffer(HSQUIRRELVM v, const SQChar* s, SQInteger size, const SQChar* sourcename,
                          SQBool raiseerror) {
    // The source ends at its first zero byte: with size 10 and a zero at index 4, four characters
    // are compiled. The test for size > 0 also keeps a negative size from turning into a huge
    // search length.
    if (const void* nul = size > 0 ? memchr(s, 0, (size_t)size) : nullptr)
        size = static_cast<const SQChar*>(nul) - s;
    SQObjectPtr out;
    std::string err;
    SQInteger line = 0, col = 0;
    if (sq_compile(v, s, size, sourcename, out, err, line, col)) {
        v->push(out);
        return SQ_OK;
    }
    // The callback runs only when raiseerror is set, but the error is raised on the VM either way.
    if (raiseerror && v->ss->compilererrorhandler)
        v->ss->compilererrorhandler(v, err.c_str(), sourcename ? sourcename : "", line, col);
    // Passed through "%s" so that percent signs in the message are not read as format codes.
    v->raise_error("%s", err.c_str());
    return SQ_ERROR;
}

// Counts from the current frame's base, so a native function sees its own arguments and not its
// caller's values.
SQInteger sq_gettop(HSQUIRRELVM v) {
    return v->top - v->stackbase;
}
// Cuts or pads the frame to newtop values: from 5 to 3 it pops two, from 2 to 4 it pushes two
// nulls.
void sq_settop(HSQUIRRELVM v, SQInteger newtop) {
    SQInteger t = sq_gettop(v);
    if (t > newtop)
        v->pop(t - newtop);
    else
        while (t++ < newtop) v->push(SQObjectPtr());
}
void sq_push(HSQUIRRELVM v, SQInteger idx) {
    // The slot is copied first, so push does not work from a reference into the stack it is
    // changing.
    v->push(SQObjectPtr(stk(v, idx)));
}
void sq_pop(HSQUIRRELVM v, SQInteger n) {
    v->pop(n);
}
void sq_poptop(HSQUIRRELVM v) {
    v->pop(1);
}
void sq_remove(HSQUIRRELVM v, SQInteger idx) {
    // Turns idx into an absolute slot, moves everything above it down by one and pops the
    // duplicate at the end. With stackbase 10, top 15 and idx 2, slot 11 goes, slots 12 to 14 move
    // to 11 to 13, and slot 14 is popped.
    SQInteger abs = idx >= 0 ? v->stackbase + idx - 1 : v->top + idx;
    for (SQInteger i = abs; i < v->top - 1; i++) v->stack[(size_t)i] = std::move(v->stack[(size_t)i + 1]);
    v->pop(1);
}
void sq_pushnull(HSQUIRRELVM v) {
    v->push(SQObjectPtr());
}
void sq_pushinteger(HSQUIRRELVM v, SQInteger n) {
    v->push(SQObjectPtr(n));
}
void sq_pushfloat(HSQUIRRELVM v, SQFloat f) {
    v->push(SQObjectPtr(f));
}
void sq_pushbool(HSQUIRRELVM v, SQBool b) {
    v->push(SQObjectPtr(b != 0));
}
void sq_pushstring(HSQUIRRELVM v, const SQChar* s, SQInteger len) {
    // A null pointer becomes a script null, so callers can pass optional text without a check.
    if (!s) {
        v->push(SQObjectPtr());
        return;
    }
    v->push(SQObjectPtr(static_cast<SQRefCounted*>(sq_newstring(v->ss, s, len))));
}
void sq_pushuserpointer(HSQUIRRELVM v, SQUserPointer p) {
    v->push(SQObjectPtr::userpointer(p));
}
void sq_pushroottable(HSQUIRRELVM v) {
    v->push(v->roottable);
}
// The registry is one table for all threads of the shared state, whereas the root table above is
// set per VM.
void sq_pushregistrytable(HSQUIRRELVM v) {
    v->push(v->ss->registry);
}
void sq_pushconsttable(HSQUIRRELVM v) {
    v->push(v->ss->consts);
}
// Pops the table only on success; a value of the wrong type stays on the stack. sq_setroottable
// works the same way, but also accepts null.
SQRESULT sq_setconsttable(HSQUIRRELVM v) {
    SQObjectPtr o = stk(v, -1);
    if (o._type != OT_TABLE) {
        v->raise_error("ivalid type, expected table");
        return SQ_ERROR;
    }
    v->ss->consts = o;
    v->pop(1);
    return SQ_OK;
}
SQRESULT sq_setroottable(HSQUIRRELVM v) {
    SQObjectPtr o = stk(v, -1);
    if (o._type != OT_TABLE && o._type != OT_NULL) {
        v->raise_error("ivalid type");
        return SQ_ERROR;
    }
    v->roottable = o;
    v->pop(1);
    return SQ_OK;
}
void sq_pushobject(HSQUIRRELVM v, HSQOBJECT obj) {
    v->push(SQObjectPtr(obj));
}
void sq_newtable(HSQUIRRELVM v) {
    v->push(SQObjectPtr(static_cast<SQRefCounted*>(new SQTable(v->ss, 0))));
}
void sq_newarray(HSQUIRRELVM v, SQInteger size) {
    // A negative size counts as 0.
    v->push(SQObjectPtr(static_cast<SQRefCounted*>(new SQArray(v->ss, size < 0 ? 0 : size))));
}
SQObjectType sq_gettype(HSQUIRRELVM v, SQInteger idx) {
    return stk(v, idx)._type;
}
// Accepts either numeric type and converts, so a float is no error here. Other types give SQ_ERROR
// without raising an error on the VM and leave the output untouched.
SQRESULT sq_getinteger(HSQUIRRELVM v, SQInteger idx, SQInteger* i) {
    SQObjectPtr& o = stk(v, idx);
    if (!(o._type & SQOBJECT_NUMERIC)) return SQ_ERROR;
    *i = sq_tointeger(o);
    return SQ_OK;
}
SQRESULT sq_getfloat(HSQUIRRELVM v, SQInteger idx, SQFloat* f) {
    SQObjectPtr& o = stk(v, idx);
    if (!(o._type & SQOBJECT_NUMERIC)) return SQ_ERROR;
    *f = sq_tofloat(o);
    return SQ_OK;
}
SQRESULT sq_getbool(HSQUIRRELVM v, SQInteger idx, SQBool* b) {
    SQObjectPtr& o = stk(v, idx);
    // Strict, unlike the numeric getters: an integer is not taken as a bool.
    if (o._type != OT_BOOL) return SQ_ERROR;
    *b = _integer(o) ? 1 : 0;
    return SQ_OK;
}
// Hands out a pointer into the string object, not a copy. It holds only while something still
// references that string, so popping the value can end its life. Unlike the numeric getters, a
// wrong type raises an error on the VM.
SQRESULT sq_getstring(HSQUIRRELVM v, SQInteger idx, const SQChar** c) {
    SQObjectPtr& o = stk(v, idx);
    if (o._type != OT_STRING) {
        std::string k = v->print_key(o, 1);
        v->raise_error("wrong argument type, expected 'string' got '%.50s'", k.c_str());
        return SQ_ERROR;
    }
    *c = _string(o)->val;
    return SQ_OK;
}
SQRESULT sq_getstackobj(HSQUIRRELVM v, SQInteger idx, HSQOBJECT* po) {
    *po = stk(v, idx);
    return SQ_OK;
}
// Pushes the text and leaves the original value where it was. The value is copied first because
// the conversion can run a script metamethod.
SQRESULT sq_tostring(HSQUIRRELVM v, SQInteger idx) {
    SQObjectPtr o = stk(v, idx), res;
    if (!v->to_string(o, res)) return SQ_ERROR;
    v->push(res);
    return SQ_OK;
}
SQInteger sq_getsize(HSQUIRRELVM v, SQInteger idx) {
    SQObjectPtr& o = stk(v, idx);
    switch (o._type) {
    case OT_STRING:
        return _string(o)->len;
    case OT_TABLE:
        return _table(o)->used;
    case OT_ARRAY:
        return (SQInteger)_array(o)->values.size();
    case OT_USERDATA:
        return _userdata(o)->size;
    case OT_INSTANCE:
        // For instances and classes this is the size of their user data, not the number of
        // members.
        return _instance(o)->cls->udsize;
    case OT_CLASS:
        return _class(o)->udsize;
    default:
        v->raise_error("unexpected type %s", sq_type_name(o._type));
        return -1;
    }
}

void sq_newclosure(HSQUIRRELVM v, SQFUNCTION func, SQUnsignedInteger nfreevars) {
    SQNativeClosure* nc = new SQNativeClosure(v->ss, func);
    // Free variables are read from the top down, so the last one pushed gets index 0: after
    // pushing a and then b, outervalues holds b, a. All are read before the pop, which would shift
    // the indexes.
    for (SQUnsignedInteger i = 0; i < nfreevars; i++) nc->outervalues.push_back(stk(v, -1 - (SQInteger)i));
    v->pop((SQInteger)nfreevars);
    v->push(SQObjectPtr(static_cast<SQRefCounted*>(nc)));
}

// Turns a type string into one bit mask per parameter, with -1 for any type. "s|o i" gives two
// masks: string or null, then integer. Spaces are skipped, and an unknown letter fails the whole
// string.
SQInteger sq_aux_typemask_parse(const char* mask, std::vector<SQInteger>& out) {
    SQInteger cur = 0;
    bool have = false, join = false;
    for (const char* p = mask; *p; p++) {
        char c = *p;
        if (c == ' ') continue;
        if (c == '|') {
            // A '|' needs a type on its left, so "|s" is refused; "s|" is refused after the loop,
            // where join is still set.
            if (!have) return SQ_ERROR;
            join = true;
            continue;
        }
        SQInteger bit;
        switch (c) {
        case 'o':
            bit = _RAW_TYPE(OT_NULL);
            break;
        case 'i':
            bit = _RAW_TYPE(OT_INTEGER);
            break;
        case 'f':
            bit = _RAW_TYPE(OT_FLOAT);
            break;
        case 'n':
            bit = _RAW_TYPE(OT_INTEGER) | _RAW_TYPE(OT_FLOAT);
            break;
        case 's':
            bit = _RAW_TYPE(OT_STRING);
            break;
        case 't':
            bit = _RAW_TYPE(OT_TABLE);
            break;
        case 'a':
            bit = _RAW_TYPE(OT_ARRAY);
            break;
        case 'u':
            bit = _RAW_TYPE(OT_USERDATA);
            break;
        case 'c':
            bit = _RAW_TYPE(OT_CLOSURE) | _RAW_TYPE(OT_NATIVECLOSURE);
            break;
        case 'b':
            bit = _RAW_TYPE(OT_BOOL);
            break;
        case 'g':
            bit = _RAW_TYPE(OT_GENERATOR);
            break;
        case 'p':
            bit = _RAW_TYPE(OT_USERPOINTER);
            break;
        case 'v':
            bit = _RAW_TYPE(OT_THREAD);
            break;
        case 'x':
            bit = _RAW_TYPE(OT_INSTANCE);
            break;
        case 'y':
            bit = _RAW_TYPE(OT_CLASS);
            break;
        case 'r':
            bit = _RAW_TYPE(OT_WEAKREF);
            break;
        case '.':
            bit = -1;
            break;
        default:
            return SQ_ERROR;
        }
        if (!join) {
            // A mask is complete only when the next letter arrives without a '|', so the previous
            // one is stored here and the last one after the loop.
            if (have) out.push_back(cur);
            cur = bit;
        } else {
            // Any type absorbs whatever it is joined with, so "s|." still gives -1.
            cur = (cur == -1 || bit == -1) ? -1 : (cur | bit);
        }
        join = false;
        have = true;
    }
    if (join) return SQ_ERROR;
    if (have) out.push_back(cur);
    return SQ_OK;
}

SQRESULT sq_setparamscheck(HSQUIRRELVM v, SQInteger nparamscheck, const SQChar* typemask) {
    SQObjectPtr& o = stk(v, -1);
    if (o._type != OT_NATIVECLOSURE) {
        v->raise_error("native closure expected");
        return SQ_ERROR;
    }
    SQNativeClosure* nc = _nativeclosure(o);
    // Parsed into a local list, so a bad mask leaves the closure's existing check unchanged.
    std::vector<SQInteger> mask;
    if (typemask && SQ_FAILED(sq_aux_typemask_parse(typemask, mask))) {
        v->raise_error("invalid typemask");
        return SQ_ERROR;
    }
    nc->typecheck = mask;
    // With SQ_MATCHTYPEMASKSTRING the count comes from the mask, so "tsi" gives 3; other values
    // are stored as passed.
    nc->nparamscheck = nparamscheck == SQ_MATCHTYPEMASKSTRING ? (SQInteger)mask.size() : nparamscheck;
    return SQ_OK;
}

SQRESULT sq_setnativeclosurename(HSQUIRRELVM v, SQInteger idx, const SQChar* name) {
    SQObjectPtr& o = stk(v, idx);
    if (o._type != OT_NATIVECLOSURE) {
        v->raise_error("the object is not a nativeclosure");
        return SQ_ERROR;
    }
    _nativeclosure(o)->name = SQObjectPtr(static_cast<SQRefCounted*>(sq_newstring(v->ss, name)));
    return SQ_OK;
}

SQRESULT sq_newslot(HSQUIRRELVM v, SQInteger idx, SQBool bstatic) {
    if (sq_gettop(v) < 3) {
        v->raise_error("not enough params in the stack");
        return SQ_ERROR;
    }
    // idx is resolved while key and value are still on the stack, so a table pushed just before
    // them is at -3.
    SQObjectPtr self = stk(v, idx);
    SQObjectPtr key = stk(v, -2), val = stk(v, -1);
    if (key._type == OT_NULL) {
        v->raise_error("null is not a valid key");
        return SQ_ERROR;
    }
    if (self._type != OT_TABLE && self._type != OT_CLASS) return SQ_OK;
    v->newslot(self, key, val, bstatic != 0);
    v->pop(2);
    return SQ_OK;
}

// Consumes the key in both cases: on success the value takes its slot and the depth stays the
// same, on failure the stack is one shorter.
SQRESULT sq_get(HSQUIRRELVM v, SQInteger idx) {
    SQObjectPtr self = stk(v, idx), key = stk(v, -1), res;
    if (v->get(self, key, res, false)) {
        stk(v, -1) = res;
        return SQ_OK;
    }
    v->pop(1);
    return SQ_ERROR;
}

// Reads the container directly, so members supplied by delegates or metamethods are not found.
// Every failing path pops the key and raises an error, which gives callers one stack depth to
// expect after SQ_ERROR.
SQRESULT sq_rawget(HSQUIRRELVM v, SQInteger idx) {
    SQObjectPtr self = stk(v, idx), key = stk(v, -1), res;
    bool ok = false;
    switch (self._type) {
    case OT_TABLE:
        ok = _table(self)->get(key, res);
        break;
    case OT_CLASS:
        ok = _class(self)->get(key, res);
        break;
    case OT_INSTANCE:
        ok = _instance(self)->get(key, res);
        break;
    case OT_ARRAY:
        if (!(key._type & SQOBJECT_NUMERIC)) {
            v->pop(1);
            v->raise_error("invalid index type for an array");
            return SQ_ERROR;
        }
        ok = v->get_inner(self, key, res, true) == SQVM::GET_OK;
        break;
    default:
        v->pop(1);
        v->raise_error("rawget works only on array/table/instance and class");
        return SQ_ERROR;
    }
    if (ok) {
        stk(v, -1) = res;
        return SQ_OK;
    }
    v->pop(1);
    v->raise_error("the index doesn't exist");
    return SQ_ERROR;
}

// Pops key and value only on success. After a failure both are still there for the caller to
// remove, unlike sq_get, which drops its key.
SQRESULT sq_set(HSQUIRRELVM v, SQInteger idx) {
    SQObjectPtr self = stk(v, idx), key = stk(v, -2), val = stk(v, -1);
    if (v->set(self, key, val, false)) {
        v->pop(2);
        return SQ_OK;
    }
    return SQ_ERROR;
}

SQRESULT sq_call(HSQUIRRELVM v, SQInteger params, SQBool retval, SQBool raiseerror) {
    // A suspended VM takes no new call, since its stack still holds the interrupted frames. The
    // arguments are popped as after a normal call.
    if (v->suspended) {
        v->pop(params);
        v->raise_error("script took to long");
        return SQ_ERROR;
    }
    // The function lies just below its arguments: with two of them it is at -3. It is never popped
    // here, so the caller removes it.
    SQObjectPtr f = stk(v, -(params + 1));
    SQObjectPtr res;
    // Only a call made while no frame is active may be suspended.
    bool can_suspend = v->callinfos.empty();
    // Absolute slot of the first argument: top 8 with 3 parameters gives 5.
    SQInteger base = v->top - params;
    bool ok = v->call(f, params, base, res, raiseerror != 0, can_suspend);
    if (v->suspended) {
        // Suspension counts as success. The arguments stay on the stack, because the interrupted
        // frames were built on them and need them when the VM resumes.
        v->suspended_root = true;
        if (retval) v->push(res);
        return SQ_OK;
    }
    v->pop(params);
    if (!ok) return SQ_ERROR;
    if (retval) v->push(res);
    return SQ_OK;
}

// Continues a suspended VM where it stopped. With wakeupret set, the value on top of the stack
// becomes the result of the call that suspended it.
SQRESULT sq_wakeupvm(HSQUIRRELVM v, SQBool wakeupret, SQBool retval, SQBool raiseerror, SQBool throwerror) {
    if (!v->suspended) {
        v->raise_error("cannot resume a vm that is not running any code");
        return SQ_ERROR;
    }
    if (wakeupret) {
        // A negative target means the script does not use the result; the value is then only
        // popped. This has to happen before execute, which goes on with the code that reads the
        // slot.
        if (v->pending_result_slot && v->suspended_target >= 0)
            v->stack[(size_t)v->suspended_target] = v->stack_get(-1);
        v->pop(1);
    }
    v->pending_result_slot = false;
    if (throwerror) v->resume_throw = true;
    SQObjectPtr res;
    bool ok = v->execute(SQObjectPtr(), 0, 0, res, raiseerror != 0, true, SQVM::EXEC_RESUME_VM);
    if (!ok) return SQ_ERROR;
    if (retval) v->push(res);
    return SQ_OK;
}

// Only checks and returns a flag; nothing stops here. A native function has to return this value
// to the interpreter for the suspension to take place.
SQInteger sq_suspendvm(HSQUIRRELVM v) {
    if (v->suspended) {
        v->raise_error("cannot suspend an already suspended vm");
        return SQ_ERROR;
    }
    // only a native called directly by the outermost interpreter entry may suspend
    if (v->nnativecalls != 2 || v->callinfos.size() < 2 || !v->callinfos[0].root) {
        v->raise_error("cannot suspend through native calls/metamethods");
        return SQ_ERROR;
    }
    return SQ_SUSPEND_FLAG;
}

// The same conditions as in sq_suspendvm, tested without raising an error. Change both together.
SQBool sq_cansuspend(HSQUIRRELVM v) {
    return !v->suspended && v->nnativecalls == 2 && v->callinfos.size() >= 2 && v->callinfos[0].root;
}

// The result is always SQ_ERROR, so a native function can raise and leave in one return statement.
SQRESULT sq_throwerror(HSQUIRRELVM v, const SQChar* err) {
    v->raise_error("%s", err);
    return SQ_ERROR;
}
SQRESULT sq_throwobject(HSQUIRRELVM v) {
    v->raise_error_obj(stk(v, -1));
    v->pop(1);
    return SQ_ERROR;
}
void sq_getlasterror(HSQUIRRELVM v) {
    v->push(v->lasterror);
}
void sq_reseterror(HSQUIRRELVM v) {
    v->lasterror.null();
}

// Level 0 is the innermost frame: with three frames it reads index 2, and level 2 reads index 0.
// The strings handed out belong to the function, not to the caller.
SQRESULT sq_stackinfos(HSQUIRRELVM v, SQInteger level, SQStackInfos* si) {
    SQInteger n = (SQInteger)v->callinfos.size();
    if (level < 0 || level >= n) return SQ_ERROR;
    SQCallInfo& ci = v->callinfos[(size_t)(n - 1 - level)];
    if (ci.closure._type == OT_CLOSURE) {
        SQFunctionProto* p = _closure(ci.closure)->proto;
        si->funcname = p->name._type == OT_STRING ? _string(p->name)->val : nullptr;
        si->source = p->sourcename._type == OT_STRING ? _string(p->sourcename)->val : nullptr;
        // ip already points past the instruction being run, so one is taken off to find its line.
        si->line = p->line_of(ci.ip - p->code.data() - 1);
    } else {
        SQNativeClosure* nc = _nativeclosure(ci.closure);
        si->funcname = nc->name._type == OT_STRING ? _string(nc->name)->val : "unknown";
        si->source = "NATIVE";
        si->line = -1;
    }
    return SQ_OK;
}

SQInteger sq_collectgarbage(HSQUIRRELVM v) {
    return v->ss->collect_garbage(v);
}

// ---- instruction budget ----

SQRESULT sq_call_restricted(HSQUIRRELVM v, SQInteger params, SQBool retval, SQBool throw_if_no_ops,
                            SQInteger ops) {
    // Tops up only an idle VM, so a nested call spends what its outer call has left. With ops
    // 1000, a VM with 3999 left is raised to 4999, while one with 4000 gets nothing; unused budget
    // therefore cannot pile up without end.
    if (v->ops_remaining < 4 * ops && sq_getvmstate(v) == SQ_VMSTATE_IDLE) v->add_ops(ops);
    // Saved and put back so that a nested call with another setting does not change the outer one.
    bool saved = v->throw_if_no_ops;
    v->throw_if_no_ops = throw_if_no_ops != 0;
    SQRESULT r = sq_call(v, params, retval, SQTrue);
    v->throw_if_no_ops = saved;
    return r;
}

SQRESULT sq_resumevm(HSQUIRRELVM v, SQBool retval, SQInteger ops) {
    // No idle test as in sq_call_restricted, since a VM to be resumed is suspended.
    if (v->ops_remaining < 4 * ops) v->add_ops(ops);
    bool saved = v->throw_if_no_ops;
    v->throw_if_no_ops = false;
    // Takes no result from the stack, so a value the script waits for has to be delivered with
    // sq_setwakeupretvalue beforehand.
    SQRESULT r = sq_wakeupvm(v, SQFalse, retval, SQTrue, SQFalse);
    v->throw_if_no_ops = saved;
    return r;
}

void sq_setmemorylimit(HSQUIRRELVM v, SQInteger bytes) {
    // Negative limits become 0 instead of wrapping to a huge unsigned size.
    v->ss->mem.limit = bytes > 0 ? (size_t)bytes : 0;
}
SQInteger sq_getmemorylimit(HSQUIRRELVM v) {
    return (SQInteger)v->ss->mem.limit;
}
SQInteger sq_getmemoryused(HSQUIRRELVM v) {
    return (SQInteger)v->ss->mem.used;
}

// The pointer leads into the shared state and must not be used after sq_close.
HSQMEMORY sq_getmemorybudget(HSQUIRRELVM v) {
    return &v->ss->mem;
}
// Turns the out-of-memory exception into SQFalse, so it does not pass into host code. Each
// successful reservation needs a release of the same size, or the budget stays charged.
SQBool sq_reservememory(HSQMEMORY m, SQUnsignedInteger bytes) {
    try {
        sq_mem_grow(m, (size_t)bytes);
    } catch (const SQOutOfMemory&) {
        return SQFalse;
    }
    return SQTrue;
}
void sq_releasememory(HSQMEMORY m, SQUnsignedInteger bytes) {
    sq_mem_shrink(m, (size_t)bytes);
}

// False only while a suspended call still lacks its result; sq_setwakeupretvalue clears that flag.
// A VM that is not suspended also gives true.
SQBool sq_canresumevm(HSQUIRRELVM v) {
    return !v->suspended || !v->pending_result_slot;
}

// Stores the top value as the result of the suspended call without running anything, so delivery
// and resuming can happen at different times. Unless the VM is suspended it does nothing, not even
// a pop.
void sq_setwakeupretvalue(HSQUIRRELVM v) {
    if (!v->suspended) return;
    if (v->pending_result_slot && v->suspended_target >= 0)
        v->stack[(size_t)v->suspended_target] = v->stack_get(-1);
    v->pop(1);
    v->pending_result_slot = false;
}

SQInteger sq_get_ops_total(HSQUIRRELVM v) {
    v->push(SQObjectPtr(v->ops_total()));
    // The 1 tells the interpreter that one value was pushed, so this can be registered directly as
    // a native function.
    return 1;
}
SQInteger sq_get_ops_remaing(HSQUIRRELVM v) {
    v->push(SQObjectPtr(v->ops_remaining));
    return 1;
}

SQRESULT sq_raise_error(HSQUIRRELVM v, const SQChar* format, ...) {
    // Limits the message to the format's length plus 100 characters: a format of 20 characters
    // yields at most 120, and longer text is cut off.
    size_t cap = strlen(format) + 100;
    std::string buf(cap + 1, '\0');
    va_list ap;
    va_start(ap, format);
    vsnprintf(buf.data(), cap + 1, format, ap);
    va_end(ap);
    v->raise_error("%s", buf.c_str());
    return SQ_ERROR;
}

void sq_set_ops_remaining(HSQUIRRELVM v, SQInteger n) {
    // add_ops takes a difference: with 300 left and n 1000 it adds 700, and a lower n gives a
    // negative amount.
    v->add_ops(n - v->ops_remaining);
}
SQInteger sq_ops_remaining(HSQUIRRELVM v) {
    return v->ops_remaining;
}

// ---- lifecycle details ----

SQInteger sq_getversion() {
    return SQUIRREL_VERSION_NUMBER;
}
void sq_setvmreleasehook(HSQUIRRELVM v, SQRELEASEHOOK hook) {
    v->releasehook = hook;
}
SQRELEASEHOOK sq_getvmreleasehook(HSQUIRRELVM v) {
    return v->releasehook;
}
// Belongs to the shared state and is called by sq_close, whereas the hook above is set for a
// single VM.
void sq_setsharedreleasehook(HSQUIRRELVM v, SQRELEASEHOOK hook) {
    v->ss->releasehook = hook;
}
SQRELEASEHOOK sq_getsharedreleasehook(HSQUIRRELVM v) {
    return v->ss->releasehook;
}
void sq_setdebughook(HSQUIRRELVM v) {
    SQObjectPtr& o = stk(v, -1);
    // As with the error handler, only a closure, a native closure or null is accepted and popped;
    // anything else stays on the stack.
    if (o._type == OT_CLOSURE || o._type == OT_NATIVECLOSURE || o._type == OT_NULL) {
        v->set_debug_hook(o, nullptr);
        v->pop(1);
    }
}
void sq_setnativedebughook(HSQUIRRELVM v, SQDEBUGHOOK hook) {
    v->set_debug_hook(SQObjectPtr(), hook);
}

// Counts levels like sq_stackinfos, but describes script functions only: a native frame fails with
// the same error as a level out of range.
SQRESULT sq_getfunctioninfo(HSQUIRRELVM v, SQInteger level, SQFunctionInfo* fi) {
    SQInteger n = (SQInteger)v->callinfos.size();
    if (level >= 0 && level < n) {
        SQCallInfo& ci = v->callinfos[(size_t)(n - 1 - level)];
        if (ci.closure._type == OT_CLOSURE) {
            SQFunctionProto* p = _closure(ci.closure)->proto;
            // The prototype's address identifies the function, so all closures made from it share
            // one id.
            fi->funcid = p;
            fi->name = p->name._type == OT_STRING ? _string(p->name)->val : "unknown";
            fi->source = p->sourcename._type == OT_STRING ? _string(p->sourcename)->val : "unknown";
            // The first entry of the line table, not the line being run.
            fi->line = p->lines.empty() ? 0 : p->lines[0];
            return SQ_OK;
        }
    }
    v->raise_error("the object is not a closure");
    return SQ_ERROR;
}

// ---- compiling ----

SQRESULT sq_compile(HSQUIRRELVM v, SQLEXREADFUNC read, SQUserPointer p, const SQChar* sourcename,
                    SQBool raiseerror) {
    std::string src;
    // The reader returns one character per call and 0 at the end. The source is gathered
    // completely, because sq_compilebuffer needs it in one piece.
    for (SQInteger c; (c = read(p)) != 0;) src.push_back((char)c);
    return sq_compilebuffer(v, src.data(), (SQInteger)src.size(), sourcename, raiseerror);
}
void sq_enabledebuginfo(HSQUIRRELVM v, SQBool enable) {
    v->ss->debuginfo = enable != 0;
}
void sq_notifyallexceptions(HSQUIRRELVM v, SQBool enable) {
    v->ss->notifyallexceptions = enable != 0;
}
// Fails without calling the write function; sq_readclosure below likewise never calls its reader.
SQRESULT sq_writeclosure(HSQUIRRELVM v, SQWRITEFUNC, SQUserPointer) {
    v->raise_error("io error");
    return SQ_ERROR;
}
SQRESULT sq_readclosure(HSQUIRRELVM v, SQREADFUNC, SQUserPointer) {
    v->raise_error("invalid stream");
    return SQ_ERROR;
}

// ---- stack ----

SQRESULT sq_reservestack(HSQUIRRELVM v, SQInteger nsize) {
    // With top 100, nsize 30 and 120 slots, 130 is too many and the stack is enlarged. During a
    // metamethod call this is refused, while a request that already fits still succeeds.
    if (v->top + nsize > (SQInteger)v->stack.size()) {
        if (v->nmetamethodscall) {
            v->raise_error("cannot resize stack while in  a metamethod");
            return SQ_ERROR;
        }
        v->ensure_stack(v->top + nsize);
    }
    return SQ_OK;
}
SQInteger sq_cmp(HSQUIRRELVM v) {
    // The top value is the left operand and the one below it the right. Both stay on the stack,
    // and a comparison that fails gives 1.
    SQObjectPtr a = stk(v, -1), b = stk(v, -2);
    SQInteger res = 0;
    if (!v->compare(a, b, res)) return 1;
    return res;
}
// The value stays on src, and both stacks then refer to the same object. Objects are tied to their
// shared state, so both VMs should belong to the same one.
void sq_move(HSQUIRRELVM dest, HSQUIRRELVM src, SQInteger idx) {
    dest->push(SQObjectPtr(stk(src, idx)));
}

// ---- collection, generators, frames ----

SQRESULT sq_resurrectunreachable(HSQUIRRELVM v) {
    std::vector<SQObjectPtr> found;
    v->ss->collect_garbage(v, &found);
    if (found.empty()) {
        // Null stands for an empty result, so the caller has one value to pop in either case.
        v->push(SQObjectPtr());
        return SQ_OK;
    }
    SQArray* a = new SQArray(v->ss);
    for (auto& o : found) a->values.push_back(std::move(o));
    v->push(SQObjectPtr(static_cast<SQRefCounted*>(a)));
    return SQ_OK;
}

SQRESULT sq_resume(HSQUIRRELVM v, SQBool retval, SQBool raiseerror) {
    // The copy keeps the generator referenced while it runs. It also stays on the stack, below the
    // result.
    SQObjectPtr g = stk(v, -1), res;
    if (g._type != OT_GENERATOR) {
        v->raise_error("only generators can be resumed");
        return SQ_ERROR;
    }
    if (!v->resume_generator(_generator(g), res)) {
        // error_reported keeps the handler from being called again for an error it has already
        // seen.
        if (raiseerror && !v->error_reported) {
            v->call_error_handler(v->lasterror);
            v->error_reported = true;
        }
        return SQ_ERROR;
    }
    if (retval) v->push(res);
    return SQ_OK;
}

SQRESULT sq_getcallee(HSQUIRRELVM v) {
    if (v->callinfos.size() < 2) {
        v->raise_error("no closure in the calls stack");
        return SQ_ERROR;
    }
    // The last frame is the native function that is asking, so the one before it is its caller.
    v->push(v->callinfos[v->callinfos.size() - 2].closure);
    return SQ_OK;
}

// Lists a script frame's outer variables first and then the locals in scope; this order defines
// the indexes of sq_getlocal. A native frame gives an empty list.
void sq_frame_locals(SQVM* v, const SQCallInfo& ci, std::vector<SQFrameLocal>& out) {
    out.clear();
    if (ci.closure._type != OT_CLOSURE) return;
    SQClosure* c = _closure(ci.closure);
    SQFunctionProto* p = c->proto;
    // Read through valptr, because a captured variable may still live in a stack slot or may have
    // moved into the outer object.
    for (size_t i = 0; i < p->outervalues.size(); i++)
        out.push_back({_string(p->outervalues[i].name)->val, *_outer(c->outervalues[i])->valptr});
    // Index of the instruction being run, as ip is one ahead. With ip at offset 8, pc is 7: a
    // local valid from 5 up to 8 is listed, one that ends at 7 is not.
    SQInteger pc = ci.ip - p->code.data() - 1;
    for (auto& lv : p->localvarinfos)
        if (lv.start_op <= pc && pc < lv.end_op)
            out.push_back({_string(lv.name)->val, v->stack[(size_t)(ci.stackbase + lv.pos)]});
}

// Pushes a value only when it returns a name; a level or index out of range gives null and leaves
// the stack alone. The name points into the function's own string, so it outlives the local list.
const SQChar* sq_getlocal(HSQUIRRELVM v, SQUnsignedInteger level, SQUnsignedInteger idx) {
    SQUnsignedInteger n = v->callinfos.size();
    if (level >= n) return nullptr;
    std::vector<SQFrameLocal> locals;
    sq_frame_locals(v, v->callinfos[(size_t)(n - 1 - level)], locals);
    if (idx >= locals.size()) return nullptr;
    v->push(locals[(size_t)idx].value);
    return locals[(size_t)idx].name;
}
