// Templates that export ordinary C++ functions to scripts: registration derives the parameter
// check, type mask and signature once; a call converts arguments, calls and pushes the result.
#pragma once

#include <cstring>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "script/api_class.h"
#include "script/api_param.h"
#include "squirrel/squirrel.h"

namespace script_api {

template <class T>
using param_t = param<std::decay_t<const T>>;

// Values bound at registration, passed as the function's last arguments. A native closure's
// free variables arrive in the reverse order of their pushes, so push() goes last to first.
template <class A1>
struct freevariable {
    A1 a1;
    explicit freevariable(A1 a) : a1(a) {}
    static constexpr int count = 1;
    void push(HSQUIRRELVM vm) const { param_t<A1>::push(vm, a1); }
};
template <class A1, class A2>
struct freevariable2 {
    A1 a1;
    A2 a2;
    freevariable2(A1 a, A2 b) : a1(a), a2(b) {}
    static constexpr int count = 2;
    void push(HSQUIRRELVM vm) const {
        param_t<A2>::push(vm, a2);
        param_t<A1>::push(vm, a1);
    }
};
template <class A1, class A2, class A3>
struct freevariable3 {
    A1 a1;
    A2 a2;
    A3 a3;
    freevariable3(A1 a, A2 b, A3 c) : a1(a), a2(b), a3(c) {}
    static constexpr int count = 3;
    void push(HSQUIRRELVM vm) const {
        param_t<A3>::push(vm, a3);
        param_t<A2>::push(vm, a2);
        param_t<A1>::push(vm, a1);
    }
};
struct no_freevariables {
    static constexpr int count = 0;
    void push(HSQUIRRELVM) const {}
};

// The validity test of a first argument taken from `this`: pointers must not be null.
template <class T>
struct param_chk_t {
    static bool is_valid(const T&) { return true; }
};
template <class T>
struct param_chk_t<T*> {
    static bool is_valid(T* p) { return p != nullptr; }
};

// Compile-time description of an exported function type.
template <class F>
struct func_signature_t;

template <class R, class... As>
struct func_signature_t<R (*)(As...)> {
    typedef R result;
    typedef void klass;
    typedef std::tuple<As...> args;
    static constexpr int nparams = sizeof...(As);
    static constexpr bool member = false;
};
template <class R, class C, class... As>
struct func_signature_t<R (C::*)(As...)> : func_signature_t<R (*)(As...)> {
    typedef C klass;
    static constexpr bool member = true;
};
template <class R, class C, class... As>
struct func_signature_t<R (C::*)(As...) const> : func_signature_t<R (*)(As...)> {
    typedef const C klass;
    static constexpr bool member = true;
};

template <class F>
struct function_info_t {
    F funcptr;
    bool discard_first;
};

namespace detail {

// Appends the masks (concatenated) or script type names (joined by ", ") of parameters [from, to).
template <class Tuple, size_t... I>
void append_params(std::string& out, bool mask, size_t from, size_t to, std::index_sequence<I...>) {
    size_t i = 0;
    bool first = true;
    auto one = [&](const char* text) {
        if (i >= from && i < to) {
            if (!mask && !first) out += ", ";
            out += text;
            first = false;
        }
        i++;
    };
    (one(mask ? param_t<std::tuple_element_t<I, Tuple>>::typemask()
              : param_t<std::tuple_element_t<I, Tuple>>::squirrel_type()),
     ...);
    (void)one;
}

template <class F>
std::string param_masks(size_t from, size_t to) {
    typedef typename func_signature_t<F>::args args;
    std::string out;
    append_params<args>(out, true, from, to, std::make_index_sequence<std::tuple_size_v<args>>());
    return out;
}

template <class F>
std::string param_names(size_t from, size_t to) {
    typedef typename func_signature_t<F>::args args;
    std::string out = "(";
    append_params<args>(out, false, from, to, std::make_index_sequence<std::tuple_size_v<args>>());
    return out + ")";
}

template <class F>
const char* first_param_name() {
    typedef typename func_signature_t<F>::args args;
    if constexpr (std::tuple_size_v < args >> 0)
        return param_t<std::tuple_element_t<0, args>>::squirrel_type();
    return "void";
}

template <class F, class Tuple, size_t... I>
Tuple read_args(HSQUIRRELVM vm, SQInteger first, std::index_sequence<I...>) {
    (void)vm;
    (void)first;
    return Tuple{param_t<std::tuple_element_t<I, Tuple>>::get(vm, first + (SQInteger)I)...};
}

template <class T>
using stored_t = decltype(param_t<T>::get(nullptr, 0));

template <class... As>
std::tuple<stored_t<As>...> read_all(HSQUIRRELVM vm, SQInteger first, std::tuple<As...>*) {
    return read_args<void, std::tuple<stored_t<As>...>>(vm, first, std::index_sequence_for<As...>());
}

template <class R, class Call>
SQInteger call_and_push(HSQUIRRELVM vm, Call&& call) {
    if constexpr (std::is_void_v<R>) {
        call();
        return 0;
    } else {
        return param_t<R>::push(vm, call());
    }
}

} // namespace detail

namespace detail {

// Converts the arguments, calls funcptr and pushes its result; -1 when the first argument is none.
template <class F>
inline __attribute__((always_inline)) SQInteger call_exported(HSQUIRRELVM vm, F funcptr, bool discard_first) {
    typedef func_signature_t<F> sig;
    typename sig::args* tag = nullptr;
    if constexpr (sig::member) {
        typedef std::remove_const_t<typename sig::klass> C;
        C* self = param<C*>::get(vm, 1);
        if (!self) return -1;
        auto args = read_all(vm, 2, tag);
        return call_and_push<typename sig::result>(vm, [&]() -> decltype(auto) {
            return std::apply([&](auto&&... a) -> decltype(auto) { return (self->*funcptr)(a...); }, args);
        });
    } else {
        auto args = read_all(vm, discard_first ? 1 : 2, tag);
        if constexpr (sig::nparams > 0) {
            typedef std::remove_cv_t<std::remove_reference_t<std::tuple_element_t<0, typename sig::args>>> A0;
            if (discard_first && !param_chk_t<A0>::is_valid(std::get<0>(args))) return -1;
        }
        return call_and_push<typename sig::result>(vm, [&]() -> decltype(auto) {
            return std::apply([&](auto&&... a) -> decltype(auto) { return funcptr(a...); }, args);
        });
    }
}

// The parameter check, slot and type log of the closure on top of vm, registered as name.
template <class F>
void finish_registration(HSQUIRRELVM vm, const char* name, size_t script_params, bool discard_first,
                         bool staticmethod) {
    typedef func_signature_t<F> sig;
    sq_setnativeclosurename(vm, -1, name);
    // the check counts `this`; with discard_first the first parameter stands for `this`
    const size_t first = (!sig::member && discard_first) ? 1 : 0;
    std::string mask = first ? "" : (sig::member ? "t|x|y" : ".");
    mask += param_masks<F>(0, script_params);
    sq_setparamscheck(vm, (SQInteger)(script_params + 1 - first), mask.c_str());
    sq_newslot(vm, -3, staticmethod);

    const char* klass = "void";
    if constexpr (sig::member)
        klass = param<std::remove_const_t<typename sig::klass>*>::squirrel_type();
    else if (discard_first)
        klass = first_param_name<F>();
    std::string signature = param_t<typename sig::result>::squirrel_type();
    signature += param_names<F>(first, script_params);
    log_squirrel_type(klass, name, signature.c_str());
}

} // namespace detail

// The native function behind every registration of F.
template <class F>
SQInteger generic_squirrel_callback(HSQUIRRELVM vm) {
    SQUserPointer up = nullptr;
    sq_getuserdata(vm, -1, &up, nullptr);
    const function_info_t<F>* info = static_cast<const function_info_t<F>*>(up);
    return detail::call_exported(vm, info->funcptr, info->discard_first);
}

// The native function of a registration naming F itself: nothing bound to read at each call.
template <auto F, bool discard_first>
SQInteger fixed_squirrel_callback(HSQUIRRELVM vm) {
    return detail::call_exported(vm, F, discard_first);
}

// Registration shared by register_method and register_method_fv.
template <class F, class FV>
void register_method_intern(HSQUIRRELVM vm, F funcptr, const char* name, const FV& fv, bool discard_first,
                            bool staticmethod) {
    typedef func_signature_t<F> sig;
    sq_pushstring(vm, name, -1);
    // the userdata is pushed first so that it arrives last, after the bound values
    auto* info = static_cast<function_info_t<F>*>(sq_newuserdata(vm, sizeof(function_info_t<F>)));
    info->funcptr = funcptr;
    info->discard_first = discard_first;
    fv.push(vm);
    sq_newclosure(vm, &generic_squirrel_callback<F>, (SQUnsignedInteger)FV::count + 1);
    detail::finish_registration<F>(vm, name, (size_t)(sig::nparams - FV::count), discard_first, staticmethod);
}

// register_method for a function called from scripts by the thousand: the closure holds no
// value, so a call reads none and copies none onto the stack.
template <auto F>
void register_method(HSQUIRRELVM vm, const char* name, bool discard_first = false,
                     bool staticmethod = false) {
    typedef decltype(F) FT;
    sq_pushstring(vm, name, -1);
    sq_newclosure(vm, discard_first ? &fixed_squirrel_callback<F, true> : &fixed_squirrel_callback<F, false>,
                  0);
    detail::finish_registration<FT>(vm, name, (size_t)func_signature_t<FT>::nparams, discard_first,
                                    staticmethod);
}

template <class F>
void register_method(HSQUIRRELVM vm, F funcptr, const char* name, bool discard_first = false,
                     bool staticmethod = false) {
    register_method_intern(vm, funcptr, name, no_freevariables(), discard_first, staticmethod);
}

template <class F, class FV>
void register_method_fv(HSQUIRRELVM vm, F funcptr, const char* name, const FV& freevariables,
                        bool discard_first = false, bool staticmethod = false) {
    register_method_intern(vm, funcptr, name, freevariables, discard_first, staticmethod);
}

} // namespace script_api

