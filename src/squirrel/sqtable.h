// Script table: a chained scatter table whose node order fixes the iteration order of foreach.
// Lookups cost one hash and a short chain walk; inserts may rehash the whole node array.
#pragma once

#include "squirrel/sqobject.h"
#include "squirrel/sqstring.h"

struct SQTable : SQCollectable {
    struct Node {
        SQObjectPtr val;
        SQObjectPtr key;
        Node* next = nullptr;
    };
    SQTable* delegate = nullptr;
    Node* nodes = nullptr;
    Node* firstfree = nullptr;
    SQInteger numnodes = 0;
    SQInteger used = 0;

    SQTable(SQSharedState* ss, SQInteger nsize);
    ~SQTable();
    // Keys below 2^16 hash to themselves (small counters keep their order); the bits above are
    // mixed into the low ones, so numbers packed from fields (x << 24 | y << 8 | z) spread out.
    static SQHash hash_integer(SQInteger i) {
        const SQHash k = (SQHash)i;
        const SQHash m = (k >> 16) * 0x9E3779B97F4A7C15ull;
        return k ^ (m >> 32) ^ (m >> 48);
    }
    static SQHash hash_key(const SQObject& key) {
        switch (key._type) {
        case OT_STRING:
            return key._unVal.pString->hash;
        case OT_INTEGER:
        case OT_BOOL:
            return hash_integer(key._unVal.nInteger);
        case OT_FLOAT:
            return (SQHash)sq_float_to_int(key._unVal.fFloat);
        default:
            return (SQHash)(((uintptr_t)key._unVal.pUserPointer) >> 3);
        }
    }
    // Null is never a key: a free node's null key must not match it.
    Node* find_node(const SQObject& key) const {
        if (key._type == OT_NULL) return nullptr;
        Node* n = &nodes[hash_key(key) & (numnodes - 1)];
        do {
            if (n->key._type == key._type && n->key._unVal.raw == key._unVal.raw) return n;
            n = n->next;
        } while (n);
        return nullptr;
    }
    // Fast path for string keys (interned: pointer identity). The node where the string was last
    // found is tried first: keys are unique, so a node holding it is the one the chain leads to.
    Node* find_string(SQString* s) const {
        const uint32_t h = s->slot_hint;
        if (h < (uint64_t)numnodes && nodes[h].key._type == OT_STRING && nodes[h].key._unVal.pString == s)
            return &nodes[h];
        Node* n = &nodes[s->hash & (numnodes - 1)];
        do {
            if (n->key._type == OT_STRING && n->key._unVal.pString == s) {
                s->slot_hint = (uint32_t)(n - nodes);
                return n;
            }
            n = n->next;
        } while (n);
        return nullptr;
    }
    bool get(const SQObject& key, SQObjectPtr& val) const {
        Node* n = find_node(key);
        if (!n) return false;
        val = sq_deref_weak(n->val);
        return true;
    }
    // Replaces an existing slot's value; false when the key is absent.
    bool set(const SQObject& key, const SQObject& val) {
        Node* n = find_node(key);
        if (!n) return false;
        n->val = val;
        return true;
    }
    void newslot(const SQObject& key, const SQObject& val);
    void remove(const SQObject& key);
    void clear();
    SQTable* clone() const;
    // Iteration: returns the next used node index at or after idx, or -1.
    SQInteger next(SQInteger idx, SQObjectPtr& outkey, SQObjectPtr& outval) const;
    bool set_delegate(SQTable* d);
    void release_contents();

private:
    // Node arrays come from the state's block pool: small tables are made and dropped often.
    void alloc_nodes(SQInteger n);
    // Destroys the n nodes of a and gives the block back.
    void free_nodes(Node* a, SQInteger n);
    // Inserts a key known to be absent.
    void insert_new(const SQObject& key, const SQObject& val);
    void rehash(bool force);
};
