/*
 * Runs script functions by name on a main VM and a thread, and carries the thread's calls across
 * suspensions. A call is prepared by pushing its function and the root table, receives its
 * arguments, and is then run, refused or queued. The queue, the callbacks and the counts needed to
 * resume live in registry slots that both VMs reach, so a later call can continue what an earlier
 * one left. Forced calls use the main VM, where a suspension is unwound. The rest caches names and
 * plain classes for quick pushes and collects script errors for the log and the error window.
 */
#include "script/script.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <string>

#include "dataobj/environment.h"
#include "dataobj/translator.h"
#include "gui/help_frame.h"
#include "gui/jorwin.h"
#include "jordebug.h"
#include "script/api/api_include.h"
#include "script/coordinate_transform.h"
#include "script/suspended_scripts.h"
#include "squirrel/sqapi_inline.h"
#include "squirrel/sqstdlib/sqstdlib.h"
#include "utils/log.h"

namespace {

const char* const SUSPENDED = "suspended";

// Objects a script's dropped data may free per call from the host (about 80 instructions each):
// a search of tens of thousands of tiles that the script lets go is freed over tens of world
// steps instead of stalling one.
constexpr SQInteger release_allowance = 1024;

// Registry slots of the call machinery, under keys the host holds: every call reads several.
void reg_set_bool(HSQUIRRELVM v, const char* key, bool b) {
    sq_pushregistrytable(v);
    script_vm_t::push_name_of(v, key);
    sq_pushbool(v, b);
    sq_newslot(v, -3, SQFalse);
    sq_poptop(v);
}

void reg_set_int(HSQUIRRELVM v, const char* key, SQInteger i) {
    sq_pushregistrytable(v);
    script_vm_t::push_name_of(v, key);
    sq_pushinteger(v, i);
    sq_newslot(v, -3, SQFalse);
    sq_poptop(v);
}

// Removes the slot and pushes its value; false (nothing pushed) when absent or null.
bool reg_take(HSQUIRRELVM v, const char* key) {
    // The delete pushes the old value, or null for a missing key, so an absent slot and a slot
    // holding null look the same to the caller. On true the caller owns one stack value and has to
    // pop it.
    sq_pushregistrytable(v);
    script_vm_t::push_name_of(v, key);
    sq_rawdeleteslot(v, -2, SQTrue);
    sq_remove(v, -2);
    if (sq_gettype(v, -1) == OT_NULL) {
        sq_poptop(v);
        return false;
    }
    return true;
}

// Pushes the slot's value (null when absent).
void reg_get(HSQUIRRELVM v, const char* key) {
    sq_pushregistrytable(v);
    script_vm_t::push_name_of(v, key);
    // A failed look-up leaves an error set in the VM; it is reset because a missing slot is a
    // normal answer here and must not show up later as a script error.
    if (SQ_FAILED(sq_rawget(v, -2))) {
        sq_reseterror(v);
        sq_pushnull(v);
    }
    sq_remove(v, -2);
}

// Sets the slot to the value on top (popped).
void reg_put(HSQUIRRELVM v, const char* key) {
    sq_pushregistrytable(v);
    script_vm_t::push_name_of(v, key);
    // With the table and the key pushed, the value to store is third from the top. The final pop
    // takes the table and the original value.
    sq_push(v, -3);
    sq_newslot(v, -3, SQFalse);
    sq_pop(v, 2);
}

SQInteger reg_get_int(HSQUIRRELVM v, const char* key, SQInteger def) {
    reg_get(v, key);
    SQInteger r = def;
    if (sq_gettype(v, -1) == OT_INTEGER) sq_getinteger(v, -1, &r);
    sq_poptop(v);
    return r;
}

bool reg_get_bool(HSQUIRRELVM v, const char* key) {
    reg_get(v, key);
    SQBool b = SQFalse;
    if (sq_gettype(v, -1) == OT_BOOL) sq_getbool(v, -1, &b);
    sq_poptop(v);
    return b != 0;
}

// Replaces the top n values of the stack by one array holding them, topmost first.
void values_to_array(HSQUIRRELVM v, SQInteger n) {
    sq_newarray(v, 0);
    for (SQInteger i = 0; i < n; i++) {
        // The new array lies on top, so the value i places below the old top is at -2 - i at the
        // moment of the push. For f, this, a, b with n = 4 the array becomes [b, a, this, f].
        sq_push(v, -2 - i);
        sq_arrayappend(v, -2);
    }
    for (SQInteger i = 0; i < n; i++) sq_remove(v, -2);
}

// Two queued calls are the same when their values are: numbers, texts and bools by value,
// everything else by identity (no script code runs for the comparison).
bool same_value(const HSQOBJECT& a, const HSQOBJECT& b) {
    // The type is compared first, so integer 1 and float 1.0 count as different values. Two
    // separately made instances with equal fields differ too, since they fall to the comparison by
    // identity.
    if (a._type != b._type) return false;
    switch (a._type) {
    case OT_NULL:
        return true;
    case OT_INTEGER:
        return a._unVal.nInteger == b._unVal.nInteger;
    case OT_FLOAT:
        return a._unVal.fFloat == b._unVal.fFloat;
    case OT_BOOL:
        return sq_objtobool(&a) == sq_objtobool(&b);
    case OT_STRING:
        return strcmp(sq_objtostring(&a), sq_objtostring(&b)) == 0;
    default:
        return a._unVal.raw == b._unVal.raw;
    }
}

// Compares the arrays at -1 and -2 element by element.
bool same_call(HSQUIRRELVM v) {
    const SQInteger n = sq_getsize(v, -1);
    if (n != sq_getsize(v, -2)) return false;
    for (SQInteger i = 0; i < n; i++) {
        sq_pushinteger(v, i);
        sq_rawget(v, -2);
        sq_pushinteger(v, i);
        // The first element is already on the stack and the index follows it, so the second array
        // has moved from -2 to -4.
        sq_rawget(v, -4);
        HSQOBJECT a, b;
        sq_getstackobj(v, -1, &a);
        sq_getstackobj(v, -2, &b);
        const bool same = same_value(a, b);
        sq_pop(v, 2);
        if (!same) return false;
    }
    return true;
}

bool is_suspended(HSQUIRRELVM v) {
    return sq_getvmstate(v) == SQ_VMSTATE_SUSPENDED;
}

// Debug lines of the call path are written from level 4 on; below, not even their values are
// gathered (a call by name is on the hot path of every script step).
bool call_debug() {
    return env_t::verbose_debug >= 4;
}

// The error window's text, shared by all hosts: one report at a time.
std::string& error_text() {
    static std::string text;
    return text;
}

} // namespace

