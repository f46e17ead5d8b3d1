// Shared state set-up and the cycle collector (mark from the roots, then free the rest).
#include "squirrel/sqstate.h"

#include "squirrel/sqclass.h"
#include "squirrel/sqclosure.h"
#include "squirrel/sqvm.h"

// Sets up the state that a VM and its threads share, and reclaims objects caught in reference
// cycles, which counting alone never frees. The constructor makes the string table first, because
// init() interns names through it while filling the metamethod map, registry and constant table.
// collect_garbage() lets a Marker flag what the roots reach, then sweeps gc_chain for objects left
// unflagged, empties them with release_contents() and frees them. A new field that holds a counted
// reference to a collectable object must be marked in Marker::run(), or its target could be
// emptied while still in use.
static const char* metamethod_names[MT_LAST] = {
    "_add",   "_sub", "_mul",  "_div",    "_unm",     "_modulo",  "_set",      "_get",       "_typeof",
    "_nexti", "_cmp", "_call", "_cloned", "_newslot", "_delslot", "_tostring", "_newmember", "_inherited"};

SQSharedState::SQSharedState() {
    strings = new SQStringTable(this);
}

SQSharedState::~SQSharedState() {
    delete strings;
}

void SQSharedState::init() {
    SQTable* map = new SQTable(this, MT_LAST);
    // The counted holder takes the table before anything is added, so the raw map pointer stays
    // valid for the whole loop.
    metamethodsmap = SQObjectPtr(static_cast<SQRefCounted*>(map));
    for (int i = 0; i < MT_LAST; i++) {
        SQObjectPtr name(static_cast<SQRefCounted*>(sq_newstring(this, metamethod_names[i])));
        metamethodnames.push_back(name);
        // The stored value is the position in metamethod_names, so that array must keep the order
        // of the MT_ constants: "_add" maps to 0, "_sub" to 1. metamethod_index() reads these
        // numbers back.
        map->newslot(name, SQObjectPtr((SQInteger)i));
    }
    registry = SQObjectPtr(static_cast<SQRefCounted*>(new SQTable(this, 0)));
    consts = SQObjectPtr(static_cast<SQRefCounted*>(new SQTable(this, 0)));
    constructoridx = SQObjectPtr(static_cast<SQRefCounted*>(sq_newstring(this, "constructor")));
}

// Returns the address of the slot, not a copy. The slot itself may hold null, which differs from
// the null pointer given for types that have no slot at all. Integers, floats and bools share one
// delegate.
const SQObjectPtr* SQSharedState::default_delegate_of(SQObjectType t) const {
    switch (t) {
    case OT_TABLE:
        return &table_delegate;
    case OT_ARRAY:
        return &array_delegate;
    case OT_STRING:
        return &string_delegate;
    case OT_INTEGER:
    case OT_FLOAT:
    case OT_BOOL:
        return &number_delegate;
    case OT_CLOSURE:
    case OT_NATIVECLOSURE:
        return &closure_delegate;
    case OT_GENERATOR:
        return &generator_delegate;
    case OT_THREAD:
        return &thread_delegate;
    case OT_CLASS:
        return &class_delegate;
    case OT_INSTANCE:
        return &instance_delegate;
    case OT_WEAKREF:
        return &weakref_delegate;
    default:
        return nullptr;
    }
}

SQInteger SQSharedState::metamethod_index(const SQObject& key) const {
    // Keys of other types can't name a metamethod, so they skip the table lookup and get the same
    // -1 as an unknown string.
    if (key._type != OT_STRING) return -1;
    SQObjectPtr idx;
    if (_table(metamethodsmap)->get(key, idx)) return _integer(idx);
    return -1;
}

