// Classes (member table, defaults, methods, metamethods) and their instances.
// Member lookup is one table probe; the found integer says field or method and its index.
#pragma once

#include <vector>

#include "squirrel/sqobject.h"
#include "squirrel/sqtable.h"

struct SQClassMember {
    SQObjectPtr val;
    SQObjectPtr attrs;
};

// Member table values: integers tagged as field index or method index.
#define SQ_MEMBER_FIELD 0x02000000
#define SQ_MEMBER_METHOD 0x01000000
#define SQ_MEMBER_IDX(n) ((n)&0x00FFFFFF)

struct SQClass : SQCollectable {
    SQTable* members;
    SQClass* base = nullptr;
    std::vector<SQClassMember> defaultvalues;
    std::vector<SQClassMember> methods;
    SQObjectPtr metamethods[MT_LAST];
    SQObjectPtr attributes;
    SQObjectPtr constructor;
    SQUserPointer typetag = nullptr;
    SQRELEASEHOOK hook = nullptr;
    SQInteger udsize = 0;
    // the host's own mark for finding its record of this class at once; subclasses start without
    const void* hostmark = nullptr;
    bool locked = false;
    SQClass(SQSharedState* ss, SQClass* base);
    ~SQClass();
    // Adds a member as a class body declaration does; false when the class is locked.
    bool newslot(SQSharedState* ss, const SQObjectPtr& key, const SQObjectPtr& val, bool bstatic);
    bool get(const SQObject& key, SQObjectPtr& val) const;
    bool get_attributes(const SQObject& key, SQObjectPtr& out) const;
    bool set_attributes(const SQObject& key, const SQObjectPtr& val);
    // A locked class's bases are locked already: making an instance walks no chain.
    void lock() {
        if (locked) return;
        locked = true;
        if (base) base->lock();
    }
    SQInstance* create_instance();
    void release_contents();
};

// The fields of one instance, stored in the instance's own block (the class is locked when its
// first instance is made, so their count never changes); clear() empties them for good.
struct SQInstanceFields {
    SQObjectPtr* first = nullptr;
    size_t count = 0;
    size_t size() const { return count; }
    bool empty() const { return count == 0; }
    SQObjectPtr& operator[](size_t i) { return first[i]; }
    const SQObjectPtr& operator[](size_t i) const { return first[i]; }
    SQObjectPtr* begin() { return first; }
    SQObjectPtr* end() { return first + count; }
    const SQObjectPtr* begin() const { return first; }
    const SQObjectPtr* end() const { return first + count; }
    // Drops every value; the slots stay allocated until the instance goes.
    void clear() {
        for (size_t i = 0; i < count; i++) first[i].null();
        count = 0;
    }
};

struct SQInstance : SQCollectable {
    SQClass* cls;
    SQUserPointer up = nullptr;
    SQRELEASEHOOK hook = nullptr;
    unsigned char* udblock = nullptr; // the class's user-data block, owned
    SQInstanceFields values;
    // A new instance of c with its default values: one allocation for the object and its fields.
    static SQInstance* make(SQSharedState* ss, SQClass* c);
    size_t blockbytes = 0; // of the block from make(), which the fields follow
    ~SQInstance();
    // Frees an instance from make(): its block goes back to its state's pool.
    static void destroy(SQInstance* i);
    bool get(const SQObject& key, SQObjectPtr& val) const {
        SQTable::Node* n = cls->members->find_node(key);
        if (!n) return false;
        SQInteger m = n->val._unVal.nInteger;
        if (m & SQ_MEMBER_FIELD)
            val = sq_deref_weak(values[(size_t)SQ_MEMBER_IDX(m)]);
        else
            val = sq_deref_weak(cls->methods[(size_t)SQ_MEMBER_IDX(m)].val);
        return true;
    }
    bool set(const SQObject& key, const SQObject& val) {
        SQTable::Node* n = cls->members->find_node(key);
        if (!n) return false;
        SQInteger m = n->val._unVal.nInteger;
        if (!(m & SQ_MEMBER_FIELD)) return false;
        values[(size_t)SQ_MEMBER_IDX(m)] = val;
        return true;
    }
    bool instance_of(const SQClass* c) const {
        for (const SQClass* p = cls; p; p = p->base)
            if (p == c) return true;
        return false;
    }
    SQInstance* clone() const;

private:
    SQInstance(SQSharedState* ss, SQClass* c, SQObjectPtr* fields);
};
