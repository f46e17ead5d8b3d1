// Base library (root-table functions) and the default delegates of every value type.
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "squirrel/sqvm.h"

namespace {

// Supplies the script-visible natives: the root-table functions and the method tables that the
// value types use as default delegates. A native reads its parameters from the stack frame, where
// slot 0 holds the receiver, then typically pushes one result and returns 1, returns 0 for no
// result, or returns SQ_ERROR once an error is raised. Null-terminated Reg lists name the natives,
// and the two functions at the end turn those lists into tables of native closures through
// register_in. Natives that run script code hold their objects in locals, since a callback can
// change arrays and the stack. Thread methods drive a second SQVM and bring its result, error and
// remaining instruction budget back to the caller.
SQObjectPtr& arg(HSQUIRRELVM v, SQInteger i) {
    return v->stack[(size_t)(v->stackbase + i)];
}
// The count includes slot 0, so a method called with two arguments sees 3, and optional argument i
// is present exactly when nargs(v) > i.
SQInteger nargs(HSQUIRRELVM v) {
    return v->top - v->stackbase;
}
SQInteger ret(HSQUIRRELVM v, const SQObjectPtr& o) {
    v->push(o);
    return 1;
}
// Copies len bytes, or takes s as a C string when len is left at -1. Pass the length for data that
// has no terminator or may contain zero bytes.
SQObjectPtr mkstr(HSQUIRRELVM v, const char* s, SQInteger len = -1) {
    return SQObjectPtr(static_cast<SQRefCounted*>(sq_newstring(v->ss, s, len)));
}
// The message travels as a "%s" argument, so a percent sign inside it, for example in a compile
// error that quotes source text, is not read as a format directive. Returning SQ_ERROR from here
// lets callers write return err(...).
SQInteger err(HSQUIRRELVM v, const char* msg) {
    v->raise_error("%s", msg);
    return SQ_ERROR;
}

// One row of a registration list. A row with a null name ends the list, so each list needs that
// last row or register_in runs past its end.
struct Reg {
    const char* name;
    SQFUNCTION f;
    // Counts the receiver too: 2 means exactly one argument, -2 means at least one, and 0 turns
    // the count check off.
    SQInteger nparams;
    // One type group per stack slot, beginning with the receiver, with | joining alternatives.
    // Null leaves the closure's typecheck list empty, so the native has to cope with whatever
    // types arrive.
    const char* mask;
};

// Builds a new native closure per row, so a native listed in several tables, such as dd_weakref,
// gets a separate closure in each of them.
void register_in(SQVM* v, SQTable* t, const Reg* regs) {
    for (const Reg* r = regs; r->name; r++) {
        SQNativeClosure* nc = new SQNativeClosure(v->ss, r->f);
        nc->name = mkstr(v, r->name);
        nc->nparamscheck = r->nparams;
        if (r->mask) sq_aux_typemask_parse(r->mask, nc->typecheck);
        t->newslot(mkstr(v, r->name), SQObjectPtr(static_cast<SQRefCounted*>(nc)));
    }
}

// ---- base library ----

SQInteger base_print(HSQUIRRELVM v) {
    SQObjectPtr s;
    if (!v->to_string(arg(v, 1), s)) return SQ_ERROR;
    // The host may leave printfn unset, in which case the text is dropped and the call still
    // succeeds. The conversion above runs first either way, so a failing conversion is reported
    // even without a print function.
    if (v->ss->printfn) v->ss->printfn(v, "%s", _string(s)->val);
    return 0;
}
SQInteger base_error(HSQUIRRELVM v) {
    SQObjectPtr s;
    if (!v->to_string(arg(v, 1), s)) return SQ_ERROR;
    if (v->ss->errorfn) v->ss->errorfn(v, "%s", _string(s)->val);
    return 0;
}
SQInteger base_assert(HSQUIRRELVM v) {
    if (sq_isfalse(arg(v, 1))) return err(v, "assertion failed");
    return 0;
}
SQInteger base_type(HSQUIRRELVM v) {
    const SQObjectPtr& o = arg(v, 1);
    // User pointers are reported under the name "userdata"; other types take the name from
    // sq_type_name.
    return ret(v, mkstr(v, o._type == OT_USERPOINTER ? "userdata" : sq_type_name(o._type)));
}
SQInteger base_array(HSQUIRRELVM v) {
    SQInteger n = sq_tointeger(arg(v, 1));
    if (n < 0) return err(v, "negative size");
    SQArray* a = new SQArray(v->ss, n);
    if (nargs(v) > 2)
        for (auto& e : a->values) e = arg(v, 2);
    return ret(v, SQObjectPtr(static_cast<SQRefCounted*>(a)));
}
SQInteger base_compilestring(HSQUIRRELVM v) {
    SQString* src = _string(arg(v, 1));
    const char* name = nargs(v) > 2 ? _string(arg(v, 2))->val : "unnamedbuffer";
    SQObjectPtr out;
    std::string e;
    SQInteger line, col;
    // The error text lives in the local string e, and err hands it to the VM before e is
    // destroyed. The line and column outputs are required by the call but are not passed on to the
    // script.
    if (!sq_compile(v, src->val, src->len, name, out, e, line, col)) return err(v, e.c_str());
    return ret(v, out);
}
SQInteger base_seterrorhandler(HSQUIRRELVM v) {
    const SQObjectPtr& f = arg(v, 1);
    // Null is accepted so that a script can remove the handler. A value of another type is ignored
    // without an error, and the previous handler stays in place.
    if (f._type == OT_CLOSURE || f._type == OT_NATIVECLOSURE || f._type == OT_NULL) v->errorhandler = f;
    return 0;
}
SQInteger base_setdebughook(HSQUIRRELVM v) {
    const SQObjectPtr& f = arg(v, 1);
    if (f._type == OT_CLOSURE || f._type == OT_NATIVECLOSURE || f._type == OT_NULL)
        v->set_debug_hook(f, nullptr);
    return 0;
}
SQInteger base_enabledebuginfo(HSQUIRRELVM v) {
    // The flag belongs to the shared state, so it applies to every VM that uses that state, not
    // just the calling one.
    v->ss->debuginfo = !sq_isfalse(arg(v, 1));
    return 0;
}
SQInteger base_getroottable(HSQUIRRELVM v) {
    return ret(v, v->roottable);
}
SQInteger base_setroottable(HSQUIRRELVM v) {
    const SQObjectPtr& t = arg(v, 1);
    if (t._type != OT_TABLE && t._type != OT_NULL) return err(v, "ivalid type");
    // The old table is copied into a local before the overwrite, because that assignment may drop
    // the last other reference to it and it is still needed as the result.
    SQObjectPtr old = v->roottable;
    v->roottable = t;
    return ret(v, old);
}
SQInteger base_getconsttable(HSQUIRRELVM v) {
    return ret(v, v->ss->consts);
}
SQInteger base_setconsttable(HSQUIRRELVM v) {
    const SQObjectPtr& t = arg(v, 1);
    // Unlike setroottable, null is refused here.
    if (t._type != OT_TABLE) return err(v, "ivalid type, expected table");
    SQObjectPtr old = v->ss->consts;
    v->ss->consts = t;
    return ret(v, old);
}
SQInteger base_callee(HSQUIRRELVM v) {
    if (v->callinfos.size() < 2) return err(v, "no closure in the calls stack");
    // The last entry is the frame of this native itself, so the one before it is the function that
    // called callee(). That is why at least two frames are needed.
    return ret(v, v->callinfos[v->callinfos.size() - 2].closure);
}
SQInteger base_collectgarbage(HSQUIRRELVM v) {
    return ret(v, SQObjectPtr(v->ss->collect_garbage(v)));
}
SQInteger base_resurrectunreachable(HSQUIRRELVM v) {
    sq_resurrectunreachable(v);
    return 1;
}
SQInteger base_dummy(HSQUIRRELVM) {
    return 0;
}
// The stack information table of level on thread t, pushed on v.
SQInteger stackinfos_of(HSQUIRRELVM v, SQVM* t, SQInteger level) {
    SQInteger n = (SQInteger)t->callinfos.size();
    // Running off the end of the call stack gives null instead of an error, so a script can walk
    // levels upward until it gets null.
    if (level < 0 || level >= n) return ret(v, SQObjectPtr());
    SQStackInfos si;
    sq_stackinfos(t, level, &si);
    // Levels count from the innermost frame while callinfos grows outward to inward. With 3
    // frames, level 0 is index 2 and level 2 is index 0.
    SQCallInfo& ci = t->callinfos[(size_t)(n - 1 - level)];
    SQTable* info = new SQTable(v->ss, 0);
    // The table gets an owning reference at once, before the allocations that follow; ret then
    // adds the stack's reference. The locals table below is handled the same way.
    SQObjectPtr res(static_cast<SQRefCounted*>(info));
    info->newslot(mkstr(v, "func"), mkstr(v, si.funcname ? si.funcname : "unknown"));
    info->newslot(mkstr(v, "src"), mkstr(v, si.source ? si.source : "unknown"));
    info->newslot(mkstr(v, "line"), SQObjectPtr(si.line));
    SQTable* locals = new SQTable(v->ss, 0);
    SQObjectPtr lo(static_cast<SQRefCounted*>(locals));
    std::vector<SQFrameLocal> found;
    sq_frame_locals(t, ci, found);
    // Frame locals are keyed by name in a table, so two found locals with the same name share one
    // slot.
    for (const SQFrameLocal& l : found) locals->newslot(mkstr(v, l.name), l.value);
    info->newslot(mkstr(v, "locals"), lo);
    return ret(v, res);
}
SQInteger base_getstackinfos(HSQUIRRELVM v) {
    return stackinfos_of(v, v, sq_tointeger(arg(v, 1)));
}
SQInteger base_newthread(HSQUIRRELVM v) {
    if (arg(v, 1)._type != OT_CLOSURE) return err(v, "wrong parameter");
    SQObjectPtr f = arg(v, 1);
    SQVM* t = sq_newthread(v, 1024); // pushes the thread object
    // The function is only stored here. It runs when the thread's call method pushes it on the
    // thread's own stack. The thread object left on top of v by sq_newthread is the return value,
    // hence the plain return 1.
    t->threadfunc = f;
    return 1;
}
SQInteger base_suspend(HSQUIRRELVM v) {
    // The value pushed here is what the resumer receives as the result of call or wakeup. Without
    // an argument the receiver in slot 0 is handed over.
    v->push(nargs(v) > 1 ? arg(v, 1) : arg(v, 0));
    return sq_suspendvm(v);
}

// Rows with a null mask check the argument count only, so those natives test types in their own
// bodies where it matters. The -2 rows have one required argument and optional ones after it, and
// the 0 rows accept any count.
const Reg base_funcs[] = {{"seterrorhandler", base_seterrorhandler, 2, nullptr},
                          {"setdebughook", base_setdebughook, 2, nullptr},
                          {"enabledebuginfo", base_enabledebuginfo, 2, nullptr},
                          {"getstackinfos", base_getstackinfos, 2, ".n"},
                          {"getroottable", base_getroottable, 1, nullptr},
                          {"setroottable", base_setroottable, 2, nullptr},
                          {"getconsttable", base_getconsttable, 1, nullptr},
                          {"setconsttable", base_setconsttable, 2, nullptr},
                          {"assert", base_assert, 2, nullptr},
                          {"print", base_print, 2, nullptr},
                          {"error", base_error, 2, nullptr},
                          {"compilestring", base_compilestring, -2, ".ss"},
                          {"newthread", base_newthread, 2, ".c"},
                          {"suspend", base_suspend, -1, nullptr},
                          {"array", base_array, -2, ".n"},
                          {"type", base_type, 2, nullptr},
                          {"callee", base_callee, 0, nullptr},
                          {"dummy", base_dummy, 0, nullptr},
                          {"collectgarbage", base_collectgarbage, 0, nullptr},
                          {"resurrectunreachable", base_resurrectunreachable, 0, nullptr},
                          {nullptr, nullptr, 0, nullptr}};

// ---- shared default-delegate methods ----

SQInteger dd_weakref(HSQUIRRELVM v) {
    return ret(v, sq_get_weakref(arg(v, 0), true));
}
SQInteger dd_tostring(HSQUIRRELVM v) {
    SQObjectPtr s;
    if (!v->to_string(arg(v, 0), s)) return SQ_ERROR;
    return ret(v, s);
}
// Serves strings, tables and arrays from one body by switching on the receiver. Strings report
// bytes, tables report used slots, and other types fall through to 0.
SQInteger dd_len(HSQUIRRELVM v) {
    const SQObjectPtr& o = arg(v, 0);
    switch (o._type) {
    case OT_STRING:
        return ret(v, SQObjectPtr(_string(o)->len));
    case OT_TABLE:
        return ret(v, SQObjectPtr(_table(o)->used));
    case OT_ARRAY:
        return ret(v, SQObjectPtr((SQInteger)_array(o)->values.size()));
    default:
        return ret(v, SQObjectPtr((SQInteger)0));
    }
}
// Looks in the object itself without consulting a table's delegate or running metamethods from
// here. The receiver and key are copied to locals, and a type with no case leaves ok false and so
// ends in the same error as a missing key.
SQInteger dd_rawget(HSQUIRRELVM v) {
    SQObjectPtr self = arg(v, 0), key = arg(v, 1), res;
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
    default:
        break;
    }
    if (!ok) return err(v, "the index doesn't exist");
    return ret(v, res);
}
SQInteger dd_rawin(HSQUIRRELVM v) {
    SQObjectPtr self = arg(v, 0), key = arg(v, 1);
    bool r = false;
    switch (self._type) {
    case OT_TABLE:
        r = _table(self)->find_node(key) != nullptr;
        break;
    case OT_CLASS:
        r = _class(self)->members->find_node(key) != nullptr;
        break;
    case OT_INSTANCE:
        // An instance's set of members is defined by its class, so existence is answered from the
        // class's member table and not from the instance's values.
        r = _instance(self)->cls->members->find_node(key) != nullptr;
        break;
    default:
        break;
    }
    sq_pushbool(v, r);
    return 1;
}

