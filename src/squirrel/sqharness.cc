// The command-line runner's VM set-up, shared with the in-process conformance test.
#include "squirrel/sqharness.h"

#include <cstdarg>
#include <cstdio>

#include "squirrel/sqstdlib/sqstdlib.h"
#include "squirrel/sqvm.h"

namespace {
// Holds borrowed pointers to the caller's two callbacks. The one instance is a local of
// sq_harness_run, so it must outlive the VM that reaches it through the shared foreign pointer.
struct Sinks {
    const std::function<void(const char*, size_t)>* out;
    const std::function<void(const char*, size_t)>* err;
};

// The first vsnprintf uses up ap, so a copy is taken beforehand for the second pass that long text
// needs.
void vemit(const std::function<void(const char*, size_t)>& sink, const char* fmt, va_list ap) {
    char buf[1024];
    va_list copy;
    va_copy(copy, ap);
    int n = vsnprintf(buf, sizeof buf, fmt, ap);
    if (n < 0) {
        va_end(copy);
        return;
    }
    // n leaves out the terminator: 1023 characters still fit buf, while 1024 take the heap path
    // with 1025 bytes.
    if ((size_t)n < sizeof buf) {
        sink(buf, (size_t)n);
    } else {
        std::string big((size_t)n + 1, '\0');
        vsnprintf(big.data(), big.size(), fmt, copy);
        sink(big.data(), (size_t)n);
    }
    va_end(copy);
}

void print_out(HSQUIRRELVM v, const char* fmt, ...) {
    Sinks* s = static_cast<Sinks*>(sq_getsharedforeignptr(v));
    va_list ap;
    va_start(ap, fmt);
    vemit(*s->out, fmt, ap);
    va_end(ap);
}

void print_err(HSQUIRRELVM v, const char* fmt, ...) {
    Sinks* s = static_cast<Sinks*>(sq_getsharedforeignptr(v));
    va_list ap;
    va_start(ap, fmt);
    vemit(*s->err, fmt, ap);
    va_end(ap);
}
} // namespace

SQHarnessResult sq_harness_run(const std::string& src, const std::string& sourcename,
                               const std::function<void(const char*, size_t)>& out,
                               const std::function<void(const char*, size_t)>& err, SQInteger memory_limit) {
    SQHarnessResult r;
    Sinks sinks{&out, &err};
    HSQUIRRELVM v = sq_open(1024);
    sq_setmemorylimit(v, memory_limit);
    sq_setsharedforeignptr(v, &sinks);
    sq_setprintfunc(v, print_out, print_err);
    sq_pushroottable(v);
    sqstd_register_stringlib(v);
    sqstd_register_mathlib(v);
    sqstd_register_systemlib(v);
    sq_pop(v, 1);
    sqstd_seterrorhandlers(v);
    // the text starts after a byte-order mark, as in files loaded by scripts
    const char* mark_error;
    SQInteger start = sqstd_source_start(src.data(), src.size(), &mark_error);
    if (start < 0) {
        // Storing the text as the VM's last error lets the shared tail below fill r.error in this
        // case too.
        sq_throwerror(v, mark_error);
        print_err(v, "%s: %s\n", sourcename.c_str(), mark_error);
        r.exit_code = 1;
    } else if (SQ_FAILED(sq_compilebuffer(v, src.data() + start, (SQInteger)src.size() - start,
                                          sourcename.c_str(), SQTrue))) {
        r.exit_code = 1;
    } else {
        // The root table becomes the script's "this", the single argument counted in sq_call. The
        // pop afterwards removes the closure that compiling left on the stack.
        sq_pushroottable(v);
        sq_set_ops_remaining(v, INT64_MAX / 2);
        if (SQ_FAILED(sq_call(v, 1, SQFalse, SQTrue))) r.exit_code = 1;
        sq_pop(v, 1);
    }
    if (r.exit_code) {
        sq_getlasterror(v);
        const SQChar* s;
        // A script may throw a value that is not a string; then exit_code is 1 and error stays
        // empty. The text is copied here because s points into memory of the VM, which is closed
        // next.
        if (sq_gettype(v, -1) == OT_STRING && SQ_SUCCEEDED(sq_getstring(v, -1, &s))) r.error = s;
        sq_pop(v, 1);
    }
    sq_close(v);
    return r;
}
