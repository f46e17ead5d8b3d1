// Shared by the map fuzz targets and their seed writers: the savegame versions tried, how a
// fuzzed body is put behind a savegame header, and the 3 x 3 worlds written and read as squares.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "jorplan.h"
#include "jorworld.h"
#include "stream_seed.h"

static const char* const map_versions[] = {"0.120.8.22", "0.112.6", "0.102.2", "0.99.17"};

// Writes a header of version v to path; its size, or 0 on failure.
inline long write_map_header(const std::string& path, int v) {
    return write_stream_header(path, map_versions[v & 3]);
}

// Writes to path a savegame of the version data[0] chooses with the rest of data as its body;
// false for an empty or oversized input or when the file cannot be written.
inline bool write_fuzz_savegame(const std::string& path, const uint8_t* data, size_t size) {
    if (size < 1 || size > 1 << 16) return false;
    return write_stream_file(path, map_versions[data[0] & 3], data + 1, size - 1);
}

// Makes world 3 x 3 and reads its squares from the savegame at path, stopping at the first
// error; true when the file opened and every square read cleanly.
inline bool read_map_squares(karte_t& world, const std::string& path) {
    world.init_tiles(3, 3);
    loadsave_t f;
    if (!f.rd_open(path.c_str())) return false;
    for (sint16 y = 0; y < 3 && !f.is_error(); y++)
        for (sint16 x = 0; x < 3 && !f.is_error(); x++) world.access(koord(x, y))->rdwr(&f, koord(x, y));
    const bool ok = !f.is_error();
    f.close();
    return ok;
}

// Writes a seed per fuzzed version into dir, named prefix_<v>: the version byte and the squares
// of a 3 x 3 world that build fills. The seed writer's exit code: 0, or 1 on failure.
template <class F>
int write_map_seeds(const std::string& dir, const std::string& prefix, F build) {
    const std::string tmp = dir + "/seed.tmp";
    for (int v = 0; v < 4; v++) {
        const long header = write_map_header(tmp, v);
        if (!header) return 1;
        {
            karte_t world;
            world.init_tiles(3, 3);
            build(world);
            loadsave_t f;
            if (!f.wr_open(tmp.c_str(), loadsave_t::binary, "pak/", map_versions[v])) return 1;
            for (sint16 y = 0; y < 3; y++)
                for (sint16 x = 0; x < 3; x++) world.access(koord(x, y))->rdwr(&f, koord(x, y));
            if (f.close()) return 1;
        }
        if (!write_stream_seed(tmp, header, {(unsigned char)v}, dir + "/" + prefix + "_" + std::to_string(v)))
            return 1;
    }
    remove(tmp.c_str());
    return 0;
}
