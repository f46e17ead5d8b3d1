// Test helper: a binary heap written the textbook way (sift-up over equal elements, sift-down
// while a child is <= the last element), the order the searches' open lists must keep exactly.
#pragma once

#include <cstddef>
#include <vector>

// T needs operator<=; slot 0 is unused, as in the textbook.
template <class T>
class textbook_heap_t {
public:
    void insert(const T& e) {
        a.push_back(e);
        size_t slot = a.size() - 1;
        while (slot > 1 && e <= a[slot / 2]) {
            a[slot] = a[slot / 2];
            slot /= 2;
        }
        a[slot] = e;
    }
    T pop() {
        const T result = a[1];
        const T last = a.back();
        a.pop_back();
        const size_t n = a.size() - 1;
        size_t i = 1;
        while (2 * i <= n) {
            size_t c = 2 * i;
            if (c + 1 <= n && a[c + 1] <= a[c]) c++;
            if (!(a[c] <= last)) break;
            a[i] = a[c];
            i = c;
        }
        if (i <= n) a[i] = last;
        return result;
    }
    bool empty() const { return a.size() == 1; }
    void clear() { a.resize(1); }

private:
    std::vector<T> a = std::vector<T>(1);
};
