// The fingerprint of the game state at one sync step: the random generator's next value and the
// next free handles of stops, lines and convoys. Machines of a network game compare them to find
// out whether they still run the same world. A plain value; 10 bytes on the wire.
#pragma once

#include "jortypes.h"

class cbuffer_t;
class memory_rw_t;

class checklist_t {
public:
    checklist_t() = default;
    checklist_t(uint32 random_seed, uint16 halt_entry, uint16 line_entry, uint16 convoy_entry)
        : random_seed(random_seed), halt_entry(halt_entry), line_entry(line_entry),
          convoy_entry(convoy_entry) {}

    bool operator==(const checklist_t& o) const {
        return random_seed == o.random_seed && halt_entry == o.halt_entry && line_entry == o.line_entry &&
               convoy_entry == o.convoy_entry;
    }
    bool operator!=(const checklist_t& o) const { return !(*this == o); }

    // The four fields in order: 32-bit seed, then three 16-bit entries.
    void rdwr(memory_rw_t* buffer);
    // Appends "label=[rand=.. halt=.. line=.. cnvy=..] " for log lines.
    void print(cbuffer_t& buf, const char* label) const;

    uint32 random_seed = 0;
    uint16 halt_entry = 0;
    uint16 line_entry = 0;
    uint16 convoy_entry = 0;
};
