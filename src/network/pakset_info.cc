/*
 * Keeps one finished checksum per object and folds them into a single one for the whole set.
 * append() fills the table, calculate_checksum() then walks it in sorted key order, and clear()
 * empties it. The table's key strings and checksums are both owned here, so removing an entry
 * means freeing the two.
 */
#include "network/pakset_info.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "jordebug.h"
#include "jormem.h"
#include "network/nwc_pakset_info.h"

checksum_t pakset_info_t::general;
stringhashtable_tpl<checksum_t*> pakset_info_t::info;

namespace {
constexpr size_t MAX_NAME_CHARS = 251;
}

void pakset_info_t::append(const char* name, uint32 type, checksum_t* chk) {
    chk->finish();
    char key[3 + MAX_NAME_CHARS + 1];
    // The lowest byte comes first: a type built as 'A' | 'B' << 8 | 'C' << 16 gives a key starting
    // with "ABC".
    key[0] = char(type);
    key[1] = char(type >> 8);
    key[2] = char(type >> 16);
    snprintf(key + 3, sizeof(key) - 3, "%s", name ? name : "");
    if (checksum_t** old = info.access(key)) {
        // The entry keeps its key string, so only the checksum is exchanged.
        delete *old;
        *old = chk;
        return;
    }
    const size_t n = strlen(key) + 1;
    char* owned = MALLOCN<char>(n);
    memcpy(owned, key, n);
    info.put(owned, chk);
}

void pakset_info_t::calculate_checksum() {
    general.reset();
    // The table's order depends on how the paks were loaded; byte-wise key order does not,
    // so every machine with the same objects gets the same checksum.
    std::vector<std::pair<const char*, const checksum_t*>> sorted;
    sorted.reserve(info.get_count());
    for (const auto& entry : info) sorted.emplace_back(entry.key, entry.value);
    std::sort(sorted.begin(), sorted.end(),
              [](const auto& a, const auto& b) { return strcmp(a.first, b.first) < 0; });
    for (const auto& entry : sorted) entry.second->calc_checksum(&general);
    general.finish();
}

void pakset_info_t::debug() {
    for (const auto& entry : info) {
        dbg->message("pakset_info_t::debug", "%.30s -> sha1 = %s", entry.key, entry.value->get_str());
    }
}

void pakset_info_t::clear() {
    nwc_pakset_info_t::server_receiver = INVALID_SOCKET;
    while (!info.empty()) {
        auto it = info.begin();
        char* key = const_cast<char*>(it->key);
        delete it->value;
        info.erase(it);
        // Freed last, so that the table never holds a key pointing to released memory.
        guarded_free(key);
    }
    general.reset();
}
