// One script VM (the main VM or a coroutine): value stack, heap call frames and the interpreter.
// Script-to-script calls push a frame and stay in the interpreter loop; only natives nest on the C stack.
#pragma once

#include <string>
#include <vector>

#include "squirrel/sqclass.h"
#include "squirrel/sqclosure.h"
#include "squirrel/sqobject.h"
#include "squirrel/sqstate.h"

struct SQExceptionTrap {
    SQInteger stackbase;
    const SQInstruction* ip;
    SQInteger target;
    SQInteger cidx;
};

// A generator: the saved registers, position and traps of a suspended generator frame.
struct SQGenerator : SQCollectable {
    enum State { SUSPENDED, RUNNING, DEAD };
    SQObjectPtr closure;
    std::vector<SQObjectPtr> regs;
    std::vector<SQExceptionTrap> traps; // stackbase and cidx unused while saved
    SQInteger ip = 0;
    State state = SUSPENDED;
    explicit SQGenerator(SQSharedState* ss) : SQCollectable(OT_GENERATOR, ss) {}
};

struct SQCallInfo {
    const SQInstruction* ip = nullptr;
    SQObjectPtr* literals = nullptr;
    SQObjectPtr closure;
    SQInteger stackbase = 0;
    SQInteger prevtop = 0;
    SQInteger target = -1;
    SQInteger ntraps = 0;
    bool root = false;
    bool ctor = false;
    SQGenerator* generator = nullptr; // kept alive by the resuming call
};

#define SQ_NATIVE_NESTING_LIMIT 100

struct SQVM : SQCollectable {
    explicit SQVM(SQSharedState* ss);
    ~SQVM();
    void init(SQVM* friendvm, SQInteger stacksize);
    void finalize();

    // Calls closure (any callable) with nargs values at stack[stackbase..]; result into outres.
    bool call(const SQObjectPtr& closure, SQInteger nargs, SQInteger stackbase, SQObjectPtr& outres,
              bool raiseerror, bool can_suspend = false);
    // Runs a script closure from a host or native entry.
    enum ExecMode { EXEC_CALL, EXEC_RESUME_VM, EXEC_PREPARED_FRAME };
    bool execute(const SQObjectPtr& closure, SQInteger nargs, SQInteger stackbase, SQObjectPtr& outres,
                 bool raiseerror, bool can_suspend, ExecMode mode);
    // Sets up the arguments of a generator function's call and returns the new generator.
    bool make_generator(SQClosure* closure, SQInteger nargs, SQInteger stackbase, SQObjectPtr& out);
    // Runs a suspended generator until its next yield or its return.
    bool resume_generator(SQGenerator* g, SQObjectPtr& out);
    bool call_native(SQNativeClosure* nc, SQInteger nargs, SQInteger stackbase, SQObjectPtr& retval,
                     bool& suspend);
    // call_native's body, for the interpreter's call instruction to take in without a call.
    bool call_native_inline(SQNativeClosure* nc, SQInteger nargs, SQInteger stackbase, SQObjectPtr& retval,
                            bool& suspend);
    // Pushes a script frame for a call made from the interpreter loop.
    bool start_call(SQClosure* closure, SQInteger target, SQInteger nargs, SQInteger stackbase,
                    bool tailcall);
    bool call_metamethod(const SQObjectPtr& mm, const SQObject& self, SQInteger nargs, const SQObject* args,
                         SQObjectPtr& out);
    bool get_metamethod(const SQObject& o, SQMetaMethod mm, SQObjectPtr& out);

    // Object model operations (language semantics).
    enum GetResult { GET_OK, GET_MISSING, GET_ERROR };
    bool get(const SQObjectPtr& self, const SQObjectPtr& key, SQObjectPtr& dest, bool root_fallback);
    GetResult get_inner(const SQObject& self, const SQObject& key, SQObjectPtr& dest, bool raw_only);
    bool set(const SQObjectPtr& self, const SQObjectPtr& key, const SQObjectPtr& val, bool root_fallback);
    bool newslot(const SQObjectPtr& self, const SQObjectPtr& key, const SQObjectPtr& val, bool bstatic);
    bool delete_slot(const SQObjectPtr& self, const SQObjectPtr& key, SQObjectPtr& res);
    bool arith(int op, SQObjectPtr& dest, const SQObjectPtr& a, const SQObjectPtr& b);
    bool bitwise(int op, SQObjectPtr& dest, const SQObjectPtr& a, const SQObjectPtr& b);
    bool compare(const SQObjectPtr& a, const SQObjectPtr& b, SQInteger& res);
    bool to_string(const SQObjectPtr& o, SQObjectPtr& res);
    bool type_of(const SQObjectPtr& o, SQObjectPtr& res);
    bool clone(const SQObjectPtr& o, SQObjectPtr& res);
    bool negate(SQObjectPtr& dest, const SQObjectPtr& o);
    bool foreach_step(const SQObjectPtr& o, SQObjectPtr& iter, SQObjectPtr& k, SQObjectPtr& v,
                      bool& finished);
    bool create_class(SQObjectPtr& dest, const SQObjectPtr& base, const SQObjectPtr& attrs);
    bool class_newmember(SQClass* c, const SQObjectPtr& key, const SQObjectPtr& val, const SQObjectPtr& attrs,
                         bool bstatic, bool raw);
    bool is_equal(const SQObject& a, const SQObject& b) {
        if (a._type == b._type) return a._unVal.raw == b._unVal.raw;
        if ((a._type & SQOBJECT_NUMERIC) && (b._type & SQOBJECT_NUMERIC))
            return sq_tofloat(a) == sq_tofloat(b);
        return false;
    }
    bool closure_from_proto(SQObjectPtr& dest, SQFunctionProto* p, SQInteger stackbase);

