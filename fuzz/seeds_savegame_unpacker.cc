// Writes starting inputs for fuzz_savegame_unpacker: bzip2 streams of several blocks, made by the
// savegame packer and by the library at small and large levels, behind the selector byte.
#include <bzlib.h>
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "dataobj/savegame_packer.h"

namespace {

// Runs and counting, different in every block.
std::string sample(size_t n) {
    // The fixed start value of x makes the output the same on every run.
    std::string s;
    uint32 x = 7;
    while (s.size() < n) {
        x = x * 1103515245u + 12345u;
        // A run is 1 to 300 bytes long, so each pass adds at least one byte and the outer loop
        // ends; the inner test on n cuts the last run to the exact size.
        const size_t run = (x >> 8) % 300 + 1;
        for (size_t i = 0; i < run && s.size() < n; i++)
            s.push_back(x & 0x10000 ? (char)(x >> 24) : (char)(i * 13));
    }
    return s;
}

std::string by_library(const std::string& data, int level) {
    std::vector<char> out(data.size() + data.size() / 100 + 1024);
    // len goes in as the capacity and comes back as the compressed size. The spare room is for
    // data that does not shrink: 250000 bytes get a buffer of 253524.
    unsigned int len = (unsigned)out.size();
    if (BZ2_bzBuffToBuffCompress(out.data(), &len, const_cast<char*>(data.data()), (unsigned)data.size(),
                                 level, 0, 30) != BZ_OK)
        return std::string();
    return std::string(out.data(), len);
}

std::string by_packer(const std::string& data, const std::string& tmp) {
    FILE* fp = fopen(tmp.c_str(), "wb");
    if (!fp) return std::string();
    {
        // The inner scope ends the packer's life while fp is still open; fclose then flushes what
        // stdio holds before the file is read back.
        savegame_packer_t packer(fp, savegame_packer_t::bzip2, 2);
        packer.write(data.data(), data.size());
        packer.finish();
    }
    fclose(fp);
    std::ifstream in(tmp, std::ios::binary);
    std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    remove(tmp.c_str());
    return s;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::string dir = argv[1];
    const std::string tmp = dir + "/.seed_" + std::to_string(getpid()) + ".bz2";
    const std::string streams[] = {by_library(sample(250000), 1), by_library(sample(30000), 9),
                                   by_library(std::string(400000, 'z') + sample(120000), 1),
                                   by_packer(sample(800000), tmp)};
    int n = 0;
    for (const std::string& s : streams) {
        // Both helpers report failure as an empty string, so no seed is written with a selector
        // and nothing behind it.
        if (s.empty()) return 1;
        for (char select : {'\0', '\x05', '\x0e', '\x13'}) {
            std::ofstream out(dir + "/seed_" + std::to_string(n++), std::ios::binary);
            out << select << s;
        }
    }
    return 0;
}
