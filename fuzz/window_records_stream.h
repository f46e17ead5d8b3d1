// Shared by the window record fuzz target and its seed writer: how an input names a window kind
// and carries the record that kind's window reads, and how it becomes a window block.
#pragma once

#include <cstdint>
#include <string>

#include "dataobj/loadsave.h"
#include "gui/jorwin.h"

// An input: a flags byte (bit 0 XML, bit 1 sticky, bit 2 rolled up), the saved id as four
// bytes low first (an id no window is restored from stands for the next one that is), then the
// bytes of the record itself.
static const size_t window_record_head = 5;

// The block header for one window of id, as the window manager writes it before the window's
// own record: in binary or XML, without the closing tag, so a record can follow.
inline std::string window_record_block_head(uint32_t id, uint8_t flags) {
    loadsave_t f;
    if (!f.wr_open_memory(flags & 1 ? loadsave_t::xml : loadsave_t::binary, "temp", "0.120.8.22")) return {};
    sint32 rid = sint32(id), x = 20, y = 40;
    uint8 type = w_info;
    bool sticky = flags & 2, rollup = flags & 4;
    f.rdwr_long(rid);
    f.start_tag("koord");
    f.rdwr_long(x);
    f.rdwr_long(y);
    f.end_tag("koord");
    f.rdwr_byte(type);
    f.rdwr_bool(sticky);
    f.rdwr_bool(rollup);
    if (f.close()) return {};
    std::string bytes = f.take_memory();
    const std::string tail = "\n</Jorvalund>\n";
    if ((flags & 1) && bytes.size() >= tail.size() &&
        bytes.compare(bytes.size() - tail.size(), tail.size(), tail) == 0)
        bytes.resize(bytes.size() - tail.size());
    return bytes;
}
