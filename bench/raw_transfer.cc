/*
 * Moves whole byte strings to and from disk with zlib, bzip2 or plain stdio directly, and times
 * it. From loadsave_t it takes only the mode bits that choose the format. A file must be read with
 * the mode it was written in. save and load return seconds, while unpacked_bytes returns the
 * content, untimed.
 */
#include "raw_transfer.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <bzlib.h>
#include <cstdio>
#include <vector>
#include <zlib.h>

#include "dataobj/loadsave.h"

namespace raw_transfer {

namespace {
constexpr size_t CHUNK = 1 << 20;
}

double seconds_since(clock_type::time_point start) {
    return std::chrono::duration<double>(clock_type::now() - start).count();
}

std::string unpacked_bytes(const std::string& path, int mode) {
    std::string out;
    std::vector<char> buf(CHUNK);
    if (mode & loadsave_t::bzip2) {
        FILE* fp = fopen(path.c_str(), "rb");
        int bse;
        BZFILE* bz = BZ2_bzReadOpen(&bse, fp, 0, 0, nullptr, 0);
        while (bse == BZ_OK) {
            const int n = BZ2_bzRead(&bse, bz, buf.data(), (int)CHUNK);
            // The read that reports the end of the stream can still deliver the last bytes, so
            // they are appended too.
            if (bse == BZ_OK || bse == BZ_STREAM_END) out.append(buf.data(), (size_t)n);
        }
        BZ2_bzReadClose(&bse, bz);
        fclose(fp);
    } else {
        // gzread passes a file without a gzip header through unchanged, so this branch serves
        // plain files as well.
        gzFile gz = gzopen(path.c_str(), "rb");
        int n;
        while ((n = gzread(gz, buf.data(), (unsigned)CHUNK)) > 0) out.append(buf.data(), (size_t)n);
        gzclose(gz);
    }
    return out;
}

double save(const std::string& bytes, const std::string& path, int mode) {
    auto start = clock_type::now();
    if (mode & loadsave_t::zipped) {
        gzFile gz = gzopen(path.c_str(), "wb");
        // The last piece is shorter: 2.5 MiB go out as 1, 1 and 0.5 MiB.
        for (size_t pos = 0; pos < bytes.size(); pos += CHUNK)
            gzwrite(gz, bytes.data() + pos, (unsigned)std::min(CHUNK, bytes.size() - pos));
        gzclose(gz);
    } else {
        FILE* fp = fopen(path.c_str(), "wb");
        if (mode & loadsave_t::bzip2) {
            int bse;
            BZFILE* bz = BZ2_bzWriteOpen(&bse, fp, 9, 0, 30);
            for (size_t pos = 0; pos < bytes.size(); pos += CHUNK)
                BZ2_bzWrite(&bse, bz, const_cast<char*>(bytes.data() + pos),
                            (int)std::min(CHUNK, bytes.size() - pos));
            // Writes out the rest of the stream but leaves fp open, so it has to come before
            // fclose. Both count towards the time.
            BZ2_bzWriteClose(&bse, bz, 0, nullptr, nullptr);
        } else {
            for (size_t pos = 0; pos < bytes.size(); pos += CHUNK)
                fwrite(bytes.data() + pos, 1, std::min(CHUNK, bytes.size() - pos), fp);
        }
        fclose(fp);
    }
    return seconds_since(start);
}

double load(const std::string& path, int mode) {
    // Allocated before the clock starts, so the time covers only opening, reading and closing.
    std::vector<char> buf(CHUNK);
    size_t total = 0;
    auto start = clock_type::now();
    if (mode & loadsave_t::bzip2) {
        FILE* fp = fopen(path.c_str(), "rb");
        int bse;
        BZFILE* bz = BZ2_bzReadOpen(&bse, fp, 0, 0, nullptr, 0);
        while (bse == BZ_OK) total += (size_t)BZ2_bzRead(&bse, bz, buf.data(), (int)CHUNK);
        BZ2_bzReadClose(&bse, bz);
        fclose(fp);
    } else {
        gzFile gz = gzopen(path.c_str(), "rb");
        int n;
        while ((n = gzread(gz, buf.data(), (unsigned)CHUNK)) > 0) total += (size_t)n;
        gzclose(gz);
    }
    benchmark::DoNotOptimize(total);
    return seconds_since(start);
}

// Returns 0 for a file that cannot be opened, the same as for an empty one.
long file_size(const std::string& path) {
    FILE* fp = fopen(path.c_str(), "rb");
    if (!fp) return 0;
    fseek(fp, 0, SEEK_END);
    const long size = ftell(fp);
    fclose(fp);
    return size;
}

} // namespace raw_transfer
