// Small growable array with one-byte capacity and count (at most 255 elements), for lists
// inside objects that exist in large numbers. Grows by exactly what is asked, not by doubling.
#pragma once

#include <typeinfo>

#include "jordebug.h"
#include "jortypes.h"
#include "tpl/tpl_assert.h"

template <class T>
class minivec_tpl {
public:
    typedef T* iterator;
    typedef const T* const_iterator;

    minivec_tpl() = default;
    // Allocates n slots (1..255); the vector stays empty.
    explicit minivec_tpl(uint32 n) { resize(n); }
    minivec_tpl(const minivec_tpl&) = delete;
    minivec_tpl& operator=(const minivec_tpl&) = delete;
    ~minivec_tpl() { delete[] data; }

    void clear() { count = 0; }

    // Grows the capacity to n; more than 255 is a fatal error. Never shrinks.
    void resize(uint32 n) {
        if (n > 255) dbg->fatal("minivec_tpl<T>::resize()", "new size %u too large (>255).", n);
        if (n <= size) return;
        T* fresh = new T[n];
        for (uint8 i = 0; i < count; i++) fresh[i] = data[i];
        delete[] data;
        data = fresh;
        size = (uint8)n;
    }

    // Appends e; a full vector grows by extend slots (up to 255; a 256th element is fatal).
    void append(const T& e, uint8 extend = 1) {
        if (count >= size) {
            const uint32 wanted = (uint32)count + (extend > 0 ? extend : 1);
            resize(count == 255 ? 256 : (wanted < 255 ? wanted : 255));
        }
        data[count++] = e;
    }

    // Appends e unless an equal element is present.
    void append_unique(const T& e, uint8 extend = 1) {
        if (!is_contained(e)) append(e, extend);
    }

    // Inserts e before pos (pos == count appends); a full vector grows by one slot.
    void insert_at(uint32 pos, const T& e) {
        if (pos > count) {
            dbg->fatal("minivec_tpl<T>::append()", "cannot insert at %i! Only %i elements.", (int)pos,
                       (int)count);
        }
        if (count >= size) resize((uint32)count + 1);
        for (uint32 i = count; i > pos; i--) data[i] = data[i - 1];
        data[pos] = e;
        count++;
    }

    // Removes the first element equal to e; returns whether one was found.
    bool remove(const T& e) {
        for (uint8 i = 0; i < count; i++) {
            if (data[i] == e) {
                remove_at(i);
                return true;
            }
        }
        return false;
    }

    // Removes the element at pos, keeping the order of the rest.
    void remove_at(uint32 pos) {
        TPL_ASSERT(pos < count, "pos<count");
        for (uint32 i = pos + 1; i < count; i++) data[i - 1] = data[i];
        count--;
    }

    bool is_contained(const T& e) const {
        for (uint8 i = 0; i < count; i++)
            if (data[i] == e) return true;
        return false;
    }

    T& operator[](uint32 i) {
        check_index(i);
        return data[i];
    }
    const T& operator[](uint32 i) const {
        check_index(i);
        return data[i];
    }

    T& back() { return (*this)[count - 1u]; }
    const T& back() const { return (*this)[count - 1u]; }

    uint8 get_count() const { return count; }
    // The capacity.
    uint8 get_size() const { return size; }
    bool empty() const { return count == 0; }

    iterator begin() { return data; }
    iterator end() { return data + count; }
    const_iterator begin() const { return data; }
    const_iterator end() const { return data + count; }

private:
    void check_index(uint32 i) const {
        if (i >= count) {
            dbg->fatal("minivec_tpl<T>::[]", "index out of bounds: %i not in 0..%d", (int)i, (int)count - 1);
        }
    }

    T* data = nullptr;
    uint8 size = 0;
    uint8 count = 0;
};
