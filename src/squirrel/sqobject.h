// The script VM's value model: a tagged 16-byte value and the heap objects it can point to.
// Values of reference types count their references; copying a value costs one increment.
#pragma once

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "squirrel/squirrel.h"

#include "utils/asan_poison.h"

struct SQSharedState;
struct SQString;
struct SQTable;
struct SQArray;
struct SQClosure;
struct SQNativeClosure;
struct SQGenerator;
struct SQUserData;
struct SQVM;
struct SQFunctionProto;
struct SQClass;
struct SQInstance;
struct SQWeakRef;
struct SQOuter;

// Bytes a shared state holds for scripts (objects, strings, table nodes, array and stack slots)
// and the host's limit on them. The limit holds only while scripts run, so host calls never fail.
struct SQMemBudget {
    size_t used = 0;
    size_t limit = 0; // 0: no limit
    int armed = 0;    // scripts or natives running
};

// An allocation above the limit, or one the machine cannot give; the interpreter turns it into
// the script error "not enough memory" with the size, and the VM stays usable.
struct SQOutOfMemory : std::bad_alloc {
    size_t size;
    explicit SQOutOfMemory(size_t bytes) : size(bytes) {}
    const char* what() const noexcept override { return "not enough memory"; }
};

// Larger single blocks are refused even without a limit: a quarter of the machine's memory (at
// most 64 GiB). The system would promise more and end the process when it is used, and
// sanitizers end it at once instead of failing the allocation.
size_t sq_max_allocation();

// Frees the objects still waiting in the release backlog, then throws SQOutOfMemory unless the
// limit now has room for bytes.
void sq_mem_over_limit(SQMemBudget* m, size_t bytes);

// Accounts bytes about to be allocated; throws SQOutOfMemory above the limit.
inline void sq_mem_grow(SQMemBudget* m, size_t bytes) {
    // the cap matters only for blocks far above anything a script makes in passing
    if (bytes > ((size_t)1 << 24) && bytes > sq_max_allocation()) throw SQOutOfMemory(bytes);
    if (m->limit && m->armed && m->used + bytes > m->limit) sq_mem_over_limit(m, bytes);
    m->used += bytes;
}
inline void sq_mem_shrink(SQMemBudget* m, size_t bytes) {
    m->used -= bytes;
}

// Free lists of small blocks by 16-byte size class, one per shared state: freeing and making the
// many small objects of a script (instances) costs a list push and pop instead of the heap's
// work. A state runs on one thread at a time, so the lists need no lock; the blocks go back to
// the system when the state closes. Larger blocks go to the heap directly.
struct SQBlockPool {
    static constexpr size_t grain = 16;
    static constexpr size_t classes = 32; // pooled: up to 512 bytes
    SQBlockPool() = default;
    SQBlockPool(const SQBlockPool&) = delete;
    SQBlockPool& operator=(const SQBlockPool&) = delete;
    ~SQBlockPool();
    // A block of at least bytes; throws std::bad_alloc when the heap has none.
    void* take(size_t bytes) {
        const size_t c = class_of(bytes);
        if (c < classes && heads[c]) {
            FreeBlock* b = heads[c];
            asan_unpoison(b, c * grain);
            heads[c] = b->next;
            return b;
        }
        return ::operator new(c < classes ? c * grain : bytes);
    }
    // Takes back a block of take(bytes), bytes as given there.
    void give(void* p, size_t bytes) noexcept {
        const size_t c = class_of(bytes);
        if (c >= classes) {
            ::operator delete(p);
            return;
        }
        FreeBlock* b = static_cast<FreeBlock*>(p);
        b->next = heads[c];
        heads[c] = b;
        // A pooled block is as dead as a freed one: the sanitizer still reports use after free.
        // Its link stays readable, so that the leak checker follows the list of a state that is
        // never closed.
        asan_poison(reinterpret_cast<char*>(b) + sizeof(FreeBlock), c * grain - sizeof(FreeBlock));
    }

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    // Every block holds at least the link of the free list.
    static size_t class_of(size_t bytes) { return bytes <= grain ? 1 : (bytes + grain - 1) / grain; }
    FreeBlock* heads[classes] = {};
};

// Allocator of the growable value vectors (arrays, VM stacks): every block is accounted.
template <class T>
struct SQAccountingAllocator {
    using value_type = T;
    SQMemBudget* budget;
    explicit SQAccountingAllocator(SQMemBudget* b) : budget(b) {}
    template <class U>
    SQAccountingAllocator(const SQAccountingAllocator<U>& o) : budget(o.budget) {}
    T* allocate(size_t n) {
        if (n > sq_max_allocation() / sizeof(T))
            throw SQOutOfMemory(n > SIZE_MAX / sizeof(T) ? SIZE_MAX : n * sizeof(T));
        size_t bytes = n * sizeof(T);
        sq_mem_grow(budget, bytes);
        void* p = ::operator new(bytes, std::nothrow);
        if (!p) {
            sq_mem_shrink(budget, bytes);
            throw SQOutOfMemory(bytes);
        }
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t n) noexcept {
        // Accounted before the block goes: n may be derived from p's old bounds.
        sq_mem_shrink(budget, n * sizeof(T));
        ::operator delete(p);
    }
    template <class U>
    bool operator==(const SQAccountingAllocator<U>& o) const {
        return budget == o.budget;
    }
    template <class U>
    bool operator!=(const SQAccountingAllocator<U>& o) const {
        return budget != o.budget;
    }
};

