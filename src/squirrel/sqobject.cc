// Lifetime of script objects: freeing by type, weak references, the collectable chain.
#include "squirrel/sqobject.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "squirrel/sqclass.h"
#include "squirrel/sqclosure.h"
#include "squirrel/sqstate.h"
#include "squirrel/sqvm.h"

static size_t machine_allocation_cap() {
    long pages = sysconf(_SC_PHYS_PAGES), page = sysconf(_SC_PAGESIZE);
    size_t cap = (size_t)1 << 36;
    if (pages > 0 && page > 0 && (size_t)pages / 4 < cap / (size_t)page)
        cap = (size_t)pages / 4 * (size_t)page;
    return cap;
}
size_t sq_max_allocation() {
    static const size_t cap = machine_allocation_cap();
    return cap;
}

// What every object is counted with, beyond the blocks it grows (nodes, slots).
static constexpr size_t object_bytes = 64;

SQCollectable::SQCollectable(SQObjectType t, SQSharedState* s) : SQRefCounted(t), ss(s) {
    sq_mem_grow(&ss->mem, object_bytes);
    gc_next = ss->gc_chain;
    if (gc_next) gc_next->gc_prev = this;
    ss->gc_chain = this;
}

SQCollectable::~SQCollectable() {
    sq_mem_shrink(&ss->mem, object_bytes);
    if (gc_prev)
        gc_prev->gc_next = gc_next;
    else
        ss->gc_chain = gc_next;
    if (gc_next) gc_next->gc_prev = gc_prev;
}

namespace {
// Objects whose count reached zero while another one was being freed. The outermost free works
// through them, so freeing a chain of any length never nests on the C stack; taking the first
// queued child next keeps the order of the release hooks that nested freeing would give.
//
// A host that steps a script with the world grants an allowance of objects for each entry
// (sq_begin_release_allowance): when a script drops a large structure (a search of thousands of
// tiles), what the allowance does not cover waits in the backlog and goes over the following
// entries instead of in one long world step. Nothing can reach a waiting object (its count is
// zero, its weak reference is cleared), so only the moment its memory and release hook go moves.
// Outside an allowance a free works through all of its own cascade and leaves the backlog alone.
struct ReleaseQueue {
    std::vector<SQRefCounted*> pending;
    bool active = false;
    // objects that frees may still take from the backlog; -1: no allowance in force
    SQInteger allowance = -1;
    // elements still held by long arrays in the backlog, which go a chunk at a time
    size_t held = 0;
    size_t size() const { return pending.size() + held; }
};
thread_local ReleaseQueue release_queue;
} // namespace

// Elements an array releases at a time while an allowance is in force.
static constexpr size_t array_chunk = 64;

// Frees one object; what it held and drops to zero is queued by sq_free_object.
static void destroy(SQRefCounted* o) {
    switch (o->otype) {
    case OT_STRING: {
        SQString* s = static_cast<SQString*>(o);
        s->ss->strings->remove(s);
        break;
    }
    case OT_TABLE:
        delete static_cast<SQTable*>(o);
        break;
    case OT_ARRAY: {
        SQArray* a = static_cast<SQArray*>(o);
        if (release_queue.allowance >= 0 && a->values.size() > array_chunk) {
            // A long array goes a chunk at a time, so its elements can wait in the backlog. The
            // values are turned round once (the mark bit says so, unused by a dying object) and
            // taken from the back, so they are released in the order of a whole free.
            ReleaseQueue& q = release_queue;
            if (!a->marked) {
                std::reverse(a->values.begin(), a->values.end());
                a->marked = true;
                q.held += a->values.size();
            }
            q.held -= array_chunk;
            for (size_t i = 0; i < array_chunk; i++) a->values.pop_back();
            q.pending.push_back(a);
            break;
        }
        if (a->marked) {
            release_queue.held -= a->values.size();
            while (!a->values.empty()) a->values.pop_back();
        }
        delete a;
        break;
    }
    case OT_CLOSURE:
        delete static_cast<SQClosure*>(o);
        break;
    case OT_NATIVECLOSURE:
        delete static_cast<SQNativeClosure*>(o);
        break;
    case OT_CLASS:
        delete static_cast<SQClass*>(o);
        break;
    case OT_INSTANCE:
        SQInstance::destroy(static_cast<SQInstance*>(o));
        break;
    case OT_OUTER:
        delete static_cast<SQOuter*>(o);
        break;
    case OT_FUNCPROTO:
        delete static_cast<SQFunctionProto*>(o);
        break;
    case OT_USERDATA: {
        SQUserData* u = static_cast<SQUserData*>(o);
        if (u->hook) u->hook(u->data, u->size);
        if (u->delegate && --u->delegate->refs == 0) sq_free_object(u->delegate);
        delete[] u->data;
        delete u;
        break;
    }
    case OT_WEAKREF: {
        SQWeakRef* w = static_cast<SQWeakRef*>(o);
        if (SQ_ISREF(w->target._type)) w->target._unVal.pRefCounted->weak = nullptr;
        delete w;
        break;
    }
    case OT_GENERATOR:
        delete static_cast<SQGenerator*>(o);
        break;
    case OT_THREAD:
        delete static_cast<SQVM*>(o);
        break;
    default:
        break;
    }
}

