// Feeds arbitrary bytes as the music playlist (music/music.tab) to the playlist reader.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "jorsound.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The reader echoes every playlist entry to standard output, which over millions of
    // inputs grows without end; what the fuzzer reports goes to standard error.
    if (!freopen("/dev/null", "w", stdout)) return 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string folder = "/tmp/jor_fuzz_music_" + std::to_string(getpid()) + "/";
    static bool made = [] {
        mkdir(folder.c_str(), 0777);
        mkdir((folder + "music").c_str(), 0777);
        atexit([] {
            rmdir((folder + "music").c_str());
            rmdir(folder.c_str());
        });
        return true;
    }();
    (void)made;
    const std::string tab = folder + "music/music.tab";
    FILE* f = fopen(tab.c_str(), "wb");
    if (!f) return 0;
    fwrite(data, 1, size, f);
    fclose(f);
    midi_init(folder.c_str());
    check_midi();
    remove(tab.c_str());
    return 0;
}
