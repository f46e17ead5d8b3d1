// Growable array whose elements carry weights, for random choice by weight. Each entry keeps
// the sum of the weights before it, so lookup by weight is a binary search and insertion or
// removal in the middle rewrites the running sums of the tail.
#pragma once

#include <algorithm>
#include <iterator>
#include <typeinfo>

#include "jordebug.h"
#include "jortypes.h"
#include "tpl/tpl_assert.h"

template <class T>
class weighted_vector_tpl {
public:
    struct nodestruct {
        T data;
        // Cumulative weight of all elements before this one.
        uint32 weight;
    };

    template <class Node, class Value>
    class iterator_base {
    public:
        typedef std::forward_iterator_tag iterator_category;
        typedef Value value_type;
        typedef std::ptrdiff_t difference_type;
        typedef Value* pointer;
        typedef Value& reference;

        iterator_base() = default;
        explicit iterator_base(Node* n) : node(n) {}
        Value& operator*() const { return node->data; }
        Value* operator->() const { return &node->data; }
        iterator_base& operator++() {
            ++node;
            return *this;
        }
        iterator_base operator++(int) { return iterator_base(node++); }
        bool operator==(const iterator_base& o) const { return node == o.node; }
        bool operator!=(const iterator_base& o) const { return node != o.node; }

    private:
        Node* node = nullptr;
    };
    typedef iterator_base<nodestruct, T> iterator;
    typedef iterator_base<const nodestruct, const T> const_iterator;

    weighted_vector_tpl() = default;
    // Allocates n slots; the vector stays empty.
    explicit weighted_vector_tpl(uint32 n) : nodes(n > 0 ? new nodestruct[n] : nullptr), size(n) {}
    weighted_vector_tpl(const weighted_vector_tpl&) = delete;
    weighted_vector_tpl& operator=(const weighted_vector_tpl&) = delete;
    ~weighted_vector_tpl() { delete[] nodes; }

    void clear() {
        count = 0;
        total_weight = 0;
    }

    // Grows the capacity to n (never shrinks).
    void resize(uint32 n) {
        if (n <= size) return;
        nodestruct* fresh = new nodestruct[n];
        for (uint32 i = 0; i < count; i++) fresh[i] = nodes[i];
        delete[] nodes;
        nodes = fresh;
        size = n;
    }

    bool append(const T& e, uint32 weight) {
        if (count == size) grow();
        nodes[count].data = e;
        nodes[count].weight = total_weight;
        count++;
        total_weight += weight;
        return true;
    }

    // Appends unless an equal element is present; returns whether it appended.
    bool append_unique(const T& e, uint32 weight) { return !is_contained(e) && append(e, weight); }

    // Inserts e before pos (appends when pos is at or beyond the end).
    void insert_at(uint32 pos, const T& e, uint32 weight) {
        if (pos >= count) {
            append(e, weight);
            return;
        }
        if (count == size) grow();
        for (uint32 i = count; i > pos; i--) {
            nodes[i].data = nodes[i - 1].data;
            nodes[i].weight = nodes[i - 1].weight + weight;
        }
        nodes[pos].data = e; // keeps the cumulative start of the element it displaced
        total_weight += weight;
        count++;
    }

    // Inserts e after every element that comp does not order after it (stable).
    template <class Comp>
    void insert_ordered(const T& e, uint32 weight, Comp comp) {
        insert_at(search_ordered(e, comp, nullptr), e, weight);
    }

    // As insert_ordered, but inserts nothing when the search meets an equal element;
    // returns whether it inserted.
    template <class Comp>
    bool insert_unique_ordered(const T& e, uint32 weight, Comp comp) {
        bool found = false;
        const uint32 pos = search_ordered(e, comp, &found);
        if (found) return false;
        insert_at(pos, e, weight);
        return true;
    }

    // Removes the element at pos; later elements' starts drop by its weight.
    bool remove_at(uint32 pos) {
        TPL_ASSERT(pos < count, "pos<count");
        const uint32 w = element_weight(pos);
        for (uint32 i = pos + 1; i < count; i++) {
            nodes[i - 1].data = nodes[i].data;
            nodes[i - 1].weight = nodes[i].weight - w;
        }
        count--;
        total_weight -= w;
        return true;
    }

