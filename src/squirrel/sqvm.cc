// The interpreter loop and the language's object semantics (get/set/arith/compare/call).
#include "squirrel/sqvm.h"

#include <cinttypes>
#include <cmath>
#include <cstddef>
#include <cstdarg>
#include <cstdio>
#include <stdexcept>

#include "squirrel/sqopcodes.h"

// Limit on the entries of callinfos, tested when a script frame starts. A script function calling
// another stays inside one execute loop and takes no C stack, so this depth is separate from
// SQ_NATIVE_NESTING_LIMIT, which bounds nested execute runs and native calls.
#define SQ_MAX_CALL_DEPTH 200000

// Closures, native closures and function prototypes share the name "function", so neither error
// texts nor typeof tell them apart. The returned pointers are literals and need no release.
const char* sq_type_name(SQObjectType t) {
    switch (t) {
    case OT_NULL:
        return "null";
    case OT_INTEGER:
        return "integer";
    case OT_FLOAT:
        return "float";
    case OT_BOOL:
        return "bool";
    case OT_STRING:
        return "string";
    case OT_TABLE:
        return "table";
    case OT_ARRAY:
        return "array";
    case OT_USERDATA:
        return "userdata";
    case OT_CLOSURE:
        return "function";
    case OT_NATIVECLOSURE:
        return "function";
    case OT_GENERATOR:
        return "generator";
    case OT_USERPOINTER:
        return "userpointer";
    case OT_THREAD:
        return "thread";
    case OT_FUNCPROTO:
        return "function";
    case OT_CLASS:
        return "class";
    case OT_INSTANCE:
        return "instance";
    case OT_WEAKREF:
        return "weakref";
    case OT_OUTER:
        return "outer";
    }
    return "unknown";
}

// Decimal text of n into buf (at least 21 bytes); returns the length. Same text as %lld.
static size_t format_int(SQInteger n, char* buf) {
    char tmp[24];
    size_t len = 0;
    // The sign is removed in unsigned arithmetic because the smallest integer has no positive
    // counterpart: for -9223372036854775808 this gives 9223372036854775808, which fits only
    // unsigned.
    unsigned long long u = n < 0 ? 0ULL - (unsigned long long)n : (unsigned long long)n;
    // Digits come out lowest first, so 123 is stored as "321" and reversed below. The test stands
    // at the end so that 0 still yields one digit.
    do {
        tmp[len++] = (char)('0' + u % 10);
        u /= 10;
    } while (u);
    size_t out = 0;
    if (n < 0) buf[out++] = '-';
    while (len) buf[out++] = tmp[--len];
    buf[out] = 0;
    return out;
}

// The name shown in script-visible texts: a user pointer is reported as "userdata", everything
// else as sq_type_name has it.
static const char* type_name(const SQObject& o) {
    return o._type == OT_USERPOINTER ? "userdata" : sq_type_name(o._type);
}

// %g keeps six significant digits and drops a zero fraction: 3.0 becomes "3" and 1234567.0 becomes
// "1.23457e+06". print_key uses 14 digits instead, so 0.1 as a key in an error reads
// "0.10000000149012".
void sq_float_to_text(float f, char* buf, size_t n) {
    snprintf(buf, n, "%g", (double)f);
}

// The value stack allocates through the shared state's budget, so its growth counts as script
// memory and can fail like any script allocation. It has no slots until init sizes it, so init
// must run before anything is pushed or called.
SQVM::SQVM(SQSharedState* s)
    : SQCollectable(OT_THREAD, s), stack(SQAccountingAllocator<SQObjectPtr>(&s->mem)) {}

// References are dropped first and the host's hook runs last, so the hook sees a VM that no longer
// holds script values.
SQVM::~SQVM() {
    finalize();
    if (releasehook) releasehook(foreignptr, 0);
}

// With a friend VM the new one shares its root table, error handler and debug hooks; these are the
// same objects, not copies. Without a friend it gets an empty root table of its own.
void SQVM::init(SQVM* friendvm, SQInteger stacksize) {
    // The floor also matters to grow_stack, which doubles the current size and would never get
    // anywhere from zero.
    if (stacksize < 16) stacksize = 16;
    stack.resize((size_t)stacksize);
    callinfos.reserve(16);
    if (friendvm) {
        roottable = friendvm->roottable;
        errorhandler = friendvm->errorhandler;
        set_debug_hook(friendvm->debughook, friendvm->nativedebughook);
    } else {
        roottable = SQObjectPtr(static_cast<SQRefCounted*>(new SQTable(ss, 0)));
    }
}

void SQVM::finalize() {
    // Must come before the slots are nulled: closing copies each captured variable out of the
    // stack, so closures that outlive this VM keep their values instead of reading null.
    close_outers(0);
    callinfos.clear();
    traps.clear();
    for (auto& s : stack) s.null();
    top = 0;
    roottable.null();
    errorhandler.null();
    lasterror.null();
    set_debug_hook(SQObjectPtr(), nullptr);
}

// Grows to at least twice the present size, doubling until size fits: from 1024 slots a request
// for 3000 gives 4096. The resize moves the slots, so every raw pointer or reference into the
// stack is stale afterwards. Callers must fetch theirs again, which is what RELOAD does in
// execute.
void SQVM::grow_stack(SQInteger size) {
    size_t n = stack.size() * 2;
    while ((SQInteger)n < size) n *= 2;
    stack.resize(n);
    // Open outers point straight at stack slots; their saved index lets them be aimed at the same
    // slots in the new block.
    for (SQOuter* o = openouters; o; o = o->next) o->valptr = &stack[(size_t)o->idx];
}

SQOuter* SQVM::find_outer(SQInteger stackidx) {
    // The open list is kept in descending stack index. With 9, 6 and 2 open, a search for 5 passes
    // 9 and 6 and stops at 2, which is where the new entry belongs. close_outers relies on this
    // order.
    SQOuter** p = &openouters;
    while (*p && (*p)->idx > stackidx) p = &(*p)->next;
    // An existing cell is handed out again so that all closures capturing one local share it: a
    // write through one is seen by the others and by the frame itself.
    if (*p && (*p)->idx == stackidx) return *p;
    SQOuter* o = new SQOuter(ss);
    o->idx = stackidx;
    o->valptr = &stack[(size_t)stackidx];
    o->owner = this;
    o->next = *p;
    o->refs++; // held by the open list
    *p = o;
    return o;
}

// Ends the link between the stack and the variables captured at index level or above. The
// descending order lets the loop stop at the first lower index, so outers of calling frames stay
// open.
void SQVM::close_outers(SQInteger level) {
    while (openouters && openouters->idx >= level) {
        SQOuter* o = openouters;
        openouters = o->next;
        o->value = *o->valptr;
        // From here the cell points at its own storage. Closures read through valptr in both
        // states, so they need no knowledge of whether the frame still exists.
        o->valptr = &o->value;
        o->next = nullptr;
        // Drops the reference the open list held; a cell that no closure kept is freed here.
        if (--o->refs == 0) sq_free_object(o);
    }
}

// The part of leaving a frame that only some frames need: ending a generator and closing captured
// variables.
void SQVM::leave_frame_rare(SQCallInfo& c) {
    // A generator still RUNNING here is leaving through a return or an error, so it can't be
    // resumed again. A yield sets SUSPENDED before it leaves the frame and so keeps its registers.
    if (c.generator && c.generator->state == SQGenerator::RUNNING) {
        c.generator->state = SQGenerator::DEAD;
        c.generator->regs.clear();
        c.generator->traps.clear();
    }
    if (openouters && openouters->idx >= c.stackbase) close_outers(c.stackbase);
}

// ---- errors ----

void SQVM::raise_error(const char* fmt, ...) {
    // Longer messages are cut to 1023 bytes by vsnprintf.
    char buf[1024];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    // This only records the error. The caller has to return false or jump to the exception path
    // for anything to happen.
    lasterror = SQObjectPtr(static_cast<SQRefCounted*>(sq_newstring(ss, buf)));
    // A new error has not been shown to the error handler yet; execute sets the flag when it
    // reports, so that outer runs passing the same error on do not report it twice.
    error_reported = false;
}

void SQVM::raise_error_obj(const SQObjectPtr& o) {
    // Any script value may be thrown, null included. A _get or _set that throws null is read by
    // the lookup code as "no such key" rather than as a failure.
    lasterror = o;
    error_reported = false;
}

// Text of a key for error messages. With width50 set, strings are cut to 50 bytes so that a long
// key cannot swamp the message; values without a simple text give their type name.
std::string SQVM::print_key(const SQObject& o, int width50) {
    char buf[128];
    switch (o._type) {
    case OT_STRING:
        if (width50) return std::string(_string(o)->val, (size_t)std::min<SQInteger>(50, _string(o)->len));
        return std::string(_string(o)->val, (size_t)_string(o)->len);
    case OT_INTEGER:
        format_int(_integer(o), buf);
        return buf;
    case OT_FLOAT:
        snprintf(buf, sizeof buf, "%.14g", (double)_float(o));
        return buf;
    default:
        return type_name(o);
    }
}

void SQVM::raise_idx_error(const SQObject& key) {
    std::string k = print_key(key, 1);
    raise_error("the index '%s' does not exist", k.c_str());
}

void SQVM::raise_compare_error(const SQObject& a, const SQObject& b) {
    std::string x = print_key(a, 1), y = print_key(b, 1);
    raise_error("comparison between '%s' and '%s'", x.c_str(), y.c_str());
}

void SQVM::raise_param_count_error(SQClosure* c, SQInteger nargs) {
    SQFunctionProto* p = c->proto;
    // Counts include `this`, and with varparams also the slot of the argument array, which the
    // caller does not pass. A function with one named parameter and varargs has nparams 3 and is
    // reported as wanting 2.
    SQInteger expected = p->varparams ? p->nparams - 1 : p->nparams;
    const char* src = p->sourcename._type == OT_STRING ? _string(p->sourcename)->val : "unknown";
    const char* name = p->name._type == OT_STRING ? _string(p->name)->val : "unknown";
    raise_error("wrong number of parameters: %lld provided (instead %lld) in call to %s:%s", nargs, expected,
                src, name);
}

// Calls the script's error handler with the root table as `this` and the error as its argument. It
// runs with raiseerror false, so an error inside the handler does not call the handler again, and
// its result is dropped.
void SQVM::call_error_handler(const SQObjectPtr& e) {
    if (errorhandler._type != OT_CLOSURE && errorhandler._type != OT_NATIVECLOSURE) return;
    // The handler's own activity may overwrite lasterror; the caller still needs the error being
    // reported.
    SQObjectPtr saved = lasterror;
    // A counted copy, because the handler may install another handler while it runs.
    SQObjectPtr h = errorhandler;
    SQInteger base = top;
    push(roottable);
    push(e);
    SQObjectPtr ret;
    call(h, 2, base, ret, false);
    while (top > base) pop();
    lasterror = saved;
}

// Scripts or natives of this shared state are running while one lives: the memory limit holds.
struct SQMemArm {
    // A count rather than a flag: execute and native calls nest, and an inner one ending must not
    // lift the limit for the outer one still running.
    SQMemBudget& m;
    explicit SQMemArm(SQMemBudget& b) : m(b) { m.armed++; }
    ~SQMemArm() { m.armed--; }
};

// Turns a failed allocation into a script error. Only SQOutOfMemory carries the size asked for;
// other allocation failures and length errors get the shorter text.
void SQVM::raise_memory_error(const std::exception& e) {
    const SQOutOfMemory* oom = dynamic_cast<const SQOutOfMemory*>(&e);
    // An enclosing execute may still hold the limit at this point, so the count is set aside and
    // put back, not just cleared.
    int armed = ss->mem.armed;
    ss->mem.armed = 0; // the error text itself must not fail
    if (oom)
        raise_error("not enough memory (%zu bytes)", oom->size);
    else
        raise_error("not enough memory");
    ss->mem.armed = armed;
}

// ---- calls ----

// Points a new frame's (null) closure slot at c and counts the reference: no old value to drop.
static inline void take_closure(SQCallInfo& ci, SQCollectable* c) {
    // Writes the fields directly, which is right only for a slot that holds nothing: a reference
    // already in it would be overwritten without being given back.
    ci.closure._type = c->otype;
    ci.closure._unVal.pRefCounted = c;
    c->refs++;
}

// Pushes a script frame over arguments that already lie at base, with `this` first. On false an
// error is recorded and no frame was added. target is the caller's register for the result, or -1
// when it is not wanted.
bool SQVM::start_call(SQClosure* closure, SQInteger target, SQInteger nargs, SQInteger base, bool) {
    SQFunctionProto* p = closure->proto;
    SQInteger paramssize = p->nparams;
    if ((SQInteger)callinfos.size() > SQ_MAX_CALL_DEPTH) {
        raise_error("stack overflow");
        return false;
    }
    // Done before any pointer into the stack is taken, since growing moves it.
    ensure_stack(base + p->stacksize + 8);
    // The last parameter receives an array of the surplus arguments. With nparams 3 and 5
    // arguments, 2 are fixed, the slots base+2 to base+4 move into an array of 3, and that array
    // takes slot base+2. The count is then 3, as declared.
    if (p->varparams) {
        SQInteger nfixed = paramssize - 1;
        if (nargs < nfixed) {
            raise_param_count_error(closure, nargs);
            return false;
        }
        SQArray* va = new SQArray(ss, nargs - nfixed);
        for (SQInteger i = 0; i < nargs - nfixed; i++)
            va->values[(size_t)i] = std::move(stack[(size_t)(base + nfixed + i)]);
        stack[(size_t)(base + nfixed)] = SQObjectPtr(static_cast<SQRefCounted*>(va));
        nargs = paramssize;
    } else if (nargs != paramssize) {
        SQInteger ndef = (SQInteger)closure->defaultparams.size();
        // Defaults belong to the last parameters. With 4 parameters, 2 arguments and 3 defaults,
        // diff is 2, so slots 2 and 3 take defaults 1 and 2; default 0 would have served slot 1,
        // which was passed. Too many arguments give a negative diff and fail.
        SQInteger diff = paramssize - nargs;
        if (diff > 0 && diff <= ndef) {
            for (SQInteger i = nargs; i < paramssize; i++)
                stack[(size_t)(base + i)] = closure->defaultparams[(size_t)(ndef - diff + (i - nargs))];
            nargs = paramssize;
        } else {
            raise_param_count_error(closure, nargs);
            return false;
        }
    }
    SQObjectPtr* const frame = stack.data() + base;
    // Registers past the parameters may still hold values of earlier calls. Nulling them gives the
    // function null locals and releases what the slots referred to.
    for (SQInteger i = nargs; i < p->stacksize; i++) frame[i].null();
    // A function bound to an environment gets that object as `this`, whatever the caller put in
    // the slot. The binding is weak and does not keep the object alive.
    if (closure->env._type == OT_WEAKREF) stack[(size_t)base] = _weakref(closure->env)->target;
    callinfos.emplace_back();
    SQCallInfo& ci = callinfos.back();
    // The instruction and literal pointers lead into the prototype, which the frame keeps alive
    // through its closure.
    ci.ip = p->code.data();
    ci.literals = p->literals.data();
    ci.closure = SQObjectPtr(static_cast<SQRefCounted*>(closure));
    ci.stackbase = base;
    // The caller's top, which is put back when the frame is left.
    ci.prevtop = top;
    ci.target = target;
    stackbase = base;
    top = base + p->stacksize;
    // Starting a generator function only binds its arguments, so that is not announced as a call.
    if (debug_hook_set && !p->bgenerator) call_debug_hook('c', p->line_of(0));
    return true;
}

