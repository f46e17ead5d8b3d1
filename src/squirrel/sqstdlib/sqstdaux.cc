// Error reports of the auxiliary library: compile errors and runtime errors with the call stack,
// each sent to the VM's error function as one marked-up block.
#include <cstdio>

#include "squirrel/sqstdlib/sqstdlib.h"
#include "squirrel/sqvm.h"

void sqstd_printcallstack(HSQUIRRELVM v) {
    SQPRINTFUNCTION pf = v->ss->errorfn;
    if (!pf) return;
    pf(v, "\nCALLSTACK\n");
    SQStackInfos si;
    for (SQInteger level = 1; SQ_SUCCEEDED(sq_stackinfos(v, level, &si)); level++) {
        pf(v, "<em>* FUNCTION [%s()] <br>* %s", si.funcname ? si.funcname : "unknown",
           si.source ? si.source : "unknown");
        if (si.line > 0) pf(v, "* line [%lld]", si.line);
        pf(v, "</em>\n");
        pf(v, "- - LOCALS\n");
    }
}

static SQInteger aux_runtime_error(HSQUIRRELVM v) {
    SQPRINTFUNCTION pf = v->ss->errorfn;
    if (!pf) return 0;
    pf(v, "<error>");
    if (sq_gettop(v) >= 2) {
        const SQChar* s;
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
    sq_setcompilererrorhandler(v, aux_compile_error);
    sq_newclosure(v, aux_runtime_error, 0);
    sq_seterrorhandler(v);
}
