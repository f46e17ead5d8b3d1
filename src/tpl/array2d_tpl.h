// Two-dimensional array stored row by row (element (x, y) at x + y * width); every access
// is bounds checked. Resizing to a different element count discards the contents.
#pragma once

#include <typeinfo>

#include "dataobj/koord.h"
#include "jordebug.h"
#include "jortypes.h"

template <class T>
class array2d_tpl {
public:
    array2d_tpl() = default;
    // w x h default-constructed elements.
    array2d_tpl(unsigned w, unsigned h) : data(w * h > 0 ? new T[(size_t)w * h] : nullptr), w(w), h(h) {}
    array2d_tpl(const array2d_tpl& o) : array2d_tpl(o.w, o.h) { copy_elements(o); }
    ~array2d_tpl() { delete[] data; }

    // Copies the source with its dimensions; logs an error when both dimensions differ
    // and this array was not empty.
    array2d_tpl& operator=(const array2d_tpl& o) {
        if (this == &o) return *this;
        if (w != o.w && h != o.h && w * h > 0) {
            dbg->error("array2d_tpl<T>::=()", "source has different size!");
        }
        if ((size_t)w * h != (size_t)o.w * o.h) {
            delete[] data;
            data = o.w * o.h > 0 ? new T[(size_t)o.w * o.h] : nullptr;
        }
        w = o.w;
        h = o.h;
        copy_elements(o);
        return *this;
    }

    T& at(int x, int y) {
        check(x, y);
        return data[x + (size_t)y * w];
    }
    const T& at(int x, int y) const {
        check(x, y);
        return data[x + (size_t)y * w];
    }

    T& at(koord k) { return at(k.x, k.y); }
    const T& at(koord k) const { return at(k.x, k.y); }

    // Sets every element to value.
    void init(const T& value) {
        for (size_t i = 0; i < (size_t)w * h; i++) data[i] = value;
    }

    // New dimensions; when the element count changes the contents are replaced by
    // default-constructed elements.
    void resize(unsigned nw, unsigned nh) {
        if ((size_t)nw * nh != (size_t)w * h) {
            delete[] data;
            data = (size_t)nw * nh > 0 ? new T[(size_t)nw * nh] : nullptr;
        }
        w = nw;
        h = nh;
    }

    unsigned get_width() const { return w; }
    unsigned get_height() const { return h; }

private:
    void check(int x, int y) const {
        if (x < 0 || y < 0 || (unsigned)x >= w || (unsigned)y >= h) {
            dbg->fatal("array2d_tpl<T>::at()", "index out of bounds: (%d,%d) not in (0..%d, 0..%d)", x, y,
                       (int)w - 1, (int)h - 1);
        }
    }

    void copy_elements(const array2d_tpl& o) {
        for (size_t i = 0; i < (size_t)w * h; i++) data[i] = o.data[i];
    }

    T* data = nullptr;
    unsigned w = 0;
    unsigned h = 0;
};