    // Removes the first element equal to e; returns whether one was found.
    bool remove(const T& e) {
        for (uint32 i = 0; i < count; i++)
            if (nodes[i].data == e) return remove_at(i);
        return false;
    }

    // Removes and returns the last element.
    T pop_back() {
        TPL_ASSERT(count > 0, "count>0");
        count--;
        total_weight = nodes[count].weight;
        return nodes[count].data;
    }

    // Recomputes every weight as fn(element), keeping the order.
    template <class Fn>
    void update_weights(Fn fn) {
        uint32 s = 0;
        for (uint32 i = 0; i < count; i++) {
            nodes[i].weight = s;
            s += fn(nodes[i].data);
        }
        total_weight = s;
    }

    // Cumulative start of element i; total weight + 1 for i at or beyond the end.
    uint32 weight_at(uint32 i) const { return i < count ? nodes[i].weight : total_weight + 1; }

    // The element whose weight interval holds w (0 <= w <= total weight; w equal to the total
    // gives the last element).
    T& at_weight(uint32 w) { return (*this)[index_at_weight(w)]; }
    const T& at_weight(uint32 w) const { return (*this)[index_at_weight(w)]; }

    bool is_contained(const T& e) const {
        for (uint32 i = 0; i < count; i++)
            if (nodes[i].data == e) return true;
        return false;
    }

    // Index of the first element equal to e, which must be contained.
    uint32 index_of(const T& e) const {
        for (uint32 i = 0; i < count; i++)
            if (nodes[i].data == e) return i;
        dbg->fatal("weighted_vector_tpl<T>::index_of()", "not contained");
    }

    T& operator[](uint32 i) {
        check_index(i);
        return nodes[i].data;
    }
    const T& operator[](uint32 i) const {
        check_index(i);
        return nodes[i].data;
    }

    uint32 get_count() const { return count; }
    // The capacity.
    uint32 get_size() const { return size; }
    // The sum of all element weights.
    uint32 get_sum_weight() const { return total_weight; }
    bool empty() const { return count == 0; }

    iterator begin() { return iterator(nodes); }
    iterator end() { return iterator(nodes + count); }
    const_iterator begin() const { return const_iterator(nodes); }
    const_iterator end() const { return const_iterator(nodes + count); }

private:
    void grow() { resize(size == 0 ? 1 : 2 * size); }

    uint32 element_weight(uint32 i) const {
        return (i + 1 < count ? nodes[i + 1].weight : total_weight) - nodes[i].weight;
    }

    // The last entry whose start is not above w; zero-weight entries share the start of their
    // successor and so are passed over. On an empty vector this gives index 0, which the
    // index check then rejects.
    uint32 index_at_weight(uint32 w) const {
        if (w > total_weight) {
            dbg->fatal("weighted_vector_tpl<T>::at_weight()", "weight out of bounds: %i not in 0..%d", (int)w,
                       (int)total_weight);
        }
        const nodestruct* p = std::upper_bound(nodes, nodes + count, w,
                                               [](uint32 x, const nodestruct& n) { return x < n.weight; });
        return p == nodes ? 0 : (uint32)(p - nodes) - 1;
    }

    void check_index(uint32 i) const {
        if (i >= count) {
            dbg->fatal("weighted_vector_tpl<T>::get()", "index out of bounds: %i not in 0..%d", (int)i,
                       (int)count - 1);
        }
    }

    template <class Comp>
    uint32 search_ordered(const T& e, Comp comp, bool* found) const {
        sint64 low = -1, high = count;
        while (high - low > 1) {
            const uint32 mid = (uint32)(((uint64)(low + high)) / 2);
            if (found && nodes[mid].data == e) {
                *found = true;
                return mid;
            }
            if (comp(e, nodes[mid].data)) {
                high = mid;
            } else {
                low = mid;
            }
        }
        return (uint32)high;
    }

    nodestruct* nodes = nullptr;
    uint32 size = 0;
    uint32 count = 0;
    uint32 total_weight = 0;
};
