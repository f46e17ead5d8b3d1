// The host of one script: a main VM and a thread VM sharing its root and registry tables, files
// and strings run under budgets, calls by name under four call types, queued and merged calls
// with callbacks, and one error window per host. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "script/api_function.h"
#include "script/api_param.h"
#include "squirrel/squirrel.h"
#include "utils/plainstring.h"

class log_t;

class script_vm_t {
public:
    // FORCE/FORCEX run on the main VM and fail when their budget runs out; QUEUE/TRY run on the
    // thread and suspend. QUEUE waits its turn behind queued calls, TRY gives up.
    enum call_type_t { FORCE = 0, FORCEX = 1, QUEUE = 2, TRY = 3 };

    // log_name: the script's log file ("script-ai-%d.log", "script-scenario.log").
    script_vm_t(const char* include_path, const char* log_name);
    ~script_vm_t();
    script_vm_t(const script_vm_t&) = delete;
    script_vm_t& operator=(const script_vm_t&) = delete;

    // Runs a script file on the main VM; null on success, else an error text.
    const char* call_script(const char* filename);
    // Runs a text on the main VM; null, "Error compiling string buffer" or the recorded error.
    const char* eval_string(const char* text);

    // Calls the root-table function `function`; null on success, "suspended" or an error text.
    // A wanted result is read only on success. `function` must outlive the call.
    const char* call_function(call_type_t ct, const char* function) {
        HSQUIRRELVM job;
        const char* err = intern_prepare_call(job, ct, function);
        return err ? err : intern_finish_call(job, ct, 1, false);
    }
    template <class R, class... As>
    const char* call_function(call_type_t ct, const char* function, R& ret, const As&... as) {
        HSQUIRRELVM job;
        const char* err = intern_prepare_call(job, ct, function);
        if (err) return err;
        if (!push_args(job, as...)) return intern_abort_call(job, ct);
        err = intern_finish_call(job, ct, (SQInteger)sizeof...(As) + 1, true);
        if (err == nullptr) {
            ret = script_api::param_t<R>::get(job, -1);
            sq_poptop(job);
        }
        return err;
    }

    // Prepares the registered callback `function` for the next call: argument nret (1 = first)
    // is replaced by that call's result when the call completes after being queued or suspended.
    template <class... As>
    void prepare_callback(const char* function, int nret, const As&... as) {
        if (!intern_prepare_pending_callback(function, nret)) return;
        if (!push_args(vm, as...)) {
            sq_settop(vm, callback_base);
            return;
        }
        intern_store_pending_callback((SQInteger)sizeof...(As), nret);
    }
    // Drops a prepared callback that no call consumed.
    void clear_pending_callback();

    // Registers a native function in the registry table, where prepare_callback finds it.
    template <class F>
    void register_callback(F funcptr, const char* name) {
        sq_pushregistrytable(vm);
        script_api::register_method(vm, funcptr, name);
        sq_poptop(vm);
    }

    const char* get_error() const { return error_msg.c_str(); }
    // The company the script acts for (registry slot "my_player_nr").
    void set_my_player(uint8 player_nr);

    HSQUIRRELVM get_vm() const { return vm; }
    HSQUIRRELVM get_thread() const { return thread; }
    const char* get_include_path() const { return include_path.c_str(); }

    // Pushes name (a function or class name the host looks up by) on job, a VM of this host, as
    // a Squirrel string interned once per name and kept for the host's life.
    void push_name(HSQUIRRELVM job, const char* name);
    // push_name for the host of v; a plain string push for a VM without host.
    static void push_name_of(HSQUIRRELVM v, const char* name);
    // Pushes on v a new table (no delegate) whose slots keys[i] hold values[i], added in order;
    // the keys are names the host holds. Made once per node of a script's search.
    static void push_int_table(HSQUIRRELVM v, const char* const* keys, const SQInteger* values, int n);

    // Marks the root class classname, with the constructor it has now, as one whose constructor
    // only stores the values a push gives in the members named, in order; while the class keeps
    // that constructor, the push makes its instances without running it.
    void remember_plain_class(const char* classname, std::vector<const char*> members);
    // The member handles of the class at index idx of v (a VM of a host) when it is a remembered
    // plain class, still has its remembered constructor and takes nargs values; else null.
    static const HSQMEMBERHANDLE* plain_members_of(HSQUIRRELVM v, SQInteger idx, int nargs);
    // Pushes on v a new instance of the root class classname with its members set from args, when
    // that class is the plain class remembered under the name, still with its constructor, taking
    // nargs values; false (nothing pushed) otherwise. The quick way of plain_members_of.
    static bool push_plain_instance(HSQUIRRELVM v, const char* classname, const SQInteger* args, int nargs);
    // Reads x, y (n = 2) or x, y, z (n = 3) of the instance at idx of v into out, when it is an
    // instance of a remembered plain class whose first members they are and they hold integers;
    // false (out unspecified) otherwise. A position handed to the program costs no look-up by name.
    // Both quick ways are inline in plain_instances.h.
    static bool read_plain_coords(HSQUIRRELVM v, SQInteger idx, SQInteger* out, int n);

