/*
 * Turns the text of a server list into entries in a single pass: CSV_t::decode splits each line,
 * up to five fields are kept, and the line is then checked and appended to out. A line that does
 * not qualify is skipped and reading goes on with the next, while a malformed field ends the pass
 * and keeps the entries found so far.
 */
#include "gui/server_list_reader.h"

#include <cstring>

#include "jordebug.h"
#include "utils/cbuffer.h"
#include "utils/csv.h"

namespace {

constexpr size_t MAX_FIELD = 255;
const char* const log_name = "server_frame_t::update_serverlist";
const char* const field_names[5] = {"servername", "serverdns", "serverrevision", "serverpakset",
                                    "serverstatus"};

} // namespace

uint32 server_list_reader_t::read_number(const char* text) {
    while (*text == ' ') text++;
    uint64 n = 0;
    for (; *text >= '0' && *text <= '9'; text++) {
        // n has 64 bits, so the test sees a value that is too large before it can wrap:
        // "4294967296" gives 0, while "12a" gives 12.
        n = n * 10 + (uint64)(*text - '0');
        if (n > 0xFFFFFFFFull) return 0; // junk, not a revision
    }
    return (uint32)n;
}

void server_list_reader_t::read(const char* text, const filter_t& filter, bool show_offline,
                                std::vector<entry_t>& out) {
    if (!text) return;
    const char* p = text;
    while (*p) {
        std::string fields[5];
        int present = 0;
        for (;;) {
            cbuffer_t field;
            const int r = CSV_t::decode(p, field);
            if (r == CSV_t::MALFORMED) {
                dbg->warning(log_name, "malformed field, the list ends here");
                return;
            }
            if (r < 0) break;
            if (r == 0) break; // an empty last field is no field
            if (present < 5) {
                fields[present].assign(field.get_str(), std::min<size_t>(field.len(), MAX_FIELD));
                dbg->message(log_name, "%s: %s", field_names[present], fields[present].c_str());
            }
            present++;
            p += r;
        }
        // At the end of the text p must stay on the terminator, or the outer loop would run past
        // it.
        if (*p) p++; // the line end

        if (present < 4) continue;
        std::string& address = fields[1];
        // "host:13353" becomes "host"; the size test leaves an address alone that is nothing but
        // the port.
        if (address.size() > 6 && address.compare(address.size() - 6, 6, ":13353") == 0) {
            dbg->message(log_name, "stripping default port from entry %s", address.c_str());
            address.resize(address.size() - 6);
        }
        const uint32 revision = read_number(fields[2].c_str());
        if (filter.active && filter.revision != 0 && revision != filter.revision) {
            dbg->warning(log_name, "revision %i does not match our revision (%i), skipping", (int)revision,
                         (int)filter.revision);
            continue;
        }
        // Just the beginning is compared: the filter "pak" lets "pak 1.2" pass, and an empty one
        // lets every name pass.
        if (filter.active && fields[3].compare(0, filter.pakset.size(), filter.pakset) != 0) {
            dbg->warning(log_name, "pakset '%s' does not match our pakset ('%s'), skipping",
                         fields[3].c_str(), filter.pakset.c_str());
            continue;
        }
        // A line without the fifth field counts as offline.
        const int status = present >= 5 ? (int)read_number(fields[4].c_str()) : 0;
        if (status != 1 && !show_offline) continue;
        out.push_back({fields[0], address, status});
    }
}