namespace {
// Marks with an explicit work list instead of recursion, so a long chain of nested tables or
// arrays can't exhaust the native stack.
struct Marker {
    std::vector<SQCollectable*> work;
    void mark(const SQObject& o) {
        if (!SQ_ISREF(o._type)) return;
        switch (o._type) {
        // These reference types are not followed, so a weak reference does not keep its target
        // alive here. Whatever passes this switch is cast to SQCollectable, so a new reference
        // type without that base must be listed here too.
        case OT_STRING:
        case OT_WEAKREF:
        case OT_FUNCPROTO:
            return;
        default:
            break;
        }
        mark(static_cast<SQCollectable*>(o._unVal.pRefCounted));
    }
    void mark(SQCollectable* c) {
        if (!c || c->marked) return;
        // The flag is set when the object is queued, not when it is scanned. Each object therefore
        // enters the list at most once, and a cycle such as A to B to A ends.
        c->marked = true;
        work.push_back(c);
    }
    void run() {
        while (!work.empty()) {
            SQCollectable* c = work.back();
            work.pop_back();
            switch (c->otype) {
            case OT_TABLE: {
                SQTable* t = static_cast<SQTable*>(c);
                mark(t->delegate);
                for (SQInteger i = 0; i < t->numnodes; i++) {
                    mark(t->nodes[i].key);
                    mark(t->nodes[i].val);
                }
                break;
            }
            case OT_ARRAY:
                for (auto& v : static_cast<SQArray*>(c)->values) mark(v);
                break;
            case OT_CLOSURE: {
                SQClosure* cl = static_cast<SQClosure*>(c);
                for (auto& v : cl->outervalues) mark(v);
                for (auto& v : cl->defaultparams) mark(v);
                mark(cl->base);
                break;
            }
            case OT_NATIVECLOSURE:
                for (auto& v : static_cast<SQNativeClosure*>(c)->outervalues) mark(v);
                break;
            case OT_CLASS: {
                SQClass* k = static_cast<SQClass*>(c);
                mark(k->members);
                mark(k->base);
                for (auto& m : k->defaultvalues) {
                    mark(m.val);
                    mark(m.attrs);
                }
                for (auto& m : k->methods) {
                    mark(m.val);
                    mark(m.attrs);
                }
                for (auto& m : k->metamethods) mark(m);
                mark(k->attributes);
                mark(k->constructor);
                break;
            }
            case OT_INSTANCE: {
                SQInstance* in = static_cast<SQInstance*>(c);
                mark(in->cls);
                for (auto& v : in->values) mark(v);
                break;
            }
            case OT_GENERATOR: {
                SQGenerator* g = static_cast<SQGenerator*>(c);
                mark(g->closure);
                for (auto& r : g->regs) mark(r);
                break;
            }
            case OT_OUTER:
                mark(static_cast<SQOuter*>(c)->value);
                break;
            case OT_USERDATA:
                mark(static_cast<SQUserData*>(c)->delegate);
                break;
            case OT_THREAD: {
                SQVM* v = static_cast<SQVM*>(c);
                for (auto& s : v->stack) mark(s);
                // Frames hold their closure and generator apart from the value stack, so scanning
                // the stack alone would not cover them.
                for (auto& ci : v->callinfos) {
                    mark(ci.closure);
                    mark(ci.generator);
                }
                mark(v->roottable);
                mark(v->errorhandler);
                mark(v->lasterror);
                mark(v->debughook);
                break;
            }
            default:
                break;
            }
        }
    }
};

// Drops the references an object holds, which breaks the cycles it is part of, but leaves the
// object itself allocated. The caller must hold a count on it, since emptying one object can
// release the last outside reference to another.
void release_contents(SQCollectable* c) {
    switch (c->otype) {
    case OT_TABLE:
        static_cast<SQTable*>(c)->release_contents();
        break;
    case OT_ARRAY:
        static_cast<SQArray*>(c)->values.clear();
        break;
    case OT_CLOSURE: {
        SQClosure* cl = static_cast<SQClosure*>(c);
        cl->outervalues.clear();
        cl->defaultparams.clear();
        cl->env.null();
        cl->root.null();
        if (cl->base) {
            SQClass* b = cl->base;
            // The field is cleared before the count drops, so nothing that runs while the class is
            // freed can reach it through this closure.
            cl->base = nullptr;
            if (--b->refs == 0) sq_free_object(b);
        }
        break;
    }
    case OT_NATIVECLOSURE:
        static_cast<SQNativeClosure*>(c)->outervalues.clear();
        break;
    case OT_CLASS:
        static_cast<SQClass*>(c)->release_contents();
        break;
    case OT_INSTANCE:
        static_cast<SQInstance*>(c)->values.clear();
        break;
    case OT_GENERATOR:
        static_cast<SQGenerator*>(c)->regs.clear();
        static_cast<SQGenerator*>(c)->closure.null();
        break;
    case OT_OUTER:
        static_cast<SQOuter*>(c)->value.null();
        break;
    case OT_USERDATA: {
        SQUserData* u = static_cast<SQUserData*>(c);
        if (u->delegate) {
            SQTable* d = u->delegate;
            u->delegate = nullptr;
            if (--d->refs == 0) sq_free_object(d);
        }
        break;
    }
    default:
        break;
    }
}
} // namespace

SQInteger SQSharedState::collect_garbage(SQVM*, std::vector<SQObjectPtr>* resurrect) {
    // a waiting object is still in the chain with a count of zero: it must go first, once
    sq_release_all_pending();
    Marker m;
    // While closing, nothing is marked, so everything in the chain except threads counts as dead.
    if (!closing) {
        if (root_vm) m.mark(root_vm);
        for (SQVM* t : threads) m.mark(t);
        m.mark(registry);
        m.mark(consts);
        m.mark(metamethodsmap);
        // Objects the host has referenced may be held by no script value, so they are roots in
        // their own right.
        for (auto& r : hostrefs) m.mark(r.second.obj);
        const SQObjectPtr* dds[] = {
            &table_delegate,     &array_delegate,  &string_delegate, &number_delegate,   &closure_delegate,
            &generator_delegate, &thread_delegate, &class_delegate,  &instance_delegate, &weakref_delegate};
        for (auto* d : dds) m.mark(*d);
        m.run();
    }
    std::vector<SQCollectable*> dead;
    for (SQCollectable* c = gc_chain; c; c = c->gc_next) {
        // Dead objects are gathered before any is touched, because freeing during the walk could
        // invalidate gc_next. Threads are never collected here, even when unmarked. Flags are
        // reset in the same pass, ready for the next collection.
        if (!c->marked && c->otype != OT_THREAD) dead.push_back(c);
        c->marked = false;
    }
    // The objects are handed over intact, with their references still in place. Outers are left
    // out of the list but still counted: two tables and one outer give two entries and a return
    // value of 3.
    if (resurrect) {
        for (SQCollectable* c : dead)
            if (c->otype != OT_OUTER) resurrect->push_back(SQObjectPtr(static_cast<SQRefCounted*>(c)));
        return (SQInteger)dead.size();
    }
    // The extra count pins every dead object while the others are emptied. Say A and B hold each
    // other with a count of 1: both go to 2, emptying A takes B to 1, emptying B takes A to 1, and
    // the last loop brings both to 0 and frees them. Without the pin, B could be freed during the
    // second loop while still in the list.
    for (SQCollectable* c : dead) c->refs++;
    for (SQCollectable* c : dead) release_contents(c);
    for (SQCollectable* c : dead)
        if (--c->refs == 0) sq_free_object(c);
    return (SQInteger)dead.size();
}
