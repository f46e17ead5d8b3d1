// The text form of schedules (how tools carry them between machines), their comparisons, the
// return way and the display name of an entry.
#include <algorithm>
#include <cstring>

#include "boden/grund.h"
#include "dataobj/schedule.h"
#include "dataobj/translator.h"
#include "jordebug.h"
#include "jorhalt.h"
#include "jorworld.h"
#include "tpl/vector_tpl.h"
#include "utils/cbuffer.h"

namespace {

const char* const PARSER = "schedule_t::sscanf_schedule()";

// A decimal number with optional sign from p; p is left at the first other character. Digits
// wrap modulo 2^32 (no overflow), so the value cut to 8 or 16 bits is the written one cut.
uint32 read_number(const char*& p) {
    bool negative = false;
    if (*p == '-' || *p == '+') {
        negative = *p == '-';
        p++;
    }
    // Without a digit the result is 0, so an empty field counts as 0.
    uint32 v = 0;
    while (*p >= '0' && *p <= '9') {
        v = v * 10u + (uint32)(*p - '0');
        p++;
    }
    // Unsigned negation turns "-1" into 0xFFFFFFFF, which as_sint16() cuts back to -1.
    return negative ? 0u - v : v;
}

sint16 as_sint16(uint32 v) {
    return (sint16)(uint16)(v & 0xFFFFu);
}

uint8 as_uint8(uint32 v) {
    return (uint8)(v & 0xFFu);
}

// A byte that may begin another entry: 1 to 127.
bool starts_entry(char c) {
    // The cast keeps out bytes from 128 up where char is signed; there they would be negative and
    // pass the comparison.
    return c != 0 && (unsigned char)c < 128;
}

bool has_depot(karte_t* welt, koord3d pos) {
    const grund_t* gr = welt ? welt->lookup(pos) : nullptr;
    return gr && gr->get_depot();
}

// The distinct usable stops at the entries, sorted by handle id.
void collect_stops(const schedule_t* s, const player_t* player, vector_tpl<uint16>& ids) {
    for (uint32 i = 0; i < s->get_count(); i++) {
        const halthandle_t h = haltestelle_t::get_halt(s->get_entry((uint8)i).pos, player);
        if (h.is_bound()) ids.append_unique(h.get_id());
    }
    std::sort(ids.begin(), ids.end());
}

} // namespace

void schedule_t::sprintf_schedule(cbuffer_t& buf) const {
    buf.printf("%u|%d|", (unsigned)current_stop, (int)get_type());
    for (const schedule_entry_t& e : entries) {
        buf.printf("%s,%i,%i,%i|", e.pos.get_str(), (int)e.minimum_loading, (int)e.waiting_time_shift,
                   (int)e.coupling_point);
    }
}

// Reads the current index, the type and then groups of six numbers: for a truck schedule
// "0|1|10,20,0,50,0,0|" gives one entry at 10,20,0 with a load of 50. The old entries go first,
// and a false return does not bring them back; after a malformed entry those read before it remain
// and the current index is 0.
bool schedule_t::sscanf_schedule(const char* text) {
    entries.clear();
    current_stop = 0;
    if (!text || !*text) return false;
    const char* p = text;
    // Kept aside until the entries are in place, since its range depends on their count.
    const uint8 wanted_stop = as_uint8(read_number(p));
    p = strchr(p, '|');
    if (!p) {
        dbg->error(PARSER, "incomplete entry termination!");
        return false;
    }
    p++;
    const sint32 type = (sint32)read_number(p);
    if (type != (sint32)get_type()) {
        dbg->error(PARSER, "schedule has wrong type (%d)! should have been %d.", (int)type, (int)get_type());
        return false;
    }
    p = strchr(p, '|');
    if (!p) {
        dbg->error(PARSER, "incomplete entry termination!");
        return false;
    }
    p++;
    // A text that ends right after the type part is accepted and gives an empty schedule.
    while (starts_entry(*p)) {
        if (entries.get_count() >= MAX_ENTRIES) {
            // A schedule never holds more; nothing of such a text is used.
            dbg->error(PARSER, "more than %u entries!", (unsigned)MAX_ENTRIES);
            entries.clear();
            return false;
        }
        uint32 v[6];
        for (int i = 0; i < 6; i++) {
            v[i] = read_number(p);
            while (*p && *p != ',' && *p != '|') p++;
            const bool last = i == 5;
            // Checked before p moves on, so that parsing cannot step over the terminating zero.
            if (!*p) {
                dbg->error(PARSER, last ? "incomplete entry termination!" : "incomplete string!");
                return false;
            }
            // The first five numbers must end in a comma and the sixth in '|', so "1,2,3|" fails
            // at its third number.
            if (last != (*p == '|')) {
                dbg->error(PARSER, last ? "incomplete entry termination!" : "incomplete string!");
                return false;
            }
            p++;
        }
        schedule_entry_t e;
        e.pos = koord3d(as_sint16(v[0]), as_sint16(v[1]), (sint8)as_uint8(v[2]));
        e.minimum_loading = as_uint8(v[3]);
        e.waiting_time_shift = (sint8)as_uint8(v[4]);
        e.coupling_point = as_uint8(v[5]);
        entries.append(e, 4);
    }
    // A text from another machine may name any index; readers of the current entry rely on it.
    current_stop = wanted_stop;
    make_current_stop_valid();
    return true;
}