namespace script_api {

// A hand-written native function with bound values as its last free variables.
template <class FV>
void register_function_fv(HSQUIRRELVM vm, SQFUNCTION funcptr, const char* name, SQInteger nparamcheck,
                          const char* typemask, const FV& freevariables, bool staticmethod = false) {
    sq_pushstring(vm, name, -1);
    freevariables.push(vm);
    sq_newclosure(vm, funcptr, (SQUnsignedInteger)FV::count);
    sq_setnativeclosurename(vm, -1, name);
    sq_setparamscheck(vm, nparamcheck, typemask);
    sq_newslot(vm, -3, staticmethod);
}

// Pushes a new instance of the script class classname built with the given constructor
// arguments (budget 1000, never raising); 1 on success, -1 (stack as before) on failure.
template <class... As>
SQInteger push_instance(HSQUIRRELVM vm, const char* classname, const As&... as) {
    HSQUIRRELVM maker = constructing_vm(vm);
    const SQInteger top = sq_gettop(maker);
    if (SQ_FAILED(push_class(maker, classname))) return -1;
    if (const HSQMEMBERHANDLE* members = plain_members(maker, (int)sizeof...(As))) {
        // what its constructor would do, without a call into the script
        bool ok = SQ_SUCCEEDED(sq_createinstance(maker, -1));
        if (ok) sq_remove(maker, -2);
        int i = 0;
        ((ok = ok && param_t<As>::push(maker, as) == 1 &&
               SQ_SUCCEEDED(sq_setbyhandle(maker, -2, &members[i++]))),
         ...);
        if (ok && sq_gettop(maker) == top + 1) {
            hand_over(maker, vm);
            return 1;
        }
        sq_settop(maker, top);
        return -1;
    }
    sq_pushnull(maker);
    (param_t<As>::push(maker, as), ...);
    if (sq_gettop(maker) == top + 2 + (SQInteger)sizeof...(As) &&
        SQ_SUCCEEDED(sq_call_restricted(maker, (SQInteger)sizeof...(As) + 1, SQTrue, SQFalse, 1000))) {
        sq_remove(maker, -2);
        hand_over(maker, vm);
        return 1;
    }
    sq_settop(maker, top);
    return -1;
}

// Adds the slot name holding value to the table or class at index (static member when static_).
template <class T>
SQInteger create_slot(HSQUIRRELVM vm, const char* name, const T& value, bool static_ = false,
                      SQInteger index = -1) {
    sq_pushstring(vm, name, -1);
    if (SQ_FAILED(param_t<T>::push(vm, value))) {
        sq_pop(vm, 1);
        return -1;
    }
    return sq_newslot(vm, index < 0 ? index - 2 : index, static_);
}

} // namespace script_api
