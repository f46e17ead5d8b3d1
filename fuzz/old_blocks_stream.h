// Shared by the old signal block fuzz target, its seed writer and the tests: the old savegame
// versions tried (both trailer layouts), the header written before a block list, and the list.
#pragma once

#include <string>
#include <vector>

#include "dataobj/loadsave.h"
#include "dataobj/ribi.h"
#include "jorobj.h"
#include "stream_seed.h"

static const char* const old_block_versions[] = {"0.88.5", "0.88.3", "0.85.0", "0.89.0"};

// Writes a header of version v to path; its size, or 0 on failure.
inline long write_old_blocks_header(const std::string& path, int v) {
    return write_stream_header(path, old_block_versions[v & 3]);
}

// One half-signal as an old savegame stores it.
struct old_half_signal_t {
    koord3d pos;
    ribi_t::ribi dir;
    bool blockend = false;
    sint16 type = obj_t::signal;
};

// The common object record of a half-signal.
class old_half_record_t : public obj_t {
public:
    explicit old_half_record_t(koord3d p) : obj_t(p) { set_flag(not_on_map); }
    typ get_typ() const override { return signal; }
    image_id get_image() const override { return IMG_EMPTY; }
};

// Writes an old block list of these blocks to f, with the trailer of f's version.
inline void write_old_blocks(loadsave_t& f, const std::vector<std::vector<old_half_signal_t>>& blocks) {
    sint32 b = (sint32)blocks.size();
    f.rdwr_long(b);
    for (const auto& block : blocks) {
        sint32 n = (sint32)block.size();
        f.rdwr_long(n);
        for (const old_half_signal_t& h : block) {
            f.wr_obj_id(h.type);
            old_half_record_t rec(h.pos);
            rec.obj_t::rdwr(&f);
            uint8 blockend = h.blockend, state = 0, dir = h.dir;
            f.rdwr_byte(blockend);
            f.rdwr_byte(state);
            f.rdwr_byte(dir);
        }
        if (f.is_version_less(88, 6)) {
            uint32 ignored = 0;
            f.rdwr_long(ignored);
            f.rdwr_long(ignored);
        } else {
            uint16 ignored = 0;
            f.rdwr_short(ignored);
        }
    }
}
