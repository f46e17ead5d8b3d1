// Screen offsets of vehicle images by vehicle descriptor name, so that badly aligned images can
// be corrected without changing the pak set. Process-wide; lookups are one hash-table find.
#pragma once

#include <memory>
#include <string>

#include "dataobj/koord.h"
#include "tpl/stringhashtable_tpl.h"
#include <vector>

class repositioning_t {
public:
    static repositioning_t& get_instance() { return instance; }

    // Registers k for name (replacing an earlier offset). The name is not copied: callers pass
    // descriptor names, which live as long as the program.
    static void set_offset(const char* name, koord k);
    // Registers the default offset for name.
    static void set_offset(const char* name);
    // Removes an offset other than (0, 0); false (and nothing changed) otherwise.
    static bool cancel_offset(const char* name);
    // The registered offset, (0, 0) when there is none.
    static koord get_offset(const char* name);
    static koord get_default_offset() { return default_offset; }

    // Empties the table and fills it from lines "name=x,y" ("default_offset=x,y" sets the
    // default); remembers filename for write_tabfile. A missing file leaves the table empty.
    static void read_tabfile(const char* filename);
    // Writes the table back to the file last read, only for pak sets with 128-pixel tiles.
    static void write_tabfile();

private:
    static repositioning_t instance;
    static stringhashtable_tpl<koord> table;
    static koord default_offset;
    static std::string tab_filename;
    // Copies of the names read from the file, which the table points at.
    static std::vector<std::unique_ptr<char[]>> owned_names;
};
