// Writes small old signal block lists (pairs, block ends, pre- and choose signals) in each
// fuzzed version as seeds.
#include <cstdio>
#include <string>
#include <vector>

#include "old_blocks_stream.h"

// Saves one fixed set of three signal blocks under each of four version indexes. The blocks are
// built once, and each round writes header and blocks through the same scratch file before
// write_stream_seed makes the seed from it.
int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::string dir = argv[1];
    const std::string tmp = dir + "/seed.tmp";
    // The first block is a facing pair: (1,1) looks south and (1,2) north, towards each other.
    // Entries that give fewer values leave the rest to the defaults of old_half_signal_t.
    const std::vector<std::vector<old_half_signal_t>> blocks = {
        {{koord3d(1, 1, 0), ribi_t::south}, {koord3d(1, 2, 0), ribi_t::north}},
        {{koord3d(2, 1, 0), ribi_t::south, true, obj_t::old_presignal},
         {koord3d(2, 2, 0), ribi_t::north, false, obj_t::old_choosesignal},
         {koord3d(3, 3, 0), ribi_t::east, true}}};
    for (int v = 0; v < 4; v++) {
        const long header = write_old_blocks_header(tmp, v);
        if (!header) return 1;
        {
            loadsave_t f;
            if (!f.wr_open(tmp.c_str(), loadsave_t::binary, "pak/", old_block_versions[v])) return 1;
            write_old_blocks(f, blocks);
            // This close comes before the scratch file is read again below.
            if (f.close()) return 1;
        }
        if (!write_stream_seed(tmp, header, {(unsigned char)v}, dir + "/old_blocks_" + std::to_string(v)))
            return 1;
    }
    remove(tmp.c_str());
    return 0;
}
