// Feeds bytes to the vehicle image offset reader as reposition.tab and queries the table.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "dataobj/repositioning.h"

namespace {
// Set once at start-up; each input writes the file afresh and removes it at the end.
std::string path;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    // The process id keeps fuzzing processes that run side by side from overwriting each other's
    // table.
    path = std::string(dir) + "/jor_fuzz_reposition_" + std::to_string(getpid()) + ".tab";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The shift binds first, so 65536 bytes pass and 65537 do not.
    if (size > 1 << 16) return 0;
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return 0;
    fwrite(data, 1, size, f);
    fclose(f);
    repositioning_t::read_tabfile(path.c_str());
    repositioning_t::get_offset("tram_a");
    repositioning_t::get_offset("default_offset ");
    repositioning_t::cancel_offset("bus");
    remove(path.c_str());
    return 0;
}
