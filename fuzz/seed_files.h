// Shared by the seed writers of text and byte inputs: each seed as its own file seed0, seed1, …
// in the corpus folder.
#pragma once

#include <cstdio>
#include <iterator>
#include <string>

// Writes every seed (a string or a byte vector) to dir/seedN; 0 on success, 1 when a file
// cannot be made.
template <class Seeds>
inline int write_seed_files(const char* dir, const Seeds& seeds) {
    int n = 0;
    for (const auto& s : seeds) {
        const std::string path = std::string(dir) + "/seed" + std::to_string(n++);
        FILE* f = fopen(path.c_str(), "wb");
        if (!f) return 1;
        fwrite(std::data(s), 1, std::size(s), f);
        fclose(f);
    }
    return 0;
}
