// Feeds bytes to the parallel bzip2 block decoder as a file and holds it to what the library's own
// reader gives for the same file: every read's count and state, and the bytes. The first byte picks
// the threads (low two bits, 1 to 4) and the read size (the next bits); the rest is the file.
#include <bzlib.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "dataobj/savegame_unpacker.h"

namespace {

std::string path;

struct read_t {
    int got, state;
    bool operator==(const read_t&) const = default;
};

// Reads until the state leaves BZ_OK, at most a bounded number of times.
template <class READ>
std::vector<read_t> transcript(READ read, int piece, std::string& bytes) {
    std::vector<read_t> reads;
    std::vector<char> buf((size_t)piece);
    for (int i = 0; i < 4096; i++) {
        int state = BZ_OK;
        const int got = read(&state, buf.data(), piece);
        reads.push_back({got, state});
        if (got > 0) bytes.append(buf.data(), (size_t)got);
        if (state != BZ_OK) break;
    }
    return reads;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    path = std::string(dir) + "/jor_fuzz_unpacker_" + std::to_string(getpid()) + ".bz2";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 1 << 20) return 0;
    const int threads = 1 + (data[0] & 3);
    static const int pieces[] = {1, 7, 4096, 65536, 1 << 20, 100000, 333, 1 << 17};
    const int piece = pieces[(data[0] >> 2) & 7];
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return 0;
    fwrite(data + 1, 1, size - 1, f);
    fclose(f);

    std::string want_bytes, got_bytes;
    std::vector<read_t> want, got;
    f = fopen(path.c_str(), "rb");
    if (!f) return 0;
    int state = BZ_OK;
    BZFILE* bz = BZ2_bzReadOpen(&state, f, 0, 0, nullptr, 0);
    if (bz) {
        want =
            transcript([bz](int* s, void* b, int n) { return BZ2_bzRead(s, bz, b, n); }, piece, want_bytes);
        BZ2_bzReadClose(&state, bz);
    }
    fclose(f);

    f = fopen(path.c_str(), "rb");
    if (!f) return 0;
    {
        savegame_unpacker_t unpacker(f, threads);
        got = transcript([&unpacker](int* s, void* b, int n) { return unpacker.read(s, b, n); }, piece,
                         got_bytes);
    }
    fclose(f);
    remove(path.c_str());
    if (bz && (got != want || got_bytes != want_bytes)) abort();
    return 0;
}
