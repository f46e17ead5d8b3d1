// Feeds bytes to the font chooser's Unicode test as a BDF file: long lines, missing or junk
// "CHARS" lines and binary data must end in a plain yes or no.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "gui/loadfont_frame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "/tmp/fuzz_bdf_header_" + std::to_string(getpid()) + ".bdf";
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return 0;
    fwrite(data, 1, size, f);
    fclose(f);
    loadfont_frame_t::is_full_unicode_bdf(path.c_str());
    remove(path.c_str());
    return 0;
}