script_vm_t::script_vm_t(const char* include_path_, const char* log_name) {
    vm = sq_open(1024);
    sqstd_seterrorhandlers(vm);
    sq_setprintfunc(vm, printfunc, errorfunc);
    sq_setmemorylimit(vm, SQ_DEFAULT_HOST_MEMORY_LIMIT);
    register_vm(vm);

    log = new log_t(log_name, true, true, true, "script engine started.\n");
    sq_setforeignptr(vm, this);

    sq_pushregistrytable(vm);
    // The registry slot holds a reference to the thread object, which keeps the thread alive once
    // it has left the stack.
    sq_pushstring(vm, "thread", -1);
    thread = sq_newthread(vm, 100);
    sq_newslot(vm, -3, SQFalse);
    register_vm(thread);
    sq_pushstring(vm, "queue", -1);
    sq_newarray(vm, 0);
    sq_newslot(vm, -3, SQFalse);
    sq_pushstring(vm, "queued_callbacks", -1);
    sq_newarray(vm, 0);
    sq_newslot(vm, -3, SQFalse);
    sq_poptop(vm);

    sq_setforeignptr(vm, this);
    // The callbacks printfunc and errorfunc, and the static helpers, find their host through this
    // pointer, so the thread needs it as well as the main VM.
    sq_setforeignptr(thread, this);
    include_path = include_path_;

    sq_pushstring(vm, "was_queued", -1);
    sq_getstackobj(vm, -1, &was_queued_key);
    // sq_getstackobj takes no reference of its own. Without sq_addref the string could be freed
    // after the pop and the held key would dangle; the destructor gives the reference back.
    sq_addref(vm, &was_queued_key);
    sq_poptop(vm);
    sq_pushstring(vm, "constructor", -1);
    sq_getstackobj(vm, -1, &constructor_key);
    sq_addref(vm, &constructor_key);
    sq_poptop(vm);

    sq_pushroottable(vm);
    sqstd_register_stringlib(vm);
    sqstd_register_mathlib(vm);
    sqstd_register_systemlib(vm);
    export_include(vm, include_path.c_str());
    sq_poptop(vm);

    script_api::coordinate_transform_t::initialize();
}

script_vm_t::~script_vm_t() {
    // Both VMs leave the outside lists while their pointers are still valid. The held objects are
    // released before sq_close, because a release needs a living VM, and the log goes last since
    // printfunc and errorfunc write to it.
    unregister_vm(thread);
    unregister_vm(vm);
    suspended_scripts_t::remove_vm(thread);
    suspended_scripts_t::remove_vm(vm);
    // the error window keyed by this host must not outlive it
    if (gui_frame_t* win = win_get_magic((ptrdiff_t)this)) destroy_win(win);
    sq_release(vm, &was_queued_key);
    for (name_t& n : names) sq_release(vm, &n.string);
    for (plain_class_t& c : plain_classes) {
        sq_release(vm, &c.name_string);
        sq_release(vm, &c.klass);
        sq_release(vm, &c.constructor);
    }
    sq_release(vm, &constructor_key);
    sq_close(vm);
    delete log;
}