namespace {
// Beyond this many waiting objects frees are immediate again, so a script dropping more than its
// allowance at every entry cannot grow the backlog without end.
constexpr size_t max_backlog = (size_t)1 << 16;

// Frees waiting objects, newest first, down to floor: all of them without an allowance (or with
// all set), else while the allowance lasts.
void work_down(ReleaseQueue& q, size_t floor, bool all) {
    q.active = true;
    while (q.pending.size() > floor && (all || q.allowance != 0 || q.size() > max_backlog)) {
        if (q.allowance > 0) q.allowance--;
        SQRefCounted* next = q.pending.back();
        q.pending.pop_back();
        size_t mark = q.pending.size();
        destroy(next);
        std::reverse(q.pending.begin() + (std::ptrdiff_t)mark, q.pending.end());
    }
    q.active = false;
}
} // namespace

void sq_free_object(SQRefCounted* o) {
    // a weak reference must never reach an object that is about to go
    if (o->weak) {
        o->weak->target._type = OT_NULL;
        o->weak->target._unVal.raw = 0;
        o->weak = nullptr;
    }
    ReleaseQueue& q = release_queue;
    // strings and weak references hold nothing, and both can still be found by address
    // (string table, target's weak field): they go at once
    if (q.active && o->otype != OT_STRING && o->otype != OT_WEAKREF) {
        q.pending.push_back(o);
        return;
    }
    if (q.active) {
        destroy(o);
        return;
    }
    const size_t mark = q.pending.size();
    q.active = true;
    destroy(o);
    // what o held is freed before anything older in the backlog
    std::reverse(q.pending.begin() + (std::ptrdiff_t)mark, q.pending.end());
    work_down(q, q.allowance < 0 ? mark : 0, false);
}

SQInteger sq_begin_release_allowance(SQInteger n) {
    ReleaseQueue& q = release_queue;
    const SQInteger before = q.allowance;
    q.allowance = n < 0 ? 0 : n;
    if (!q.active) work_down(q, 0, false);
    return before;
}

void sq_end_release_allowance(SQInteger before) {
    release_queue.allowance = before < 0 ? -1 : before;
}

SQInteger sq_pending_releases() {
    return (SQInteger)release_queue.size();
}

void sq_release_all_pending() {
    ReleaseQueue& q = release_queue;
    if (!q.active) work_down(q, 0, true);
}

void sq_mem_over_limit(SQMemBudget* m, size_t bytes) {
    // the backlog's objects still count against the limit until they go
    sq_release_all_pending();
    if (m->used + bytes > m->limit) throw SQOutOfMemory(bytes);
}