// Reports a call, line or return, given as the characters 'c', 'l' and 'r', for the script
// function on top. A native hook takes the place of a script hook. A script hook may grow the
// stack, so execute reloads its pointers afterwards.
void SQVM::call_debug_hook(SQInteger type, SQInteger line) {
    // The flag keeps a script hook from triggering itself with its own lines and calls.
    if (in_debug_hook || callinfos.empty() || callinfos.back().closure._type != OT_CLOSURE) return;
    SQFunctionProto* p = _closure(callinfos.back().closure)->proto;
    const char* src = p->sourcename._type == OT_STRING ? _string(p->sourcename)->val : nullptr;
    const char* fn = p->name._type == OT_STRING ? _string(p->name)->val : nullptr;
    in_debug_hook = true;
    if (nativedebughook) {
        nativedebughook(this, type, src, line, fn);
    } else {
        // The hook's errors are dropped by putting lasterror back, so a failing hook does not
        // disturb the script it watches.
        SQObjectPtr h = debughook, saved = lasterror, ret;
        SQInteger base = top;
        push(roottable);
        push(SQObjectPtr(type));
        push(p->sourcename);
        push(SQObjectPtr(line));
        push(p->name);
        call(h, 5, base, ret, false);
        while (top > base) pop();
        lasterror = saved;
    }
    in_debug_hook = false;
}

// Raises the error of argument i, whose type mask does not have its type.
static __attribute__((noinline)) void raise_typemask_error(SQVM* v, SQInteger i, SQInteger mask,
                                                           const SQObjectPtr& o) {
    static const SQObjectType order[] = {
        OT_NULL,   OT_INTEGER,   OT_FLOAT,   OT_BOOL,          OT_STRING,    OT_TABLE,
        OT_ARRAY,  OT_USERDATA,  OT_CLOSURE, OT_NATIVECLOSURE, OT_GENERATOR, OT_USERPOINTER,
        OT_THREAD, OT_FUNCPROTO, OT_CLASS,   OT_INSTANCE,      OT_WEAKREF};
    std::string expected;
    // Builds the list of accepted types from the mask's bits: a mask with the integer and float
    // bits gives "integer|float".
    for (SQObjectType t : order)
        if (_RAW_TYPE(t) & mask) {
            if (!expected.empty()) expected += "|";
            expected += t == OT_USERPOINTER ? "userdata" : sq_type_name(t);
        }
    v->raise_error("parameter %lld has an invalid type '%s' ; expected: '%s'", i, type_name(o),
                   expected.c_str());
}

static inline bool check_typemask(SQVM* v, SQNativeClosure* nc, SQInteger nargs, SQInteger base) {
    // Only arguments that have both a value and a mask are tested: optional ones left out pass,
    // and so do extra ones beyond the mask list.
    const SQInteger n = std::min<SQInteger>(nargs, (SQInteger)nc->typecheck.size());
    const SQInteger* masks = nc->typecheck.data();
    const SQObjectPtr* args = v->stack.data() + base;
    for (SQInteger i = 0; i < n; i++) {
        // any type (-1) has every bit, so it needs no test of its own; a mask has no bits above the
        // raw type's, so the whole type word tests the same as its raw part
        if (__builtin_expect(!(args[i]._type & masks[i]), 0)) {
            raise_typemask_error(v, i, masks[i], args[i]);
            return false;
        }
    }
    return true;
}

// An ordinary function around the always-inlined body, for callers outside the interpreter loop;
// the loop's call instruction inlines the body itself.
bool SQVM::call_native(SQNativeClosure* nc, SQInteger nargs, SQInteger base, SQObjectPtr& retval,
                       bool& susp) {
    return call_native_inline(nc, nargs, base, retval, susp);
}

__attribute__((always_inline)) inline bool SQVM::call_native_inline(SQNativeClosure* nc, SQInteger nargs,
                                                                    SQInteger base, SQObjectPtr& retval,
                                                                    bool& susp) {
    // Runs a native over the arguments at base, `this` first. False means an error is in
    // lasterror. True with susp set means the native asked to suspend the VM, so retval is not yet
    // the result of the call.
    susp = false;
    if (nnativecalls + 1 > SQ_NATIVE_NESTING_LIMIT) {
        raise_error("Native stack overflow");
        return false;
    }
    SQInteger pc = nc->nparamscheck;
    // A positive nparamscheck demands that exact count, a negative one a minimum, and 0 accepts
    // any number. Thus 2 takes only `this` and one argument, while -2 takes those or more.
    if ((pc > 0 && pc != nargs) || (pc < 0 && nargs < -pc)) {
        raise_error("wrong number of parameters: %lld provided (instead %lld) in call to %s", nargs, pc,
                    nc->name._type == OT_STRING ? _string(nc->name)->val : "unknown");
        return false;
    }
    if (!nc->typecheck.empty() && !check_typemask(this, nc, nargs, base)) return false;
    const SQInteger nouters = (SQInteger)nc->outervalues.size();
    // Room for the arguments, the free variables and 32 slots of the native's own pushes. It must
    // come before the frame pointer below is taken.
    ensure_stack(base + nargs + nouters + 32);
    SQObjectPtr* const frame = stack.data() + base;
    if (nc->env._type == OT_WEAKREF) frame[0] = _weakref(nc->env)->target;
    const SQObjectPtr* const outers = nc->outervalues.data();
    // Free variables are copied in after the arguments, so the native finds the first at stack
    // index nargs + 1, and the top it sees includes them.
    for (SQInteger i = 0; i < nouters; i++) frame[nargs + i] = outers[i];
    callinfos.emplace_back();
    SQCallInfo& ci = callinfos.back();
    // the frame holds the closure alive until the call is over
    take_closure(ci, nc);
    ci.stackbase = base;
    ci.prevtop = top;
    // the caller's frame base, back when the call is over (it is its frame's stackbase)
    const SQInteger callerbase = stackbase;
    stackbase = base;
    top = base + nargs + nouters;
    // Raised and lowered outside the try block, so a native that ends in an allocation failure is
    // counted down like one that returns.
    nnativecalls++;
    SQInteger ret;
    try {
        // Inside the try, so the memory limit's count is already lowered again when a handler
        // below builds its message.
        SQMemArm arm(ss->mem);
        ret = nc->function(this);
    } catch (const std::bad_alloc& e) {
        raise_memory_error(e);
        ret = SQ_ERROR;
    } catch (const std::length_error& e) {
        raise_memory_error(e);
        ret = SQ_ERROR;
    }
    nnativecalls--;
    // The frame goes away at once even though the call has no result yet; the wake-up later
    // delivers one into the caller's register.
    if (ret == SQ_SUSPEND_FLAG) {
        susp = true;
        retval = top > base ? stack[(size_t)(top - 1)] : SQObjectPtr();
        leave_frame();
        return true;
    }
    if (ret < 0) {
        // Taken before leave_frame, which puts the caller's top back; it marks how far the native
        // had pushed.
        SQInteger t = top;
        leave_frame();
        for (SQInteger i = base + nargs; i < t; i++) stack[(size_t)i].null();
        return false;
    }
    // a native's frame has no traps and no generator: only outers over its slots can be open
    const SQInteger t = top;
    if (openouters && openouters->idx >= base) close_outers(base);
    // the result slot is dropped below anyway: take it over instead of copying it
    SQObjectPtr* const s = stack.data();
    // A native that claims a result but left its stack empty yields null.
    if (ret > 0 && t > base)
        retval = std::move(s[t - 1]);
    else
        retval.null();
    // Read through callinfos.back() and not through ci: nested calls made by the native may have
    // reallocated callinfos. The stack base s was fetched afresh for the same reason.
    top = callinfos.back().prevtop;
    callinfos.pop_back();
    stackbase = callerbase;
    // drop what the native pushed, so no stale reference outlives the call
    for (SQInteger i = base + nargs; i < t; i++) s[i].null();
    return true;
}

// Calls any callable value from C++ code. A script closure gets a nested execute, which returns
// when that call is over. Inside the loop, execute handles script calls itself to avoid this
// nesting.
bool SQVM::call(const SQObjectPtr& closure, SQInteger nargs, SQInteger base, SQObjectPtr& outres,
                bool raiseerror, bool can_suspend) {
    switch (closure._type) {
    case OT_CLOSURE:
        return execute(closure, nargs, base, outres, raiseerror, can_suspend, EXEC_CALL);
    case OT_NATIVECLOSURE: {
        bool susp;
        return call_native(_nativeclosure(closure), nargs, base, outres, susp);
    }
    case OT_CLASS: {
        SQObjectPtr inst(static_cast<SQRefCounted*>(_class(closure)->create_instance()));
        // The new instance replaces whatever was in the `this` slot, so the constructor works on
        // it. The constructor's own result is discarded and the instance is the value of the call.
        stack[(size_t)base] = inst;
        SQObjectPtr ctor = _class(closure)->constructor;
        SQObjectPtr tmp;
        if (ctor._type != OT_NULL && !call(ctor, nargs, base, tmp, raiseerror)) return false;
        outres = inst;
        return true;
    }
    case OT_TABLE:
    case OT_INSTANCE:
    case OT_USERDATA: {
        SQObjectPtr mm;
        if (get_metamethod(closure, MT_CALL, mm)) {
            SQInteger nb = top;
            push(closure);
            // The called object becomes the metamethod's `this`, and the original arguments
            // follow, their `this` included: obj(1) arrives as obj, this, 1. Each value is copied
            // before the push because pushing may disturb the slot being read.
            for (SQInteger i = 0; i < nargs; i++) push(SQObjectPtr(stack[(size_t)(base + i)]));
            bool ok = call(mm, nargs + 1, nb, outres, raiseerror);
            while (top > nb) pop();
            return ok;
        }
        break;
    }
    default:
        break;
    }
    raise_error("attempt to call '%s'", type_name(closure));
    return false;
}

// Runs mm with self as `this` followed by args. raiseerror is false: a failure only sets lasterror
// and returns false, and the run that sees it decides on reporting. Execute passes copies of its
// registers, not the registers, because the nested call can move the stack.
bool SQVM::call_metamethod(const SQObjectPtr& mm, const SQObject& self, SQInteger nargs, const SQObject* args,
                           SQObjectPtr& out) {
    SQInteger base = top;
    push(SQObjectPtr(self));
    for (SQInteger i = 0; i < nargs; i++) push(SQObjectPtr(args[i]));
    nmetamethodscall++;
    bool ok = call(mm, nargs + 1, base, out, false);
    nmetamethodscall--;
    while (top > base) pop();
    return ok;
}

// Finds a metamethod, treating a null entry as none. For tables and userdata only the direct
// delegate is searched, not that delegate's own delegate. Instances use their class's array
// indexed by the metamethod number. Other types have none.
bool SQVM::get_metamethod(const SQObject& o, SQMetaMethod mm, SQObjectPtr& out) {
    switch (o._type) {
    case OT_TABLE:
        if (_table(o)->delegate) {
            SQTable::Node* n = _table(o)->delegate->find_node(ss->metamethodnames[mm]);
            if (n && n->val._type != OT_NULL) {
                out = n->val;
                return true;
            }
        }
        return false;
    case OT_USERDATA:
        if (_userdata(o)->delegate) {
            SQTable::Node* n = _userdata(o)->delegate->find_node(ss->metamethodnames[mm]);
            if (n && n->val._type != OT_NULL) {
                out = n->val;
                return true;
            }
        }
        return false;
    case OT_INSTANCE:
        if (_instance(o)->cls->metamethods[mm]._type != OT_NULL) {
            out = _instance(o)->cls->metamethods[mm];
            return true;
        }
        return false;
    default:
        return false;
    }
}

// ---- get / set ----

static SQTable* default_delegate(SQSharedState* ss, const SQObject& o) {
    // Gives null both for types that have no default delegate and for ones whose delegate is not a
    // table at the moment.
    const SQObjectPtr* d = ss->default_delegate_of(o._type);
    if (!d) return nullptr;
    return d->_type == OT_TABLE ? _table(*d) : nullptr;
}