// Finds a held string by the caller's pointer and text together. The result points into the names
// vector, which may move when a name is added, so it has to be used before the next call of this
// method.
const HSQOBJECT* script_vm_t::held_name(HSQUIRRELVM job, const char* name) {
    const uintptr_t p = (uintptr_t)name;
    // Folds the pointer into one of 64 slots: 0x1040 ^ 0x41 is 0x1001, whose low six bits give
    // slot 1. Two names may share a slot; the loser is found by the walk below and then takes the
    // slot over.
    uint8& slot = name_at[(p ^ (p >> 6)) & 63];
    // the same pointer may hold another text by now
    if (slot != 0) {
        const name_t& n = names[slot - 1u];
        if (n.from == name && strcmp(n.text.c_str(), name) == 0) return &n.string;
    }
    for (size_t i = 0; i < names.size(); i++) {
        const name_t& n = names[i];
        if (n.from == name && strcmp(n.text.c_str(), name) == 0) {
            slot = (uint8)(i + 1);
            return &n.string;
        }
    }
    // a few names cover every call; more are pushed as they come
    if (names.size() >= 32) return nullptr;
    name_t n{name, name, {}};
    sq_pushstring(job, name, -1);
    sq_getstackobj(job, -1, &n.string);
    sq_addref(vm, &n.string);
    sq_poptop(job);
    names.push_back(std::move(n));
    // The index plus one fits a uint8 because the list stops at 32 names. Entries are not removed
    // while the host lives, so a stored place stays valid.
    slot = (uint8)names.size();
    return &names.back().string;
}

void script_vm_t::push_name(HSQUIRRELVM job, const char* name) {
    if (const HSQOBJECT* s = held_name(job, name))
        sq_pushobject(job, *s);
    else
        sq_pushstring(job, name, -1);
}

void script_vm_t::push_name_of(HSQUIRRELVM v, const char* name) {
    if (auto* host = static_cast<script_vm_t*>(sq_getforeignptr(v))) {
        host->push_name(v, name);
    } else {
        sq_pushstring(v, name, -1);
    }
}

// Builds a record only when the class, its constructor and the named members are found; otherwise
// nothing is remembered and instances are not made the quick way. The lookup reads the root table,
// so the script defining the class must have run before.
void script_vm_t::remember_plain_class(const char* classname, std::vector<const char*> members) {
    const SQInteger top = sq_gettop(vm);
    // a class without a constructor or one of the members is no error of the script
    sq_getlasterror(vm);
    sq_pushroottable(vm);
    sq_pushstring(vm, classname, -1);
    if (SQ_SUCCEEDED(sq_get(vm, -2)) && sq_gettype(vm, -1) == OT_CLASS) {
        plain_class_t c{classname, {}, {}, {}, {}, 0, {}, {}};
        const char* const coords[] = {"x", "y", "z"};
        // Counts the leading members that match x, y, z in order. The list x, y, good, index gives
        // 2, and a list starting with id gives 0, which leaves no coordinates to read quickly.
        while (c.coords < 3 && (size_t)c.coords < members.size() &&
               strcmp(members[(size_t)c.coords], coords[c.coords]) == 0)
            c.coords++;
        sq_getstackobj(vm, -1, &c.klass);
        sq_pushobject(vm, constructor_key);
        bool found = SQ_SUCCEEDED(sq_rawget(vm, -2));
        if (found) {
            sq_getstackobj(vm, -1, &c.constructor);
            sq_poptop(vm);
        }
        for (const char* m : members) {
            HSQMEMBERHANDLE handle;
            sq_pushstring(vm, m, -1);
            // Once found is false no further handle is asked for, and the name just pushed stays
            // on the stack; the sq_settop at the end clears such leftovers.
            found = found && SQ_SUCCEEDED(sq_getmemberhandle(vm, -2, &handle));
            c.members.push_back(handle);
        }
        if (found) {
            for (int k = 0; k < c.coords; k++) {
                const HSQMEMBERHANDLE& m = c.members[(size_t)k];
                // A static member has no field in the instance, so the readable coordinates end
                // before it.
                if (m._static) {
                    c.coords = k;
                    break;
                }
                c.coord_slot[k] = m._index;
                // Keeps the running maximum of slot + 1. Slots 2, 0, 1 give needs 0, 3, 3, 3, so
                // reading x and y requires three fields although y itself lies in slot 0.
                c.coord_need[k + 1] = std::max(c.coord_need[k], (size_t)m._index + 1);
            }
            // remembered again: the class as it is now counts
            for (auto it = plain_classes.begin(); it != plain_classes.end(); ++it) {
                // The record holds a reference to its class, so this address cannot be reused by
                // another class while the record exists. Releasing the old references here is
                // possible because the class is still on the stack and stays alive.
                if (it->klass._unVal.pClass != c.klass._unVal.pClass) continue;
                sq_release(vm, &it->name_string);
                sq_release(vm, &it->klass);
                sq_release(vm, &it->constructor);
                plain_classes.erase(it);
                break;
            }
            sq_pushstring(vm, classname, -1);
            sq_getstackobj(vm, -1, &c.name_string);
            sq_addref(vm, &c.name_string);
            sq_poptop(vm);
            sq_addref(vm, &c.klass);
            sq_addref(vm, &c.constructor);
            plain_classes.push_back(std::move(c));
            // Erasing a record shifts the places of those after it, so the readers are rebuilt and
            // the marks rewritten as a whole. Mark k + 1 must lead to reader k, and 0 is left to
            // mean that a class has no reader.
            coord_readers.clear();
            for (size_t k = 0; k < plain_classes.size(); k++) {
                const plain_class_t& p = plain_classes[k];
                sq_setclasshostmark(&p.klass, (const void*)(uintptr_t)(k + 1));
                coord_reader_t r;
                r.cls = p.klass._unVal.pClass;
                r.coords = p.coords;
                std::copy(std::begin(p.coord_slot), std::end(p.coord_slot), r.coord_slot);
                for (int i = 0; i < 4; i++) r.coord_need[i] = (uint32_t)p.coord_need[i];
                coord_readers.push_back(r);
            }
        }
    }
    // The error saved at the start lies at top + 1. Cutting the stack to it and throwing it again
    // puts back the VM's earlier error state, whatever the failed look-ups above have set.
    sq_settop(vm, top + 1);
    sq_throwobject(vm);
    sq_settop(vm, top);
}