// ---- table ----

SQInteger tab_rawset(HSQUIRRELVM v) {
    // Null cannot be used as a key, so it is stopped before it reaches the table.
    if (arg(v, 1)._type == OT_NULL) return err(v, "null key");
    _table(arg(v, 0))->newslot(arg(v, 1), arg(v, 2));
    return 0;
}
SQInteger tab_rawdelete(HSQUIRRELVM v) {
    SQTable* t = _table(arg(v, 0));
    SQTable::Node* n = t->find_node(arg(v, 1));
    if (!n) return 0;
    // The value is copied out of the node before remove, since the node's contents are not
    // available afterwards. A missing key returns no value and raises no error.
    SQObjectPtr old = n->val;
    t->remove(arg(v, 1));
    return ret(v, old);
}
SQInteger tab_clear(HSQUIRRELVM v) {
    _table(arg(v, 0))->clear();
    return 0;
}
SQInteger tab_setdelegate(HSQUIRRELVM v) {
    SQObjectPtr self = arg(v, 0), d = arg(v, 1);
    // A null argument becomes a null pointer, which detaches the current delegate. The type mask
    // lets only tables and null through. set_delegate refuses a chain that would lead back to this
    // table, because lookups following it would not end.
    if (!_table(self)->set_delegate(d._type == OT_TABLE ? _table(d) : nullptr))
        return err(v, "delagate cycle");
    return ret(v, self);
}
SQInteger tab_getdelegate(HSQUIRRELVM v) {
    SQTable* d = _table(arg(v, 0))->delegate;
    return ret(v, d ? SQObjectPtr(static_cast<SQRefCounted*>(d)) : SQObjectPtr());
}