// Looks a key up without raising an error of its own. GET_MISSING leaves the choice to the caller,
// for instance a try in the root table; GET_ERROR means a metamethod failed and lasterror tells
// why. raw_only keeps _get from being called.
SQVM::GetResult SQVM::get_inner(const SQObject& self, const SQObject& key, SQObjectPtr& dest, bool raw_only) {
    switch (self._type) {
    case OT_TABLE: {
        SQTable* t = _table(self);
        if (t->get(key, dest)) return GET_OK;
        if (t->delegate) {
            // A counted hold on the delegate, since a metamethod running in the recursion could
            // detach it from the table.
            SQObjectPtr d(static_cast<SQRefCounted*>(t->delegate));
            // The whole delegate chain is tried before this table's _get. The recursion also ends
            // in the default delegate of tables, so the name of a built-in table method is found
            // there and does not reach _get.
            GetResult r = get_inner(d, key, dest, raw_only);
            if (r != GET_MISSING) return r;
            SQTable::Node* n = t->delegate->find_node(ss->metamethodnames[MT_GET]);
            if (n && n->val._type != OT_NULL && !raw_only) {
                SQObjectPtr mm = n->val;
                if (call_metamethod(mm, self, 1, &key, dest)) return GET_OK;
                // A _get that fails with a null error says the key does not exist, so the search
                // goes on. Any other error ends it.
                if (lasterror._type != OT_NULL) return GET_ERROR;
            }
        }
        break;
    }
    case OT_ARRAY:
        if (key._type == OT_INTEGER || key._type == OT_FLOAT) {
            SQInteger idx = sq_tointeger(key);
            auto& v = _array(self)->values;
            if (idx >= 0 && idx < (SQInteger)v.size()) {
                dest = sq_deref_weak(v[(size_t)idx]);
                return GET_OK;
            }
            // An index out of range ends the search here; the default delegate is asked only for
            // keys that are not numbers.
            return GET_MISSING;
        }
        break;
    case OT_STRING:
        if (key._type == OT_INTEGER || key._type == OT_FLOAT) {
            SQInteger idx = sq_tointeger(key);
            SQString* s = _string(self);
            // Negative indices count from the end, for strings but not for arrays: "abc"[-1]
            // becomes index 2.
            if (idx < 0) idx += s->len;
            if (idx >= 0 && idx < s->len) {
                // Bytes are read as signed: 'c' gives 99, but a byte of value 0xE9 gives -23.
                // foreach_step does the same.
                dest = SQObjectPtr((SQInteger)(signed char)s->val[idx]);
                return GET_OK;
            }
            return GET_MISSING;
        }
        break;
    case OT_INSTANCE: {
        if (_instance(self)->get(key, dest)) return GET_OK;
        SQObjectPtr mm = _instance(self)->cls->metamethods[MT_GET];
        if (mm._type != OT_NULL && !raw_only) {
            if (call_metamethod(mm, self, 1, &key, dest)) return GET_OK;
            if (lasterror._type != OT_NULL) return GET_ERROR;
        }
        break;
    }
    case OT_CLASS:
        if (_class(self)->get(key, dest)) return GET_OK;
        break;
    case OT_USERDATA:
        if (_userdata(self)->delegate) {
            SQTable* d = _userdata(self)->delegate;
            if (d->get(key, dest)) return GET_OK;
            SQTable::Node* n = d->find_node(ss->metamethodnames[MT_GET]);
            if (n && n->val._type != OT_NULL && !raw_only) {
                SQObjectPtr mm = n->val;
                if (call_metamethod(mm, self, 1, &key, dest)) return GET_OK;
                if (lasterror._type != OT_NULL) return GET_ERROR;
            }
        }
        // Userdata stops here, so its lookups do not reach the default delegate below.
        return GET_MISSING;
    default:
        break;
    }
    SQTable* dd = default_delegate(ss, self);
    if (dd && dd->get(key, dest)) return GET_OK;
    return GET_MISSING;
}

// The full read, raising an error for a missing key. root_fallback is set when the object is
// register 0, that is `this`, so a bare name not found in `this` is looked for among the globals.
bool SQVM::get(const SQObjectPtr& self, const SQObjectPtr& key, SQObjectPtr& dest, bool root_fallback) {
    switch (get_inner(self, key, dest, false)) {
    case GET_OK:
        return true;
    case GET_ERROR:
        return false;
    default:
        break;
    }
    if (root_fallback) {
        SQObjectPtr root = roottable;
        // A script function uses the root table it was created under, as long as that table is
        // alive, and only otherwise the VM's current one.
        if (!callinfos.empty() && callinfos.back().closure._type == OT_CLOSURE) {
            const SQObjectPtr& r = _closure(callinfos.back().closure)->root;
            if (r._type == OT_WEAKREF && _weakref(r)->target._type == OT_TABLE) root = _weakref(r)->target;
        }
        // The root table is read directly: its delegate and _get play no part.
        if (root._type == OT_TABLE && _table(root)->get(key, dest)) return true;
    }
    raise_idx_error(key);
    return false;
}

namespace {
enum SetResult { SET_OK, SET_MISSING, SET_ERROR };
}

static SetResult set_table(SQVM* v, SQTable* t, const SQObject& self, const SQObject& key,
                           const SQObjectPtr& val) {
    // Assignment only changes slots that exist; creating one is the business of newslot.
    if (t->set(key, val)) return SET_OK;
    if (t->delegate) {
        SQObjectPtr d(static_cast<SQRefCounted*>(t->delegate));
        // A slot found in a delegate is overwritten in the delegate itself, so the change is seen
        // by every table that shares it. The recursion comes before this table's _set.
        SetResult r = set_table(v, t->delegate, d, key, val);
        if (r != SET_MISSING) return r;
        SQTable::Node* n = t->delegate->find_node(v->ss->metamethodnames[MT_SET]);
        if (n && n->val._type != OT_NULL) {
            SQObjectPtr mm = n->val, out;
            SQObject args[2] = {key, val};
            if (v->call_metamethod(mm, self, 2, args, out)) return SET_OK;
            // As with _get, a _set that throws null means "no such key" and lets the caller
            // continue.
            if (v->lasterror._type != OT_NULL) return SET_ERROR;
        }
    }
    return SET_MISSING;
}

bool SQVM::set(const SQObjectPtr& self, const SQObjectPtr& key, const SQObjectPtr& val, bool root_fallback) {
    SetResult r = SET_MISSING;
    switch (self._type) {
    case OT_TABLE:
        r = set_table(this, _table(self), self, key, val);
        break;
    case OT_ARRAY:
        if (key._type == OT_INTEGER || key._type == OT_FLOAT) {
            SQInteger idx = sq_tointeger(key);
            auto& vals = _array(self)->values;
            if (idx >= 0 && idx < (SQInteger)vals.size()) {
                vals[(size_t)idx] = val;
                return true;
            }
            // Arrays do not grow by assignment, and an index out of range is an error at once,
            // with no try in the root table.
            raise_idx_error(key);
            return false;
        }
        raise_error("indexing array with %s", type_name(key));
        return false;
    case OT_INSTANCE: {
        if (_instance(self)->set(key, val)) return true;
        SQObjectPtr mm = _instance(self)->cls->metamethods[MT_SET];
        // _set is asked only when the class has no such member; an existing field is written
        // without it.
        if (mm._type != OT_NULL) {
            SQObjectPtr out;
            SQObject args[2] = {key, val};
            if (call_metamethod(mm, self, 2, args, out)) return true;
            if (lasterror._type != OT_NULL) return false;
        }
        break;
    }
    default:
        raise_error("trying to set '%s'", type_name(self));
        return false;
    }
    // Only tables and instances get this far. For them a missing key may still be a global when
    // the target was `this`.
    if (r == SET_OK) return true;
    if (r == SET_ERROR) return false;
    if (root_fallback && roottable._type == OT_TABLE && _table(roottable)->set(key, val)) return true;
    raise_idx_error(key);
    return false;
}

bool SQVM::newslot(const SQObjectPtr& self, const SQObjectPtr& key, const SQObjectPtr& val, bool bstatic) {
    // A null key marks a free node in the table, so it must not enter as a real one.
    if (key._type == OT_NULL) {
        raise_error("null cannot be used as index");
        return false;
    }
    switch (self._type) {
    case OT_TABLE: {
        SQTable* t = _table(self);
        // An existing key simply gets the new value; _newslot is called only for keys the table
        // itself lacks. When it exists it takes over completely, and nothing is added here.
        if (!t->set(key, val)) {
            SQObjectPtr mm;
            if (get_metamethod(self, MT_NEWSLOT, mm)) {
                SQObjectPtr out;
                SQObject args[2] = {key, val};
                return call_metamethod(mm, self, 2, args, out);
            }
            t->newslot(key, val);
        }
        return true;
    }
    case OT_INSTANCE: {
        SQObjectPtr mm;
        if (get_metamethod(self, MT_NEWSLOT, mm)) {
            SQObjectPtr out;
            SQObject args[2] = {key, val};
            return call_metamethod(mm, self, 2, args, out);
        }
        raise_error("class instances do not support the new slot operator");
        return false;
    }
    case OT_CLASS:
        // A class accepts new members only until its first instance is made, since instances are
        // laid out after it.
        if (!_class(self)->newslot(ss, key, val, bstatic)) {
            raise_error("trying to modify a class that has already been instantiated");
            return false;
        }
        return true;
    default:
        raise_error("indexing %s with %s", type_name(self), type_name(key));
        return false;
    }
}

bool SQVM::delete_slot(const SQObjectPtr& self, const SQObjectPtr& key, SQObjectPtr& res) {
    switch (self._type) {
    case OT_TABLE:
    case OT_INSTANCE:
    case OT_USERDATA: {
        SQObjectPtr mm;
        // _delslot comes first, even when the key exists, and its return value becomes the result
        // of the delete.
        if (get_metamethod(self, MT_DELSLOT, mm)) return call_metamethod(mm, self, 1, &key, res);
        if (self._type == OT_TABLE) {
            SQTable::Node* n = _table(self)->find_node(key);
            if (!n) {
                raise_idx_error(key);
                return false;
            }
            // Copied out before the removal, because removing the slot may drop the last other
            // reference to the value.
            res = n->val;
            _table(self)->remove(key);
            return true;
        }
        raise_error("cannot delete a slot from %s", type_name(self));
        return false;
    }
    default:
        raise_error("attempt to delete a slot from a %s", type_name(self));
        return false;
    }
}

// ---- arithmetic and comparison ----

static const char arith_chars[] = {'+', '-', '*', '/', '%'};

bool SQVM::arith(int op, SQObjectPtr& dest, const SQObjectPtr& a, const SQObjectPtr& b) {
    // op: 0 add, 1 sub, 2 mul, 3 div, 4 mod
    if (a._type == OT_INTEGER && b._type == OT_INTEGER) {
        // Unsigned arithmetic makes overflow wrap instead of being undefined: the largest integer
        // plus 1 gives the smallest.
        uint64_t x = (uint64_t)_integer(a), y = (uint64_t)_integer(b);
        SQInteger r;
        switch (op) {
        case 0:
            r = (SQInteger)(x + y);
            break;
        case 1:
            r = (SQInteger)(x - y);
            break;
        case 2:
            r = (SQInteger)(x * y);
            break;
        case 3:
            if (y == 0) {
                raise_error("division by zero");
                return false;
            }
            // The smallest integer divided by -1 overflows, which is undefined and traps on common
            // processors. Negating in unsigned arithmetic gives the same quotient for other values
            // and wraps for that one.
            if (_integer(b) == -1)
                r = (SQInteger)(0 - x);
            else
                r = _integer(a) / _integer(b);
            break;
        default:
            if (y == 0) {
                raise_error("modulo by zero");
                return false;
            }
            // The remainder by -1 is 0 for every number, and skipping the division avoids the same
            // overflow.
            r = _integer(b) == -1 ? 0 : _integer(a) % _integer(b);
            break;
        }
        dest = SQObjectPtr(r);
        return true;
    }
    if ((a._type & SQOBJECT_NUMERIC) && (b._type & SQOBJECT_NUMERIC)) {
        // One float operand makes the operation a 32-bit float one, so large integers lose
        // precision: 16777217 + 0.0 gives 16777216. Division by 0.0 follows float rules and raises
        // no error.
        float x = sq_tofloat(a), y = sq_tofloat(b), r;
        switch (op) {
        case 0:
            r = x + y;
            break;
        case 1:
            r = x - y;
            break;
        case 2:
            r = x * y;
            break;
        case 3:
            r = x / y;
            break;
        default:
            // fmod keeps the sign of the dividend, as the integer remainder does: -7.0 % 3.0 is
            // -1.0.
            r = (float)fmod((double)x, (double)y);
            break;
        }
        dest = SQObjectPtr(r);
        return true;
    }
    // Adding with a string on either side joins texts. This is tested before the metamethods, so a
    // table plus a string uses the table's _tostring and not its _add.
    if (op == 0 && (a._type == OT_STRING || b._type == OT_STRING)) {
        // numbers are formatted straight into the text: no interned temporary per operand;
        // the scratch buffer keeps its capacity, so long concatenations do not allocate twice
        SQObjectPtr conv[2];
        char num[2][64];
        const char* part[2];
        size_t plen[2];
        const SQObjectPtr* ops[2] = {&a, &b};
        for (int k = 0; k < 2; k++) {
            const SQObjectPtr& o = *ops[k];
            if (o._type == OT_STRING) {
                part[k] = _string(o)->val;
                plen[k] = (size_t)_string(o)->len;
            } else if (o._type == OT_INTEGER) {
                plen[k] = format_int(_integer(o), num[k]);
                part[k] = num[k];
            } else {
                // May run a script's _tostring; conv keeps the resulting string alive while part
                // points into it.
                if (!to_string(o, conv[k])) return false;
                part[k] = _string(conv[k])->val;
                plen[k] = (size_t)_string(conv[k])->len;
            }
        }
        // The shared buffer is filled only now, with both operands converted, because a _tostring
        // called above may itself have joined strings through it.
        std::string& buf = ss->scratch;
        sq_mem_grow(&ss->mem, plen[0] + plen[1]); // the joined text must fit before it is built
        sq_mem_shrink(&ss->mem, plen[0] + plen[1]);
        buf.assign(part[0], plen[0]);
        buf.append(part[1], plen[1]);
        dest = SQObjectPtr(static_cast<SQRefCounted*>(sq_newstring(ss, buf.data(), (SQInteger)buf.size())));
        return true;
    }
    // In the order of op, so the number indexes it directly. Only the left operand is asked for a
    // metamethod: obj + 5 can work through _add, while 5 + obj is an error.
    static const SQMetaMethod mms[] = {MT_ADD, MT_SUB, MT_MUL, MT_DIV, MT_MODULO};
    SQObjectPtr mm;
    if (get_metamethod(a, mms[op], mm)) return call_metamethod(mm, a, 1, &b, dest);
    raise_error("arith op %c on between '%s' and '%s'", arith_chars[op], type_name(a), type_name(b));
    return false;
}