// Finds the record by class identity, not by name. The returned pointer leads into the record's
// own vector, so it must not be kept across a later remember_plain_class, which may erase that
// record.
const HSQMEMBERHANDLE* script_vm_t::plain_members_of(HSQUIRRELVM v, SQInteger idx, int nargs) {
    const auto* host = static_cast<const script_vm_t*>(sq_getforeignptr(v));
    if (!host || sq_gettype(v, idx) != OT_CLASS) return nullptr;
    HSQOBJECT now;
    sq_getstackobj(v, idx, &now);
    for (const plain_class_t& c : host->plain_classes) {
        // the class under a name may be another one by now; its record goes with the class
        if (now._unVal.pClass != c.klass._unVal.pClass) continue;
        if ((int)c.members.size() != nargs) return nullptr;
        // a script may have given the class another constructor; the member itself stays
        sq_pushobject(v, host->constructor_key);
        // The pushed key moves an index counted from the top one place further down, while an
        // index counted from the base stays as it is.
        if (SQ_FAILED(sq_rawget(v, idx < 0 ? idx - 1 : idx))) return nullptr;
        HSQOBJECT ctor;
        sq_getstackobj(v, -1, &ctor);
        sq_poptop(v);
        return ctor._type == c.constructor._type && ctor._unVal.raw == c.constructor._unVal.raw
                   ? c.members.data()
                   : nullptr;
    }
    return nullptr;
}

void script_vm_t::push_int_table(HSQUIRRELVM v, const char* const* keys, const SQInteger* values, int n) {
    sqapi_inline::push_new_table(v);
    auto* host = static_cast<script_vm_t*>(sqapi_inline::foreign_ptr(v));
    for (int i = 0; i < n; i++) {
        // The held key is used at once, before the next round may add a name and move the list.
        // Without a host, or when the list of names is full, the key is pushed as an ordinary
        // string.
        if (const HSQOBJECT* key = host ? host->held_name(v, keys[i]) : nullptr) {
            sqapi_inline::set_top_table_int(v, key, values[i]);
            continue;
        }
        sq_pushstring(v, keys[i], -1);
        sq_pushinteger(v, values[i]);
        sq_rawset(v, -3);
    }
}

bool script_vm_t::is_call_suspended(const char* err) {
    // Compares the text, not the pointer, so it also recognizes a copy of the result.
    return err != nullptr && strcmp(err, SUSPENDED) == 0;
}

void script_vm_t::set_error(const char* text) {
    error_msg = text;
}

const char* script_vm_t::call_script(const char* filename) {
    const SQInteger top = sq_gettop(vm);
    if (SQ_FAILED(sqstd_loadfile(vm, filename, SQTrue))) {
        sq_settop(vm, top);
        return "Reading / compiling script failed";
    }
    // The root table is the one parameter of the call, serving as its this.
    sq_pushroottable(vm);
    if (SQ_FAILED(sq_call_restricted(vm, 1, SQFalse, SQTrue, 100000))) {
        sq_settop(vm, top);
        return "Call script failed";
    }
    if (is_suspended(vm)) {
        // a file runs as a forced call: the main VM must not stay suspended
        intern_unwind_forced(filename);
        sq_settop(vm, top);
        set_error("Calling scriptfile took too long");
        return get_error();
    }
    sq_settop(vm, top);
    return nullptr;
}

const char* script_vm_t::eval_string(const char* text) {
    const SQInteger top = sq_gettop(vm);
    if (SQ_FAILED(sq_compilebuffer(vm, text, (SQInteger)strlen(text), "userdefinedstringmethod", SQTrue))) {
        set_error("Error compiling string buffer");
        sq_settop(vm, top);
        return get_error();
    }
    sq_pushroottable(vm);
    sq_call_restricted(vm, 1, SQFalse, SQTrue, 100000);
    if (is_suspended(vm)) intern_unwind_forced("userdefinedstringmethod");
    sq_settop(vm, top);
    return get_error();
}

void script_vm_t::set_my_player(uint8 player_nr) {
    // The registry is out of reach for script code, so a script cannot change the number by naming
    // it.
    sq_pushregistrytable(vm);
    script_api::create_slot<uint8>(vm, "my_player_nr", player_nr);
    sq_poptop(vm);
}