    static bool is_call_suspended(const char* err);
    static void printfunc(HSQUIRRELVM vm, const char* format, ...);
    static void errorfunc(HSQUIRRELVM vm, const char* format, ...);

private:
    template <class... As>
    static bool push_args(HSQUIRRELVM job, const As&... as) {
        const SQInteger top = sq_gettop(job);
        (script_api::param_t<As>::push(job, as), ...);
        return sq_gettop(job) == top + (SQInteger)sizeof...(As);
    }

    const char* intern_prepare_call(HSQUIRRELVM& job, call_type_t ct, const char* function);
    // A push of an argument failed: the stack goes back to before the call.
    const char* intern_abort_call(HSQUIRRELVM job, call_type_t ct);
    const char* intern_finish_call(HSQUIRRELVM job, call_type_t ct, SQInteger nparams, bool retvalue);
    const char* intern_call_function(HSQUIRRELVM job, call_type_t ct, SQInteger nparams, bool retvalue);
    // Undoes a suspension of the main VM that a forced call of `function` left behind.
    void intern_unwind_forced(const char* function);
    void intern_queue_call(HSQUIRRELVM job, SQInteger nparams, bool retvalue);
    bool intern_prepare_queued(HSQUIRRELVM job, SQInteger& nparams, bool& retvalue);
    void intern_resume_call(HSQUIRRELVM job);
    void intern_call_callbacks(HSQUIRRELVM job);
    bool intern_prepare_pending_callback(const char* function, int nret);
    void intern_store_pending_callback(SQInteger nargs, int nret);
    void set_error(const char* text);
    // The held string of push_name (made on job, a VM of this host, when new); null once the
    // list of held names is full.
    const HSQOBJECT* held_name(HSQUIRRELVM job, const char* name);

    HSQUIRRELVM vm = nullptr;
    HSQUIRRELVM thread = nullptr;
    log_t* log = nullptr;
    plainstring error_msg;
    plainstring include_path;
    // Stack height of the main VM while a callback is being prepared.
    SQInteger callback_base = 0;
    // Stack height of the VM of the call being prepared, before its function was pushed.
    SQInteger call_base = 0;
    // The registry key "was_queued", held so that each call need not look the text up.
    HSQOBJECT was_queued_key{};
    // Names pushed by push_name: the caller's pointer, its text then and the held string.
    struct name_t {
        const char* from;
        std::string text;
        HSQOBJECT string;
    };
    std::vector<name_t> names;
    // A name's place in names plus one (0: none), at a slot picked by its caller's pointer: the
    // pushes of a search find their name without walking the list.
    uint8 name_at[64] = {};
    // The key "constructor", held for the check of plain classes.
    HSQOBJECT constructor_key{};
    struct plain_class_t {
        // its name, as a held script string
        std::string name;
        HSQOBJECT name_string;
        HSQOBJECT klass;
        HSQOBJECT constructor;
        std::vector<HSQMEMBERHANDLE> members;
        // how many of the first members are x, y, z in that order (none static)
        int coords = 0;
        // their field slots, and one past the highest of the first k of them at [k]: a position
        // handed to the program is read with one bound check
        SQInteger coord_slot[3] = {};
        size_t coord_need[4] = {};
    };
    std::vector<plain_class_t> plain_classes;
    // What a read of a position takes from the plain class at the same place: its class, then
    // the record's coordinate fields. 64 bytes, so a class's mark finds its reader by a shift.
    struct alignas(64) coord_reader_t {
        const void* cls = nullptr;
        int coords = 0;
        SQInteger coord_slot[3] = {};
        uint32_t coord_need[4] = {};
    };
    static_assert(sizeof(coord_reader_t) == 64);
    std::vector<coord_reader_t> coord_readers;
};

// Runs the base script name of the program's script folder; false (logged) when it fails.
bool load_base_script(script_vm_t* script, const char* name);
