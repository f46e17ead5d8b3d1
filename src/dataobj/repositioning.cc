/*
 * Keeps image offsets by name in one static table, loaded from and saved to a text file. The table
 * holds bare name pointers: names from the file point into owned_names, those from set_offset into
 * the caller's memory. write_tabfile writes nothing until read_tabfile has supplied a file name.
 */
#include "dataobj/repositioning.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "display/jorgraph.h"
#include "jorsys.h"

repositioning_t repositioning_t::instance;
stringhashtable_tpl<koord> repositioning_t::table;
koord repositioning_t::default_offset(0, 4);
std::string repositioning_t::tab_filename;
std::vector<std::unique_ptr<char[]>> repositioning_t::owned_names;

void repositioning_t::set_offset(const char* name, koord k) {
    table.set(name, k);
}

void repositioning_t::set_offset(const char* name) {
    set_offset(name, default_offset);
}

bool repositioning_t::cancel_offset(const char* name) {
    const koord* k = table.access(name);
    if (!k || *k == koord(0, 0)) return false;
    table.remove(name);
    return true;
}

koord repositioning_t::get_offset(const char* name) {
    const koord* k = table.access(name);
    return k ? *k : koord(0, 0);
}

void repositioning_t::read_tabfile(const char* filename) {
    // Remembered even when the file cannot be opened, so a later write_tabfile can still create
    // it.
    tab_filename = filename;
    // Cleared before owned_names, so that no key is left pointing at freed memory. default_offset
    // is not reset here.
    table.clear();
    owned_names.clear();
    FILE* file = dr_fopen(filename, "r");
    if (!file) return;
    char line[256];
    while (fgets(line, sizeof(line), file)) {
        if (line[0] == '#') continue;
        char* rest = nullptr;
        // Cuts the line in place: "a=3,-2" becomes a, 3 and -2. A line lacking one of the parts is
        // skipped below.
        const char* name = strtok_r(line, "=", &rest);
        const char* x = name ? strtok_r(nullptr, ",", &rest) : nullptr;
        const char* y = x ? strtok_r(nullptr, ",", &rest) : nullptr;
        if (!y) continue;
        const koord k((sint16)atoi(x), (sint16)atoi(y));
        if (strcmp(name, "default_offset") == 0) {
            default_offset = k;
        } else if (koord* known = table.access(name)) {
            *known = k;
        } else {
            // name points into line, which the next fgets overwrites, so a new key needs its own
            // copy. The copy stays at its address when the vector grows.
            const size_t len = strlen(name) + 1;
            owned_names.emplace_back(new char[len]);
            memcpy(owned_names.back().get(), name, len);
            table.set(owned_names.back().get(), k);
        }
    }
    fclose(file);
}

void repositioning_t::write_tabfile() {
    if (base_tile_raster_width != 128 || tab_filename.empty()) return;
    FILE* file = dr_fopen(tab_filename.c_str(), "w");
    if (!file) return;
    fprintf(file, "default_offset=%d,%d\n", default_offset.x, default_offset.y);
    for (const auto& entry : table) fprintf(file, "%s=%d,%d\n", entry.key, entry.value.x, entry.value.y);
    fclose(file);
}
