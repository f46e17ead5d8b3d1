// Fixed-size array that changes size only on explicit resize; every index is bounds checked.
// Not copyable.
#pragma once

#include <typeinfo>

#include "jordebug.h"
#include "jortypes.h"

template <class T>
class array_tpl {
public:
    typedef uint32 index;
    typedef T* iterator;
    typedef const T* const_iterator;

    array_tpl() = default;
    // n default-constructed elements.
    explicit array_tpl(index n) : data(n > 0 ? new T[n] : nullptr), size(n) {}
    // n elements set to value.
    array_tpl(index n, const T& value) : array_tpl(n) {
        for (index i = 0; i < n; i++) data[i] = value;
    }
    array_tpl(const array_tpl&) = delete;
    array_tpl& operator=(const array_tpl&) = delete;
    ~array_tpl() { delete[] data; }

    // Grows to n elements, copying the old ones (new ones default-constructed); a smaller n
    // only lowers the size and keeps the storage.
    void resize(index n) {
        if (n > size) {
            T* fresh = new T[n];
            for (index i = 0; i < size; i++) fresh[i] = data[i];
            delete[] data;
            data = fresh;
        }
        size = n;
    }

    // As resize (n), with the added elements set to value.
    void resize(index n, const T& value) {
        const index old = size;
        resize(n);
        for (index i = old; i < n; i++) data[i] = value;
    }

    T& operator[](index i) {
        check_index(i);
        return data[i];
    }
    const T& operator[](index i) const {
        check_index(i);
        return data[i];
    }

    index get_count() const { return size; }
    bool empty() const { return size == 0; }
    // Frees the elements; the size becomes 0.
    void clear() {
        delete[] data;
        data = nullptr;
        size = 0;
    }

    iterator begin() { return data; }
    iterator end() { return data + size; }
    const_iterator begin() const { return data; }
    const_iterator end() const { return data + size; }

private:
    void check_index(index i) const {
        if (i >= size) {
            dbg->fatal("array_tpl<T>::[]", "index out of bounds: %d not in 0..%d, T=%s", (int)i,
                       (int)size - 1, typeid(T).name());
        }
    }

    T* data = nullptr;
    index size = 0;
};