// On success the job's stack holds the function and the root table as this, ready for the
// arguments, and a forced call keeps suspension blocked. Such a call must go on to
// intern_finish_call or intern_abort_call, because these paths lift the block again. An error
// return has already restored the stack and the block.
const char* script_vm_t::intern_prepare_call(HSQUIRRELVM& job, call_type_t ct, const char* function) {
    if (call_debug())
        dbg->debug("script_vm_t::intern_prepare_call", "ct=%d function=%s stack=%d", (int)ct, function,
                   (int)sq_gettop(vm));
    const bool forced = ct == FORCE || ct == FORCEX;
    // QUEUE takes the thread even while it is suspended: the function and arguments are only
    // gathered on its stack and then moved into the queue. TRY can leave before pushing anything.
    switch (ct) {
    case QUEUE:
        job = thread;
        break;
    case TRY:
        if (is_suspended(thread)) return SUSPENDED;
        job = thread;
        break;
    default:
        job = vm;
        break;
    }
    if (forced) {
        // a main VM left suspended by an earlier file or text is unwound before it runs again
        if (is_suspended(vm)) intern_unwind_forced(function);
        sq_block_suspend(vm, function);
    }
    // Taken after the unwinding, which may change the stack of the main VM. Only intern_abort_call
    // reads it, before the function starts, so calls nested in the running function may overwrite
    // it.
    call_base = sq_gettop(job);
    sq_pushroottable(job);
    push_name(job, function);
    if (SQ_FAILED(sq_get(job, -2))) {
        sq_poptop(job);
        if (forced) sq_block_suspend(vm, nullptr);
        return "Function not found";
    }
    sq_remove(job, -2);
    sq_pushroottable(job);
    return nullptr;
}

const char* script_vm_t::intern_abort_call(HSQUIRRELVM job, call_type_t ct) {
    // Going back to the saved height removes the function, the root table and however many
    // arguments were pushed before one failed, so no count is needed.
    sq_settop(job, call_base);
    if (ct == FORCE || ct == FORCEX) sq_block_suspend(vm, nullptr);
    return "Call function failed";
}

// Decides whether the prepared call may run now. nparams counts this as well as the arguments, so
// a call with one argument has nparams 2 and occupies three stack places with its function.
const char* script_vm_t::intern_finish_call(HSQUIRRELVM job, call_type_t ct, SQInteger nparams,
                                            bool retvalue) {
    if (call_debug())
        dbg->debug("script_vm_t::intern_finish_call", "start: stack=%d nparams=%d ret=%d",
                   (int)sq_gettop(job), (int)nparams, (int)retvalue);
    bool suspended = is_suspended(job);
    if ((ct == QUEUE || ct == TRY) && !suspended) {
        // queued calls run first
        reg_get(job, "queue");
        if (sq_gettype(job, -1) == OT_ARRAY && sq_getsize(job, -1) > 0) suspended = true;
        sq_poptop(job);
    }
    if (ct == QUEUE && suspended) {
        // The call is queued before the thread is resumed, so it may get its turn within this same
        // resume. The caller still receives the suspended text, and the result then goes only to a
        // callback.
        intern_queue_call(job, nparams, retvalue);
        intern_resume_call(job);
        return SUSPENDED;
    }
    if (ct == TRY && suspended) {
        sq_pop(job, nparams + 1);
        intern_resume_call(job);
        return SUSPENDED;
    }
    if (ct == QUEUE) {
        // The prepared callback becomes the active list of this call, in case it suspends and
        // completes later. Without one, a list left by an earlier call is dropped so that it
        // cannot receive this call's result.
        if (reg_take(job, "pending_callback")) {
            sq_newarray(job, 0);
            sq_push(job, -2);
            sq_arrayappend(job, -2);
            reg_put(job, "active_callbacks");
            sq_poptop(job);
        } else if (reg_take(job, "active_callbacks")) {
            sq_poptop(job);
        }
    }
    // Only a queued call reads the mark after it returned; a forced call, which may run inside
    // one, leaves it alone. The key is kept interned: this runs on every call.
    if (ct == QUEUE || ct == TRY) {
        // With the mark false, a call that completes at once returns its result directly to the
        // caller and runs no callback.
        sq_pushregistrytable(job);
        sq_pushobject(job, was_queued_key);
        sq_pushbool(job, SQFalse);
        sq_newslot(job, -3, SQFalse);
        sq_poptop(job);
    }
    return intern_call_function(job, ct, nparams, retvalue);
}