const Reg table_funcs[] = {{"len", dd_len, 1, "t"},
                           {"rawget", dd_rawget, 2, "t"},
                           {"rawset", tab_rawset, 3, "t"},
                           {"rawdelete", tab_rawdelete, 2, "t"},
                           {"rawin", dd_rawin, 2, "t"},
                           {"weakref", dd_weakref, 1, nullptr},
                           {"tostring", dd_tostring, 1, nullptr},
                           {"clear", tab_clear, 1, "t"},
                           {"setdelegate", tab_setdelegate, 2, ".t|o"},
                           {"getdelegate", tab_getdelegate, 1, nullptr},
                           {nullptr, nullptr, 0, nullptr}};

// ---- array ----

SQValueVector& vals(HSQUIRRELVM v) {
    return _array(arg(v, 0))->values;
}

SQInteger arr_append(HSQUIRRELVM v) {
    vals(v).push_back(arg(v, 1));
    return 0;
}
SQInteger arr_extend(HSQUIRRELVM v) {
    // The source is copied first so that a.extend(a) works: [1, 2] becomes [1, 2, 1, 2]. Iterating
    // the live vector while appending to it would invalidate the iterators.
    SQValueVector other = _array(arg(v, 1))->values;
    for (auto& o : other) vals(v).push_back(o);
    return 0;
}
SQInteger arr_pop(HSQUIRRELVM v) {
    auto& a = vals(v);
    if (a.empty()) return err(v, "empty array");
    // The copy keeps the element alive past pop_back, which destroys the array's own reference.
    SQObjectPtr o = a.back();
    a.pop_back();
    return ret(v, o);
}
SQInteger arr_top(HSQUIRRELVM v) {
    auto& a = vals(v);
    if (a.empty()) return err(v, "top() on a empty array");
    return ret(v, a.back());
}
SQInteger arr_insert(HSQUIRRELVM v) {
    auto& a = vals(v);
    SQInteger i = sq_tointeger(arg(v, 1));
    // An index equal to the size is allowed and appends, unlike in arr_remove, where it is out of
    // range. Negative indexes are not counted from the end in either method.
    if (i < 0 || i > (SQInteger)a.size()) return err(v, "index out of range");
    a.insert(a.begin() + i, arg(v, 2));
    return 0;
}
SQInteger arr_remove(HSQUIRRELVM v) {
    auto& a = vals(v);
    SQInteger i = sq_tointeger(arg(v, 1));
    if (i < 0 || i >= (SQInteger)a.size()) return err(v, "idx out of range");
    // A weak reference stored in the slot is resolved, so the caller receives the object it points
    // to and not the weakref.
    SQObjectPtr o = sq_deref_weak(a[(size_t)i]);
    a.erase(a.begin() + i);
    return ret(v, o);
}
SQInteger arr_resize(HSQUIRRELVM v) {
    if (!(arg(v, 1)._type & SQOBJECT_NUMERIC)) return err(v, "size must be a number");
    SQInteger n = sq_tointeger(arg(v, 1));
    if (n < 0) return err(v, "negative size");
    SQObjectPtr fill = nargs(v) > 2 ? arg(v, 2) : SQObjectPtr();
    // The fill value goes only into slots added by growth; existing elements keep their values.
    // Shrinking drops elements from the end and leaves the fill value unused.
    vals(v).resize((size_t)n, fill);
    return 0;
}
SQInteger arr_reverse(HSQUIRRELVM v) {
    auto& a = vals(v);
    // j is one past the right-hand element, so an empty array fails the test at once with no
    // unsigned wraparound. With 3 elements, slots 0 and 2 are swapped, then i = 1 and j = 2 end
    // the loop with the middle untouched.
    for (size_t i = 0, j = a.size(); i + 1 < j; i++, j--) std::swap(a[i], a[j - 1]);
    return 0;
}
SQInteger arr_clear(HSQUIRRELVM v) {
    vals(v).clear();
    return 0;
}
// Reads an optional start and end from slots 1 and 2 and turns them into a half-open range.
// Negative values count from the end: with len 5, (-3, -1) becomes s = 2, e = 4 and selects
// elements 2 and 3. On success 0 <= s <= e <= len holds, so callers index without more checks; on
// failure the error is already raised.
bool slice_args(HSQUIRRELVM v, SQInteger len, SQInteger& s, SQInteger& e) {
    s = nargs(v) > 1 ? sq_tointeger(arg(v, 1)) : 0;
    e = nargs(v) > 2 ? sq_tointeger(arg(v, 2)) : len;
    if (s < 0) s += len;
    if (e < 0) e += len;
    if (s > e) {
        v->raise_error("wrong indexes");
        return false;
    }
    // One test per bound is enough, because s <= e was established above: s >= 0 implies e >= 0,
    // and e <= len implies s <= len.
    if (s < 0 || e > len) {
        v->raise_error("slice out of range");
        return false;
    }
    return true;
}
SQInteger arr_slice(HSQUIRRELVM v) {
    auto& a = vals(v);
    SQInteger s, e;
    if (!slice_args(v, (SQInteger)a.size(), s, e)) return SQ_ERROR;
    SQArray* r = new SQArray(v->ss);
    for (SQInteger i = s; i < e; i++) r->values.push_back(sq_deref_weak(a[(size_t)i]));
    return ret(v, SQObjectPtr(static_cast<SQRefCounted*>(r)));
}
SQInteger arr_find(HSQUIRRELVM v) {
    auto& a = vals(v);
    for (size_t i = 0; i < a.size(); i++)
        if (v->is_equal(sq_deref_weak(a[i]), arg(v, 1))) return ret(v, SQObjectPtr((SQInteger)i));
    return 0;
}
// Calls f with this = thisobj and the given arguments; the result goes to out.
bool call_func(HSQUIRRELVM v, const SQObjectPtr& f, const SQObjectPtr& thisobj,
               std::initializer_list<SQObjectPtr> args, SQObjectPtr& out) {
    // Remembers the stack height so that the frame built here can be removed whether the call
    // succeeds or fails; the callers' own slots must not move. The arguments come in as copies in
    // the initializer list, so growing the stack while pushing does not disturb them.
    SQInteger base = v->top;
    v->push(thisobj);
    for (auto& a : args) v->push(a);
    // The count includes thisobj, hence the + 1. The raise flag is off, as in fn_pcall, and
    // callers must turn a false result into SQ_ERROR themselves.
    bool ok = v->call(f, (SQInteger)args.size() + 1, base, out, false);
    while (v->top > base) v->pop();
    return ok;
}
// Calls f with the element as its single argument and collects the results in a new array. The
// size and element are read again on each pass because f may resize the source, so the result has
// one entry per element actually visited.
SQInteger arr_map(HSQUIRRELVM v) {
    SQObjectPtr self = arg(v, 0), f = arg(v, 1);
    SQArray* r = new SQArray(v->ss);
    SQObjectPtr res(static_cast<SQRefCounted*>(r));
    for (size_t i = 0; i < _array(self)->values.size(); i++) {
        SQObjectPtr out;
        if (!call_func(v, f, self, {SQObjectPtr(sq_deref_weak(_array(self)->values[i]))}, out))
            return SQ_ERROR;
        r->values.push_back(out);
    }
    return ret(v, res);
}
SQInteger arr_apply(HSQUIRRELVM v) {
    SQObjectPtr self = arg(v, 0), f = arg(v, 1);
    for (size_t i = 0; i < _array(self)->values.size(); i++) {
        SQObjectPtr out;
        if (!call_func(v, f, self, {SQObjectPtr(sq_deref_weak(_array(self)->values[i]))}, out))
            return SQ_ERROR;
        // The callback may have shrunk the array, so the slot is checked again before it is
        // written. Results are stored as they come: if f fails at index 2, slots 0 and 1 already
        // hold their new values.
        if (i < _array(self)->values.size()) _array(self)->values[i] = out;
    }
    return 0;
}
// Folds from the left with the first element as the starting value: [1, 2, 3] with addition calls
// f(1, 2), then f(3, 3), and returns 6. An empty array returns no value, and a single element is
// returned without calling f.
SQInteger arr_reduce(HSQUIRRELVM v) {
    SQObjectPtr self = arg(v, 0), f = arg(v, 1);
    auto& a = _array(self)->values;
    if (a.empty()) return 0;
    SQObjectPtr acc = sq_deref_weak(a[0]);
    for (size_t i = 1; i < _array(self)->values.size(); i++) {
        SQObjectPtr out;
        if (!call_func(v, f, self, {acc, SQObjectPtr(sq_deref_weak(_array(self)->values[i]))}, out))
            return SQ_ERROR;
        acc = out;
    }
    return ret(v, acc);
}
SQInteger arr_filter(HSQUIRRELVM v) {
    SQObjectPtr self = arg(v, 0), f = arg(v, 1);
    SQArray* r = new SQArray(v->ss);
    SQObjectPtr res(static_cast<SQRefCounted*>(r));
    for (size_t i = 0; i < _array(self)->values.size(); i++) {
        SQObjectPtr out, e = sq_deref_weak(_array(self)->values[i]);
        // The callback receives the index and then the value, unlike in map and apply, where it
        // gets the value alone. The copy in e is what gets stored, so the kept element is the one
        // f judged even if f overwrites that slot.
        if (!call_func(v, f, self, {SQObjectPtr((SQInteger)i), e}, out)) return SQ_ERROR;
        if (!sq_isfalse(out)) r->values.push_back(e);
    }
    return ret(v, res);
}

