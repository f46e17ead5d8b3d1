// Conversions of the result values the world classes hand out: stop handles and the vectors that
// getters share for the whole run. A vector is copied before any element is pushed.
#pragma once

#include <string>
#include <type_traits>

#include "halthandle_t.h"
#include "script/api_param.h"
#include "tpl/vector_tpl.h"

namespace script_api {

// A stop goes out as halt_x(id); a handle of a gone stop as null.
template <>
struct param<halthandle_t> {
    static SQInteger push(HSQUIRRELVM vm, const halthandle_t& h) {
        if (!h.is_bound()) {
            sq_pushnull(vm);
            return 1;
        }
        const SQInteger args[] = {h.get_id()};
        return push_instance_ints(vm, "halt_x", args, 1);
    }
    static const char* squirrel_type() { return "halt_x"; }
};

// A new script array of the elements. A constructor run by an element's push may call the getter
// that refills the shared vector, so such elements are taken from a copy; numbers push nothing
// that runs a script and go straight from the shared vector.
template <class T>
struct param<vector_tpl<T>> {
    static SQInteger push(HSQUIRRELVM vm, const vector_tpl<T>& shared) {
        if constexpr (std::is_arithmetic_v<T>) {
            const uint32 n = shared.get_count();
            sq_newarray(vm, (SQInteger)n);
            for (uint32 i = 0; i < n; i++) {
                sq_pushinteger(vm, (SQInteger)i);
                param<T>::push(vm, shared[i]);
                sq_set(vm, -3);
            }
            return 1;
        } else {
            const vector_tpl<T> v(shared);
            sq_newarray(vm, 0);
            for (uint32 i = 0; i < v.get_count(); i++) {
                if (param<T>::push(vm, v[i]) < 0) {
                    sq_poptop(vm);
                    return -1;
                }
                sq_arrayappend(vm, -2);
            }
            return 1;
        }
    }
    static const char* squirrel_type() {
        static const std::string name = std::string("array<") + param<T>::squirrel_type() + ">";
        return name.c_str();
    }
};

} // namespace script_api