// The integer result of a bitwise operator; shift counts take their low six bits.
static inline SQInteger bitwise_result(int op, SQInteger x, SQInteger y) {
    switch (op) {
    case BW_AND:
        return x & y;
    case BW_OR:
        return x | y;
    case BW_XOR:
        return x ^ y;
    case BW_SHL:
        // Shifted as unsigned so that bits reaching the sign position are well defined. With the
        // count masked, a shift by 64 acts as a shift by 0 and a shift by -1 as one by 63.
        return (SQInteger)((uint64_t)x << (y & 63));
    case BW_SHR:
        // Keeps the sign: -8 >> 1 is -4. The default case shifts in zeros, which turns the same
        // operands into 9223372036854775804.
        return x >> (y & 63);
    default:
        return (SQInteger)((uint64_t)x >> (y & 63));
    }
}

// Integers only, with no metamethods. As no script can run from here, execute keeps its cached
// pointers after this call.
bool SQVM::bitwise(int op, SQObjectPtr& dest, const SQObjectPtr& a, const SQObjectPtr& b) {
    if (a._type != OT_INTEGER || b._type != OT_INTEGER) {
        raise_error("bitwise op between '%s' and '%s'", type_name(a), type_name(b));
        return false;
    }
    dest = SQObjectPtr(bitwise_result(op, _integer(a), _integer(b)));
    return true;
}

bool SQVM::negate(SQObjectPtr& dest, const SQObjectPtr& o) {
    switch (o._type) {
    case OT_INTEGER:
        // Wraps for the smallest integer, whose negation is itself.
        dest = SQObjectPtr((SQInteger)(0 - (uint64_t)_integer(o)));
        return true;
    case OT_FLOAT:
        dest = SQObjectPtr(-_float(o));
        return true;
    default: {
        SQObjectPtr mm;
        if (get_metamethod(o, MT_UNM, mm)) return call_metamethod(mm, o, 0, nullptr, dest);
        raise_error("attempt to negate a %s", type_name(o));
        return false;
    }
    }
}

// Three-way comparison: res is negative, 0 or positive, and its size carries no meaning. False
// means the values cannot be ordered or a metamethod failed.
bool SQVM::compare(const SQObjectPtr& a, const SQObjectPtr& b, SQInteger& res) {
    if (a._type == b._type) {
        // Same type and same bits count as equal without further work. For objects this is
        // identity, so _cmp is not asked to compare an object with itself.
        if (a._unVal.raw == b._unVal.raw) {
            res = 0;
            return true;
        }
        switch (a._type) {
        case OT_STRING: {
            const unsigned char* x = (const unsigned char*)_string(a)->val;
            const unsigned char* y = (const unsigned char*)_string(b)->val;
            // Interned strings with equal contents were caught above. Bytes are compared unsigned
            // up to the first difference or the end: "abc" against "abd" gives 99 - 100 = -1, and
            // a prefix sorts before the longer text.
            while (*x && *x == *y) {
                x++;
                y++;
            }
            res = (SQInteger)*x - (SQInteger)*y;
            return true;
        }
        case OT_INTEGER:
            res = _integer(a) < _integer(b) ? -1 : 1;
            return true;
        case OT_FLOAT:
            res = _float(a) < _float(b) ? -1 : 1;
            return true;
        case OT_TABLE:
        case OT_INSTANCE:
        case OT_USERDATA: {
            SQObjectPtr mm;
            if (get_metamethod(a, MT_CMP, mm)) {
                SQObjectPtr r;
                if (!call_metamethod(mm, a, 1, &b, r)) return false;
                if (r._type != OT_INTEGER) {
                    raise_error("_cmp must return an integer");
                    return false;
                }
                res = _integer(r);
                return true;
            }
            // Without _cmp, objects are ordered by address: stable while both live, but not the
            // same from one run of the program to the next.
            res = a._unVal.raw < b._unVal.raw ? -1 : 1;
            return true;
        }
        default:
            res = a._unVal.raw < b._unVal.raw ? -1 : 1;
            return true;
        }
    }
    if ((a._type & SQOBJECT_NUMERIC) && (b._type & SQOBJECT_NUMERIC)) {
        // An integer and a float are compared as floats, so two large numbers that differ slightly
        // may come out equal.
        float x = sq_tofloat(a), y = sq_tofloat(b);
        res = x == y ? 0 : (x < y ? -1 : 1);
        return true;
    }
    // Null can be compared with every type and sorts below all of them. Other mixed pairs, such as
    // a bool with an integer, are errors.
    if (a._type == OT_NULL) {
        res = -1;
        return true;
    }
    if (b._type == OT_NULL) {
        res = 1;
        return true;
    }
    raise_compare_error(a, b);
    return false;
}

bool SQVM::to_string(const SQObjectPtr& o, SQObjectPtr& res) {
    char buf[128];
    switch (o._type) {
    case OT_STRING:
        res = o;
        return true;
    case OT_INTEGER:
        format_int(_integer(o), buf);
        break;
    case OT_FLOAT:
        sq_float_to_text(_float(o), buf, sizeof buf);
        break;
    case OT_BOOL:
        snprintf(buf, sizeof buf, "%s", _integer(o) ? "true" : "false");
        break;
    case OT_NULL:
        snprintf(buf, sizeof buf, "(null : 0x(nil))");
        break;
    case OT_TABLE:
    case OT_INSTANCE:
    case OT_USERDATA: {
        SQObjectPtr mm;
        // A _tostring that returns something other than a string is ignored and the address form
        // below is used; one that fails makes the conversion fail.
        if (get_metamethod(o, MT_TOSTRING, mm)) {
            SQObjectPtr r;
            if (!call_metamethod(mm, o, 0, nullptr, r)) return false;
            if (r._type == OT_STRING) {
                res = r;
                return true;
            }
        }
    }
        [[fallthrough]];
    default:
        snprintf(buf, sizeof buf, "(%s : 0x%p)", type_name(o), o._unVal.pUserPointer);
        break;
    }
    res = SQObjectPtr(static_cast<SQRefCounted*>(sq_newstring(ss, buf)));
    return true;
}

bool SQVM::type_of(const SQObjectPtr& o, SQObjectPtr& res) {
    SQObjectPtr mm;
    // The result of _typeof is passed on as it is, whatever its type.
    if ((o._type == OT_TABLE || o._type == OT_INSTANCE || o._type == OT_USERDATA) &&
        get_metamethod(o, MT_TYPEOF, mm))
        return call_metamethod(mm, o, 0, nullptr, res);
    res = SQObjectPtr(static_cast<SQRefCounted*>(sq_newstring(ss, type_name(o))));
    return true;
}

bool SQVM::clone(const SQObjectPtr& o, SQObjectPtr& res) {
    switch (o._type) {
    case OT_TABLE:
        res = SQObjectPtr(static_cast<SQRefCounted*>(_table(o)->clone()));
        break;
    case OT_INSTANCE:
        res = SQObjectPtr(static_cast<SQRefCounted*>(_instance(o)->clone()));
        break;
    case OT_ARRAY: {
        SQArray* a = new SQArray(ss);
        // The copy is shallow: both arrays then refer to the same elements. Arrays have no
        // _cloned, so this case returns at once.
        a->values = _array(o)->values;
        res = SQObjectPtr(static_cast<SQRefCounted*>(a));
        return true;
    }
    default:
        raise_error("cloning a %s", type_name(o));
        return false;
    }
    SQObjectPtr mm, tmp;
    // _cloned runs on the finished copy and receives the original. Its return value is dropped;
    // only a failure matters.
    if (get_metamethod(res, MT_CLONED, mm)) return call_metamethod(mm, res, 1, &o, tmp);
    return true;
}

// One iteration step for any container. iter starts as null and then holds the position to
// continue from; k and v are set only when a step was made. False means an error, while finished
// with true is the normal end.
bool SQVM::foreach_step(const SQObjectPtr& o, SQObjectPtr& iter, SQObjectPtr& k, SQObjectPtr& v,
                        bool& finished) {
    finished = false;
    SQInteger idx = iter._type == OT_INTEGER ? _integer(iter) : 0;
    switch (o._type) {
    case OT_TABLE: {
        // The position is a node number, so gaps are skipped: with nodes 0 and 3 in use, iter goes
        // from null to 1 to 4, and the next call finds nothing and finishes.
        SQInteger n = _table(o)->next(idx, k, v);
        if (n < 0) {
            finished = true;
            return true;
        }
        iter = SQObjectPtr(n + 1);
        return true;
    }
    case OT_ARRAY: {
        auto& vals = _array(o)->values;
        if (idx >= (SQInteger)vals.size()) {
            finished = true;
            return true;
        }
        k = SQObjectPtr(idx);
        v = sq_deref_weak(vals[(size_t)idx]);
        iter = SQObjectPtr(idx + 1);
        return true;
    }
    case OT_STRING: {
        SQString* s = _string(o);
        if (idx >= s->len) {
            finished = true;
            return true;
        }
        k = SQObjectPtr(idx);
        v = SQObjectPtr((SQInteger)(signed char)s->val[idx]);
        iter = SQObjectPtr(idx + 1);
        return true;
    }
    case OT_CLASS: {
        SQObjectPtr key, dummy;
        // The member table maps names to encoded positions, not to values, so the value found here
        // is ignored and the real one is fetched through the class.
        SQInteger n = _class(o)->members->next(idx, key, dummy);
        if (n < 0) {
            finished = true;
            return true;
        }
        k = key;
        _class(o)->get(key, v);
        iter = SQObjectPtr(n + 1);
        return true;
    }
    case OT_INSTANCE:
    case OT_USERDATA: {
        SQObjectPtr mm;
        // _nexti gets the previous index, null at first, and returns the next one or null to stop.
        if (!get_metamethod(o, MT_NEXTI, mm)) {
            raise_error("_nexti failed");
            return false;
        }
        SQObjectPtr r;
        // Lets a native _nexti supply the value along with the index, which saves the lookup
        // below. The number is the size callinfos has while the metamethod's own frame is on top,
        // which identifies the call the offer is meant for.
        foreach_hand_t hand{SQObjectPtr(), callinfos.size() + 1, false};
        foreach_hand_t* const outer = foreach_hand;
        foreach_hand = &hand;
        const bool ok = call_metamethod(mm, o, 1, &iter, r);
        // Put back before the result is tested, so that a failed step leaves no pointer to this
        // local behind. Saving the outer one lets loops nest inside a _nexti.
        foreach_hand = outer;
        if (!ok) return false;
        if (r._type == OT_NULL) {
            finished = true;
            return true;
        }
        k = r;
        if (hand.set) {
            v = std::move(hand.value);
        } else if (get_inner(o, r, v, false) != GET_OK) {
            raise_error("_nexti returned an invalid idx");
            return false;
        }
        iter = r;
        return true;
    }
    case OT_GENERATOR: {
        SQGenerator* g = _generator(o);
        if (g->state == SQGenerator::DEAD) {
            finished = true;
            return true;
        }
        SQObjectPtr val;
        // Each step runs the generator up to its next yield. If the body ends instead, the loop
        // finishes and the final return value is not visited. Keys are a plain count from 0.
        if (!resume_generator(g, val)) return false;
        if (g->state == SQGenerator::DEAD) {
            finished = true;
            return true;
        }
        k = SQObjectPtr(idx);
        v = val;
        iter = SQObjectPtr(idx + 1);
        return true;
    }
    default:
        raise_error("cannot iterate %s", type_name(o));
        return false;
    }
}

bool SQVM::create_class(SQObjectPtr& dest, const SQObjectPtr& base, const SQObjectPtr& attrs) {
    if (base._type != OT_NULL && base._type != OT_CLASS) {
        raise_error("trying to inherit from a %s", type_name(base));
        return false;
    }
    SQClass* b = base._type == OT_CLASS ? _class(base) : nullptr;
    SQObjectPtr c(static_cast<SQRefCounted*>(new SQClass(ss, b)));
    _class(c)->attributes = attrs;
    // _inherited of the base runs with the new class as `this` and the attributes as argument.
    // dest is assigned only after it succeeds, so a failure leaves no half-made class in the
    // caller's register.
    if (b && b->metamethods[MT_INHERITED]._type != OT_NULL) {
        SQObjectPtr mm = b->metamethods[MT_INHERITED], out;
        if (!call_metamethod(mm, c, 1, &attrs, out)) return false;
    }
    dest = c;
    return true;
}

bool SQVM::class_newmember(SQClass* c, const SQObjectPtr& key, const SQObjectPtr& val,
                           const SQObjectPtr& attrs, bool bstatic, bool raw) {
    // When the class has a _newmember, that function decides alone what to add; nothing is
    // inserted here. raw bypasses it.
    if (!raw && c->metamethods[MT_NEWMEMBER]._type != OT_NULL) {
        SQObjectPtr mm = c->metamethods[MT_NEWMEMBER], out;
        SQObject args[4] = {key, val, attrs, SQObjectPtr(bstatic)};
        SQObjectPtr self(static_cast<SQRefCounted*>(c));
        return call_metamethod(mm, self, 4, args, out);
    }
    if (key._type == OT_NULL) {
        raise_error("null key");
        return false;
    }
    if (!c->newslot(ss, key, val, bstatic)) {
        raise_error("trying to modify a class that has already been instantiated");
        return false;
    }
    // Attributes are attached by key, so the member has to exist first.
    if (attrs._type != OT_NULL) c->set_attributes(key, attrs);
    return true;
}