// Carries the VM and the optional comparison function through the sort helpers.
struct SortCtx {
    HSQUIRRELVM v;
    // Null selects the VM's own ordering in sort_compare.
    SQObjectPtr cmp;
    bool ok = true;
};

// Sets r below, at or above zero as x sorts before, with or after y. A false return means an error
// is pending and r must not be used, so the sort has to stop at once.
bool sort_compare(SortCtx& c, const SQObjectPtr& x, const SQObjectPtr& y, SQInteger& r) {
    if (c.cmp._type == OT_NULL) return c.v->compare(x, y, r);
    SQObjectPtr out;
    if (!call_func(c.v, c.cmp, c.v->roottable, {x, y}, out)) {
        // A string error from the callback is kept as it is; anything else is replaced by a
        // general message.
        if (c.v->lasterror._type != OT_STRING) c.v->raise_error("compare func failed");
        return false;
    }
    if (!(out._type & SQOBJECT_NUMERIC)) {
        c.v->raise_error("numeric value expected as return value of the compare function");
        return false;
    }
    r = sq_tointeger(out);
    return true;
}

// Restores the max-heap below root, within indexes 0 to bottom. Children of root are root * 2 and
// root * 2 + 1, even though indexes start at 0. Index 0 therefore counts itself as its first child
// and 1 as its second, while 1 has 2 and 3, and 2 has 4 and 5.
bool sift_down(SortCtx& c, SQValueVector& a, SQInteger root, SQInteger bottom) {
    SQInteger r;
    while (root * 2 <= bottom) {
        SQInteger child = root * 2;
        // At the last index there is no sibling, and reading child + 1 would leave the heap.
        // Otherwise the larger of the two children is chosen, the second one on a tie.
        if (child != bottom) {
            if (!sort_compare(c, a[(size_t)child], a[(size_t)child + 1], r)) return false;
            if (r <= 0) child++;
        }
        if (!sort_compare(c, a[(size_t)root], a[(size_t)child], r)) return false;
        if (r < 0) {
            // Only root 0 can be its own child, so here an element was compared with itself and
            // came out smaller. No valid ordering does that, and swapping would loop on index 0
            // without progress.
            if (root == child) {
                c.v->raise_error("inconsistent compare function");
                return false;
            }
            std::swap(a[(size_t)root], a[(size_t)child]);
            root = child;
        } else {
            break;
        }
    }
    return true;
}