#define SQ_ISREF(t) (((t)&SQOBJECT_REF_COUNTED) != 0)

// Header of every reference-counted object.
struct SQRefCounted {
    uint32_t refs = 0;
    SQObjectType otype;
    SQWeakRef* weak = nullptr;
    explicit SQRefCounted(SQObjectType t) : otype(t) {}
};

// Objects that can hold references (and so form cycles) are chained for the cycle collector.
struct SQCollectable : SQRefCounted {
    SQCollectable* gc_prev = nullptr;
    SQCollectable* gc_next = nullptr;
    SQSharedState* ss;
    bool marked = false;
    SQCollectable(SQObjectType t, SQSharedState* s);
    ~SQCollectable();
};

// Frees an object whose count reached zero, and what that frees in turn, without nesting on the
// C stack. Under a release allowance (sq_begin_release_allowance) only that many of the objects
// it frees in turn go now; the rest wait in a backlog that later allowances work down.
void sq_free_object(SQRefCounted* o);
// Frees every object of the release backlog (before the cycle collector walks the chain).
void sq_release_all_pending();

inline void sq_addref_raw(const SQObject& o) {
    if (SQ_ISREF(o._type)) o._unVal.pRefCounted->refs++;
}
inline void sq_release_raw(SQObjectType t, SQObjectValue v) {
    if (SQ_ISREF(t) && --v.pRefCounted->refs == 0) sq_free_object(v.pRefCounted);
}

// An owning value.
struct SQObjectPtr : SQObject {
    SQObjectPtr() {
        _type = OT_NULL;
        _unVal.raw = 0;
    }
    __attribute__((always_inline)) SQObjectPtr(const SQObjectPtr& o) {
        _type = o._type;
        _unVal = o._unVal;
        sq_addref_raw(*this);
    }
    SQObjectPtr(SQObjectPtr&& o) noexcept {
        _type = o._type;
        _unVal = o._unVal;
        o._type = OT_NULL;
        o._unVal.raw = 0;
    }
    SQObjectPtr(const SQObject& o) {
        _type = o._type;
        _unVal = o._unVal;
        sq_addref_raw(*this);
    }
    SQObjectPtr(SQInteger i) {
        _type = OT_INTEGER;
        _unVal.nInteger = i;
    }
    SQObjectPtr(int i) {
        _type = OT_INTEGER;
        _unVal.nInteger = i;
    }
    SQObjectPtr(float f) {
        _type = OT_FLOAT;
        _unVal.raw = 0;
        _unVal.fFloat = f;
    }
    SQObjectPtr(bool b) {
        _type = OT_BOOL;
        _unVal.nInteger = b ? 1 : 0;
    }
    SQObjectPtr(SQRefCounted* r) {
        if (!r) {
            _type = OT_NULL;
            _unVal.raw = 0;
            return;
        }
        _type = r->otype;
        _unVal.pRefCounted = r;
        r->refs++;
    }
    static SQObjectPtr userpointer(void* p) {
        SQObjectPtr o;
        o._type = OT_USERPOINTER;
        o._unVal.pUserPointer = p;
        return o;
    }
    __attribute__((always_inline)) ~SQObjectPtr() { sq_release_raw(_type, _unVal); }
    __attribute__((always_inline)) SQObjectPtr& operator=(const SQObjectPtr& o) {
        SQObjectType t = _type;
        SQObjectValue v = _unVal;
        _type = o._type;
        _unVal = o._unVal;
        sq_addref_raw(*this);
        sq_release_raw(t, v);
        return *this;
    }
    __attribute__((always_inline)) SQObjectPtr& operator=(SQObjectPtr&& o) noexcept {
        if (this == &o) return *this;
        SQObjectType t = _type;
        SQObjectValue v = _unVal;
        _type = o._type;
        _unVal = o._unVal;
        o._type = OT_NULL;
        o._unVal.raw = 0;
        sq_release_raw(t, v);
        return *this;
    }
    SQObjectPtr& operator=(const SQObject& o) { return *this = SQObjectPtr(o); }
    __attribute__((always_inline)) void null() {
        SQObjectType t = _type;
        SQObjectValue v = _unVal;
        _type = OT_NULL;
        _unVal.raw = 0;
        sq_release_raw(t, v);
    }
    __attribute__((always_inline)) void set_int(SQInteger i) {
        if (SQ_ISREF(_type)) {
            *this = SQObjectPtr(i);
            return;
        }
        _type = OT_INTEGER;
        _unVal.nInteger = i;
    }
    void set_float(float f) {
        if (SQ_ISREF(_type)) {
            *this = SQObjectPtr(f);
            return;
        }
        _type = OT_FLOAT;
        _unVal.raw = 0;
        _unVal.fFloat = f;
    }
    __attribute__((always_inline)) void set_bool(bool b) {
        if (SQ_ISREF(_type)) {
            *this = SQObjectPtr(b);
            return;
        }
        _type = OT_BOOL;
        _unVal.nInteger = b ? 1 : 0;
    }
};

