// Writes starting inputs for fuzz_way_tools: a drag of each tool along the road and the track.
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::string dir = argv[1];
    for (int kind = 0; kind < 16; kind++) {
        const unsigned char y = kind % 2 ? 8 : 4;
        const std::vector<unsigned char> seed = {(unsigned char)kind, 0, 0, 2, 3, y, 1, 9, y, 1, 12, y, 1};
        const std::string path = dir + "/seed_" + std::to_string(kind);
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) return 1;
        std::fwrite(seed.data(), 1, seed.size(), f);
        std::fclose(f);
    }
    return 0;
}
