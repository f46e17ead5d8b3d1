// Feeds bytes to the jorpak manifest parser and serialises every file it accepts.
#include <cstdint>
#include <string>

#include "pakwriter/pak_manifest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 16) return 0;
    pak_manifest_t m;
    std::string error;
    m.parse(std::string(reinterpret_cast<const char*>(data), size), &error);
    for (const pak_manifest_t::entry_t& e : m.files) {
        std::vector<uint8> bytes;
        e.file.to_bytes(bytes, &error);
    }
    return 0;
}
