// Feeds bytes to the savegame list's cache reader as an in-memory stream: whatever the bytes,
// reading ends with an error or with records, never out of bounds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "dataobj/loadsave.h"
#include "gui/loadsave_frame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    loadsave_t file;
    if (file.rd_open_memory(std::string((const char*)data, size))) {
        loadsave_frame_t::read_cache(file);
        file.close();
    }
    loadsave_frame_t::cached_info().clear();
    return 0;
}
