// Script table: a chained scatter table whose node order fixes the iteration order of foreach.
// Lookups cost one hash and a short chain walk; a table whose keys crowd a few chains (numbers
// packed from fields) keeps a side index of its nodes for lookups, 8 bytes a node. Inserts may
// rehash the whole node array.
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
    // The node order, and so foreach, follows the reference exactly: an integer or bool is its
    // own hash, as unsigned 64 bits.
    static SQHash hash_key(const SQObject& key) {
        switch (key._type) {
        case OT_STRING:
            return key._unVal.pString->hash;
        case OT_INTEGER:
        case OT_BOOL:
            return (SQHash)key._unVal.nInteger;
        case OT_FLOAT:
            return (SQHash)sq_float_to_int(key._unVal.fFloat);
        default:
            return (SQHash)(((uintptr_t)key._unVal.pUserPointer) >> 3);
        }
    }
    static bool same_key(const SQObject& a, const SQObject& b) {
        return a._type == b._type && a._unVal.raw == b._unVal.raw;
    }
    // Null is never a key: a free node's null key must not match it.
    Node* find_node(const SQObject& key) const {
        if (key._type == OT_NULL) return nullptr;
        if (index) return find_indexed(key);
        Node* n = &nodes[hash_key(key) & (numnodes - 1)];
        do {
            if (same_key(n->key, key)) return n;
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
    // Whether lookups go through the side index.
    bool is_indexed() const { return index != nullptr; }

private:
    // The side index: open addressing over a mix of the key's hash, each slot a node number + 1
    // (0 free); twice as many slots as nodes. Null while the chains are short.
    uint32_t* index = nullptr;
    uint32_t index_mask = 0;
    // A chain walk longer than this makes an insert into a table of at least index_min_nodes
    // nodes build the index.
    static constexpr int index_walk = 16;
    static constexpr SQInteger index_min_nodes = 64;
    static uint64_t index_slot_hash(const SQObject& key) {
        uint64_t h = hash_key(key);
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdull;
        h ^= h >> 33;
        return h;
    }
    Node* find_indexed(const SQObject& key) const {
        for (uint64_t i = index_slot_hash(key) & index_mask;; i = (i + 1) & index_mask) {
            const uint32_t e = index[i];
            if (!e) return nullptr;
            if (same_key(nodes[e - 1].key, key)) return &nodes[e - 1];
        }
    }
    // Builds the index over the used nodes; throws like any allocation of the state.
    void build_index();
    void drop_index();
    // The first slot on key's probe run that holds entry (0: the first free one).
    uint64_t index_probe(const SQObject& key, uint32_t entry) const;
    void index_add(const Node* n);
    // The slot of node n, whose key is still in place.
    uint64_t index_slot_of(const Node* n) const;
    void index_erase(const Node* n);
    // Node arrays come from the state's block pool: small tables are made and dropped often.
    void alloc_nodes(SQInteger n);
    // Destroys the n nodes of a and gives the block back.
    void free_nodes(Node* a, SQInteger n);
    // Inserts a key known to be absent.
    void insert_new(const SQObject& key, const SQObject& val);
    void rehash(bool force);
};
