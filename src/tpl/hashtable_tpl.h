// Hash table of 101 bags, each an ordered tree; iteration runs bag by bag, keys ascending
// within a bag. A lookup costs one hash and a binary search of one bag (log of its size);
// nodes come from the shared free lists and never move, so value pointers stay valid until
// their own entry is removed. An empty table holds 101 empty trees (about 5 KiB). Not copyable.
#pragma once

#include <cstddef>
#include <iterator>
#include <memory>
#include <set>
#include <utility>

#include "dataobj/freelist.h"
#include "jordebug.h"
#include "jortypes.h"
#include "tpl/tpl_assert.h"

// hash_t supplies static uint32 hash(const key_t&) and int comp(const key_t&, const key_t&)
// (negative, zero or positive).
template <class key_t, class value_t, class hash_t>
class hashtable_tpl {
public:
    enum { BAG_COUNT = 101 };

    struct node_t {
        key_t key;
        value_t value;
        bool operator==(const node_t& o) const { return hash_t::comp(key, o.key) == 0; }
    };

private:
    // Orders nodes by hash_t::comp on their keys; also compares a node with a bare key, so
    // lookups need no node built from the key.
    struct node_less {
        typedef void is_transparent;
        bool operator()(const node_t& a, const node_t& b) const { return hash_t::comp(a.key, b.key) < 0; }
        bool operator()(const node_t& a, const key_t& b) const { return hash_t::comp(a.key, b) < 0; }
        bool operator()(const key_t& a, const node_t& b) const { return hash_t::comp(a, b.key) < 0; }
    };

    // Single tree nodes from the size-class free lists; anything else (or over-aligned
    // nodes, as the free-list blocks are only pointer aligned) from the heap.
    template <class T>
    struct node_allocator {
        typedef T value_type;
        node_allocator() = default;
        template <class U>
        node_allocator(const node_allocator<U>&) {}
        T* allocate(size_t n) {
            if (n == 1 && alignof(T) <= alignof(void*)) {
                return static_cast<T*>(freelist_t::gimme_node(sizeof(T)));
            }
            return std::allocator<T>().allocate(n);
        }
        void deallocate(T* p, size_t n) {
            if (n == 1 && alignof(T) <= alignof(void*)) {
                freelist_t::putback_node(sizeof(T), p);
            } else {
                std::allocator<T>().deallocate(p, n);
            }
        }
        template <class U>
        bool operator==(const node_allocator<U>&) const {
            return true;
        }
        template <class U>
        bool operator!=(const node_allocator<U>&) const {
            return false;
        }
    };

    typedef std::set<node_t, node_less, node_allocator<node_t>> bag_t;

    // Tree elements are const to guard the order; the table hands its nodes out as mutable
    // so that callers can change values in place (changing a key would break its bag).
    static node_t& unconst(const node_t& n) { return const_cast<node_t&>(n); }

    template <class Bag, class BagIter, class Node>
    class iterator_base {
    public:
        typedef std::forward_iterator_tag iterator_category;
        typedef Node value_type;
        typedef std::ptrdiff_t difference_type;
        typedef Node* pointer;
        typedef Node& reference;

        iterator_base() = default;
        Node& operator*() const { return unconst(*it); }
        Node* operator->() const { return &unconst(*it); }
        iterator_base& operator++() {
            ++it;
            skip_empty();
            return *this;
        }
        iterator_base operator++(int) {
            iterator_base old = *this;
            ++*this;
            return old;
        }
        // Past the last bag only the bag pointer counts.
        bool operator==(const iterator_base& o) const {
            return bag == o.bag && (bag == bag_end || it == o.it);
        }
        bool operator!=(const iterator_base& o) const { return !(*this == o); }

    private:
        iterator_base(Bag* b, Bag* e, BagIter i) : bag(b), bag_end(e), it(i) { skip_empty(); }
        // Moves on to the first node of the next non-empty bag when the current bag is done.
        void skip_empty() {
            while (bag != bag_end && it == bag->end()) {
                ++bag;
                it = bag != bag_end ? bag->begin() : BagIter();
            }
        }
        Bag* bag = nullptr;
        Bag* bag_end = nullptr;
        BagIter it{};
        friend class hashtable_tpl;
    };

public:
    typedef iterator_base<bag_t, typename bag_t::iterator, node_t> iterator;
    typedef iterator_base<const bag_t, typename bag_t::const_iterator, const node_t> const_iterator;

