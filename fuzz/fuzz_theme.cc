// Feeds bytes to the theme reader as a theme file (fonts are not loaded).
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "dataobj/environment.h"
#include "gui/gui_theme.h"

namespace {
std::string path;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    path = std::string(dir) + "/jor_fuzz_theme_" + std::to_string(getpid()) + ".tab";
    if (!freopen("/dev/null", "w", stdout)) return 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 16) return 0;
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return 0;
    fwrite(data, 1, size, f);
    fclose(f);
    gui_theme_t::themes_init(path.c_str(), false);
    remove(path.c_str());
    return 0;
}