// Heapsort in ascending order, which does not keep the order of equal elements. For [2, 3, 1] the
// heap is [3, 2, 1]; moving the maximum to the end and sifting the rest gives [2, 1, 3], then [1,
// 2, 3].
SQInteger arr_sort(HSQUIRRELVM v) {
    SQObjectPtr self = arg(v, 0);
    SortCtx c{v, nargs(v) > 1 ? arg(v, 1) : SQObjectPtr()};
    // sort a private copy so callbacks changing the array cannot invalidate it
    SQValueVector a = _array(self)->values;
    SQInteger n = (SQInteger)a.size();
    if (n <= 1) return 0;
    // Heap building runs from the middle down to 0, since indexes above n / 2 have no children in
    // range. Each step relies on the subtrees below it being heaps already.
    for (SQInteger i = n / 2; i >= 0; i--)
        if (!sift_down(c, a, i, n - 1)) return SQ_ERROR;
    for (SQInteger i = n - 1; i >= 1; i--) {
        // The largest remaining element goes to slot i, which then leaves the heap; the next sift
        // therefore ends at i - 1.
        std::swap(a[0], a[(size_t)i]);
        if (!sift_down(c, a, 0, i - 1)) return SQ_ERROR;
    }
    // The array is replaced only after the whole sort succeeds, so an error in the comparison
    // leaves its order untouched. Changes that the comparison function makes to the array are
    // overwritten here.
    _array(self)->values = std::move(a);
    return 0;
}

// Both append and push map to the same native. The script-callback methods demand a closure in
// slot 1 through the mask, so their bodies use it without a type test.
const Reg array_funcs[] = {{"len", dd_len, 1, "a"},
                           {"append", arr_append, 2, "a"},
                           {"push", arr_append, 2, "a"},
                           {"extend", arr_extend, 2, "aa"},
                           {"pop", arr_pop, 1, "a"},
                           {"top", arr_top, 1, "a"},
                           {"insert", arr_insert, 3, "an"},
                           {"remove", arr_remove, 2, "an"},
                           {"resize", arr_resize, -2, "an"},
                           {"reverse", arr_reverse, 1, "a"},
                           {"sort", arr_sort, -1, "ac"},
                           {"slice", arr_slice, -1, "ann"},
                           {"weakref", dd_weakref, 1, nullptr},
                           {"tostring", dd_tostring, 1, nullptr},
                           {"clear", arr_clear, 1, "a"},
                           {"map", arr_map, 2, "ac"},
                           {"apply", arr_apply, 2, "ac"},
                           {"reduce", arr_reduce, 2, "ac"},
                           {"filter", arr_filter, 2, "ac"},
                           {"find", arr_find, 2, "a."},
                           {nullptr, nullptr, 0, nullptr}};

// ---- string ----

SQString* sself(HSQUIRRELVM v) {
    return _string(arg(v, 0));
}

// Converts the leading number in the text and ignores what follows: "12abc" gives 12. A false
// return has two forms: an invalid base raises an error here, while text with no number raises
// nothing and leaves the message to the caller.
bool parse_number(HSQUIRRELVM v, SQString* s, SQInteger base, SQObjectPtr& out, bool want_float) {
    const char* text = s->val;
    // An e marks an exponent only in small bases: "1e3" in base 10 is 1000, while "1e" in base 16
    // is the integer 30 because e is a digit there.
    bool isfloat = strchr(text, '.') != nullptr || (base <= 13 && (strchr(text, 'e') || strchr(text, 'E')));
    char* end = nullptr;
    if (isfloat) {
        double d = strtod(text, &end);
        if (end == text) return false;
        if (want_float)
            out = SQObjectPtr((float)d);
        else
            out = SQObjectPtr(sq_float_to_int((float)d));
        return true;
    }
    if (base != 0 && (base < 2 || base > 36)) {
        v->raise_error("invalid base");
        return false;
    }
    errno = 0;
    long long n = strtoll(text, &end, (int)base);
    // strtoll leaves end at the start of the text when it found no digits, which tells a failed
    // conversion apart from a real 0.
    if (end == text) return false;
    if (want_float)
        out = SQObjectPtr((float)n);
    else
        out = SQObjectPtr((SQInteger)n);
    return true;
}
SQInteger str_tointeger(HSQUIRRELVM v) {
    SQInteger base = nargs(v) > 1 ? sq_tointeger(arg(v, 1)) : 10;
    SQObjectPtr out;
    // Any earlier error is cleared first, so that a non-null lasterror after a failure can only
    // come from parse_number. That keeps "invalid base" from being replaced by the general
    // message.
    v->lasterror.null();
    if (!parse_number(v, sself(v), base, out, false)) {
        if (v->lasterror._type != OT_NULL) return SQ_ERROR;
        return err(v, "cannot convert the string");
    }
    return ret(v, out);
}
SQInteger str_tofloat(HSQUIRRELVM v) {
    SQObjectPtr out;
    if (!parse_number(v, sself(v), 10, out, true)) return err(v, "cannot convert the string");
    return ret(v, out);
}
SQInteger str_slice(HSQUIRRELVM v) {
    SQString* s = sself(v);
    SQInteger a, b;
    if (!slice_args(v, s->len, a, b)) return SQ_ERROR;
    return ret(v, mkstr(v, s->val + a, b - a));
}
SQInteger str_find(HSQUIRRELVM v) {
    SQString* s = sself(v);
    SQInteger start = nargs(v) > 2 ? sq_tointeger(arg(v, 2)) : 0;
    if (start < 0 || start >= s->len) return 0; // also "".find(""): no start in an empty text
    const char* p = strstr(s->val + start, _string(arg(v, 1))->val);
    if (!p) return 0;
    // The offset is measured from the beginning of the whole string, not from the search start:
    // "hello".find("l", 3) gives 3.
    return ret(v, SQObjectPtr((SQInteger)(p - s->val)));
}
// Changes only the bytes in the optional range but returns the whole string: toupper(1, 3) on
// "hello" gives "hELlo". The source string is left alone, and the work is done on a copy.
SQInteger str_case(HSQUIRRELVM v, bool upper) {
    SQString* s = sself(v);
    SQInteger a = 0, b = s->len;
    if (nargs(v) > 1 && !slice_args(v, s->len, a, b)) return SQ_ERROR;
    std::string r(s->val, (size_t)s->len);
    for (SQInteger i = a; i < b; i++)
        r[(size_t)i] =
            (char)(upper ? toupper((unsigned char)r[(size_t)i]) : tolower((unsigned char)r[(size_t)i]));
    return ret(v, mkstr(v, r.data(), (SQInteger)r.size()));
}
SQInteger str_tolower(HSQUIRRELVM v) {
    return str_case(v, false);
}
SQInteger str_toupper(HSQUIRRELVM v) {
    return str_case(v, true);
}
SQInteger str_toalnum(HSQUIRRELVM v) {
    SQString* s = sself(v);
    std::string r(s->val, (size_t)s->len);
    for (char& c : r)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) c = '_';
    return ret(v, mkstr(v, r.data(), (SQInteger)r.size()));
}

