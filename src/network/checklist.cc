/*
 * Passes the fields through a packet buffer and formats them for logs. The order of calls in
 * rdwr() is the wire format, so all machines must share it.
 */
#include "network/checklist.h"

#include "network/memory_rw.h"
#include "utils/cbuffer.h"

void checklist_t::rdwr(memory_rw_t* buffer) {
    buffer->rdwr_long(random_seed);
    buffer->rdwr_short(halt_entry);
    buffer->rdwr_short(line_entry);
    buffer->rdwr_short(convoy_entry);
}

void checklist_t::print(cbuffer_t& buf, const char* label) const {
    buf.printf("%s=[rand=%u halt=%u line=%u cnvy=%u] ", label, (unsigned)random_seed, (unsigned)halt_entry,
               (unsigned)line_entry, (unsigned)convoy_entry);
}
