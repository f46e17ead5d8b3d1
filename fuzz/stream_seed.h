// Shared by the savegame-record fuzz targets and their seed writers: a savegame header of a
// given version written to a file, and a seed made of a recorded stream's body behind it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "dataobj/loadsave.h"

// Writes a header of the version to path; its size, or 0 on failure.
inline long write_stream_header(const std::string& path, const char* version) {
    {
        loadsave_t f;
        if (!f.wr_open(path.c_str(), loadsave_t::binary, "pak/", version)) return 0;
        if (f.close()) return 0;
    }
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return 0;
    fseek(f, 0, SEEK_END);
    const long size = ftell(f);
    fclose(f);
    return size;
}

// A scratch savegame path for the fuzz target named, in memory where /dev/shm is writable.
inline std::string fuzz_stream_path(const char* name) {
    const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    return std::string(dir) + "/jor_fuzz_" + name + "_" + std::to_string(getpid()) + ".sve";
}

// Writes to path a header of the version with body behind it; false when it cannot.
inline bool write_stream_file(const std::string& path, const char* version, const uint8_t* body,
                              size_t size) {
    if (!write_stream_header(path, version)) return false;
    FILE* out = fopen(path.c_str(), "ab");
    if (!out) return false;
    const bool ok = fwrite(body, 1, size, out) == size;
    return fclose(out) == 0 && ok;
}

// Writes to out the bytes of prefix followed by the stream file's bytes after its header.
inline bool write_stream_seed(const std::string& stream, long header, std::vector<unsigned char> prefix,
                              const std::string& out) {
    FILE* in = fopen(stream.c_str(), "rb");
    if (!in) return false;
    fseek(in, header, SEEK_SET);
    int c;
    while ((c = fgetc(in)) != EOF) prefix.push_back((unsigned char)c);
    fclose(in);
    FILE* f = fopen(out.c_str(), "wb");
    if (!f) return false;
    const bool ok = fwrite(prefix.data(), 1, prefix.size(), f) == prefix.size();
    return fclose(f) == 0 && ok;
}
