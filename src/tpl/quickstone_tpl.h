// A 16-bit handle to an object of type T through one global slot table per type; deleting
// the object clears its slot, so every copy of the handle becomes unbound. Not locked.
#pragma once

#include <cstring>

#include "jordebug.h"
#include "jortypes.h"

template <class T>
class quickstone_tpl {
public:
    // Replaces the table with n free slots (slot 0 stays the null handle).
    static void init(uint16 n) {
        delete[] data;
        data = new T*[n];
        memset(data, 0, sizeof(T*) * n);
        size = n;
        next = 1;
    }

    quickstone_tpl() : entry(0) {}

    // Binds p to the next free slot, growing the table when every slot is taken.
    explicit quickstone_tpl(T* p) {
        entry = find_next();
        data[entry] = p;
    }

    // Binds p to the slot id (used when loading, to give objects back their saved ids).
    quickstone_tpl(T* p, uint16 id) {
        if (p == nullptr) {
            if (id != 0) {
                dbg->fatal("quickstone<T>::quickstone_tpl(T*,uint16)",
                           "wants to assign null pointer to non-null index");
            }
            entry = 0;
            return;
        }
        if (id == 0) {
            dbg->fatal("quickstone<T>::quickstone_tpl(T*,uint16)",
                       "wants to assign non-null pointer to null index");
        }
        while (id >= size) enlarge();
        if (data[id] != nullptr && data[id] != p) {
            dbg->fatal("quickstone<T>::quickstone_tpl(T*,uint16)", "slot (%d) already taken", id);
        }
        entry = id;
        data[entry] = p;
    }

    // Binds p to the highest free slot (for a loaded object whose saved id is taken).
    quickstone_tpl(T* p, bool) {
        entry = 0;
        for (uint16 i = (uint16)(size - 1); i > 0 && size > 0; i--) {
            if (data[i] == nullptr) {
                entry = i;
                break;
            }
        }
        if (entry == 0) {
            enlarge();
            entry = (uint16)(size - 1);
            if (data[entry] != nullptr) {
                dbg->fatal("quickstone_tpl(bool)",
                           "No more handles!\nShould have already failed with enlarge!");
            }
        }
        data[entry] = p;
    }

    bool is_bound() const { return data != nullptr && entry < size && data[entry] != nullptr; }
    bool is_null() const { return entry == 0; }

    // The object, or null when the handle is unbound.
    T* get_rep() const { return entry < size ? data[entry] : nullptr; }
    T* operator->() const { return get_rep(); }
    T& operator*() const { return *get_rep(); }

    // Clears this handle's slot; the object's destructor calls it.
    void detach() {
        if (entry != 0 && entry < size) data[entry] = nullptr;
    }

    uint16 get_id() const { return entry; }
    void set_id(uint16 id) { entry = id; }

    bool operator==(const quickstone_tpl& other) const { return entry == other.entry; }
    bool operator!=(const quickstone_tpl& other) const { return entry != other.entry; }

    // True when the table has its largest size and every slot 1..65534 is taken.
    static bool is_exhausted() {
        if (size < 65535) return false;
        for (uint32 i = 1; i < 65535; i++) {
            if (data[i] == nullptr) return false;
        }
        return true;
    }

    // Lets the free-slot search start just after the highest bound slot (at 1 when none is
    // bound): a table refilled from a savegame goes on as the world that saved it, whose ids
    // grew, and every machine that loads the file goes on alike.
    static void restart_after_highest() {
        next = 1;
        for (uint32 i = size; i-- > 1;) {
            if (data[i] != nullptr) {
                next = (uint16)(i + 1);
                break;
            }
        }
    }

    static uint16 get_size() { return size; }
    // Where the next search for a free slot starts; network games compare it.
    static uint16 get_next_check() { return next; }

private:
    // The first free slot from next upwards, then from 1; grows the table when none is free.
    static uint16 find_next() {
        for (uint32 i = next; i < size; i++) {
            if (data[i] == nullptr) {
                next = (uint16)(i + 1);
                return (uint16)i;
            }
        }
        for (uint32 i = 1; i < size; i++) {
            if (data[i] == nullptr) {
                next = (uint16)(i + 1);
                return (uint16)i;
            }
        }
        return enlarge();
    }

    // Doubles the table (at most 65535 slots) and returns the first new slot.
    static uint16 enlarge() {
        if (size == 65535) dbg->fatal("quickstone<T>::find_next()", "no free index found (size=%i)", size);
        // A table used before init starts with the start-up size.
        const uint32 new_size = size == 0 ? 1024 : (size >= 32768 ? 65535 : 2u * size);
        T** new_data = new T*[new_size];
        if (size > 0) memcpy(new_data, data, sizeof(T*) * size);
        memset(new_data + size, 0, sizeof(T*) * (new_size - size));
        delete[] data;
        data = new_data;
        const uint16 old_size = size;
        size = (uint16)new_size;
        if (old_size == 0) {
            // Slot 0 is the null handle and never given out.
            next = 2;
            return 1;
        }
        next = (uint16)(old_size + 1);
        return old_size;
    }

    uint16 entry;

    static inline T** data = nullptr;
    static inline uint16 size = 0;
    static inline uint16 next = 1;
};
