// Singly linked list with head and tail pointers and nodes from the shared free lists;
// appending, prepending and splicing are constant time, indexed access walks. Not copyable.
#pragma once

#include <cstddef>
#include <iterator>
#include <new>
#include <typeinfo>

#include "dataobj/freelist.h"
#include "jordebug.h"
#include "jortypes.h"
#include "tpl/tpl_assert.h"

template <class T>
class slist_tpl {
    struct node_t {
        template <class... A>
        explicit node_t(node_t* n, A&&... a) : next(n), data(static_cast<A&&>(a)...) {}
        node_t* next;
        T data;
    };

public:
    typedef T value_type;

    class const_iterator;

    // Remembers its node's predecessor so that insert and erase at it are constant time.
    class iterator {
    public:
        typedef std::forward_iterator_tag iterator_category;
        typedef T value_type;
        typedef std::ptrdiff_t difference_type;
        typedef T* pointer;
        typedef T& reference;

        iterator() = default;
        T& operator*() const { return ptr->data; }
        T* operator->() const { return &ptr->data; }
        iterator& operator++() {
            pred = ptr;
            ptr = ptr->next;
            return *this;
        }
        iterator operator++(int) {
            iterator old = *this;
            ++*this;
            return old;
        }
        bool operator==(const iterator& o) const { return ptr == o.ptr; }
        bool operator!=(const iterator& o) const { return ptr != o.ptr; }

    private:
        iterator(node_t* p, node_t* pr) : ptr(p), pred(pr) {}
        node_t* ptr = nullptr;
        node_t* pred = nullptr;
        friend class slist_tpl;
        friend class const_iterator;
    };

    class const_iterator {
    public:
        typedef std::forward_iterator_tag iterator_category;
        typedef T value_type;
        typedef std::ptrdiff_t difference_type;
        typedef const T* pointer;
        typedef const T& reference;

        const_iterator() = default;
        const_iterator(const iterator& it) : ptr(it.ptr) {}
        const T& operator*() const { return ptr->data; }
        const T* operator->() const { return &ptr->data; }
        const_iterator& operator++() {
            ptr = ptr->next;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator old = *this;
            ++*this;
            return old;
        }
        bool operator==(const const_iterator& o) const { return ptr == o.ptr; }
        bool operator!=(const const_iterator& o) const { return ptr != o.ptr; }

    private:
        explicit const_iterator(const node_t* p) : ptr(p) {}
        const node_t* ptr = nullptr;
        friend class slist_tpl;
    };

    slist_tpl() = default;
    slist_tpl(const slist_tpl&) = delete;
    slist_tpl& operator=(const slist_tpl&) = delete;
    ~slist_tpl() { clear(); }

    // Puts e at the front.
    void insert(const T& e) { link_front(make_node(nullptr, e)); }
    // Puts a default-constructed element at the front.
    void insert() { link_front(make_node(nullptr)); }

    void append(const T& e) { link_back(make_node(nullptr, e)); }
    // Appends a default-constructed element.
    void append() { link_back(make_node(nullptr)); }

    // Appends e unless an equal element is present.
    void append_unique(const T& e) {
        if (!is_contained(e)) append(e);
    }

    // Moves all nodes of other to the end of this list; other is left empty.
    void append_list(slist_tpl& other) {
        if (other.head == nullptr) return;
        if (tail) {
            tail->next = other.head;
        } else {
            head = other.head;
        }
        tail = other.tail;
        node_count += other.node_count;
        other.head = other.tail = nullptr;
        other.node_count = 0;
    }

    bool is_contained(const T& e) const {
        for (const node_t* p = head; p; p = p->next)
            if (p->data == e) return true;
        return false;
    }

    // Position of the first element equal to e, or -1.
    sint32 index_of(const T& e) const {
        sint32 i = 0;
        for (const node_t* p = head; p; p = p->next, i++)
            if (p->data == e) return i;
        return -1;
    }

    // Removes the first element equal to e; returns whether one was found.
    bool remove(const T& e) {
        node_t* pred = nullptr;
        for (node_t* p = head; p; pred = p, p = p->next) {
            if (p->data == e) {
                unlink(pred, p);
                return true;
            }
        }
        return false;
    }

    // Removes and returns the head element.
    T remove_first() {
        if (head == nullptr) {
            dbg->fatal("slist_tpl<T>::remove_first()", "List of <%s> is empty", typeid(T).name());
        }
        node_t* p = head;
        T result = p->data;
        unlink(nullptr, p);
        return result;
    }