#define sq_type(o) ((o)._type)
#define _integer(o) ((o)._unVal.nInteger)
#define _float(o) ((o)._unVal.fFloat)
#define _string(o) ((o)._unVal.pString)
#define _table(o) ((o)._unVal.pTable)
#define _array(o) ((o)._unVal.pArray)
#define _closure(o) ((o)._unVal.pClosure)
#define _nativeclosure(o) ((o)._unVal.pNativeClosure)
#define _class(o) ((o)._unVal.pClass)
#define _instance(o) ((o)._unVal.pInstance)
#define _weakref(o) ((o)._unVal.pWeakRef)
#define _outer(o) ((o)._unVal.pOuter)
#define _userdata(o) ((o)._unVal.pUserData)
#define _generator(o) ((o)._unVal.pGenerator)
#define _thread(o) ((o)._unVal.pThread)
#define _funcproto(o) ((o)._unVal.pFunctionProto)
#define _rawval(o) ((o)._unVal.raw)

inline bool sq_isfalse(const SQObject& o) {
    // tested at every branch: only null, zero numbers and false carry the can-be-false bit
    if (!(o._type & SQOBJECT_CANBEFALSE)) return false;
    if (o._type == OT_INTEGER || o._type == OT_BOOL) return o._unVal.nInteger == 0;
    if (o._type == OT_FLOAT) return o._unVal.fFloat == 0.0f;
    return o._type == OT_NULL;
}

// x86-64 semantics of a float to integer cast: out of range and NaN give INT64_MIN.
inline SQInteger sq_float_to_int(float f) {
    if (!(f >= -9223372036854775808.0f && f < 9223372036854775808.0f)) return INT64_MIN;
    return (SQInteger)f;
}
inline SQInteger sq_tointeger(const SQObject& o) {
    return o._type == OT_FLOAT ? sq_float_to_int(o._unVal.fFloat) : o._unVal.nInteger;
}
inline float sq_tofloat(const SQObject& o) {
    return o._type == OT_INTEGER ? (float)o._unVal.nInteger : o._unVal.fFloat;
}

// A weak reference: the target is not counted; it is nulled when the target dies.
struct SQWeakRef : SQRefCounted {
    SQObject target;
    SQWeakRef() : SQRefCounted(OT_WEAKREF) {}
};

// The weak reference of o (one per target). A weak reference itself is returned as it is,
// unless of_weakref asks for a weak reference to the weak reference object.
SQObjectPtr sq_get_weakref(const SQObject& o, bool of_weakref = false);
// Target of a weak value; the value itself for others.
inline const SQObject& sq_deref_weak(const SQObject& o) {
    return o._type == OT_WEAKREF ? o._unVal.pWeakRef->target : o;
}

// Free-variable cell: points into a VM stack while the variable's scope is live.
struct SQOuter : SQCollectable {
    SQObjectPtr* valptr;
    SQObjectPtr value;
    SQInteger idx = 0; // stack index while open
    SQOuter* next = nullptr;
    SQVM* owner = nullptr;
    explicit SQOuter(SQSharedState* s) : SQCollectable(OT_OUTER, s) { valptr = &value; }
};

using SQValueVector = std::vector<SQObjectPtr, SQAccountingAllocator<SQObjectPtr>>;

struct SQArray : SQCollectable {
    SQValueVector values;
    explicit SQArray(SQSharedState* s, SQInteger n = 0);
};

struct SQUserData : SQCollectable {
    SQTable* delegate = nullptr;
    SQUserPointer typetag = nullptr;
    SQRELEASEHOOK hook = nullptr;
    SQInteger size = 0;
    unsigned char* data = nullptr;
    explicit SQUserData(SQSharedState* s) : SQCollectable(OT_USERDATA, s) {}
};

enum SQMetaMethod {
    MT_ADD,
    MT_SUB,
    MT_MUL,
    MT_DIV,
    MT_UNM,
    MT_MODULO,
    MT_SET,
    MT_GET,
    MT_TYPEOF,
    MT_NEXTI,
    MT_CMP,
    MT_CALL,
    MT_CLONED,
    MT_NEWSLOT,
    MT_DELSLOT,
    MT_TOSTRING,
    MT_NEWMEMBER,
    MT_INHERITED,
    MT_LAST
};
