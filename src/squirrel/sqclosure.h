// Closures: a script function with its captured cells and defaults, or a native function.
// Environment and root table are held through weak references.
#pragma once

#include <vector>

#include "squirrel/sqfuncproto.h"
#include "squirrel/sqobject.h"

struct SQClosure : SQCollectable {
    SQFunctionProto* proto;
    std::vector<SQObjectPtr> outervalues; // SQOuter objects
    std::vector<SQObjectPtr> defaultparams;
    SQObjectPtr env;  // weakref or null
    SQObjectPtr root; // weakref to the root table
    SQClass* base = nullptr;
    SQClosure(SQSharedState* ss, SQFunctionProto* p);
    ~SQClosure();
    SQClosure* clone() const;
};

struct SQNativeClosure : SQCollectable {
    SQFUNCTION function;
    SQInteger nparamscheck = 0;
    std::vector<SQInteger> typecheck;
    std::vector<SQObjectPtr> outervalues;
    SQObjectPtr name;
    SQObjectPtr env;
    SQNativeClosure(SQSharedState* ss, SQFUNCTION f) : SQCollectable(OT_NATIVECLOSURE, ss), function(f) {}
    SQNativeClosure* clone() const {
        SQNativeClosure* c = new SQNativeClosure(ss, function);
        c->nparamscheck = nparamscheck;
        c->typecheck = typecheck;
        c->outervalues = outervalues;
        c->name = name;
        c->env = env;
        return c;
    }
};