bool SQVM::closure_from_proto(SQObjectPtr& dest, SQFunctionProto* p, SQInteger base) {
    SQClosure* cur = _closure(callinfos.back().closure);
    SQClosure* c = new SQClosure(ss, p);
    // Owns the closure while the lines below allocate, so an allocation failure releases it.
    SQObjectPtr hold(static_cast<SQRefCounted*>(c));
    c->outervalues.reserve(p->outervalues.size());
    // A variable of the running function is captured as a cell over its register at base + src.
    // One from further out already has a cell in the running closure, and that same cell is
    // shared, so all levels see one variable.
    for (auto& ov : p->outervalues) {
        if (ov.type == otLOCAL)
            c->outervalues.push_back(SQObjectPtr(static_cast<SQRefCounted*>(find_outer(base + ov.src))));
        else
            c->outervalues.push_back(cur->outervalues[(size_t)ov.src]);
    }
    // Default values are taken once, when the closure is made, and not at each call: a default
    // array is the same object in every call.
    for (SQInteger r : p->defaultparams) c->defaultparams.push_back(stack[(size_t)(base + r)]);
    // Held weakly, so a closure stored in the root table does not keep that table alive in a
    // circle.
    c->root = sq_get_weakref(roottable);
    dest = std::move(hold);
    return true;
}

// Storage of an existing table slot or instance field, for in-place updates; null otherwise.
static inline SQObjectPtr* fast_slot(const SQObjectPtr& self, const SQObject& key) {
    if (self._type == OT_TABLE) {
        SQTable::Node* n = _table(self)->find_node(key);
        return n ? &n->val : nullptr;
    }
    if (self._type == OT_INSTANCE) {
        SQInstance* in = _instance(self);
        // Only fields have storage in the instance. Methods belong to the class, so they yield
        // null here and the caller takes the general path with its metamethods and errors.
        // Delegates are not searched either.
        SQTable::Node* n = in->cls->members->find_node(key);
        if (n && (_integer(n->val) & SQ_MEMBER_FIELD))
            return &in->values[(size_t)SQ_MEMBER_IDX(_integer(n->val))];
    }
    return nullptr;
}

bool SQVM::make_generator(SQClosure* closure, SQInteger nargs, SQInteger base, SQObjectPtr& out) {
    SQObjectPtr hold(static_cast<SQRefCounted*>(closure));
    // A normal frame is built just to bind arguments, defaults and varargs in the usual way. Its
    // registers are then copied into the generator and the frame is dropped without running an
    // instruction.
    if (!start_call(closure, -1, nargs, base, false)) return false;
    SQGenerator* g = new SQGenerator(ss);
    SQObjectPtr go(static_cast<SQRefCounted*>(g));
    g->closure = hold;
    SQInteger n = closure->proto->stacksize;
    g->regs.resize((size_t)n);
    for (SQInteger k = 0; k < n; k++) g->regs[(size_t)k] = stack[(size_t)(base + k)];
    if (n > 0) g->regs[0] = sq_get_weakref(g->regs[0], true); // a generator holds `this` weakly
    leave_frame();
    out = std::move(go);
    return true;
}

// Continues a generator until its next yield, its return or an error, in a nested execute. out
// receives the yielded or returned value; the state afterwards tells which it was.
bool SQVM::resume_generator(SQGenerator* g, SQObjectPtr& out) {
    if (g->state == SQGenerator::DEAD) {
        raise_error("resuming dead generator");
        return false;
    }
    if (g->state == SQGenerator::RUNNING) {
        raise_error("resuming active generator");
        return false;
    }
    // Keeps the generator alive should its own code drop the last other reference to it.
    SQObjectPtr hold(static_cast<SQRefCounted*>(g));
    SQClosure* cl = _closure(g->closure);
    SQFunctionProto* p = cl->proto;
    // The registers go back above the caller's current top, usually at another place than last
    // time. This is why the saved state uses offsets and not stack addresses.
    SQInteger base = top;
    ensure_stack(base + p->stacksize + 8);
    for (SQInteger k = 0; k < p->stacksize; k++) stack[(size_t)(base + k)] = std::move(g->regs[(size_t)k]);
    // `this` was stored weakly and becomes a strong value again while the body runs.
    if (p->stacksize > 0) stack[(size_t)base] = SQObjectPtr(sq_deref_weak(stack[(size_t)base]));
    g->regs.clear();
    callinfos.emplace_back();
    SQCallInfo& ci = callinfos.back();
    ci.ip = p->code.data() + g->ip;
    ci.literals = p->literals.data();
    ci.closure = g->closure;
    ci.stackbase = base;
    ci.prevtop = top;
    // Marks the frame as the bottom of the nested run, so a return from it leaves that run.
    ci.root = true;
    ci.generator = g;
    // The saved try blocks are entered again with this frame's base and index, since the ones they
    // were created with no longer apply.
    for (auto& t : g->traps) {
        traps.push_back(SQExceptionTrap{base, t.ip, t.target, (SQInteger)callinfos.size() - 1});
        ci.ntraps++;
    }
    g->traps.clear();
    stackbase = base;
    top = base + p->stacksize;
    g->state = SQGenerator::RUNNING;
    return execute(SQObjectPtr(), 0, base, out, false, false, EXEC_PREPARED_FRAME);
}

// ---- the interpreter loop ----