const Reg string_funcs[] = {{"len", dd_len, 1, "s"},
                            {"tointeger", str_tointeger, -1, "sn"},
                            {"tofloat", str_tofloat, 1, "s"},
                            {"tostring", dd_tostring, 1, nullptr},
                            {"slice", str_slice, -1, "s n  n"},
                            {"find", str_find, -2, "s s n"},
                            {"tolower", str_tolower, -1, "s n n"},
                            {"toupper", str_toupper, -1, "s n n"},
                            {"toalnum", str_toalnum, 1, "s"},
                            {"weakref", dd_weakref, 1, nullptr},
                            {nullptr, nullptr, 0, nullptr}};

// ---- numbers ----

SQInteger num_tointeger(HSQUIRRELVM v) {
    const SQObjectPtr& o = arg(v, 0);
    if (o._type == OT_BOOL) return ret(v, SQObjectPtr(_integer(o)));
    return ret(v, SQObjectPtr(sq_tointeger(o)));
}
SQInteger num_tofloat(HSQUIRRELVM v) {
    const SQObjectPtr& o = arg(v, 0);
    if (o._type == OT_BOOL) return ret(v, SQObjectPtr((float)_integer(o)));
    return ret(v, SQObjectPtr(sq_tofloat(o)));
}
SQInteger num_tochar(HSQUIRRELVM v) {
    const SQObjectPtr& o = arg(v, 0);
    // Only the low 8 bits survive the cast, so 65 and 321 both give "A". The explicit length of 1
    // is needed because c has no terminator, and it lets 0 produce a one-byte string.
    char c = (char)(o._type == OT_BOOL ? _integer(o) : sq_tointeger(o));
    return ret(v, mkstr(v, &c, 1));
}

const Reg number_funcs[] = {{"tointeger", num_tointeger, 1, "n|b"}, {"tofloat", num_tofloat, 1, "n|b"},
                            {"tostring", dd_tostring, 1, nullptr},  {"tochar", num_tochar, 1, "n|b"},
                            {"weakref", dd_weakref, 1, nullptr},    {nullptr, nullptr, 0, nullptr}};

// ---- functions ----

SQInteger fn_call_impl(HSQUIRRELVM v, bool raise) {
    SQObjectPtr f = arg(v, 0), res;
    // The arguments already lie in the right order on the stack, so the call uses them in place.
    // For f.call(env, 1, 2) nargs is 4: slot 0 is f, and the 3 values from slot 1 on become this
    // and the two arguments.
    if (!v->call(f, nargs(v) - 1, v->stackbase + 1, res, raise)) return SQ_ERROR;
    return ret(v, res);
}
SQInteger fn_call(HSQUIRRELVM v) {
    return fn_call_impl(v, true);
}
SQInteger fn_pcall(HSQUIRRELVM v) {
    return fn_call_impl(v, false);
}
// Takes the arguments from an array whose first element serves as this: f.acall([env, 1, 2])
// matches f.call(env, 1, 2). The values are pushed above the current frame and removed again on
// both success and failure.
SQInteger fn_acall_impl(HSQUIRRELVM v, bool raise) {
    SQObjectPtr f = arg(v, 0), a = arg(v, 1), res;
    SQInteger base = v->top;
    for (auto& e : _array(a)->values) v->push(e);
    SQInteger n = v->top - base;
    bool ok = v->call(f, n, base, res, raise);
    while (v->top > base) v->pop();
    if (!ok) return SQ_ERROR;
    return ret(v, res);
}
SQInteger fn_acall(HSQUIRRELVM v) {
    return fn_acall_impl(v, true);
}
SQInteger fn_pacall(HSQUIRRELVM v) {
    return fn_acall_impl(v, false);
}
SQInteger fn_bindenv(HSQUIRRELVM v) {
    SQObjectPtr f = arg(v, 0), env = arg(v, 1);
    // The environment is held through a weak reference, so binding does not keep it alive; the
    // script must hold it elsewhere. Binding works on a clone, which leaves the original function
    // and its environment unchanged.
    SQObjectPtr w = sq_get_weakref(env);
    if (f._type == OT_CLOSURE) {
        SQClosure* c = _closure(f)->clone();
        c->env = w;
        return ret(v, SQObjectPtr(static_cast<SQRefCounted*>(c)));
    }
    SQNativeClosure* c = _nativeclosure(f)->clone();
    c->env = w;
    return ret(v, SQObjectPtr(static_cast<SQRefCounted*>(c)));
}
// Returns a table whose keys depend on the kind of function; the "native" entry tells a script
// which set to expect. Script functions list parameters and defaults, while natives give their
// count check and type masks.
SQInteger fn_getinfos(HSQUIRRELVM v) {
    SQObjectPtr f = arg(v, 0);
    SQTable* t = new SQTable(v->ss, 0);
    SQObjectPtr res(static_cast<SQRefCounted*>(t));
    if (f._type == OT_CLOSURE) {
        SQFunctionProto* p = _closure(f)->proto;
        t->newslot(mkstr(v, "native"), SQObjectPtr(false));
        t->newslot(mkstr(v, "name"), p->name);
        t->newslot(mkstr(v, "src"), p->sourcename);
        SQArray* params = new SQArray(v->ss);
        SQObjectPtr po(static_cast<SQRefCounted*>(params));
        for (auto& n : p->parameters) params->values.push_back(n);
        // A variadic function gets an extra "..." entry, so the length of this list is not the
        // plain number of named parameters.
        if (p->varparams) params->values.push_back(mkstr(v, "..."));
        t->newslot(mkstr(v, "parameters"), po);
        t->newslot(mkstr(v, "varargs"), SQObjectPtr((SQInteger)(p->varparams ? 1 : 0)));
        SQArray* defs = new SQArray(v->ss);
        SQObjectPtr d(static_cast<SQRefCounted*>(defs));
        for (auto& x : _closure(f)->defaultparams) defs->values.push_back(x);
        t->newslot(mkstr(v, "defparams"), d);
    } else {
        SQNativeClosure* nc = _nativeclosure(f);
        t->newslot(mkstr(v, "native"), SQObjectPtr(true));
        t->newslot(mkstr(v, "name"), nc->name);
        t->newslot(mkstr(v, "paramscheck"), SQObjectPtr(nc->nparamscheck));
        // Stays null when the native has no type mask, so "typecheck" is present either way but is
        // an array only when there are checks.
        SQObjectPtr tc;
        if (!nc->typecheck.empty()) {
            SQArray* a = new SQArray(v->ss);
            tc = SQObjectPtr(static_cast<SQRefCounted*>(a));
            for (SQInteger m : nc->typecheck) a->values.push_back(SQObjectPtr(m));
        }
        t->newslot(mkstr(v, "typecheck"), tc);
    }
    return ret(v, res);
}
SQInteger fn_getroot(HSQUIRRELVM v) {
    if (arg(v, 0)._type != OT_CLOSURE) return err(v, "closure expected");
    const SQObjectPtr& r = _closure(arg(v, 0))->root;
    // The root is stored as a weak reference and unwrapped here; a closure without one yields
    // null.
    return ret(v, r._type == OT_WEAKREF ? SQObjectPtr(_weakref(r)->target) : SQObjectPtr());
}
SQInteger fn_setroot(HSQUIRRELVM v) {
    if (arg(v, 0)._type != OT_CLOSURE) return err(v, "closure expected");
    // Stored weakly, so the closure does not keep the new root table alive.
    _closure(arg(v, 0))->root = sq_get_weakref(arg(v, 1));
    return 0;
}

