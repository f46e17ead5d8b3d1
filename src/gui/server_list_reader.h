// Reads the list of announced servers (CSV: name, address, revision, pak set, status a line)
// into the entries the join dialog shows, filtered by revision and pak set. One pass over the
// text; fields are cut at 255 bytes; a malformed quoted field ends the list before its line.
#pragma once

#include <string>
#include <vector>

#include "jortypes.h"

class server_list_reader_t {
public:
    struct filter_t {
        bool active = false; // false: every revision and pak set is shown
        uint32 revision = 0; // 0: any revision
        std::string pakset;  // a list entry's pak set must begin with it
    };
    struct entry_t {
        std::string name;
        std::string address;
        int status = 0; // 1: online
    };

    // Appends the lines of text that pass the filter; offline servers only with show_offline.
    static void read(const char* text, const filter_t& filter, bool show_offline, std::vector<entry_t>& out);
    // The decimal number after leading blanks; 0 for anything else.
    static uint32 read_number(const char* text);
};
