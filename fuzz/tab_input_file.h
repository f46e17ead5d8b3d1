// The fuzz input as a file that file readers (tab files, themes, menu configurations) open by
// name: one path per process in memory-backed /dev/shm where possible, removed after each input.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

class tab_input_file_t {
public:
    // Picks the path (kind names it, e.g. "theme") and sends standard output to /dev/null, as
    // the readers echo what they read.
    explicit tab_input_file_t(const char* kind) {
        const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        path = std::string(dir) + "/jor_fuzz_" + kind + "_" + std::to_string(getpid()) + ".tab";
        if (!freopen("/dev/null", "w", stdout)) return;
    }

    // Writes the input to the file; false for inputs above 64 KiB or when it cannot be written.
    bool write(const uint8_t* data, size_t size) const {
        if (size > 1 << 16) return false;
        FILE* f = fopen(path.c_str(), "wb");
        if (!f) return false;
        const bool ok = fwrite(data, 1, size, f) == size;
        fclose(f);
        return ok;
    }
    void remove() const { ::remove(path.c_str()); }

    std::string path;
};
