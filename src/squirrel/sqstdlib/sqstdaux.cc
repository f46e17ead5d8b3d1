// Error reports of the auxiliary library: compile errors and runtime errors with the call stack,
// each sent to the VM's error function as one marked-up block.
#include <cstdio>

#include "squirrel/sqstdlib/sqstdlib.h"
#include "squirrel/sqvm.h"

namespace {
// Formats error reports and sends them piece by piece to the error function in the shared state;
// without one, nothing is printed. sqstd_seterrorhandlers() installs two handlers: the compile
// handler prints a position and message, while the runtime handler prints the error value and then
// calls sqstd_printcallstack(). That walks the frames and passes each local to print_local(),
// which shows simple values in full and containers by type name only.
void print_local(HSQUIRRELVM v, SQPRINTFUNCTION pf, const char* name, const SQObject& o) {
    switch (o._type) {
    case OT_NULL:
        pf(v, "- - - [%s] NULL\n", name);
        break;
    case OT_INTEGER:
        pf(v, "- - - [%s] %lld\n", name, _integer(o));
        break;
    case OT_FLOAT:
        pf(v, "- - - [%s] %.14g\n", name, (double)_float(o));
        break;
    case OT_BOOL:
        pf(v, "- - - [%s] %s\n", name, _integer(o) ? "true" : "false");
        break;
    case OT_STRING:
        pf(v, "- - - [%s] \"%s\"\n", name, _string(o)->val);
        break;
    case OT_TABLE:
        pf(v, "- - - [%s] TABLE\n", name);
        break;
    case OT_ARRAY:
        pf(v, "- - - [%s] ARRAY\n", name);
        break;
    case OT_CLOSURE:
        pf(v, "- - - [%s] CLOSURE\n", name);
        break;
    case OT_NATIVECLOSURE:
        pf(v, "- - - [%s] NATIVECLOSURE\n", name);
        break;
    case OT_GENERATOR:
        pf(v, "- - - [%s] GENERATOR\n", name);
        break;
    case OT_USERPOINTER:
        pf(v, "- - - [%s] USERPOINTER\n", name);
        break;
    case OT_USERDATA:
        pf(v, "- - - [%s] USERDATA\n", name);
        break;
    case OT_THREAD:
        pf(v, "- - - [%s] THREAD\n", name);
        break;
    case OT_CLASS:
        pf(v, "- - - [%s] CLASS\n", name);
        break;
    case OT_WEAKREF:
        pf(v, "- - - [%s] WEAKREF\n", name);
        break;
    case OT_INSTANCE: {
        // The name shown comes from a "classname" entry in the class attributes, not from the
        // class itself. The attributes may not be a table and the entry may not be a string, so
        // both are checked before the plain form is used.
        const SQObjectPtr& attrs = _instance(o)->cls->attributes;
        SQObjectPtr cn;
        SQObjectPtr key(static_cast<SQRefCounted*>(sq_newstring(v->ss, "classname")));
        if (attrs._type == OT_TABLE && _table(attrs)->get(key, cn) && cn._type == OT_STRING)
            pf(v, "- - - [%s] INSTANCE(%s)\n", name, _string(cn)->val);
        else
            pf(v, "- - - [%s] INSTANCE\n", name);
        break;
    }
    default:
        break;
    }
}
} // namespace

void sqstd_printcallstack(HSQUIRRELVM v) {
    SQPRINTFUNCTION pf = v->ss->errorfn;
    if (!pf) return;
    pf(v, "\nCALLSTACK\n");
    SQStackInfos si;
    std::vector<SQFrameLocal> locals;
    // Level 0, the innermost frame, is skipped: during a runtime error that is the handler itself.
    for (SQInteger level = 1; SQ_SUCCEEDED(sq_stackinfos(v, level, &si)); level++) {
        pf(v, "<em>* FUNCTION [%s()] <br>* %s", si.funcname ? si.funcname : "unknown",
           si.source ? si.source : "unknown");
        if (si.line > 0) pf(v, "* line [%lld]", si.line);
        pf(v, "</em>\n");
        pf(v, "- - LOCALS\n");
        // Levels count from the innermost frame while callinfos grows outwards to inwards, hence
        // the reversal: with 3 frames, level 1 is index 1 and level 2 is index 0. The loop
        // condition has to fail past the last level, or this index would wrap around.
        sq_frame_locals(v, v->callinfos[v->callinfos.size() - 1 - (size_t)level], locals);
        for (const SQFrameLocal& l : locals) print_local(v, pf, l.name, l.value);
    }
}

static SQInteger aux_runtime_error(HSQUIRRELVM v) {
    SQPRINTFUNCTION pf = v->ss->errorfn;
    if (!pf) return 0;
    pf(v, "<error>");
    // Slot 1 is the this value and slot 2 the error value. Without an error value, only the
    // enclosing tags are printed, with no call stack.
    if (sq_gettop(v) >= 2) {
        const SQChar* s;
        // The type is tested first, so a thrown table or number is reported as unknown rather than
        // converted to text.
        if (sq_gettype(v, 2) == OT_STRING && SQ_SUCCEEDED(sq_getstring(v, 2, &s)))
            pf(v, "\n<st>Error: [%s]</st>\n", s);
        else
            pf(v, "\n<st>Error: [unknown]</st>\n");
        sqstd_printcallstack(v);
    }
    pf(v, "</error>");
    return 0;
}

static void aux_compile_error(HSQUIRRELVM v, const SQChar* desc, const SQChar* source, SQInteger line,
                              SQInteger column) {
    SQPRINTFUNCTION pf = v->ss->errorfn;
    if (!pf) return;
    pf(v, "<error>");
    pf(v, "%s line = (%lld) column = (%lld) : error %s\n", source, line, column, desc);
    pf(v, "</error>");
}

void sqstd_seterrorhandlers(HSQUIRRELVM v) {
    // The compile handler is a plain function pointer, whereas the runtime handler must be a
    // script-callable closure, which is pushed and then taken off the stack by
    // sq_seterrorhandler().
    sq_setcompilererrorhandler(v, aux_compile_error);
    sq_newclosure(v, aux_runtime_error, 0);
    sq_seterrorhandler(v);
}
