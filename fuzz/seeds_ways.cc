// Writes the record of a way of every kind in each fuzzed version as seeds.
#include <cstdio>
#include <string>
#include <vector>

#include "boden/wege/strasse.h"
#include "boden/wege/weg.h"
#include "jorworld.h"
#include "map_stream.h"
#include "way_stream.h"

// Saves one way record for each pairing of four versions and eight way types, 32 seeds in all.
// Each pass writes a header, builds a way inside a short-lived world, saves it to the shared
// temporary file and lets write_stream_seed turn that into a seed.
int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::string dir = argv[1];
    const std::string tmp = dir + "/seed.tmp";
    for (int v = 0; v < 4; v++) {
        for (int k = 0; k < 8; k++) {
            const long header = write_map_header(tmp, v);
            if (!header) return 1;
            {
                karte_t world;
                world.init_tiles(3, 3);
                weg_t* w = weg_t::alloc(way_stream_types[k]);
                w->set_ribi(ribi_t::northsouth);
                w->set_max_speed(80);
                // Only the first type in the table gets this set to true.
                w->set_gehweg(k == 0);
                w->book(3, weg_t::WAY_STAT_CONVOIS);
                w->set_flag(obj_t::not_on_map);
                loadsave_t f;
                if (!f.wr_open(tmp.c_str(), loadsave_t::binary, "pak/", map_versions[v])) return 1;
                w->rdwr(&f);
                delete w;
                if (f.close()) return 1;
            }
            // Two leading bytes name the version and the type: version 2 with type 5 starts with
            // 2, 5 and becomes way_2_5.
            if (!write_stream_seed(tmp, header, {(unsigned char)v, (unsigned char)k},
                                   dir + "/way_" + std::to_string(v) + "_" + std::to_string(k)))
                return 1;
        }
    }
    remove(tmp.c_str());
    return 0;
}
