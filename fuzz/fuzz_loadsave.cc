// Feeds bytes to the savegame reader as a file. The first byte chooses how: its low two bits
// store the rest as it is (0, 3), gzip-compressed (1) or bzip2-compressed (2), so the readers
// behind each decompressor are reached; bit 2 switches the buffered mode on.
#include <bzlib.h>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>
#include <zlib.h>

#include "loadsave_sequence.h"

namespace {

std::string path;

bool store(const uint8_t* data, size_t size, int packing) {
    if (packing == 1) {
        gzFile gz = gzopen(path.c_str(), "wb1");
        if (!gz) return false;
        if (size) gzwrite(gz, data, (unsigned)size);
        gzclose(gz);
        return true;
    }
    std::vector<char> packed;
    if (packing == 2) {
        packed.resize(size + size / 100 + 700);
        unsigned int len = (unsigned)packed.size();
        if (BZ2_bzBuffToBuffCompress(packed.data(), &len, (char*)data, (unsigned)size, 1, 0, 30) != BZ_OK) {
            return false;
        }
        packed.resize(len);
        data = (const uint8_t*)packed.data();
        size = len;
    }
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return false;
    fwrite(data, 1, size, f);
    fclose(f);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A memory-backed folder keeps each run fast.
    const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    path = std::string(dir) + "/jor_fuzz_loadsave_" + std::to_string(getpid()) + ".sve";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 1 << 20) return 0;
    const uint8_t select = data[0];
    if (!store(data + 1, size - 1, select & 3)) return 0;
    {
        loadsave_t f;
        if (f.rd_open(path.c_str())) {
            f.set_buffered(select & 4);
            for (int round = 0; round < 64 && !f.is_error() && !f.is_eof(); round++)
                fuzz_rdwr_round(&f, round);
            f.set_buffered(false);
            f.close();
        }
    }
    remove(path.c_str());
    return 0;
}