// GCC would merge the handlers' identical dispatch tails back into one shared jump.
#if defined(__GNUC__) && !defined(__clang__)
__attribute__((optimize("no-crossjumping")))
#endif
bool SQVM::execute(const SQObjectPtr& closure, SQInteger nargs, SQInteger base, SQObjectPtr& outres,
                   bool raiseerror, bool can_suspend, ExecMode mode) {
    // The interpreter loop has three entries: EXEC_CALL starts closure with the arguments at base,
    // EXEC_PREPARED_FRAME runs a generator frame that is already pushed, and the remaining mode
    // continues a suspended VM. A frame pushed for a generator must be left before failing.
    if (nnativecalls + 1 > SQ_NATIVE_NESTING_LIMIT) {
        if (mode == EXEC_PREPARED_FRAME) leave_frame();
        raise_error("Native stack overflow");
        return false;
    }
    // The frames and traps this run may unwind are those above these marks. What lies below
    // belongs to outer runs, which are told of an error by the false return.
    size_t entry_ci, entry_traps;
    if (mode == EXEC_CALL) {
        // Calling a generator function runs none of its body; the result is the generator object.
        if (_closure(closure)->proto->bgenerator)
            return make_generator(_closure(closure), nargs, base, outres);
        entry_ci = callinfos.size();
        entry_traps = traps.size();
        if (!start_call(_closure(closure), -1, nargs, base, false)) return false;
        callinfos.back().root = true;
    } else if (mode == EXEC_PREPARED_FRAME) {
        // The prepared frame and its restored traps belong to this run, so the marks are set below
        // them.
        entry_ci = callinfos.size() - 1;
        entry_traps = traps.size() - (size_t)callinfos.back().ntraps;
    } else {
        // A wake-up takes over the VM's whole frame stack, down to the first frame.
        entry_ci = 0;
        entry_traps = 0;
        suspended = false;
    }
    // Each way out of the loop, whether return, yield, suspension or uncaught error, has to lower
    // this again.
    nnativecalls++;
    SQMemArm arm(ss->mem);

    // Copies of the current frame's data: the frame, its registers, its literals, its closure and
    // the next instruction. A call can grow the stack or callinfos and leave them dangling, so
    // handlers fetch them again before writing a result.
    SQCallInfo* ci;
    SQObjectPtr* R;
    SQObjectPtr* K;
    SQClosure* CL;
    const SQInstruction* ip;
#define RELOAD()                                                                                             \
    do {                                                                                                     \
        ci = &callinfos.back();                                                                              \
        R = &stack[(size_t)ci->stackbase];                                                                   \
        K = ci->literals;                                                                                    \
        CL = _closure(ci->closure);                                                                          \
        ip = ci->ip;                                                                                         \
    } while (0)
    // The frame's ip lives in a local while handlers run; every path that leaves the handlers'
    // own work (a call, an error, an allocation) stores it back first, and RELOAD reads it again.
#define SAVE() (ci->ip = ip)
    RELOAD();
    // The VM was woken with an error in place of a result. It is handled as if the suspended
    // instruction had raised it, so a try around that instruction can catch it.
    if (mode == EXEC_RESUME_VM && resume_throw) {
        resume_throw = false;
        goto exception;
    }

    // one jump per instruction through a table of the handlers, with no range test:
    // every byte value has an entry
    static const void* const dispatch[256] = {
        &&op_LOADNULL,   &&op_LOADINT,   &&op_LOADK,    &&op_LOADFLOAT, &&op_LOADBOOL,  &&op_LOADROOT,
        &&op_MOVE,       &&op_GETK,      &&op_GET,      &&op_SET,       &&op_NEWSLOT,   &&op_DELETE,
        &&op_GETOUTER,   &&op_SETOUTER,  &&op_ADD,      &&op_SUB,       &&op_MUL,       &&op_DIV,
        &&op_MOD,        &&op_ADDI,      &&op_BITW,     &&op_EQ,        &&op_NE,        &&op_CMP,
        &&op_JCMP,       &&op_NOT,       &&op_NEG,      &&op_BNOT,      &&op_JMP,       &&op_JZ,
        &&op_JNZ,        &&op_CALL,      &&op_TAILCALL, &&op_PREPCALL,  &&op_PREPCALLK, &&op_RETURN,
        &&op_CLOSURE,    &&op_NEWTABLE,  &&op_NEWARRAY, &&op_APPEND,    &&op_NEWCLASS,  &&op_NEWMEMBER,
        &&op_FOREACH,    &&op_PUSHTRAP,  &&op_POPTRAP,  &&op_THROW,     &&op_CLONE,     &&op_TYPEOF,
        &&op_INSTANCEOF, &&op_IN,        &&op_RESUME,   &&op_YIELD,     &&op_INCL,      &&op_INC,
        &&op_INCO,       &&op_COMPARITH, &&op_CLOSE,    &&op_GETBASE,   &&op_LINE,      &&op_invalid,
        &&op_invalid,    &&op_invalid,   &&op_invalid,  &&op_invalid,   &&op_invalid,   &&op_invalid,
        &&op_invalid,    &&op_invalid,   &&op_invalid,  &&op_invalid,   &&op_invalid,   &&op_invalid,
        &&op_invalid,    &&op_invalid,   &&op_invalid,  &&op_invalid,   &&op_invalid,   &&op_invalid,
        &&op_invalid,    &&op_invalid,   &&op_invalid,  &&op_invalid,   &&op_invalid,   &&op_invalid,
        &&op_invalid,    &&op_invalid,   &&op_invalid,  &&op_invalid,   &&op_invalid,   &&op_invalid,
        &&op_invalid,    &&op_invalid,   &&op_invalid,  &&op_invalid,   &&op_invalid,   &&op_invalid,
        &&op_invalid,    &&op_invalid,   &&op_invalid,  &&op_invalid,   &&op_invalid,   &&op_invalid,
        &&op_invalid,    &&op_invalid,   &&op_invalid,  &&op_invalid,   &&op_invalid,   &&op_invalid,
        &&op_invalid,    &&op_invalid,   &&op_invalid,  &&op_invalid,   &&op_invalid,   &&op_invalid,
        &&op_invalid,    &&op_invalid,   &&op_invalid,  &&op_invalid,   &&op_invalid,   &&op_invalid,
        &&op_invalid,    &&op_invalid,   &&op_invalid,  &&op_invalid,   &&op_invalid,   &&op_invalid,
        &&op_invalid,    &&op_invalid,   &&op_invalid,  &&op_invalid,   &&op_invalid,   &&op_invalid,
        &&op_invalid,    &&op_invalid,   &&op_invalid,  &&op_invalid,   &&op_invalid,   &&op_invalid,
        &&op_invalid,    &&op_invalid,   &&op_invalid,  &&op_invalid,   &&op_invalid,   &&op_invalid,
        &&op_invalid,    &&op_invalid,   &&op_invalid,  &&op_invalid,   &&op_invalid,   &&op_invalid,
        &&op_invalid,    &&op_invalid,   &&op_invalid,  &&op_invalid,   &&op_invalid,   &&op_invalid,
        &&op_invalid,    &&op_invalid,   &&op_invalid,  &&op_invalid,   &&op_invalid,   &&op_invalid,
        &&op_invalid,    &&op_invalid,   &&op_invalid,  &&op_invalid,   &&op_invalid,   &&op_invalid,
        &&op_invalid,    &&op_invalid,   &&op_invalid,  &&op_invalid,   &&op_invalid,   &&op_invalid,
        &&op_invalid,    &&op_invalid,   &&op_invalid,  &&op_invalid,   &&op_invalid,   &&op_invalid,
        &&op_invalid,    &&op_invalid,   &&op_invalid,  &&op_invalid,   &&op_invalid,   &&op_invalid,
        &&op_invalid,    &&op_invalid,   &&op_invalid,  &&op_invalid,   &&op_invalid,   &&op_invalid,
        &&op_invalid,    &&op_invalid,   &&op_invalid,  &&op_invalid,   &&op_invalid,   &&op_invalid,
        &&op_invalid,    &&op_invalid,   &&op_invalid,  &&op_invalid,   &&op_invalid,   &&op_invalid,
        &&op_invalid,    &&op_invalid,   &&op_invalid,  &&op_invalid,   &&op_invalid,   &&op_invalid,
        &&op_invalid,    &&op_invalid,   &&op_invalid,  &&op_invalid,   &&op_invalid,   &&op_invalid,
        &&op_invalid,    &&op_invalid,   &&op_invalid,  &&op_invalid,   &&op_invalid,   &&op_invalid,
        &&op_invalid,    &&op_invalid,   &&op_invalid,  &&op_invalid,   &&op_invalid,   &&op_invalid,
        &&op_invalid,    &&op_invalid,   &&op_invalid,  &&op_invalid,   &&op_invalid,   &&op_invalid,
        &&op_invalid,    &&op_invalid,   &&op_invalid,  &&op_invalid,   &&op_invalid,   &&op_invalid,
        &&op_invalid,    &&op_invalid,   &&op_invalid,  &&op_invalid,   &&op_invalid,   &&op_invalid,
        &&op_invalid,    &&op_invalid,   &&op_invalid,  &&op_invalid,   &&op_invalid,   &&op_invalid,
        &&op_invalid,    &&op_invalid,   &&op_invalid,  &&op_invalid};
    static_assert(OP_LAST == 59, "the dispatch table lists every instruction in order");
    // The current instruction as one word: GCC would split a struct that lives across the
    // handlers into its fields and keep them on the stack.
    struct {
        // The fields sit from the low byte up, with arg1 in the upper half and signed:
        // 0xFFFFFFFE03020106 reads as op 6, a 1, b 2, c 3 and arg1 -2.
        uint64_t w;
        uint8_t op() const { return (uint8_t)w; }
        uint8_t a() const { return (uint8_t)(w >> 8); }
        uint8_t b() const { return (uint8_t)(w >> 16); }
        uint8_t c() const { return (uint8_t)(w >> 24); }
        int32_t arg1() const { return (int32_t)(uint32_t)(w >> 32); }
    } i;
    // The shifts above are correct only for this layout and byte order.
    static_assert(sizeof(SQInstruction) == 8 && offsetof(SQInstruction, arg1) == 4 &&
                  __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__);
    // Each handler fetches and jumps to the next one itself (one indirect jump per handler, which
    // predicts better than one shared jump); the budget's slow path is the loop's head. A jump
    // through the table runs no destructors: where a handler's objects are still alive it
    // continues the loop instead, whose head dispatches.
#define NEXT()                                                                                               \
    do {                                                                                                     \
        if (__builtin_expect(--ops_remaining < 0, 0)) goto out_of_ops;                                       \
        memcpy(&i.w, ip++, 8);                                                                               \
        goto* dispatch[i.op()];                                                                              \
    } while (0)
    for (;;) {
        // Each instruction costs one unit of the budget, here or in NEXT. The ip has not moved
        // yet, so the saved position is that of the instruction still to be run.
        if (--ops_remaining < 0) {
        out_of_ops:
            SAVE();
            // A run that may suspend stops here and reports success with suspended set. No
            // instruction is half done, so there is no register waiting for a result when the VM
            // goes on.
            if (can_suspend) {
                if (!throw_if_no_ops) {
                    suspended = true;
                    pending_result_slot = false;
                    nnativecalls--;
                    outres.null();
                    return true;
                }
                SAVE();
                raise_error("script took too long: remain = %lld grac = %lld", ops_remaining,
                            ops_grace_amount);
                goto exception;
            }
            // A run that cannot suspend may overdraw the budget by the grace amount: with 1000 it
            // goes on until the counter reaches -1001. Until then it falls through and executes
            // the instruction.
            if (throw_if_no_ops || ops_remaining + ops_grace_amount < 0) {
                SAVE();
                raise_error("script took too long: remain = %lld grac = %lld", ops_remaining,
                            ops_grace_amount);
                goto exception;
            }
        }
        try {
            // ip already points past the instruction while its handler runs, so jump distances
            // count from the following one.
            memcpy(&i.w, ip++, 8);
            goto* dispatch[i.op()];
            switch (i.op()) {
            op_LOADNULL:
            case OP_LOADNULL:
                // Clears arg1 consecutive registers starting at a.
                for (int n = 0; n < i.arg1(); n++) R[i.a() + n].null();
                NEXT();
            op_LOADINT:
            case OP_LOADINT:
                R[i.a()].set_int(i.arg1());
                NEXT();
            op_LOADK:
            case OP_LOADK:
                R[i.a()] = K[i.arg1()];
                NEXT();
            op_LOADFLOAT:
            case OP_LOADFLOAT: {
                // arg1 carries the float's bit pattern; memcpy reinterprets it without converting
                // the number.
                const int32_t bits = i.arg1();
                float f;
                memcpy(&f, &bits, 4);
                R[i.a()].set_float(f);
                NEXT();
            }
            op_LOADBOOL:
            case OP_LOADBOOL:
                R[i.a()].set_bool(i.arg1() != 0);
                NEXT();
            op_LOADROOT:
            case OP_LOADROOT: {
                // Globals belong to the root table the closure was created under; the VM's own is
                // used when that one is gone.
                const SQObjectPtr& r = CL->root;
                if (r._type == OT_WEAKREF && _weakref(r)->target._type == OT_TABLE)
                    R[i.a()] = _weakref(r)->target;
                else
                    R[i.a()] = roottable;
                NEXT();
            }
            op_MOVE:
            case OP_MOVE:
                R[i.a()] = R[i.b()];
                NEXT();
            op_GETK:
            // The common reads of a name from a table or an instance are done in place. Delegates,
            // metamethods, globals and errors are left to get.
            case OP_GETK: {
                const SQObjectPtr& o = R[i.b()];
                if (o._type == OT_TABLE) {
                    SQTable::Node* n = _table(o)->find_string(_string(K[i.arg1()]));
                    if (n) {
                        R[i.a()] = sq_deref_weak(n->val);
                        NEXT();
                    }
                } else if (o._type == OT_INSTANCE) {
                    SQInstance* in = _instance(o);
                    SQTable::Node* n = in->cls->members->find_string(_string(K[i.arg1()]));
                    if (n) {
                        // A class's member table stores a number: a flag telling field from method
                        // and an index. Fields are read from the instance, methods from the class.
                        SQInteger m = _integer(n->val);
                        if (m & SQ_MEMBER_FIELD)
                            R[i.a()] = sq_deref_weak(in->values[(size_t)SQ_MEMBER_IDX(m)]);
                        else
                            R[i.a()] = sq_deref_weak(in->cls->methods[(size_t)SQ_MEMBER_IDX(m)].val);
                        NEXT();
                    }
                }
                // Copies, because get may run a script that moves the stack, and o refers to a
                // register. The result goes into tmp first and into the register only after
                // RELOAD.
                SQObjectPtr self = o, key = K[i.arg1()], tmp;
                SAVE();
                if (!get(self, key, tmp, i.b() == 0)) goto exception;
                RELOAD();
                R[i.a()] = std::move(tmp);
                continue;
            }
            op_GET:
            case OP_GET: {
                const SQObjectPtr& o = R[i.b()];
                const SQObjectPtr& k = R[i.c()];
                // Only an index inside the array and a key present in the table itself are handled
                // here; everything else goes through get.
                if (o._type == OT_ARRAY && k._type == OT_INTEGER) {
                    auto& v = _array(o)->values;
                    SQInteger idx = _integer(k);
                    if (idx >= 0 && idx < (SQInteger)v.size()) {
                        R[i.a()] = sq_deref_weak(v[(size_t)idx]);
                        NEXT();
                    }
                } else if (o._type == OT_TABLE) {
                    SQTable::Node* n = _table(o)->find_node(k);
                    if (n) {
                        R[i.a()] = sq_deref_weak(n->val);
                        NEXT();
                    }
                }
                SQObjectPtr self = o, key = k, tmp;
                SAVE();
                if (!get(self, key, tmp, i.b() == 0)) goto exception;
                RELOAD();
                R[i.a()] = std::move(tmp);
                continue;
            }
            op_SET:
            case OP_SET: {
                const SQObjectPtr& o = R[i.b()];
                const SQObjectPtr& k = R[i.c()];
                if (o._type == OT_ARRAY && k._type == OT_INTEGER) {
                    auto& v = _array(o)->values;
                    SQInteger idx = _integer(k);
                    if (idx >= 0 && idx < (SQInteger)v.size()) {
                        v[(size_t)idx] = R[i.arg1()];
                        // Register 255 means that the value of the expression is not used. The
                        // other instructions with an optional result follow the same convention.
                        if (i.a() != 255) R[i.a()] = R[i.arg1()];
                        NEXT();
                    }
                }
                // An existing slot of the table or field of the instance is overwritten directly.
                // That skips no metamethod, since _set is meant for keys that are absent.
                if (SQObjectPtr* slot = fast_slot(o, k)) {
                    *slot = R[i.arg1()];
                    if (i.a() != 255) R[i.a()] = R[i.arg1()];
                    NEXT();
                }
                SQObjectPtr self = o, key = k, val = R[i.arg1()];
                SAVE();
                if (!set(self, key, val, i.b() == 0)) goto exception;
                RELOAD();
                if (i.a() != 255) R[i.a()] = std::move(val);
                continue;
            }
            op_NEWSLOT:
            case OP_NEWSLOT: {
                SQObjectPtr self = R[i.b()], key = R[i.c()], val = R[i.arg1()];
                // Without a delegate there can be no _newslot to ask, so the table is changed
                // directly. The position is still saved first because adding a node may fail for
                // lack of memory.
                if (self._type == OT_TABLE && key._type != OT_NULL && !_table(self)->delegate) {
                    SAVE();
                    _table(self)->newslot(key, val);
                } else {
                    SAVE();
                    if (!newslot(self, key, val, false)) goto exception;
                    RELOAD();
                }
                if (i.a() != 255) R[i.a()] = std::move(val);
                continue;
            }
            op_DELETE:
            case OP_DELETE: {
                SQObjectPtr self = R[i.b()], key = R[i.c()], res;
                SAVE();
                if (!delete_slot(self, key, res)) goto exception;
                RELOAD();
                R[i.a()] = std::move(res);
                continue;
            }
            op_GETOUTER:
            case OP_GETOUTER:
                // valptr leads to the live register while the capturing scope runs and to the
                // cell's own copy after it ends, so both cases read alike.
                R[i.a()] = *_outer(CL->outervalues[(size_t)i.arg1()])->valptr;
                NEXT();
            op_SETOUTER:
            case OP_SETOUTER: {
                SQObjectPtr v = R[i.b()];
                *_outer(CL->outervalues[(size_t)i.arg1()])->valptr = v;
                if (i.a() != 255) R[i.a()] = std::move(v);
                continue;
            }
            op_ADD:
            case OP_ADD:
            op_SUB:
            case OP_SUB:
            op_MUL:
            case OP_MUL:
            op_DIV:
            case OP_DIV:
            op_MOD:
            case OP_MOD: {
                // The five operators share one handler. Equal number types are computed in place
                // where nothing can go wrong, and arith does the rest: mixed types, strings,
                // metamethods and errors.
                const SQObjectPtr& x = R[i.b()];
                const SQObjectPtr& y = R[i.c()];
                if (x._type == OT_INTEGER && y._type == OT_INTEGER) {
                    uint64_t a = (uint64_t)_integer(x), b = (uint64_t)_integer(y);
                    switch (i.op()) {
                    case OP_ADD:
                        R[i.a()].set_int((SQInteger)(a + b));
                        NEXT();
                    case OP_SUB:
                        R[i.a()].set_int((SQInteger)(a - b));
                        NEXT();
                    case OP_MUL:
                        R[i.a()].set_int((SQInteger)(a * b));
                        NEXT();
                    case OP_DIV:
                        // Divisors 0 and -1 are left to arith, which raises an error for the first
                        // and avoids overflow for the second.
                        if (b != 0 && (SQInteger)b != -1) {
                            R[i.a()].set_int(_integer(x) / _integer(y));
                            NEXT();
                        }
                        break;
                    default:
                        if (b != 0 && (SQInteger)b != -1) {
                            R[i.a()].set_int(_integer(x) % _integer(y));
                            NEXT();
                        }
                        break;
                    }
                } else if (x._type == OT_FLOAT && y._type == OT_FLOAT) {
                    switch (i.op()) {
                    case OP_ADD:
                        R[i.a()].set_float(_float(x) + _float(y));
                        NEXT();
                    case OP_SUB:
                        R[i.a()].set_float(_float(x) - _float(y));
                        NEXT();
                    case OP_MUL:
                        R[i.a()].set_float(_float(x) * _float(y));
                        NEXT();
                    default:
                        break;
                    }
                }
                SQObjectPtr a = x, b = y, tmp;
                SAVE();
                // The subtraction yields arith's 0 to 4, so the five instructions must stay
                // adjacent and in the order add, sub, mul, div, mod.
                if (!arith(i.op() - OP_ADD, tmp, a, b)) goto exception;
                RELOAD();
                R[i.a()] = std::move(tmp);
                continue;
            }
            op_ADDI:
            case OP_ADDI: {
                const SQObjectPtr& x = R[i.b()];
                if (x._type == OT_INTEGER) {
                    // arg1 is widened with its sign before the unsigned addition: -1 added to 5
                    // wraps around to 4.
                    R[i.a()].set_int((SQInteger)((uint64_t)_integer(x) + (uint64_t)(SQInteger)i.arg1()));
                    NEXT();
                }
                SQObjectPtr a = x, b((SQInteger)i.arg1()), tmp;
                SAVE();
                if (!arith(0, tmp, a, b)) goto exception;
                RELOAD();
                R[i.a()] = std::move(tmp);
                continue;
            }
            op_BITW:
            case OP_BITW: {
                const SQObjectPtr& x = R[i.b()];
                const SQObjectPtr& y = R[i.c()];
                if (x._type == OT_INTEGER && y._type == OT_INTEGER) {
                    R[i.a()].set_int(bitwise_result(i.arg1(), _integer(x), _integer(y)));
                    NEXT();
                }
                SQObjectPtr tmp;
                SAVE();
                if (!bitwise(i.arg1(), tmp, x, y)) goto exception;
                R[i.a()] = std::move(tmp);
                continue;
            }
            op_EQ:
            case OP_EQ:
                R[i.a()].set_bool(is_equal(R[i.b()], R[i.c()]));
                NEXT();
            op_NE:
            case OP_NE:
                R[i.a()].set_bool(!is_equal(R[i.b()], R[i.c()]));
                NEXT();
            op_CMP:
            case OP_CMP:
            op_JCMP:
            case OP_JCMP: {
                const SQObjectPtr& x = R[i.b()];
                const SQObjectPtr& y = R[i.c()];
                // The kind of comparison is in arg1 for CMP. JCMP needs arg1 for the jump distance
                // and keeps the kind in a.
                int cop = i.op() == OP_CMP ? i.arg1() : i.a();
                SQInteger r;
                if (x._type == OT_INTEGER && y._type == OT_INTEGER) {
                    SQInteger a = _integer(x), b = _integer(y);
                    r = a == b ? 0 : (a < b ? -1 : 1);
                } else {
                    SQObjectPtr a = x, b = y;
                    SAVE();
                    if (!compare(a, b, r)) goto exception;
                    RELOAD();
                }
                bool res;
                switch (cop) {
                case CMP_LT:
                    res = r < 0;
                    break;
                case CMP_GT:
                    res = r > 0;
                    break;
                case CMP_LE:
                    res = r <= 0;
                    break;
                case CMP_GE:
                    res = r >= 0;
                    break;
                default:
                    // The remaining kind is the three-way operator, which stores the number
                    // itself: 3 against 5 gives -1.
                    R[i.a()].set_int(r);
                    NEXT();
                }
                // JCMP jumps when the comparison is false, passing over the code that belongs to
                // the true case.
                if (i.op() == OP_CMP)
                    R[i.a()].set_bool(res);
                else if (!res)
                    ip += i.arg1();
                NEXT();
            }
            op_NOT:
            case OP_NOT:
                R[i.a()].set_bool(sq_isfalse(R[i.b()]));
                NEXT();
            op_NEG:
            case OP_NEG: {
                SQObjectPtr o = R[i.b()], tmp;
                SAVE();
                if (!negate(tmp, o)) goto exception;
                RELOAD();
                R[i.a()] = std::move(tmp);
                continue;
            }
            op_BNOT:
            case OP_BNOT:
                if (R[i.b()]._type != OT_INTEGER) {
                    SAVE();
                    raise_error("attempt to perform a bitwise op on a %s", type_name(R[i.b()]));
                    goto exception;
                }
                R[i.a()].set_int(~_integer(R[i.b()]));
                NEXT();
            op_JMP:
            case OP_JMP:
                // Relative to the next instruction: 0 goes on normally and -1 would repeat this
                // jump.
                ip += i.arg1();
                NEXT();
            op_JZ:
            case OP_JZ:
                if (sq_isfalse(R[i.a()])) ip += i.arg1();
                NEXT();
            op_JNZ:
            case OP_JNZ:
                if (!sq_isfalse(R[i.a()])) ip += i.arg1();
                NEXT();
            op_PREPCALLK:
            case OP_PREPCALLK: {
                // the key is always a name: look it up by its interned string
                SQString* const name = _string(K[i.arg1()]);
                const SQObjectPtr& obj = R[i.b()];
                // Stays null when the quick search finds nothing, and the general lookup below
                // then takes over.
                const SQObjectPtr* member = nullptr;
                switch (obj._type) {
                case OT_TABLE:
                    if (SQTable::Node* n = _table(obj)->find_string(name)) member = &n->val;
                    break;
                case OT_INSTANCE: {
                    SQInstance* in = _instance(obj);
                    if (SQTable::Node* n = in->cls->members->find_string(name)) {
                        const SQInteger m = _integer(n->val);
                        member = (m & SQ_MEMBER_FIELD) ? &in->values[(size_t)SQ_MEMBER_IDX(m)]
                                                       : &in->cls->methods[(size_t)SQ_MEMBER_IDX(m)].val;
                    }
                    break;
                }
                case OT_ARRAY:
                case OT_STRING:
                case OT_INTEGER:
                case OT_FLOAT:
                case OT_BOOL: {
                    // only numbers index these, so a name is a method of their default delegate
                    // (picked here, as default_delegate_of would for these types)
                    const SQObjectPtr& dd = obj._type == OT_ARRAY    ? ss->array_delegate
                                            : obj._type == OT_STRING ? ss->string_delegate
                                                                     : ss->number_delegate;
                    if (dd._type == OT_TABLE)
                        if (SQTable::Node* n = _table(dd)->find_string(name)) member = &n->val;
                    break;
                }
                default:
                    break;
                }
                if (member) {
                    {
                        // A copy taken before either register is written, because member may point
                        // into an object that only register b keeps alive.
                        SQObjectPtr fn = sq_deref_weak(*member);
                        // `this` first: the function's slot may be the object's
                        R[i.a() + 1] = obj;
                        R[i.a()] = std::move(fn);
                    }
                    NEXT();
                }
            }
                [[fallthrough]];
            case OP_PREPCALL:
            op_PREPCALL : {
                // Prepares a call: the function goes to register a and the object to a + 1, where
                // it becomes `this`. The object is the one written in the source, even if the
                // function came from its delegate or from the globals.
                SQObjectPtr self = R[i.b()], tmp;
                SQObjectPtr key = i.op() == OP_PREPCALLK ? K[i.arg1()] : R[i.c()];
                SAVE();
                if (!get(self, key, tmp, i.b() == 0)) goto exception;
                RELOAD();
                R[i.a()] = std::move(tmp);
                R[i.a() + 1] = std::move(self);
                continue;
            }
            op_CALL:
            case OP_CALL:
            op_TAILCALL:
            case OP_TAILCALL: {
                if (R[i.b()]._type == OT_NATIVECLOSURE) {
                    {
                        // the native's frame holds it from the start: no copy of the function slot
                        const SQInteger target = i.a() == 255 ? -1 : i.a();
                        SQObjectPtr ret;
                        bool susp;
                        SAVE();
                        // Arguments begin one register above the function, with `this` first. The
                        // native may have grown the stack, hence the reload before the result is
                        // stored.
                        if (!call_native_inline(_nativeclosure(R[i.b()]), i.c(), ci->stackbase + i.b() + 1,
                                                ret, susp))
                            goto exception;
                        RELOAD();
                        if (susp) {
                            // the native suspended the VM: its result arrives with the wake-up
                            suspended = true;
                            pending_result_slot = true;
                            // Kept as an absolute stack index, since the wake-up has no register
                            // base at hand; -1 means the result is not wanted.
                            suspended_target = target == -1 ? -1 : ci->stackbase + target;
                            outres = std::move(ret);
                            nnativecalls--;
                            return true;
                        }
                        if (target != -1) R[target] = std::move(ret);
                    }
                    NEXT();
                }
                SAVE();
                // Holds the called object while frames and registers change under it.
                SQObjectPtr f = R[i.b()];
                SQInteger nargs = i.c();
                SQInteger newbase = ci->stackbase + i.b() + 1;
                SQInteger target = i.a() == 255 ? -1 : i.a();
                switch (f._type) {
                case OT_CLOSURE: {
                    SQClosure* cl = _closure(f);
                    if (cl->proto->bgenerator) {
                        SQObjectPtr g;
                        SAVE();
                        if (!make_generator(cl, nargs, newbase, g)) goto exception;
                        RELOAD();
                        if (target != -1) R[target] = std::move(g);
                        continue;
                    }
                    // A tail call takes over the current frame, so deep tail recursion uses no
                    // more stack. Constructor frames are exempt because their return must deliver
                    // the instance, and generator frames because they are tied to the generator.
                    if (i.op() == OP_TAILCALL && !ci->ctor && !ci->generator) {
                        // reuse the frame: validate the argument count first so a failure keeps it
                        SQFunctionProto* p = cl->proto;
                        bool ok = p->varparams
                                      ? nargs >= p->nparams - 1
                                      : (nargs == p->nparams ||
                                         (nargs < p->nparams &&
                                          p->nparams - nargs <= (SQInteger)cl->defaultparams.size()));
                        if (ok) {
                            SQInteger fb = ci->stackbase;
                            // The old frame's captured variables need their own storage before the
                            // new arguments overwrite the registers they live in.
                            if (openouters && openouters->idx >= fb) close_outers(fb);
                            // Moving upwards is right because the target lies below the source:
                            // with fb 10, newbase 15 and two arguments, 15 goes to 10 and 16 to
                            // 11.
                            for (SQInteger k = 0; k < nargs; k++)
                                stack[(size_t)(fb + k)] = std::move(stack[(size_t)(newbase + k)]);
                            // The new frame answers to the old frame's caller, so it inherits the
                            // result register, the caller's top and the mark that ends this run.
                            // start_call would otherwise record the lowered top set just below.
                            SQInteger t = ci->target, pt = ci->prevtop;
                            bool root = ci->root;
                            callinfos.pop_back();
                            top = fb;
                            start_call(cl, t, nargs, fb, true);
                            callinfos.back().root = root;
                            callinfos.back().prevtop = pt;
                            RELOAD();
                            continue;
                        }
                    }
                    SAVE();
                    if (!start_call(cl, target, nargs, newbase, false)) goto exception;
                    RELOAD();
                    continue;
                }
                // (a native closure took the path above)
                case OT_CLASS: {
                    SQClass* cls = _class(f);
                    SQObjectPtr inst(static_cast<SQRefCounted*>(cls->create_instance()));
                    // The instance takes the place of `this`, so the constructor receives it as
                    // its first argument.
                    R[i.b() + 1] = inst;
                    SQObjectPtr ctor = cls->constructor;
                    if (ctor._type == OT_CLOSURE) {
                        SAVE();
                        if (!start_call(_closure(ctor), target, nargs, newbase, false)) goto exception;
                        // Tells the return instruction to hand back the instance in place of the
                        // constructor's own result.
                        callinfos.back().ctor = true;
                        RELOAD();
                        continue;
                    }
                    if (ctor._type == OT_NATIVECLOSURE) {
                        SQObjectPtr ret;
                        bool susp;
                        SAVE();
                        if (!call_native(_nativeclosure(ctor), nargs, newbase, ret, susp)) goto exception;
                        RELOAD();
                    }
                    // Reached with a native constructor or with none, in which case the arguments
                    // are not looked at.
                    if (target != -1) R[target] = std::move(inst);
                    continue;
                }
                case OT_TABLE:
                case OT_INSTANCE:
                case OT_USERDATA: {
                    SQObjectPtr mm;
                    if (get_metamethod(f, MT_CALL, mm)) {
                        if (mm._type == OT_CLOSURE) {
                            SAVE();
                            // The object lies in the slot just below its arguments. Starting the
                            // frame one slot lower makes it `this` of the metamethod without
                            // copying: obj, this, 1 is a call with three arguments.
                            if (!start_call(_closure(mm), target, nargs + 1, newbase - 1, false))
                                goto exception;
                            RELOAD();
                            continue;
                        }
                        SQObjectPtr ret;
                        SAVE();
                        if (!call(mm, nargs + 1, newbase - 1, ret, false)) goto exception;
                        RELOAD();
                        if (target != -1) R[target] = std::move(ret);
                        continue;
                    }
                    break;
                }
                default:
                    break;
                }
                SAVE();
                raise_error("attempt to call '%s'", type_name(f));
                goto exception;
            }
            op_RETURN:
            case OP_RETURN: {
                if (debug_hook_set) {
                    SAVE();
                    call_debug_hook('r', CL->proto->line_of(ip - CL->proto->code.data() - 1));
                    RELOAD();
                }
                {
                    SQObjectPtr ret;
                    // A constructor returns register 0, its `this`. A plain return without a value
                    // leaves ret null.
                    if (ci->ctor)
                        ret = R[0];
                    else if (i.a() != 255)
                        ret = R[i.a()];
                    // Read before leave_frame removes the frame they are in.
                    bool root = ci->root;
                    SQInteger target = ci->target;
                    leave_frame();
                    // The frame that started this run is done, so control returns to the C++
                    // caller; the other frames return to the script frame below them, in the same
                    // loop.
                    if (root) {
                        outres = std::move(ret);
                        nnativecalls--;
                        return true;
                    }
                    RELOAD();
                    if (target != -1) R[target] = std::move(ret);
                }
                NEXT();
            }
            op_LINE:
            case OP_LINE:
                if (debug_hook_set) {
                    SAVE();
                    call_debug_hook('l', i.arg1());
                    RELOAD();
                }
                NEXT();
            op_CLOSURE:
            case OP_CLOSURE: {
                SQObjectPtr c;
                SAVE();
                closure_from_proto(c, _funcproto(CL->proto->functions[(size_t)i.arg1()]), ci->stackbase);
                R[i.a()] = std::move(c);
                continue;
            }
            op_NEWTABLE:
            case OP_NEWTABLE:
                SAVE();
                // arg1 is the number of slots to prepare for.
                R[i.a()] = SQObjectPtr(static_cast<SQRefCounted*>(new SQTable(ss, i.arg1())));
                NEXT();
            op_NEWARRAY:
            case OP_NEWARRAY: {
                SAVE();
                SQArray* a = new SQArray(ss);
                a->values.reserve((size_t)i.arg1());
                R[i.a()] = SQObjectPtr(static_cast<SQRefCounted*>(a));
                NEXT();
            }
            op_APPEND:
            case OP_APPEND:
                SAVE();
                _array(R[i.a()])->values.push_back(R[i.b()]);
                NEXT();
            op_NEWCLASS:
            case OP_NEWCLASS: {
                SQObjectPtr base_cls = i.b() == 255 ? SQObjectPtr() : R[i.b()];
                SQObjectPtr attrs = i.c() == 255 ? SQObjectPtr() : R[i.c()];
                SQObjectPtr c;
                SAVE();
                if (!create_class(c, base_cls, attrs)) goto exception;
                RELOAD();
                R[i.a()] = std::move(c);
                continue;
            }
            op_NEWMEMBER:
            case OP_NEWMEMBER: {
                SQObjectPtr c = R[i.a()], key = R[i.b()], val = R[i.c()];
                // arg1 packs three things: the low byte is the register of the attributes, 0x100
                // says there are any, and 0x200 marks a static member. 0x305 means static, with
                // attributes in register 5.
                SQObjectPtr attrs = (i.arg1() & 0x100) ? R[i.arg1() & 0xff] : SQObjectPtr();
                SAVE();
                if (!class_newmember(_class(c), key, val, attrs, (i.arg1() & 0x200) != 0, false))
                    goto exception;
                RELOAD();
                continue;
            }
            op_FOREACH:
            case OP_FOREACH: {
                const SQObjectPtr& o = R[i.a()];
                if (o._type == OT_ARRAY) {
                    // Three registers from b serve the loop: position, key and value. The position
                    // is null before the first pass. The array's length is read on each pass, so
                    // shrinking it in the body simply ends the loop sooner.
                    SQInteger idx = R[i.b()]._type == OT_INTEGER ? _integer(R[i.b()]) : 0;
                    auto& vals = _array(o)->values;
                    if (idx >= (SQInteger)vals.size()) {
                        ip += i.arg1();
                        NEXT();
                    }
                    R[i.b() + 1].set_int(idx);
                    R[i.b() + 2] = sq_deref_weak(vals[(size_t)idx]);
                    R[i.b()].set_int(idx + 1);
                    NEXT();
                }
                SQObjectPtr cont = o, iter = R[i.b()], k, v;
                bool finished;
                SAVE();
                if (!foreach_step(cont, iter, k, v, finished)) goto exception;
                RELOAD();
                // At the end of the walk the jump leaves the loop, and the key and value registers
                // keep what they had.
                if (finished) {
                    ip += i.arg1();
                    continue;
                }
                R[i.b()] = std::move(iter);
                R[i.b() + 1] = std::move(k);
                R[i.b() + 2] = std::move(v);
                continue;
            }
            op_PUSHTRAP:
            case OP_PUSHTRAP:
                SAVE();
                // Records where to continue, which register takes the error and which frame owns
                // the try. ntraps counts the entries of this frame, which OP_YIELD needs to find
                // them.
                traps.push_back(
                    SQExceptionTrap{ci->stackbase, ip + i.arg1(), i.a(), (SQInteger)callinfos.size() - 1});
                ci->ntraps++;
                NEXT();
            op_POPTRAP:
            case OP_POPTRAP:
                // arg1 may cover several nested try blocks that are left by one jump.
                traps.resize(traps.size() - (size_t)i.arg1());
                ci->ntraps -= i.arg1();
                NEXT();
            op_THROW:
            case OP_THROW:
                SAVE();
                raise_error_obj(R[i.a()]);
                goto exception;
            op_CLONE:
            case OP_CLONE: {
                SQObjectPtr o = R[i.b()], tmp;
                SAVE();
                if (!clone(o, tmp)) goto exception;
                RELOAD();
                R[i.a()] = std::move(tmp);
                continue;
            }
            op_TYPEOF:
            case OP_TYPEOF: {
                SQObjectPtr o = R[i.b()], tmp;
                SAVE();
                if (!type_of(o, tmp)) goto exception;
                RELOAD();
                R[i.a()] = std::move(tmp);
                continue;
            }
            op_INSTANCEOF:
            case OP_INSTANCEOF: {
                const SQObjectPtr& c = R[i.c()];
                if (c._type != OT_CLASS) {
                    SAVE();
                    raise_error("cannot apply instanceof between a %s and a %s", type_name(c),
                                type_name(R[i.b()]));
                    goto exception;
                }
                const SQObjectPtr& x = R[i.b()];
                // The right side must be a class, but the left may be any value; one that is not
                // an instance gives false.
                R[i.a()].set_bool(x._type == OT_INSTANCE && _instance(x)->instance_of(_class(c)));
                NEXT();
            }
            op_IN:
            case OP_IN: {
                const SQObjectPtr& k = R[i.b()];
                const SQObjectPtr& o = R[i.c()];
                bool r = false;
                // Tests the object itself, without delegates, metamethods or globals, so it cannot
                // fail. For arrays and strings the question is whether the index exists: 1 in [7,
                // 8] is true, 7 in [7, 8] is false.
                switch (o._type) {
                case OT_TABLE:
                    r = _table(o)->find_node(k) != nullptr;
                    break;
                case OT_CLASS:
                    r = _class(o)->members->find_node(k) != nullptr;
                    break;
                case OT_INSTANCE:
                    r = _instance(o)->cls->members->find_node(k) != nullptr;
                    break;
                case OT_ARRAY:
                    if (k._type & SQOBJECT_NUMERIC) {
                        SQInteger idx = sq_tointeger(k);
                        r = idx >= 0 && idx < (SQInteger)_array(o)->values.size();
                    }
                    break;
                case OT_STRING:
                    if (k._type & SQOBJECT_NUMERIC) {
                        SQInteger idx = sq_tointeger(k);
                        if (idx < 0) idx += _string(o)->len;
                        r = idx >= 0 && idx < _string(o)->len;
                    }
                    break;
                default:
                    break;
                }
                R[i.a()].set_bool(r);
                NEXT();
            }
            op_RESUME:
            case OP_RESUME: {
                if (R[i.b()]._type != OT_GENERATOR) {
                    SAVE();
                    raise_error("trying to resume a '%s',only genenerator can be resumed",
                                type_name(R[i.b()]));
                    goto exception;
                }
                SQObjectPtr g = R[i.b()], out;
                SAVE();
                if (!resume_generator(_generator(g), out)) goto exception;
                RELOAD();
                R[i.a()] = std::move(out);
                continue;
            }
            op_YIELD:
            case OP_YIELD: {
                SAVE();
                SQGenerator* g = ci->generator;
                SQObjectPtr val;
                if (i.a() != 255) val = R[i.a()];
                if (!g) {
                    raise_error("internal error: yield outside a generator");
                    goto exception;
                }
                // The frame's registers move into the generator and the frame is left, while
                // everything position-dependent is turned into something resume_generator can
                // place elsewhere.
                SQInteger fb = ci->stackbase;
                SQInteger n = _closure(ci->closure)->proto->stacksize;
                if (openouters && openouters->idx >= fb) close_outers(fb);
                g->regs.resize((size_t)n);
                for (SQInteger k = 0; k < n; k++) g->regs[(size_t)k] = std::move(stack[(size_t)(fb + k)]);
                if (n > 0) g->regs[0] = sq_get_weakref(g->regs[0], true);
                // An offset into the code, to which resume_generator adds the code's start again.
                g->ip = ip - _closure(ci->closure)->proto->code.data();
                // The frame's own traps are the last ntraps entries. They keep their handler and
                // register, and get a new base and frame index on resuming.
                g->traps.assign(traps.end() - ci->ntraps, traps.end());
                for (auto& t : g->traps) t.stackbase = 0;
                // Must be set before leave_frame, which would otherwise take the RUNNING state as
                // the end of the body and kill the generator.
                g->state = SQGenerator::SUSPENDED;
                leave_frame();
                outres = std::move(val);
                nnativecalls--;
                // Leaving the whole run is right because resume_generator started it for this one
                // frame.
                return true;
            }
            op_INCL:
            case OP_INCL: {
                SQObjectPtr& x = R[i.b()];
                if (x._type == OT_INTEGER) {
                    SQInteger old = _integer(x);
                    x.set_int((SQInteger)((uint64_t)old + (uint64_t)(SQInteger)i.arg1()));
                    // With c set the old value is the result, else the new one: x = 5 with arg1 1
                    // becomes 6 and yields 5 or 6. When a and b are the same register it already
                    // holds the new value.
                    if (i.a() != 255 && i.a() != i.b()) {
                        if (i.c())
                            R[i.a()].set_int(old);
                        else
                            R[i.a()].set_int(_integer(x));
                    }
                    NEXT();
                }
                SQObjectPtr old = x, d((SQInteger)i.arg1()), tmp;
                SAVE();
                if (!arith(0, tmp, old, d)) goto exception;
                RELOAD();
                R[i.b()] = tmp;
                if (i.a() != 255) R[i.a()] = i.c() ? old : tmp;
                continue;
            }
            op_INC:
            case OP_INC: {
                // arg1 holds the step in its upper bits and the postfix flag in bit 0: 3 is a
                // postfix step of 1, and -2 a prefix step of -1. An integer in an existing slot is
                // updated in place.
                if (SQObjectPtr* slot = fast_slot(R[i.b()], R[i.c()])) {
                    if (slot->_type == OT_INTEGER) {
                        SQInteger old = _integer(*slot);
                        SQInteger nv = (SQInteger)((uint64_t)old + (uint64_t)(SQInteger)(i.arg1() >> 1));
                        slot->set_int(nv);
                        R[i.a()].set_int((i.arg1() & 1) ? old : nv);
                        NEXT();
                    }
                }
                SQObjectPtr self = R[i.b()], key = R[i.c()], old, nv;
                SQObjectPtr d((SQInteger)(i.arg1() >> 1));
                SAVE();
                if (!get(self, key, old, i.b() == 0)) goto exception;
                SAVE();
                if (!arith(0, nv, old, d)) goto exception;
                SAVE();
                if (!set(self, key, nv, i.b() == 0)) goto exception;
                RELOAD();
                R[i.a()] = (i.arg1() & 1) ? old : nv;
                continue;
            }
            op_INCO:
            case OP_INCO: {
                SQObjectPtr* cell = _outer(CL->outervalues[(size_t)i.arg1()])->valptr;
                if (cell->_type == OT_INTEGER) {
                    SQInteger old = _integer(*cell);
                    // The step is a signed byte in b, so 255 means -1; c set asks for the old
                    // value.
                    SQInteger nv = (SQInteger)((uint64_t)old + (uint64_t)(SQInteger)(int8_t)i.b());
                    cell->set_int(nv);
                    R[i.a()].set_int(i.c() ? old : nv);
                    NEXT();
                }
                SQObjectPtr old = *cell, nv, d((SQInteger)(int8_t)i.b());
                SAVE();
                if (!arith(0, nv, old, d)) goto exception;
                // The captured variable may still be a register, and a metamethod may have moved
                // the stack, so the cell is looked up again below instead of using the old
                // pointer.
                RELOAD();
                *_outer(CL->outervalues[(size_t)i.arg1()])->valptr = nv;
                R[i.a()] = i.c() ? old : nv;
                continue;
            }
            op_COMPARITH:
            case OP_COMPARITH: {
                // Compound assignment to a slot. arg1 holds the right operand's register above the
                // low byte and the arithmetic instruction in it: 0x050E is register 5 with op 14,
                // an addition.
                if (SQObjectPtr* slot = fast_slot(R[i.b()], R[i.c()])) {
                    const SQObjectPtr& y = R[i.arg1() >> 8];
                    int aop = i.arg1() & 0xff;
                    // Division and modulo are excluded because their zero and -1 divisors need
                    // arith.
                    if (slot->_type == OT_INTEGER && y._type == OT_INTEGER && aop <= OP_MUL) {
                        uint64_t a = (uint64_t)_integer(*slot), b = (uint64_t)_integer(y);
                        SQInteger r = aop == OP_ADD
                                          ? (SQInteger)(a + b)
                                          : (aop == OP_SUB ? (SQInteger)(a - b) : (SQInteger)(a * b));
                        slot->set_int(r);
                        R[i.a()].set_int(r);
                        NEXT();
                    }
                }
                SQObjectPtr self = R[i.b()], key = R[i.c()], val = R[i.arg1() >> 8], old, nv;
                SAVE();
                if (!get(self, key, old, i.b() == 0)) goto exception;
                SAVE();
                if (!arith((i.arg1() & 0xff) - OP_ADD, nv, old, val)) goto exception;
                SAVE();
                if (!set(self, key, nv, i.b() == 0)) goto exception;
                RELOAD();
                R[i.a()] = std::move(nv);
                continue;
            }
            op_CLOSE:
            case OP_CLOSE:
                // Ends a scope: variables captured from register a upwards get their own storage,
                // so the registers can be reused and a loop body captures a fresh variable on each
                // pass.
                close_outers(ci->stackbase + i.a());
                NEXT();
            op_GETBASE:
            case OP_GETBASE:
                if (CL->base)
                    R[i.a()] = SQObjectPtr(static_cast<SQRefCounted*>(CL->base));
                else
                    R[i.a()].null();
                NEXT();
            op_invalid:
            default:
                SAVE();
                raise_error("invalid instruction");
                goto exception;
            }
        } catch (const std::bad_alloc& e) {
            // an instruction could not get its memory: a script error at that instruction
            raise_memory_error(e);
            // The failed handler may already have caused the stack or callinfos to move, so the
            // cached pointers are fetched again.
            RELOAD();
            goto exception;
        } catch (const std::length_error& e) {
            raise_memory_error(e);
            RELOAD();
            goto exception;
        }
    exception : {
        // A copy, because the error handler and the frames left below can change lasterror.
        SQObjectPtr err = lasterror;
        // Only a try entered during this run may catch the error here. With none left, the run
        // fails and the C++ caller passes the error to the run outside.
        if (traps.size() > entry_traps) {
            // On request the error handler also sees errors that a try is about to catch.
            if (ss->notifyallexceptions && raiseerror && !error_reported) {
                error_reported = true;
                call_error_handler(err);
            }
            SQExceptionTrap t = traps.back();
            // what the frames ended by the error held goes now, not when their slots are reused
            SQInteger dead_top = top;
            while ((SQInteger)callinfos.size() - 1 > t.cidx) leave_frame();
            traps.pop_back();
            callinfos.back().ntraps--;
            // Continues at the catch code. The frame's own saved ip is replaced, so the RELOAD
            // below picks the new one up.
            callinfos.back().ip = t.ip;
            SQCallInfo& c = callinfos.back();
            top = c.stackbase + _closure(c.closure)->proto->stacksize;
            // With the catching frame at base 10 and 6 registers, top becomes 16; if the failed
            // call had reached 40, the slots 16 to 39 are cleared.
            for (SQInteger k = top; k < dead_top && k < (SQInteger)stack.size(); k++) stack[(size_t)k].null();
            stack[(size_t)(t.stackbase + t.target)] = err;
            RELOAD();
            continue;
        }
        // The handler runs before the frames are left, so it can still inspect the call stack of
        // the error. The flag keeps an outer run from reporting it again.
        if (raiseerror && !error_reported) {
            error_reported = true;
            call_error_handler(err);
        }
        while (callinfos.size() > entry_ci) leave_frame();
        nnativecalls--;
        // Put back for the caller, who learns the reason for the false return from here.
        lasterror = err;
        return false;
    }
    }
#undef NEXT
#undef RELOAD
#undef SAVE
}