// Runs the function and arguments on top of the stack and removes them when it is done. If null is
// returned and a result was wanted, that result lies on top and the caller must pop it; after an
// error text no result is left.
const char* script_vm_t::intern_call_function(HSQUIRRELVM job, call_type_t ct, SQInteger nparams,
                                              bool retvalue) {
    if (call_debug())
        dbg->debug("script_vm_t::intern_call_function", "start: stack=%d nparams=%d ret=%d",
                   (int)sq_gettop(job), (int)nparams, (int)retvalue);
    const bool forced = ct == FORCE || ct == FORCEX;
    const SQInteger below = sq_gettop(job) - nparams - 1;
    const char* err = nullptr;
    const SQInteger ops = ct == FORCEX ? 100000 : 10000;
    const SQInteger allowance = sq_begin_release_allowance(release_allowance);
    const bool failed = SQ_FAILED(sq_call_restricted(job, nparams, retvalue, forced, ops));
    sq_end_release_allowance(allowance);
    if (failed) {
        // A failed call pushes no result, so the clean-up below must take off the function alone.
        retvalue = false;
        err = "Call function failed";
    }
    if (forced) {
        if (is_suspended(vm)) {
            // the script suspended itself through the library: undone, the call fails
            const char* function = sq_get_suspend_blocker(vm);
            sq_block_suspend(vm, nullptr);
            intern_unwind_forced(function ? function : "");
            sq_settop(vm, below);
            return "Call function failed";
        }
        sq_block_suspend(vm, nullptr);
    }
    if ((ct == QUEUE || ct == TRY) && is_suspended(job)) {
        // The value pushed for a call that has only suspended is not its result. The function and
        // parameters stay on the stack, so both the wish for a result and their count are kept for
        // intern_resume_call.
        if (retvalue) sq_poptop(job);
        reg_set_bool(job, "retvalue", retvalue);
        reg_set_int(job, "nparams", nparams);
        return SUSPENDED;
    }
    if (retvalue)
        sq_remove(job, -2);
    else
        sq_poptop(job);
    // Only calls taken from the queue run callbacks here. A call that started directly and
    // suspended has them run by intern_resume_call instead.
    if (ct == QUEUE && retvalue && reg_get_bool(job, "was_queued")) intern_call_callbacks(job);
    if (call_debug())
        dbg->debug("script_vm_t::intern_call_function", "stack=%d err=%s", (int)sq_gettop(job),
                   err ? err : "");
    return err;
}

void script_vm_t::intern_unwind_forced(const char* function) {
    // each round throws into the script at the point where it suspended; a script that catches
    // it and suspends again runs out of instructions soon
    for (int round = 0; round < 16 && is_suspended(vm); round++) {
        // This sets the error that the wake-up throws: its last flag makes the VM continue by
        // throwing at the point of suspension instead of returning a value there.
        sq_raise_error(vm, "Cannot call suspend from within `%s'.", function);
        sq_wakeupvm(vm, SQFalse, SQFalse, SQTrue, SQTrue);
    }
    if (is_suspended(vm)) dbg->error("script_vm_t::intern_unwind_forced", "main VM stays suspended");
}

// Packs the call into one array and appends it to the queue, unless an equal call already waits
// there. The entries of queue and queued_callbacks at one index belong together, so both arrays
// must grow and shrink in step.
void script_vm_t::intern_queue_call(HSQUIRRELVM job, SQInteger nparams, bool retvalue) {
    values_to_array(job, nparams + 1);
    sq_pushbool(job, retvalue);
    // The flag goes in front and takes part in the comparison, so the same call with and without a
    // wanted result makes two entries. For f(a, b) with a result the array is [true, b, a, this,
    // f].
    sq_arrayinsert(job, -2, 0);
    reg_get(job, "queue");
    reg_get(job, "queued_callbacks");
    // stack: call, queue, callbacks
    const SQInteger n = sq_getsize(job, -2);
    for (SQInteger i = 0; i < n; i++) {
        sq_pushinteger(job, i);
        sq_rawget(job, -3);
        sq_push(job, -4);
        const bool same = same_call(job);
        sq_pop(job, 2);
        if (same) {
            dbg->debug("script_vm_t::intern_queue_call", "NOT QUEUED stack=%d", (int)sq_gettop(job));
            // The call is already waiting, so the new callback joins the list of that entry and
            // the call itself is dropped.
            if (reg_take(job, "pending_callback")) {
                sq_pushinteger(job, i);
                sq_rawget(job, -3);
                sq_push(job, -2);
                sq_arrayappend(job, -2);
                sq_pop(job, 2);
            }
            sq_pop(job, 3);
            return;
        }
    }
    sq_push(job, -3);
    sq_arrayappend(job, -3);
    // An entry without a callback still gets an empty list, which keeps the indexes of the two
    // arrays aligned.
    sq_newarray(job, 0);
    if (reg_take(job, "pending_callback")) sq_arrayappend(job, -2);
    sq_arrayappend(job, -2);
    sq_pop(job, 3);
}