SQObjectPtr sq_get_weakref(const SQObject& o, bool of_weakref) {
    if (!SQ_ISREF(o._type)) return SQObjectPtr(o);
    if (o._type == OT_WEAKREF && !of_weakref) return SQObjectPtr(o);
    SQRefCounted* r = o._unVal.pRefCounted;
    if (!r->weak) {
        r->weak = new SQWeakRef();
        r->weak->target = o;
    }
    return SQObjectPtr(static_cast<SQRefCounted*>(r->weak));
}

SQBlockPool::~SQBlockPool() {
    for (size_t c = 0; c < classes; c++) {
        FreeBlock* h = heads[c];
        while (h) {
            asan_unpoison(h, c * grain);
            FreeBlock* n = h->next;
            ::operator delete(h);
            h = n;
        }
    }
}

// ---- strings ----

SQHash sq_string_hash(const char* s, SQInteger l) {
    SQHash h = (SQHash)l;
    SQInteger step = (l >> 5) | 1;
    const char* p = s;
    for (SQInteger i = l; i >= step; i -= step)
        h = h ^ ((h << 5) + (h >> 2) + (SQHash)(unsigned short)(signed char)*p++);
    return h;
}

// Slot of a string in the interning table: the low bits of its hash (neighbouring texts
// tend to land in neighbouring slots, which keeps sequences of similar keys cache-friendly).
static inline SQInteger intern_slot(SQHash h, SQInteger numslots) {
    return (SQInteger)(h & (SQHash)(numslots - 1));
}

SQStringTable::SQStringTable(SQSharedState* s) : ss(s) {
    resize(256);
}

SQStringTable::~SQStringTable() {
    for (SQInteger i = 0; i < numslots; i++) {
        SQString* s = strings[i];
        while (s) {
            SQString* n = s->next;
            s->~SQString();
            free(s);
            s = n;
        }
    }
    delete[] strings;
}

void SQStringTable::resize(SQInteger size) {
    SQString** old = strings;
    SQInteger oldn = numslots;
    strings = new SQString*[(size_t)size]();
    numslots = size;
    for (SQInteger i = 0; i < oldn; i++) {
        SQString* s = old[i];
        while (s) {
            SQString* n = s->next;
            SQInteger h = intern_slot(s->hash, numslots);
            s->next = strings[h];
            if (s->next) s->next->pprev = &s->next;
            s->pprev = &strings[h];
            strings[h] = s;
            s = n;
        }
    }
    delete[] old;
}

SQString* SQStringTable::find(const char* s, SQInteger len) const {
    if (len < 0) len = (SQInteger)strlen(s);
    const SQHash h = sq_string_hash(s, len);
    for (SQString* t = strings[intern_slot(h, numslots)]; t; t = t->next)
        if (t->len == len && t->hash == h && memcmp(t->val, s, (size_t)len) == 0) return t;
    return nullptr;
}

SQString* SQStringTable::add(const char* s, SQInteger len) {
    if (len < 0) len = (SQInteger)strlen(s);
    SQHash h = sq_string_hash(s, len);
    SQInteger slot = intern_slot(h, numslots);
    for (SQString* t = strings[slot]; t; t = t->next)
        if (t->len == len && t->hash == h && memcmp(t->val, s, (size_t)len) == 0) return t;
    size_t bytes = sizeof(SQString) + (size_t)len;
    sq_mem_grow(&ss->mem, bytes);
    void* mem = malloc(bytes);
    if (!mem) {
        sq_mem_shrink(&ss->mem, bytes);
        throw SQOutOfMemory(bytes);
    }
    SQString* ns = new (mem) SQString();
    ns->ss = ss;
    ns->len = len;
    ns->hash = h;
    if (len) memcpy(ns->val, s, (size_t)len);
    ns->val[len] = 0;
    ns->next = strings[slot];
    if (ns->next) ns->next->pprev = &ns->next;
    ns->pprev = &strings[slot];
    strings[slot] = ns;
    if (++count > numslots) resize(numslots * 2);
    return ns;
}

void SQStringTable::remove(SQString* s) {
    sq_mem_shrink(&ss->mem, sizeof(SQString) + (size_t)s->len);
    *s->pprev = s->next;
    if (s->next) s->next->pprev = s->pprev;
    count--;
    s->~SQString();
    free(s);
}

