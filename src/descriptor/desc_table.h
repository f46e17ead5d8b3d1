// Helpers shared by the descriptor registries that keep their descriptors in a table by name:
// entering one (a same-named one is replaced and logged as doubled) and listing them sorted.
#pragma once

#include <cstring>

#include "jordebug.h"
#include "tpl/stringhashtable_tpl.h"
#include "tpl/vector_tpl.h"

// Enters desc under its name; returns the same-named descriptor it replaced, or null.
template <class T>
const T* register_by_name(stringhashtable_tpl<const T*>& table, const T* desc, const char* kind) {
    const T* old = table.remove(desc->get_name());
    if (old) dbg->doubled(kind, desc->get_name());
    table.put(desc->get_name(), desc);
    return old;
}

// Fills list with every descriptor of the table in byte-wise name order (at most limit).
// Returns false when the limit cut the list short.
template <class T>
bool list_by_name(const stringhashtable_tpl<const T*>& table, vector_tpl<const T*>& list,
                  uint32 limit = 0xFFFFFFFFu) {
    list.clear();
    for (const auto& entry : table) {
        if (list.get_count() == limit) return false;
        list.insert_ordered(entry.value,
                            [](const T* a, const T* b) { return strcmp(a->get_name(), b->get_name()) < 0; });
    }
    return true;
}