// Takes the oldest queued call and lays it out on the stack as intern_call_function expects it.
// False means an empty queue, with the stack unchanged and the two output values untouched.
bool script_vm_t::intern_prepare_queued(HSQUIRRELVM job, SQInteger& nparams, bool& retvalue) {
    reg_get(job, "queue");
    if (sq_gettype(job, -1) != OT_ARRAY || sq_getsize(job, -1) == 0) {
        sq_poptop(job);
        return false;
    }
    sq_pushinteger(job, 0);
    sq_rawget(job, -2);
    // The call leaves the queue before it runs, so an equal call made meanwhile gets an entry of
    // its own instead of merging into the one being run.
    sq_arrayremove(job, -2, 0);
    sq_remove(job, -2);
    // stack: the call array: flag, last argument ... this, function
    const SQInteger n = sq_getsize(job, -1);
    for (SQInteger i = n - 1; i >= 1; i--) {
        sq_pushinteger(job, i);
        // Each pushed value moves the array one place down. With n = 5 for [flag, b, a, this, f],
        // f is read with the array at -2, this at -3, and so on, which rebuilds f, this, a, b.
        sq_rawget(job, -2 - (n - 1 - i));
    }
    sq_pushinteger(job, 0);
    sq_rawget(job, -1 - n);
    SQBool flag = SQFalse;
    sq_getbool(job, -1, &flag);
    sq_poptop(job);
    sq_remove(job, -n);
    retvalue = flag != 0;
    // The array holds the flag and the function besides the parameters: n = 5 leaves nparams 3,
    // for this and two arguments.
    nparams = n - 2;

    reg_get(job, "queued_callbacks");
    if (sq_gettype(job, -1) == OT_ARRAY && sq_getsize(job, -1) > 0) {
        sq_pushinteger(job, 0);
        sq_rawget(job, -2);
        sq_arrayremove(job, -2, 0);
        reg_put(job, "active_callbacks");
    }
    sq_poptop(job);
    reg_set_bool(job, "was_queued", true);
    return true;
}

// Continues the suspended call with a new budget and, once it has ended, starts at most one queued
// call. Its result is only passed to a callback, because the caller has long been told that the
// call was suspended.
void script_vm_t::intern_resume_call(HSQUIRRELVM job) {
    bool retvalue = reg_get_bool(job, "retvalue");
    const SQInteger nparams = reg_get_int(job, "nparams", 0);
    if (reg_get_bool(job, "wait_external")) {
        dbg->debug("script_vm_t::intern_resume_call", "waits for external call to be able to proceed");
        return;
    }
    if (!sq_canresumevm(job)) {
        dbg->debug("script_vm_t::intern_resume_call", "waiting for return value");
        return;
    }
    if (nparams < 0) retvalue = false;
    const SQInteger allowance = sq_begin_release_allowance(release_allowance);
    if (SQ_FAILED(sq_resumevm(job, retvalue, 10000))) retvalue = false;
    sq_end_release_allowance(allowance);
    if (is_suspended(job)) {
        // The saved retvalue and nparams are left as they are, because they still describe the
        // same call at the next resume.
        if (retvalue) sq_poptop(job);
        return;
    }
    if (nparams < 0) {
        sq_settop(job, 0);
    } else {
        // Removes the function and its parameters from under the result. With nparams 2 and the
        // stack f, this, a, r, n is min(3, 3) and only r remains; the minimum keeps the loop
        // within what is on the stack.
        const SQInteger n = std::min<SQInteger>(nparams + 1, sq_gettop(job) - (retvalue ? 1 : 0));
        for (SQInteger i = 0; i < n; i++) sq_remove(job, retvalue ? -2 : -1);
    }
    if (retvalue) {
        intern_call_callbacks(job);
        sq_poptop(job);
    }
    // From here no suspended call is on record. A negative count makes a later resume ignore
    // results and clear the whole stack; if the next queued call suspends, it stores its own
    // count.
    reg_set_int(job, "nparams", -1);

    SQInteger next_nparams = 0;
    bool next_retvalue = false;
    if (intern_prepare_queued(job, next_nparams, next_retvalue)) {
        const char* err = intern_call_function(job, QUEUE, next_nparams, next_retvalue);
        if (err == nullptr && next_retvalue) sq_poptop(job);
    }
}

// Expects the call's result on top of the stack and leaves it there. The active list is taken out
// of the registry first, so it cannot serve a second call.
void script_vm_t::intern_call_callbacks(HSQUIRRELVM job) {
    const SQInteger result = sq_gettop(job);
    if (!reg_take(job, "active_callbacks")) return;
    const SQInteger count = sq_gettype(job, -1) == OT_ARRAY ? sq_getsize(job, -1) : 0;
    if (count == 0) {
        sq_poptop(job);
        return;
    }
    sq_pushinteger(job, count - 1);
    sq_rawget(job, -2);
    sq_remove(job, -2);
    // the record: last argument ... first argument, this, function, nret + 1
    const SQInteger m = sq_getsize(job, -1);
    SQInteger nret1 = 0;
    sq_pushinteger(job, m - 1);
    sq_rawget(job, -2);
    sq_getinteger(job, -1, &nret1);
    sq_poptop(job);
    const SQInteger record = sq_gettop(job);
    const SQInteger nargs = m - 3;
    for (SQInteger k = m - 2; k >= 0; k--) {
        // k = m - 2: function, m - 3: this, then the arguments from the first on
        const SQInteger position = m - 2 - k; // 0 function, 1 this, p argument p - 1
        // Swaps in the result for the chosen argument. With three arguments and nret = 2, m is 6
        // and nret1 is 3; at k = 1 the position is 3, and 2 == 2 selects the second argument. With
        // nret = 0 nothing is replaced.
        if (position >= 2 && position - 1 == nret1 - 1) {
            sq_push(job, result);
        } else {
            sq_pushinteger(job, k);
            sq_rawget(job, record);
        }
    }
    (void)nargs;
    // m - 2 parameters are this and the arguments: 4 for the record of three arguments. The
    // callback gets a budget of 100 and its own result is not wanted.
    sq_call_restricted(job, m - 2, SQFalse, SQTrue, 100);
    sq_settop(job, result);
}