SQString* sq_newstring(SQSharedState* ss, const char* s, SQInteger len) {
    return ss->strings->add(s, len);
}

// ---- tables ----

SQTable::SQTable(SQSharedState* s, SQInteger nsize) : SQCollectable(OT_TABLE, s) {
    SQInteger n = 4;
    while (n < nsize) n <<= 1;
    alloc_nodes(n);
}

SQTable::~SQTable() {
    if (delegate && --delegate->refs == 0) sq_free_object(delegate);
    drop_index();
    free_nodes(nodes, numnodes);
    sq_mem_shrink(&ss->mem, (size_t)numnodes * sizeof(Node));
}

SQArray::SQArray(SQSharedState* s, SQInteger n)
    : SQCollectable(OT_ARRAY, s), values(SQAccountingAllocator<SQObjectPtr>(&s->mem)) {
    if (n > 0) values.resize((size_t)n);
}

void SQTable::release_contents() {
    if (delegate) {
        SQTable* d = delegate;
        delegate = nullptr;
        if (--d->refs == 0) sq_free_object(d);
    }
    drop_index();
    for (SQInteger i = 0; i < numnodes; i++) {
        nodes[i].key.null();
        nodes[i].val.null();
    }
}

void SQTable::alloc_nodes(SQInteger n) {
    size_t bytes = (size_t)n * sizeof(Node);
    sq_mem_grow(&ss->mem, bytes);
    Node* a;
    try {
        a = static_cast<Node*>(ss->blocks.take(bytes));
    } catch (const std::bad_alloc&) {
        sq_mem_shrink(&ss->mem, bytes);
        throw SQOutOfMemory(bytes);
    }
    for (SQInteger i = 0; i < n; i++) new (a + i) Node();
    nodes = a;
    numnodes = n;
    firstfree = &nodes[n - 1];
}

void SQTable::free_nodes(Node* a, SQInteger n) {
    // last node first, as an array delete would: values drop, and hooks run, in the same order
    for (SQInteger i = n; i-- > 0;) a[i].~Node();
    ss->blocks.give(a, (size_t)n * sizeof(Node));
}

void SQTable::build_index() {
    const SQInteger slots = numnodes * 2;
    const size_t bytes = (size_t)slots * sizeof(uint32_t);
    sq_mem_grow(&ss->mem, bytes);
    uint32_t* a;
    try {
        a = static_cast<uint32_t*>(ss->blocks.take(bytes));
    } catch (const std::bad_alloc&) {
        sq_mem_shrink(&ss->mem, bytes);
        throw SQOutOfMemory(bytes);
    }
    memset(a, 0, bytes);
    index = a;
    index_mask = (uint32_t)(slots - 1);
    for (SQInteger i = 0; i < numnodes; i++)
        if (nodes[i].key._type != OT_NULL) index_add(&nodes[i]);
}

void SQTable::drop_index() {
    if (!index) return;
    const size_t bytes = ((size_t)index_mask + 1) * sizeof(uint32_t);
    ss->blocks.give(index, bytes);
    sq_mem_shrink(&ss->mem, bytes);
    index = nullptr;
    index_mask = 0;
}

uint64_t SQTable::index_probe(const SQObject& key, uint32_t entry) const {
    uint64_t i = index_slot_hash(key) & index_mask;
    while (index[i] != entry) i = (i + 1) & index_mask;
    return i;
}

void SQTable::index_add(const Node* n) {
    index[index_probe(n->key, 0)] = (uint32_t)(n - nodes) + 1;
}

uint64_t SQTable::index_slot_of(const Node* n) const {
    return index_probe(n->key, (uint32_t)(n - nodes) + 1);
}

// Linear probing without tombstones: later entries of the run move back into the hole when their
// home slot allows.
void SQTable::index_erase(const Node* n) {
    uint64_t i = index_slot_of(n);
    for (uint64_t j = (i + 1) & index_mask;; j = (j + 1) & index_mask) {
        const uint32_t e = index[j];
        if (!e) break;
        const uint64_t home = index_slot_hash(nodes[e - 1].key) & index_mask;
        if (((j - home) & index_mask) >= ((j - i) & index_mask)) {
            index[i] = e;
            i = j;
        }
    }
    index[i] = 0;
}

