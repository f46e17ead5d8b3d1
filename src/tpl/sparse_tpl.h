// Sparse matrix in compressed row form: only non-zero values are stored, row by row with
// ascending columns. Reads are a binary search within a row; inserting or removing an entry
// moves all later entries. Holds at most 32768 entries. Not copyable.
#pragma once

#include <algorithm>
#include <typeinfo>

#include "dataobj/koord.h"
#include "jordebug.h"
#include "jortypes.h"

template <class T>
class sparse_tpl {
public:
    // An empty matrix of size.x columns and size.y rows.
    explicit sparse_tpl(koord size) : size(size), row_ptr(new uint16[rows() + 1]()) {}
    sparse_tpl(const sparse_tpl&) = delete;
    sparse_tpl& operator=(const sparse_tpl&) = delete;
    ~sparse_tpl() {
        delete[] data;
        delete[] col_ind;
        delete[] row_ptr;
    }

    // Removes every entry; the storage is kept.
    void clear() {
        data_count = 0;
        std::fill(row_ptr, row_ptr + rows() + 1, (uint16)0);
    }

    // The value at pos; zero outside the matrix or where nothing is stored.
    T get(koord pos) const { return inside(pos) ? get_unsafe(pos) : T(); }
    T get(sint16 x, sint16 y) const { return get(koord(x, y)); }
    // As get, for a position known to lie inside the matrix.
    T get_unsafe(koord pos) const {
        const uint16 i = pos_to_index(pos);
        return i < row_ptr[pos.y + 1] && col_ind[i] == pos.x ? data[i] : T();
    }

    // Stores value at pos (zero removes the entry); ignored outside the matrix.
    void set(koord pos, T value) {
        if (inside(pos)) set_unsafe(pos, value);
    }
    void set(sint16 x, sint16 y, T value) { set(koord(x, y), value); }

    // As set, for a position known to lie inside the matrix.
    void set_unsafe(koord pos, T value) {
        const uint16 i = pos_to_index(pos);
        const bool present = i < row_ptr[pos.y + 1] && col_ind[i] == pos.x;
        if (present) {
            if (value != T()) {
                data[i] = value;
                return;
            }
            for (uint32 k = i + 1u; k < data_count; k++) {
                data[k - 1] = data[k];
                col_ind[k - 1] = col_ind[k];
            }
            for (sint32 r = pos.y + 1; r <= rows(); r++) row_ptr[r]--;
            data_count--;
            return;
        }
        if (value == T()) return;
        if (data_count == data_size) {
            if (data_size >= MAX_ENTRIES) {
                dbg->fatal("sparse_tpl<T>::set()", "too many entries (more than %u)", (unsigned)MAX_ENTRIES);
            }
            resize_data(data_size == 0 ? 1 : 2 * data_size);
        }
        for (uint32 k = data_count; k > i; k--) {
            data[k] = data[k - 1];
            col_ind[k] = col_ind[k - 1];
        }
        data[i] = value;
        col_ind[i] = (uint16)pos.x;
        for (sint32 r = pos.y + 1; r <= rows(); r++) row_ptr[r]++;
        data_count++;
    }

    // Reallocates the entry storage to n entries, keeping the stored ones.
    void resize_data(uint16 n) {
        if (n < data_count) n = data_count;
        T* fresh_data = new T[n];
        uint16* fresh_cols = new uint16[n];
        std::copy(data, data + data_count, fresh_data);
        std::copy(col_ind, col_ind + data_count, fresh_cols);
        delete[] data;
        delete[] col_ind;
        data = fresh_data;
        col_ind = fresh_cols;
        data_size = n;
    }

    // The i-th stored entry in row-major order; koord::invalid and zero when i is too large.
    void get_nonzero(uint32 i, koord& pos, T& value) const {
        if (i >= data_count) {
            pos = koord::invalid;
            value = T();
            return;
        }
        // The row whose range [row_ptr[y], row_ptr[y+1]) holds i.
        const uint16* r = std::upper_bound(row_ptr, row_ptr + rows() + 1, (uint16)i);
        pos = koord((sint16)col_ind[i], (sint16)(r - row_ptr - 1));
        value = data[i];
    }

    koord get_size() const { return size; }
    // Capacity of the entry storage.
    uint16 get_data_size() const { return data_size; }
    // Number of stored (non-zero) entries.
    uint16 get_data_count() const { return data_count; }

private:
    static constexpr uint16 MAX_ENTRIES = 32768;

    sint32 rows() const { return size.y > 0 ? size.y : 0; }

    bool inside(koord pos) const { return pos.x >= 0 && pos.y >= 0 && pos.x < size.x && pos.y < size.y; }

    // First stored index of row pos.y whose column is not left of pos.x.
    uint16 pos_to_index(koord pos) const {
        const uint16* first = col_ind + row_ptr[pos.y];
        const uint16* last = col_ind + row_ptr[pos.y + 1];
        return (uint16)(std::lower_bound(first, last, (uint16)pos.x) - col_ind);
    }

    koord size;
    T* data = nullptr;
    uint16* col_ind = nullptr;
    uint16* row_ptr;
    uint16 data_size = 0;
    uint16 data_count = 0;
};