    hashtable_tpl() = default;
    hashtable_tpl(const hashtable_tpl&) = delete;
    hashtable_tpl& operator=(const hashtable_tpl&) = delete;

    // The bag number of a key.
    static uint8 get_hash(const key_t& key) { return (uint8)(hash_t::hash(key) % BAG_COUNT); }

    // The stored value, or a default-constructed value when the key is absent.
    value_t get(const key_t& key) const {
        const value_t* v = find(key);
        return v ? *v : default_value();
    }

    // Pointer to the stored value, or null when the key is absent.
    value_t* access(const key_t& key) { return const_cast<value_t*>(find(key)); }
    const value_t* access(const key_t& key) const { return find(key); }

    // Inserts the entry; an existing key is an error that changes nothing (returns false).
    bool put(const key_t& key, const value_t& value) {
        bag_t& bag = bags[get_hash(key)];
        const auto at = bag.lower_bound(key);
        if (at != bag.end() && hash_t::comp(at->key, key) == 0) {
            dbg->error("hashtable_tpl::put", "Duplicate hash!");
            return false;
        }
        bag.emplace_hint(at, node_t{key, value});
        count++;
        return true;
    }

    // Inserts the key with a default-constructed value; an existing key returns false quietly.
    bool put(const key_t& key) {
        if (find(key)) return false;
        return put(key, value_t());
    }

    // Stores the value under the key; returns the value it replaced (default when new).
    // An existing entry keeps its stored key.
    value_t set(const key_t& key, const value_t& value) {
        bag_t& bag = bags[get_hash(key)];
        const auto at = bag.lower_bound(key);
        if (at != bag.end() && hash_t::comp(at->key, key) == 0) {
            node_t& n = unconst(*at);
            value_t old = n.value;
            n.value = value;
            return old;
        }
        bag.emplace_hint(at, node_t{key, value});
        count++;
        return value_t();
    }

    // Removes the entry and returns its value; a default-constructed value when absent.
    value_t remove(const key_t& key) {
        bag_t& bag = bags[get_hash(key)];
        const auto at = bag.find(key);
        if (at == bag.end()) return value_t();
        value_t v = std::move(unconst(*at).value);
        bag.erase(at);
        count--;
        return v;
    }

    // Removes the first entry in iteration order and returns its value.
    value_t remove_first() {
        for (bag_t& bag : bags) {
            if (!bag.empty()) {
                value_t v = std::move(unconst(*bag.begin()).value);
                bag.erase(bag.begin());
                count--;
                return v;
            }
        }
        dbg->fatal("hashtable_tpl::remove_first()", "Hashtable already empty!");
    }

    // Removes the entry at it; returns an iterator to the following entry.
    iterator erase(iterator it) {
        TPL_ASSERT(it.bag != it.bag_end, "it != end()");
        it.it = it.bag->erase(it.it);
        count--;
        it.skip_empty();
        return it;
    }

    void clear() {
        for (bag_t& bag : bags) bag.clear();
        count = 0;
    }

    uint32 get_count() const { return count; }
    bool empty() const { return count == 0; }

    iterator begin() { return iterator(bags, bags + BAG_COUNT, bags[0].begin()); }
    iterator end() { return iterator(bags + BAG_COUNT, bags + BAG_COUNT, typename bag_t::iterator()); }
    const_iterator begin() const { return const_iterator(bags, bags + BAG_COUNT, bags[0].begin()); }
    const_iterator end() const {
        return const_iterator(bags + BAG_COUNT, bags + BAG_COUNT, typename bag_t::const_iterator());
    }

private:
    static const value_t& default_value() {
        static const value_t empty{};
        return empty;
    }

    const value_t* find(const key_t& key) const {
        const bag_t& bag = bags[get_hash(key)];
        const auto at = bag.find(key);
        return at == bag.end() ? nullptr : &at->value;
    }

    bag_t bags[BAG_COUNT];
    uint32 count = 0;
};