void SQTable::rehash(bool force) {
    SQInteger oldsize = numnodes < 4 ? 4 : numnodes;
    Node* old = nodes;
    SQInteger oldn = numnodes;
    SQInteger nelems = used;
    if (nelems >= oldsize - oldsize / 4)
        alloc_nodes(oldsize * 2);
    else if (nelems <= oldsize / 4 && oldsize > 4)
        alloc_nodes(oldsize / 2);
    else if (force)
        alloc_nodes(oldsize);
    else
        return;
    const bool indexed = index != nullptr;
    drop_index();
    used = 0;
    for (SQInteger i = 0; i < oldn; i++) {
        Node& o = old[i];
        if (o.key._type != OT_NULL) insert_new(o.key, o.val); // keys of the old array are unique
    }
    free_nodes(old, oldn);
    sq_mem_shrink(&ss->mem, (size_t)oldn * sizeof(Node));
    if (indexed && numnodes >= index_min_nodes) {
        try {
            build_index();
        } catch (const std::bad_alloc&) {
            // lookups walk the chains instead
        }
    }
}

void SQTable::newslot(const SQObject& key, const SQObject& val) {
    // Callers refuse a null key with their own error. A stray one would fill a node that still
    // looks free, which the next insert links into its own chain: it is dropped.
    if (key._type == OT_NULL) return;
    if (index) {
        if (Node* found = find_indexed(key)) {
            found->val = val;
            return;
        }
    } else {
        int walked = 0;
        for (Node* n = &nodes[hash_key(key) & (numnodes - 1)]; n; n = n->next, walked++) {
            if (same_key(n->key, key)) {
                n->val = val;
                return;
            }
        }
        if (walked > index_walk && numnodes >= index_min_nodes) build_index();
    }
    insert_new(key, val);
}

void SQTable::insert_new(const SQObject& key, const SQObject& val) {
    Node* mp = &nodes[hash_key(key) & (numnodes - 1)];
    if (mp->key._type != OT_NULL) {
        Node* n = firstfree;
        Node* omp = &nodes[hash_key(mp->key) & (numnodes - 1)];
        if (mp > n && omp != mp) {
            Node* othern = omp;
            while (othern->next != mp) othern = othern->next;
            othern->next = n;
            const uint64_t slot = index ? index_slot_of(mp) : 0;
            n->key = std::move(mp->key);
            n->val = std::move(mp->val);
            n->next = mp->next;
            mp->next = nullptr;
            if (index) index[slot] = (uint32_t)(n - nodes) + 1;
        } else {
            n->next = mp->next;
            mp->next = n;
            mp = n;
        }
    }
    mp->key = key;
    if (index && key._type != OT_NULL) index_add(mp);
    for (;;) {
        if (firstfree->key._type == OT_NULL && firstfree->next == nullptr) {
            mp->val = val;
            used++;
            return;
        }
        if (firstfree == nodes) break;
        firstfree--;
    }
    // keep the value alive across the rehash (it may be held only by the caller's raw object)
    SQObjectPtr k(key), v(val);
    try {
        rehash(true);
    } catch (const std::bad_alloc&) {
        drop_index();
        mp->key.null(); // no room for the new node: the table stays as it was
        throw;
    }
    newslot(k, v);
}

void SQTable::remove(const SQObject& key) {
    Node* n = find_node(key);
    if (!n) return;
    if (index) index_erase(n);
    n->val.null();
    n->key.null();
    used--;
    rehash(false);
}

void SQTable::clear() {
    drop_index();
    for (SQInteger i = 0; i < numnodes; i++) {
        nodes[i].key.null();
        nodes[i].val.null();
    }
    used = 0;
    rehash(true);
}

SQTable* SQTable::clone() const {
    SQTable* t = new SQTable(ss, numnodes);
    SQObjectPtr k, v;
    SQInteger idx = 0;
    while ((idx = next(idx, k, v)) >= 0) {
        t->newslot(k, nodes[idx].val);
        idx++;
    }
    t->set_delegate(delegate);
    return t;
}