// Leaves the callback function and the root table on the main VM's stack for the arguments to
// follow. An unregistered name restores the stack and resets the error, so the next call simply
// has no new callback.
bool script_vm_t::intern_prepare_pending_callback(const char* function, int) {
    callback_base = sq_gettop(vm);
    sq_pushregistrytable(vm);
    sq_pushstring(vm, function, -1);
    if (SQ_FAILED(sq_rawget(vm, -2))) {
        sq_reseterror(vm);
        sq_settop(vm, callback_base);
        return false;
    }
    sq_remove(vm, -2);
    sq_pushroottable(vm);
    return true;
}

void script_vm_t::intern_store_pending_callback(SQInteger nargs, int nret) {
    // Two more values than the arguments are packed, the function and this. With nret + 1 appended
    // the record has nargs + 3 entries, the layout that intern_call_callbacks counts back from.
    values_to_array(vm, nargs + 2);
    sq_pushinteger(vm, nret + 1);
    sq_arrayappend(vm, -2);
    reg_put(vm, "pending_callback");
    sq_settop(vm, callback_base);
}

void script_vm_t::clear_pending_callback() {
    if (reg_take(vm, "pending_callback")) sq_poptop(vm);
}

void script_vm_t::printfunc(HSQUIRRELVM vm, const char* format, ...) {
    auto* host = static_cast<script_vm_t*>(sq_getforeignptr(vm));
    if (!host || !host->log) return;
    va_list args;
    va_start(args, format);
    host->log->vmessage("Script", "Print", format, args);
    va_end(args);
}

void script_vm_t::errorfunc(HSQUIRRELVM vm, const char* format_, ...) {
    std::string format = format_ ? format_ : "";
    // Newlines are cut at both ends so that the markers compare equal however they are spaced.
    // Only newlines go, so the format still matches its arguments.
    size_t start = format.find_first_not_of("\n");
    format = start == std::string::npos ? "" : format.substr(start);
    while (!format.empty() && format.back() == '\n') format.pop_back();

    auto* host = static_cast<script_vm_t*>(sq_getforeignptr(vm));
    va_list args;
    va_start(args, format_);
    if (host && host->log) {
        // The arguments may be read twice, for the log and for the window's text, and a va_list
        // cannot be used again after a pass, so each pass gets a copy.
        va_list copy;
        va_copy(copy, args);
        host->log->vmessage("Script", "Error", format.c_str(), copy);
        va_end(copy);
    }
    std::string& text = error_text();
    // The opening marker starts a fresh text, other lines are added to it, and the closing marker
    // shows and records the whole.
    if (format == "<error>") {
        text = "<st>An error occured within a script!</st><br>\n";
    } else if (format == "</error>") {
        if (host) {
            // The window is looked up under the host's address, so a further error replaces the
            // text of an open window instead of opening another.
            auto* win = dynamic_cast<help_frame_t*>(win_get_magic((ptrdiff_t)host));
            if (!win) {
                win = new help_frame_t();
                create_win(win, w_info, (ptrdiff_t)host);
            }
            win->set_text(text.c_str(), true);
            win->set_name(translator::translate("Script error occurred"));
            host->set_error(text.c_str());
        }
    } else {
        va_list copy;
        va_copy(copy, args);
        char buf[4096];
        // A line longer than the buffer is cut at 4095 characters in the window's text; the log
        // gets it through its own call above.
        vsnprintf(buf, sizeof buf, format.c_str(), copy);
        va_end(copy);
        text += buf;
        text += "<br>";
    }
    va_end(args);
}

bool load_base_script(script_vm_t* script, const char* name) {
    std::string path = env_t::program_dir;
    path += "script/";
    path += name;
    if (const char* err = script->call_script(path.c_str())) {
        dbg->error("load_base_script", "error [%s] calling %s", err, path.c_str());
        return false;
    }
    // The classes are looked up in the root table, so this has to follow the successful run of the
    // file that is expected to define them.
    if (strcmp(name, "script_base.nut") == 0) {
        // Their constructors store what they are given and nothing else; the program hands them out
        // by the thousand (positions, tiles, owners, walks over lists).
        const struct {
            const char* name;
            std::vector<const char*> members;
        } plain[] = {{"coord", {"x", "y"}},
                     {"coord3d", {"x", "y", "z"}},
                     {"tile_x", {"x", "y", "z"}},
                     {"player_x", {"nr"}},
                     {"convoy_x", {"id"}},
                     {"line_x", {"id"}},
                     {"halt_x", {"id"}},
                     {"city_x", {"x", "y"}},
                     {"square_x", {"x", "y"}},
                     {"factory_production_x", {"x", "y", "good", "index"}},
                     // its constructor takes a position: the push gives its three coordinates
                     {"schedule_entry_x", {"x", "y", "z", "load", "wait"}}};
        for (const auto& c : plain) script->remember_plain_class(c.name, c.members);
    }
    return true;
}