// Walks both lists with one index each and steps over depots in either: A, depot, B matches A, B.
// A depot at the same place in both is passed as an ordinary pair. Each round advances an index or
// returns, so the loop ends. The start matters: stops A, B do not match B, A.
bool schedule_t::matches(karte_t* welt, const schedule_t* other) const {
    if (!other) return false;
    if (other == this) return true;
    if (empty() || other->empty()) return false;
    const uint32 n1 = entries.get_count();
    const uint32 n2 = other->entries.get_count();
    uint32 f1 = 0, f2 = 0;
    while (f1 + f2 < n1 + n2) {
        if (f1 < n1 && f2 < n2 && entries[f1].pos == other->entries[f2].pos) {
            f1++;
            f2++;
            continue;
        }
        bool skipped = false;
        if (f1 < n1 && has_depot(welt, entries[f1].pos)) {
            f1++;
            skipped = true;
        }
        if (f2 < n2 && has_depot(welt, other->entries[f2].pos)) {
            f2++;
            skipped = true;
        }
        if (!skipped) return false;
    }
    return f1 == n1 && f2 == n2;
}

// Each list is reduced to its sorted, distinct stop ids, so equal sets agree index by index. Two
// schedules that have entries but no usable stop both reduce to nothing and count as similar.
bool schedule_t::similar(const schedule_t* other, const player_t* player) const {
    if (!other) return false;
    if (other == this) return true;
    if (empty() || other->empty()) return false;
    vector_tpl<uint16> mine, theirs;
    collect_stops(this, player, mine);
    collect_stops(other, player, theirs);
    if (mine.get_count() != theirs.get_count()) return false;
    for (uint32 i = 0; i < mine.get_count(); i++) {
        if (mine[i] != theirs[i]) return false;
    }
    return true;
}

void schedule_t::add_return_way() {
    const uint32 n = entries.get_count();
    if (n < 3 || n > 126) return;
    // A B C D gains C B; the ends are not repeated because the cycle leads from B back to A. At
    // least 3 entries keep i from starting below 1, and 126 entries grow to 250, within
    // MAX_ENTRIES.
    for (uint32 i = n - 2; i >= 1; i--) {
        // Taken as a copy, so the entry being added does not depend on the list's storage staying
        // in place while it grows.
        const schedule_entry_t e = entries[i];
        entries.append(e);
    }
}

void schedule_t::gimme_stop_name(cbuffer_t& buf, karte_t* welt, const player_t* player,
                                 const schedule_entry_t& entry, int max_chars) {
    const char* name;
    const halthandle_t halt = haltestelle_t::get_halt(entry.pos, player);
    if (halt.is_bound()) {
        if (max_chars <= 0 && entry.minimum_loading > 0) buf.printf("%d%% ", (int)entry.minimum_loading);
        name = halt->get_name();
    } else {
        const grund_t* gr = welt ? welt->lookup(entry.pos) : nullptr;
        name = translator::translate(!gr ? "Invalid coordinate" : gr->get_depot() ? "Depot" : "Wegpunkt");
    }
    if (!name) name = "";
    if (max_chars <= 0) {
        buf.append(name);
        buf.printf(" (%s)", entry.pos.get_str());
    } else if (strlen(name) > (size_t)max_chars) {
        // The dots count towards the limit: with max_chars 10, a name of 14 bytes keeps its first
        // 7 and gets three dots. Limits of 1 to 3 leave only the dots.
        buf.printf("%.*s...", max_chars > 3 ? max_chars - 3 : 0, name);
    } else {
        buf.append(name);
    }
}