SQInteger SQTable::next(SQInteger idx, SQObjectPtr& outkey, SQObjectPtr& outval) const {
    for (; idx < numnodes; idx++) {
        if (nodes[idx].key._type != OT_NULL) {
            outkey = nodes[idx].key;
            outval = sq_deref_weak(nodes[idx].val);
            return idx;
        }
    }
    return -1;
}

bool SQTable::set_delegate(SQTable* d) {
    for (SQTable* p = d; p; p = p->delegate)
        if (p == this) return false;
    if (d) d->refs++;
    SQTable* old = delegate;
    delegate = d;
    if (old && --old->refs == 0) sq_free_object(old);
    return true;
}

// ---- closures ----

SQClosure::SQClosure(SQSharedState* s, SQFunctionProto* p) : SQCollectable(OT_CLOSURE, s), proto(p) {
    p->refs++;
}

SQClosure::~SQClosure() {
    if (base && --base->refs == 0) sq_free_object(base);
    if (--proto->refs == 0) sq_free_object(proto);
}

SQClosure* SQClosure::clone() const {
    SQClosure* c = new SQClosure(ss, proto);
    c->outervalues = outervalues;
    c->defaultparams = defaultparams;
    c->env = env;
    c->root = root;
    c->base = base;
    if (base) base->refs++;
    return c;
}

// ---- classes ----

SQClass::SQClass(SQSharedState* s, SQClass* b) : SQCollectable(OT_CLASS, s), base(b) {
    // references are taken once nothing can fail any more (allocations may be refused)
    members = b ? b->members->clone() : new SQTable(s, 0);
    members->refs++;
    if (!b) return;
    try {
        defaultvalues = b->defaultvalues;
        methods = b->methods;
    } catch (...) {
        if (--members->refs == 0) sq_free_object(members);
        throw;
    }
    for (int i = 0; i < MT_LAST; i++) metamethods[i] = b->metamethods[i];
    constructor = b->constructor;
    udsize = b->udsize;
    typetag = nullptr;
    b->refs++;
}

SQClass::~SQClass() {
    if (hook) hook(typetag, 0);
    if (base && --base->refs == 0) sq_free_object(base);
    if (members && --members->refs == 0) sq_free_object(members);
}

void SQClass::release_contents() {
    if (base) {
        SQClass* b = base;
        base = nullptr;
        if (--b->refs == 0) sq_free_object(b);
    }
    members->release_contents();
    defaultvalues.clear();
    methods.clear();
    for (auto& m : metamethods) m.null();
    attributes.null();
    constructor.null();
}

static bool is_function(const SQObject& v) {
    return v._type == OT_CLOSURE || v._type == OT_NATIVECLOSURE;
}

bool SQClass::newslot(SQSharedState* s, const SQObjectPtr& key, const SQObjectPtr& val, bool bstatic) {
    bool belongs_to_static = bstatic;
    if (locked && !is_function(val) && !belongs_to_static) return false;
    SQTable::Node* n = members->find_node(key);
    if (n && (n->val._unVal.nInteger & SQ_MEMBER_FIELD)) {
        defaultvalues[(size_t)SQ_MEMBER_IDX(n->val._unVal.nInteger)].val = val;
        return true;
    }
    if (is_function(val) || belongs_to_static) {
        SQInteger mm;
        if (is_function(val) && (mm = s->metamethod_index(key)) >= 0) {
            metamethods[mm] = val;
            return true;
        }
        SQObjectPtr theval = val;
        if (base && val._type == OT_CLOSURE) {
            SQClosure* c = _closure(val)->clone();
            if (c->base) c->base->refs--;
            c->base = base;
            base->refs++;
            theval = SQObjectPtr(static_cast<SQRefCounted*>(c));
        }
        if (!n) {
            SQInteger idx = (SQInteger)methods.size();
            methods.push_back(SQClassMember{theval, SQObjectPtr()});
            members->newslot(key, SQObjectPtr((SQInteger)(SQ_MEMBER_METHOD | idx)));
        } else {
            methods[(size_t)SQ_MEMBER_IDX(n->val._unVal.nInteger)].val = theval;
        }
        if (key._type == OT_STRING && key._unVal.pString == _string(s->constructoridx)) constructor = theval;
        return true;
    }
    SQInteger idx = (SQInteger)defaultvalues.size();
    defaultvalues.push_back(SQClassMember{val, SQObjectPtr()});
    members->newslot(key, SQObjectPtr((SQInteger)(SQ_MEMBER_FIELD | idx)));
    return true;
}