const Reg closure_funcs[] = {{"call", fn_call, -1, "c"},
                             {"pcall", fn_pcall, -1, "c"},
                             {"acall", fn_acall, 2, "ca"},
                             {"pacall", fn_pacall, 2, "ca"},
                             {"weakref", dd_weakref, 1, nullptr},
                             {"tostring", dd_tostring, 1, nullptr},
                             {"bindenv", fn_bindenv, 2, "c x|y|t|a"},
                             {"getinfos", fn_getinfos, 1, "c"},
                             {"getroot", fn_getroot, 1, "c"},
                             {"setroot", fn_setroot, 2, "ct"},
                             {nullptr, nullptr, 0, nullptr}};

// ---- class and instance ----

SQInteger cls_getattributes(HSQUIRRELVM v) {
    SQClass* c = _class(arg(v, 0));
    // A null key addresses the attributes of the class itself and any other key those of a member;
    // cls_setattributes follows the same convention.
    if (arg(v, 1)._type == OT_NULL) return ret(v, c->attributes);
    SQObjectPtr out;
    if (!c->get_attributes(arg(v, 1), out)) return err(v, "wrong index");
    return ret(v, out);
}
SQInteger cls_setattributes(HSQUIRRELVM v) {
    SQClass* c = _class(arg(v, 0));
    SQObjectPtr old;
    if (arg(v, 1)._type == OT_NULL) {
        old = c->attributes;
        c->attributes = arg(v, 2);
        return ret(v, old);
    }
    // The read comes first because it both fetches the old value to return and proves that the
    // member exists. The write is skipped when it fails.
    if (!c->get_attributes(arg(v, 1), old) || !c->set_attributes(arg(v, 1), arg(v, 2)))
        return err(v, "wrong index");
    return ret(v, old);
}
SQInteger cls_rawset(HSQUIRRELVM v) {
    SQObjectPtr self = arg(v, 0), k = arg(v, 1), val = arg(v, 2);
    if (!v->newslot(self, k, val, false)) return SQ_ERROR;
    return 0;
}
SQInteger cls_instance(HSQUIRRELVM v) {
    // No constructor is called from here; the script receives the instance as create_instance made
    // it.
    return ret(v, SQObjectPtr(static_cast<SQRefCounted*>(_class(arg(v, 0))->create_instance())));
}
SQInteger cls_getbase(HSQUIRRELVM v) {
    SQClass* b = _class(arg(v, 0))->base;
    return ret(v, b ? SQObjectPtr(static_cast<SQRefCounted*>(b)) : SQObjectPtr());
}
SQInteger cls_newmember_impl(HSQUIRRELVM v, bool raw) {
    SQObjectPtr self = arg(v, 0), k = arg(v, 1), val = arg(v, 2);
    // Attributes and the static flag are optional trailing arguments, defaulting to null and
    // false. The minimum count of 3 in class_funcs guarantees that the key and value are there.
    SQObjectPtr attrs = nargs(v) > 3 ? arg(v, 3) : SQObjectPtr();
    bool bstatic = nargs(v) > 4 && !sq_isfalse(arg(v, 4));
    if (!v->class_newmember(_class(self), k, val, attrs, bstatic, raw)) return SQ_ERROR;
    return 0;
}
SQInteger cls_newmember(HSQUIRRELVM v) {
    return cls_newmember_impl(v, false);
}
SQInteger cls_rawnewmember(HSQUIRRELVM v) {
    return cls_newmember_impl(v, true);
}

const Reg class_funcs[] = {{"getattributes", cls_getattributes, 2, "y."},
                           {"setattributes", cls_setattributes, 3, "y.."},
                           {"rawget", dd_rawget, 2, "y"},
                           {"rawset", cls_rawset, 3, "y"},
                           {"rawin", dd_rawin, 2, "y"},
                           {"weakref", dd_weakref, 1, nullptr},
                           {"tostring", dd_tostring, 1, nullptr},
                           {"instance", cls_instance, 1, "y"},
                           {"getbase", cls_getbase, 1, "y"},
                           {"newmember", cls_newmember, -3, "y"},
                           {"rawnewmember", cls_rawnewmember, -3, "y"},
                           {nullptr, nullptr, 0, nullptr}};

SQInteger inst_getclass(HSQUIRRELVM v) {
    return ret(v, SQObjectPtr(static_cast<SQRefCounted*>(_instance(arg(v, 0))->cls)));
}
SQInteger inst_rawset(HSQUIRRELVM v) {
    // A failed set means the key is not a settable member. Instances do not gain new slots this
    // way, so it is reported as an index error.
    if (!_instance(arg(v, 0))->set(arg(v, 1), arg(v, 2))) {
        v->raise_idx_error(arg(v, 1));
        return SQ_ERROR;
    }
    return 0;
}

const Reg instance_funcs[] = {{"getclass", inst_getclass, 1, "x"}, {"rawget", dd_rawget, 2, "x"},
                              {"rawset", inst_rawset, 3, "x"},     {"rawin", dd_rawin, 2, "x"},
                              {"weakref", dd_weakref, 1, nullptr}, {"tostring", dd_tostring, 1, nullptr},
                              {nullptr, nullptr, 0, nullptr}};

SQInteger weak_ref(HSQUIRRELVM v) {
    const SQObjectPtr& o = arg(v, 0);
    if (o._type != OT_WEAKREF) return err(v, "the object must be a weakref");
    return ret(v, SQObjectPtr(_weakref(o)->target));
}

const Reg weakref_funcs[] = {{"ref", weak_ref, 1, "r"},
                             {"weakref", dd_weakref, 1, nullptr},
                             {"tostring", dd_tostring, 1, nullptr},
                             {nullptr, nullptr, 0, nullptr}};

SQInteger gen_getstatus(HSQUIRRELVM v) {
    // The order must match the numeric values of the generator's state, which is used directly as
    // the index.
    static const char* names[] = {"suspended", "running", "dead"};
    return ret(v, mkstr(v, names[_generator(arg(v, 0))->state]));
}

const Reg generator_funcs[] = {{"getstatus", gen_getstatus, 1, "g"},
                               {"weakref", dd_weakref, 1, nullptr},
                               {"tostring", dd_tostring, 1, nullptr},
                               {nullptr, nullptr, 0, nullptr}};