    void clear() {
        node_t* p = head;
        while (p) {
            node_t* next = p->next;
            free_node(p);
            p = next;
        }
        head = tail = nullptr;
        node_count = 0;
    }

    // The element at position i, found by walking from the head.
    T& at(uint32 i) { return find_at(i)->data; }
    const T& at(uint32 i) const { return find_at(i)->data; }

    T& front() {
        TPL_ASSERT(head != nullptr, "!empty()");
        return head->data;
    }
    const T& front() const {
        TPL_ASSERT(head != nullptr, "!empty()");
        return head->data;
    }
    T& back() {
        TPL_ASSERT(tail != nullptr, "!empty()");
        return tail->data;
    }
    const T& back() const {
        TPL_ASSERT(tail != nullptr, "!empty()");
        return tail->data;
    }

    uint32 get_count() const { return node_count; }
    bool empty() const { return node_count == 0; }

    iterator begin() { return iterator(head, nullptr); }
    iterator end() { return iterator(nullptr, tail); }
    const_iterator begin() const { return const_iterator(head); }
    const_iterator end() const { return const_iterator(nullptr); }

    // Removes the element at it; returns an iterator to the element that followed.
    iterator erase(iterator it) {
        node_t* next = it.ptr->next;
        unlink(it.pred, it.ptr);
        return iterator(next, it.pred);
    }

    // Inserts e before it (at the end when it is end()); returns an iterator to it.
    iterator insert(iterator it, const T& e) { return insert_node(it, make_node(it.ptr, e)); }
    // Inserts a default-constructed element before it.
    iterator insert(iterator it) { return insert_node(it, make_node(it.ptr)); }

    // Stable bubble sort over the links; compare (a, b) > 0 means a belongs after b.
    template <class Compare>
    void sort(Compare compare) {
        for (uint32 pass = 1; pass < node_count; pass++) {
            bool swapped = false;
            node_t* pred = nullptr;
            node_t* a = head;
            while (a && a->next) {
                node_t* b = a->next;
                if (compare(a->data, b->data) > 0) {
                    // Relink pred -> b -> a -> rest.
                    a->next = b->next;
                    b->next = a;
                    if (pred) {
                        pred->next = b;
                    } else {
                        head = b;
                    }
                    if (tail == b) tail = a;
                    pred = b;
                    swapped = true;
                } else {
                    pred = a;
                    a = b;
                }
            }
            if (!swapped) break;
        }
    }

private:
    // Free-list blocks are only pointer aligned; over-aligned element types use the heap.
    static constexpr bool from_freelist = alignof(node_t) <= alignof(void*);

    template <class... A>
    static node_t* make_node(node_t* next, A&&... a) {
        if constexpr (from_freelist) {
            return new (freelist_t::gimme_node(sizeof(node_t))) node_t(next, static_cast<A&&>(a)...);
        } else {
            return new node_t(next, static_cast<A&&>(a)...);
        }
    }
    static void free_node(node_t* p) {
        if constexpr (from_freelist) {
            p->~node_t();
            freelist_t::putback_node(sizeof(node_t), p);
        } else {
            delete p;
        }
    }

    void link_front(node_t* n) {
        n->next = head;
        head = n;
        if (tail == nullptr) tail = n;
        node_count++;
    }

    void link_back(node_t* n) {
        n->next = nullptr;
        if (tail) {
            tail->next = n;
        } else {
            head = n;
        }
        tail = n;
        node_count++;
    }

    iterator insert_node(iterator it, node_t* n) {
        if (it.pred) {
            it.pred->next = n;
        } else {
            head = n;
        }
        if (it.ptr == nullptr) tail = n;
        node_count++;
        return iterator(n, it.pred);
    }

    void unlink(node_t* pred, node_t* p) {
        if (pred) {
            pred->next = p->next;
        } else {
            head = p->next;
        }
        if (tail == p) tail = pred;
        node_count--;
        free_node(p);
    }

    node_t* find_at(uint32 i) const {
        if (i >= node_count) {
            dbg->fatal("slist_tpl<T>::at()", "<%s> index %d is out of bounds", typeid(T).name(), (int)i);
        }
        node_t* p = head;
        while (i-- > 0) p = p->next;
        return p;
    }

    node_t* head = nullptr;
    node_t* tail = nullptr;
    uint32 node_count = 0;
};