bool SQClass::get(const SQObject& key, SQObjectPtr& val) const {
    SQTable::Node* n = members->find_node(key);
    if (!n) return false;
    SQInteger m = n->val._unVal.nInteger;
    if (m & SQ_MEMBER_FIELD)
        val = sq_deref_weak(defaultvalues[(size_t)SQ_MEMBER_IDX(m)].val);
    else
        val = sq_deref_weak(methods[(size_t)SQ_MEMBER_IDX(m)].val);
    return true;
}

bool SQClass::get_attributes(const SQObject& key, SQObjectPtr& out) const {
    SQTable::Node* n = members->find_node(key);
    if (!n) return false;
    SQInteger m = n->val._unVal.nInteger;
    out = (m & SQ_MEMBER_FIELD) ? defaultvalues[(size_t)SQ_MEMBER_IDX(m)].attrs
                                : methods[(size_t)SQ_MEMBER_IDX(m)].attrs;
    return true;
}

bool SQClass::set_attributes(const SQObject& key, const SQObjectPtr& val) {
    SQTable::Node* n = members->find_node(key);
    if (!n) return false;
    SQInteger m = n->val._unVal.nInteger;
    if (m & SQ_MEMBER_FIELD)
        defaultvalues[(size_t)SQ_MEMBER_IDX(m)].attrs = val;
    else
        methods[(size_t)SQ_MEMBER_IDX(m)].attrs = val;
    return true;
}

SQInstance* SQClass::create_instance() {
    lock();
    return SQInstance::make(ss, this);
}

SQInstance* SQInstance::make(SQSharedState* s, SQClass* c) {
    const size_t n = c->defaultvalues.size();
    const size_t bytes = sizeof(SQInstance) + n * sizeof(SQObjectPtr);
    void* block = s->blocks.take(bytes);
    try {
        SQInstance* i =
            new (block) SQInstance(s, c, reinterpret_cast<SQObjectPtr*>(static_cast<SQInstance*>(block) + 1));
        i->blockbytes = bytes;
        return i;
    } catch (...) {
        s->blocks.give(block, bytes);
        throw;
    }
}

void SQInstance::destroy(SQInstance* i) {
    SQSharedState* s = i->ss;
    const size_t bytes = i->blockbytes;
    i->~SQInstance();
    s->blocks.give(i, bytes);
}

SQInstance::SQInstance(SQSharedState* s, SQClass* c, SQObjectPtr* fields)
    : SQCollectable(OT_INSTANCE, s), cls(c) {
    if (c->udsize > 0) up = udblock = new unsigned char[(size_t)c->udsize];
    // after the last step that can fail: the destructor owns what is made here
    const size_t n = c->defaultvalues.size();
    for (size_t i = 0; i < n; i++) new (fields + i) SQObjectPtr(c->defaultvalues[i].val);
    values.first = fields;
    values.count = n;
    c->refs++;
}

SQInstance::~SQInstance() {
    if (hook) hook(up, 0);
    delete[] udblock;
    if (cls && --cls->refs == 0) sq_free_object(cls);
    values.clear();
}

SQInstance* SQInstance::clone() const {
    SQInstance* i = make(ss, cls);
    // a collected original has no fields left, and neither has its copy
    for (size_t k = 0; k < i->values.size(); k++) {
        if (k < values.size())
            i->values[k] = values[k];
        else
            i->values[k].null();
    }
    if (values.size() < i->values.size()) i->values.count = values.size();
    return i;
}