    void raise_error(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    void raise_error_obj(const SQObjectPtr& o);
    // The script error of a failed allocation, with its size when known.
    void raise_memory_error(const std::exception& e);
    void raise_idx_error(const SQObject& key);
    void raise_compare_error(const SQObject& a, const SQObject& b);
    void raise_param_count_error(SQClosure* c, SQInteger nargs);
    void call_error_handler(const SQObjectPtr& e);
    // Reports a call ('c'), return ('r') or line ('l') event of the current script frame.
    void call_debug_hook(SQInteger type, SQInteger line);
    void set_debug_hook(const SQObjectPtr& hook, SQDEBUGHOOK native) {
        debughook = hook;
        nativedebughook = native;
        debug_hook_set = debughook._type != OT_NULL || nativedebughook;
    }
    std::string print_key(const SQObject& o, int width50);

    void ensure_stack(SQInteger size) {
        if (size > (SQInteger)stack.size()) grow_stack(size);
    }
    void grow_stack(SQInteger size);
    void push(const SQObjectPtr& o) {
        if (top >= (SQInteger)stack.size()) ensure_stack(top + 1);
        stack[(size_t)top++] = o;
    }
    void push(SQObjectPtr&& o) {
        if (top >= (SQInteger)stack.size()) ensure_stack(top + 1);
        stack[(size_t)top++] = std::move(o);
    }
    void pop(SQInteger n = 1) {
        while (n-- > 0) stack[(size_t)--top].null();
    }
    SQObjectPtr& stack_get(SQInteger idx) {
        return idx >= 0 ? stack[(size_t)(stackbase + idx - 1)] : stack[(size_t)(top + idx)];
    }
    void close_outers(SQInteger stackidx);
    SQOuter* find_outer(SQInteger stackidx);
    // Pops the current frame: its traps, open outers and a generator it ran go with it.
    void leave_frame() {
        SQCallInfo& c = callinfos.back();
        if ((c.generator && c.generator->state == SQGenerator::RUNNING) ||
            (openouters && openouters->idx >= c.stackbase))
            leave_frame_rare(c);
        if (c.ntraps) traps.resize(traps.size() - (size_t)c.ntraps);
        top = c.prevtop;
        callinfos.pop_back();
        stackbase = callinfos.empty() ? 0 : callinfos.back().stackbase;
    }
    void leave_frame_rare(SQCallInfo& c);

    SQValueVector stack;
    SQInteger top = 0;
    SQInteger stackbase = 0;
    std::vector<SQCallInfo> callinfos;
    std::vector<SQExceptionTrap> traps;
    SQOuter* openouters = nullptr;
    SQObjectPtr roottable;
    SQObjectPtr errorhandler;
    SQObjectPtr lasterror;
    SQObjectPtr debughook;
    SQInteger nnativecalls = 0;
    SQInteger nmetamethodscall = 0;
    bool error_reported = false;
    bool suspended = false;
    bool suspended_root = false;
    SQInteger suspended_target = -1;
    SQInteger suspended_traps = 0;
    bool pending_result_slot = false;
    SQUserPointer foreignptr = nullptr;
    SQRELEASEHOOK releasehook = nullptr;
    SQDEBUGHOOK nativedebughook = nullptr;
    bool debug_hook_set = false; // either hook is set: the interpreter tests only this
    bool in_debug_hook = false;
    SQInteger ops_remaining = 0;
    SQInteger ops_grace_amount = 500;
    // Instructions executed since creation = ops_total_offset - ops_remaining: the loop only
    // decrements ops_remaining, and every other change of ops_remaining moves the offset along.
    SQInteger ops_total_offset = 0;
    void add_ops(SQInteger n) {
        ops_remaining += n;
        ops_total_offset += n;
    }
    SQInteger ops_total() const { return ops_total_offset - ops_remaining; }
    bool throw_if_no_ops = true;
    bool running_can_suspend = false;
    bool resume_throw = false; // the next wake-up raises the last error at the suspension point
    SQObjectPtr threadfunc;    // start function of a script-created thread
    // The value a native _nexti hands to the foreach asking it (sq_setforeachvalue), so the walk
    // needs no _get call; depth is the call depth that native runs at. Null outside such a call.
    struct foreach_hand_t {
        SQObjectPtr value;
        size_t depth;
        bool set;
    };
    foreach_hand_t* foreach_hand = nullptr;
};

struct SQFrameLocal {
    const char* name;
    SQObjectPtr value;
};
// The free variables, then the locals live at the frame's current instruction (innermost first).
void sq_frame_locals(SQVM* v, const SQCallInfo& ci, std::vector<SQFrameLocal>& out);
SQInteger sq_aux_typemask_parse(const char* mask, std::vector<SQInteger>& out);
const char* sq_type_name(SQObjectType t);
bool sq_compile(SQVM* v, const char* src, SQInteger len, const char* sourcename, SQObjectPtr& out,
                std::string& err, SQInteger& line, SQInteger& col);
void sq_register_baselib(SQVM* v);
void sq_init_default_delegates(SQSharedState* ss, SQVM* v);
void sq_float_to_text(float f, char* buf, size_t n);
