// State shared by a VM and its threads: interned strings, registry, constants, default delegates.
// Also owns the chain of collectable objects walked by the cycle collector.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "squirrel/sqobject.h"
#include "squirrel/sqstring.h"
#include "squirrel/sqtable.h"

// A host reference: keeps obj alive while count > 0.
struct SQHostRef {
    SQObjectPtr obj;
    SQUnsignedInteger count = 0;
};

struct SQSharedState {
    SQSharedState();
    ~SQSharedState();
    void init();
    // Frees every object not reachable from the roots; returns how many were freed.
    // With resurrect set, the unreachable objects are moved there instead of being freed.
    SQInteger collect_garbage(SQVM* vm, std::vector<SQObjectPtr>* resurrect = nullptr);
    // Index of a metamethod name, or -1.
    SQInteger metamethod_index(const SQObject& key) const;
    // The default delegate slot of a type, or null for types without one.
    const SQObjectPtr* default_delegate_of(SQObjectType t) const;

    SQMemBudget mem;    // first: everything below may allocate through it
    SQBlockPool blocks; // early: members below may still hand blocks back while they go
    SQStringTable* strings;
    SQCollectable* gc_chain = nullptr;
    std::vector<SQObjectPtr> metamethodnames;
    SQObjectPtr metamethodsmap;
    SQObjectPtr registry;
    SQObjectPtr consts;
    SQObjectPtr constructoridx;
    SQObjectPtr table_delegate, array_delegate, string_delegate, number_delegate, closure_delegate,
        generator_delegate, thread_delegate, class_delegate, instance_delegate, weakref_delegate;
    SQPRINTFUNCTION printfn = nullptr;
    SQPRINTFUNCTION errorfn = nullptr;
    SQCOMPILERERROR compilererrorhandler = nullptr;
    bool notifyallexceptions = false;
    bool debuginfo = false;
    SQVM* root_vm = nullptr;
    std::vector<SQVM*> threads;
    std::string scratch;
    bool closing = false;
    SQUserPointer sharedforeignptr = nullptr;
    SQRELEASEHOOK releasehook = nullptr;
    std::unordered_map<SQRefCounted*, SQHostRef> hostrefs;
};

#define _ss(v) ((v)->ss)