// ---- threads ----

// Runs a call or wake-up on thread t with the caller's instruction budget; moves the result
// (or the value the thread suspended with) to the caller.
SQInteger thread_finish(HSQUIRRELVM v, SQVM* t, SQRESULT r, bool propagate = true) {
    SQInteger used = t->ops_remaining;
    // Sets the caller's budget to what the thread has left, so instructions spent in the thread
    // count against the caller. With 1000 lent and 400 left, the amount added is -600.
    v->add_ops(used - v->ops_remaining);
    if (SQ_FAILED(r)) {
        // A finished or failed thread has its stack emptied so that it can be called again. A
        // suspended one keeps its stack, because its frames still need it to resume.
        if (!t->suspended) sq_settop(t, 0);
        // With propagation off, the thread's error is swallowed and the caller simply gets no
        // value.
        if (!propagate) return 0;
        v->lasterror = t->lasterror;
        v->error_reported = true;
        return SQ_ERROR;
    }
    SQObjectPtr res = t->stack_get(-1);
    t->pop(1);
    if (!t->suspended) sq_settop(t, 0);
    return ret(v, res);
}
// Must come directly before the thread runs: it brings the thread's counter level with the
// caller's, and thread_finish settles the difference afterwards. Skipping it would let the thread
// run on a stale budget.
void thread_lend_budget(HSQUIRRELVM v, SQVM* t) {
    t->add_ops(v->ops_remaining - t->ops_remaining);
    t->throw_if_no_ops = v->throw_if_no_ops;
}
SQInteger thread_call(HSQUIRRELVM v) {
    SQVM* t = _thread(arg(v, 0));
    if (t->threadfunc._type == OT_NULL) return err(v, "wrong parameter");
    // The count passed to sq_call works out because slot 0, the thread itself, is replaced by the
    // root table as this: t.call(1, 2) has n = 3, covering the root table and two arguments.
    SQInteger n = nargs(v);
    if (!t->suspended) {
        t->push(t->threadfunc);
        t->push(t->roottable);
        for (SQInteger i = 1; i < n; i++) t->push(arg(v, i));
    }
    thread_lend_budget(v, t);
    return thread_finish(v, t, sq_call(t, n, SQTrue, SQTrue));
}
bool thread_check_wakeup(HSQUIRRELVM v, SQVM* t) {
    if (t->suspended) return true;
    v->raise_error(t->callinfos.empty() ? "cannot wakeup a idle thread" : "cannot wakeup a running thread");
    return false;
}
SQInteger thread_wakeup(HSQUIRRELVM v) {
    SQVM* t = _thread(arg(v, 0));
    if (!thread_check_wakeup(v, t)) return SQ_ERROR;
    // This value becomes the result of the suspend call inside the thread; null stands in when no
    // argument is given. It has to be on the thread's stack before sq_wakeupvm, which is told to
    // expect it.
    t->push(nargs(v) > 1 ? arg(v, 1) : SQObjectPtr());
    thread_lend_budget(v, t);
    return thread_finish(v, t, sq_wakeupvm(t, SQTrue, SQTrue, SQTrue, SQFalse));
}
SQInteger thread_wakeupthrow(HSQUIRRELVM v) {
    SQVM* t = _thread(arg(v, 0));
    if (!thread_check_wakeup(v, t)) return SQ_ERROR;
    bool propagate = nargs(v) < 3 || !sq_isfalse(arg(v, 2));
    // The error is set on the thread's VM, not the caller's, and the last flag of sq_wakeupvm
    // makes it surface at the point where the thread was suspended, so a try block there can catch
    // it. No resume value is pushed, hence the first flag is false.
    t->raise_error_obj(arg(v, 1));
    thread_lend_budget(v, t);
    return thread_finish(v, t, sq_wakeupvm(t, SQFalse, SQTrue, SQTrue, SQTrue), propagate);
}
SQInteger thread_getstackinfos(HSQUIRRELVM v) {
    return stackinfos_of(v, _thread(arg(v, 0)), sq_tointeger(arg(v, 1)));
}
SQInteger thread_getstatus(HSQUIRRELVM v) {
    // Indexed by the VM state number, so the order has to follow the SQ_VMSTATE constants.
    static const char* names[] = {"idle", "running", "suspended"};
    return ret(v, mkstr(v, names[sq_getvmstate(_thread(arg(v, 0)))]));
}

const Reg thread_funcs[] = {{"call", thread_call, -1, "v"},
                            {"wakeup", thread_wakeup, -1, "v"},
                            {"wakeupthrow", thread_wakeupthrow, -2, "v.b"},
                            {"getstatus", thread_getstatus, 1, "v"},
                            {"getstackinfos", thread_getstackinfos, 2, "vn"},
                            {"weakref", dd_weakref, 1, nullptr},
                            {"tostring", dd_tostring, 1, nullptr},
                            {nullptr, nullptr, 0, nullptr}};

// Takes ownership of the table before filling it, so the allocations in register_in happen while
// it is already referenced.
SQObjectPtr make_delegate(SQVM* v, const Reg* regs) {
    SQTable* t = new SQTable(v->ss, 0);
    SQObjectPtr o(static_cast<SQRefCounted*>(t));
    register_in(v, t, regs);
    return o;
}

} // namespace

// Fills the delegate slots of the shared state, so all VMs on that state see the same method
// tables. The VM is needed only to create the strings and closures.
void sq_init_default_delegates(SQSharedState* ss, SQVM* v) {
    ss->table_delegate = make_delegate(v, table_funcs);
    ss->array_delegate = make_delegate(v, array_funcs);
    ss->string_delegate = make_delegate(v, string_funcs);
    ss->number_delegate = make_delegate(v, number_funcs);
    ss->closure_delegate = make_delegate(v, closure_funcs);
    ss->generator_delegate = make_delegate(v, generator_funcs);
    ss->thread_delegate = make_delegate(v, thread_funcs);
    ss->class_delegate = make_delegate(v, class_funcs);
    ss->instance_delegate = make_delegate(v, instance_funcs);
    ss->weakref_delegate = make_delegate(v, weakref_funcs);
}

// The root table must already be set to a table, since it is used without a type test. Run this
// before scripts that rely on these functions.
void sq_register_baselib(SQVM* v) {
    SQTable* root = _table(v->roottable);
    register_in(v, root, base_funcs);
    root->newslot(mkstr(v, "_versionnumber_"), SQObjectPtr((SQInteger)SQUIRREL_VERSION_NUMBER));
    root->newslot(mkstr(v, "_version_"), mkstr(v, SQUIRREL_VERSION));
    root->newslot(mkstr(v, "_charsize_"), SQObjectPtr((SQInteger)1));
    // The sizes are written as literals, so a change to the width of SQInteger or of the script
    // float type has to be repeated here.
    root->newslot(mkstr(v, "_intsize_"), SQObjectPtr((SQInteger)8));
    root->newslot(mkstr(v, "_floatsize_"), SQObjectPtr((SQInteger)4));
}
