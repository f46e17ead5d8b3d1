// Growable array with an explicit capacity that doubles when full and never shrinks.
// Insertion and removal in the middle move the tail one element at a time.
#pragma once

#include <typeinfo>
#include <utility>

#include "jordebug.h"
#include "jortypes.h"
#include "tpl/tpl_assert.h"

template <class T>
class vector_tpl {
public:
    typedef T* iterator;
    typedef const T* const_iterator;
    typedef T value_type;

    vector_tpl() = default;
    // Allocates n default-constructed slots; the vector stays empty.
    explicit vector_tpl(uint32 n) : data(n > 0 ? new T[n] : nullptr), size(n) {}
    vector_tpl(const vector_tpl& o)
        : data(o.size > 0 ? new T[o.size] : nullptr), size(o.size), count(o.count) {
        for (uint32 i = 0; i < count; i++) data[i] = o.data[i];
    }
    vector_tpl& operator=(const vector_tpl& o) {
        if (this != &o) {
            vector_tpl copy(o);
            swap(copy);
        }
        return *this;
    }
    ~vector_tpl() { delete[] data; }

    // Grows the capacity to n (never shrinks); the elements are copied over.
    void resize(uint32 n) {
        if (n <= size) return;
        T* fresh = new T[n];
        for (uint32 i = 0; i < count; i++) fresh[i] = data[i];
        delete[] data;
        data = fresh;
        size = n;
    }

    void append(const T& e) {
        if (count == size) grow();
        data[count++] = e;
    }

    // Appends e unless an equal element is present; returns whether it appended.
    bool append_unique(const T& e) {
        if (is_contained(e)) return false;
        append(e);
        return true;
    }

    // Inserts e before position pos; a pos at or beyond the end appends.
    void insert_at(uint32 pos, const T& e) {
        if (pos >= count) {
            append(e);
            return;
        }
        if (count == size) grow();
        for (uint32 i = count; i > pos; i--) data[i] = data[i - 1];
        data[pos] = e;
        count++;
    }

    // Inserts e after every element that comp does not order after it (stable).
    template <class Comp>
    void insert_ordered(const T& e, Comp comp) {
        insert_at(search_ordered(e, comp, nullptr), e);
    }

    // As insert_ordered, but returns the equal element met during the search instead of
    // inserting; null when e was inserted.
    template <class Comp>
    T* insert_unique_ordered(const T& e, Comp comp) {
        T* found = nullptr;
        uint32 pos = search_ordered(e, comp, &found);
        if (found) return found;
        insert_at(pos, e);
        return nullptr;
    }

    // Stores e at pos, growing the capacity by doubling until pos fits; slots between the
    // old count and pos keep whatever they held.
    void store_at(uint32 pos, const T& e) {
        if (pos >= size) {
            uint32 n = size == 0 ? 1 : 2 * size;
            while (n <= pos) n *= 2;
            resize(n);
        }
        data[pos] = e;
        if (pos >= count) count = pos + 1;
    }

    bool is_contained(const T& e) const {
        for (uint32 i = 0; i < count; i++)
            if (data[i] == e) return true;
        return false;
    }

    // Index of the first element equal to e, which must be contained.
    uint32 index_of(const T& e) const {
        uint32 i = 0;
        while (i < count && !(data[i] == e)) i++;
        TPL_ASSERT(i < count, "is_contained(elem)");
        return i;
    }

    // Removes the first element equal to e; returns whether one was found.
    bool remove(const T& e) {
        for (uint32 i = 0; i < count; i++)
            if (data[i] == e) return remove_at(i);
        return false;
    }

    // Removes the element at pos, keeping the order of the rest.
    bool remove_at(uint32 pos) {
        TPL_ASSERT(pos < count, "pos<count");
        for (uint32 i = pos + 1; i < count; i++) data[i - 1] = data[i];
        count--;
        return true;
    }

    // Removes and returns the last element.
    T pop_back() {
        TPL_ASSERT(count > 0, "count>0");
        return data[--count];
    }

    T& operator[](uint32 i) {
        check_index(i);
        return data[i];
    }
    const T& operator[](uint32 i) const {
        check_index(i);
        return data[i];
    }

    T& front() { return (*this)[0]; }
    const T& front() const { return (*this)[0]; }
    T& back() { return (*this)[count - 1]; }
    const T& back() const { return (*this)[count - 1]; }

    iterator begin() { return data; }
    iterator end() { return data + count; }
    const_iterator begin() const { return data; }
    const_iterator end() const { return data + count; }

    uint32 get_count() const { return count; }
    // The capacity.
    uint32 get_size() const { return size; }
    bool empty() const { return count == 0; }
    // Forgets the elements; the storage is kept.
    void clear() { count = 0; }

    void swap(vector_tpl& o) {
        std::swap(data, o.data);
        std::swap(size, o.size);
        std::swap(count, o.count);
    }

private:
    void grow() { resize(size == 0 ? 1 : 2 * size); }

    void check_index(uint32 i) const {
        if (i >= count) {
            dbg->fatal("vector_tpl<T>::[]", "%s: index out of bounds: %i not in 0..%d", typeid(T).name(),
                       (int)i, (int)count - 1);
        }
    }

    // Binary search for the insertion point: after every element not greater than e.
    template <class Comp>
    uint32 search_ordered(const T& e, Comp comp, T** found) {
        sint64 low = -1, high = count;
        while (high - low > 1) {
            const uint32 mid = (uint32)(((uint64)(low + high)) / 2);
            if (found && data[mid] == e) {
                *found = &data[mid];
                return mid;
            }
            if (comp(e, data[mid])) {
                high = mid;
            } else {
                low = mid;
            }
        }
        return (uint32)high;
    }

    T* data = nullptr;
    uint32 size = 0;
    uint32 count = 0;
};

// Deletes every non-null element of a vector of pointers, then empties it.
template <class T>
void clear_ptr_vector(vector_tpl<T*>& v) {
    for (T* p : v) delete p;
    v.clear();
}

// Exchanges the storage, capacities and counts of two vectors.
template <class T>
void swap(vector_tpl<T>& a, vector_tpl<T>& b) {
    a.swap(b);
}
