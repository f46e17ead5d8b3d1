// Writes savegame list caches as seeds: two records in XML and in binary form, and a cut one.
#include <cstdio>
#include <string>

#include "dataobj/loadsave.h"
#include "gui/loadsave_frame.h"

namespace {

// Serialises the shared cached_info table into a memory file of the given mode and returns its
// bytes, or an empty string if opening fails. The table must be filled beforehand, since
// write_cache is handed only the file. The bytes are taken after close, once the file is complete.
std::string cache_bytes(loadsave_t::mode_t mode) {
    loadsave_t file;
    if (!file.wr_open_memory(mode, "cache", "0.120.8.22")) return {};
    loadsave_frame_t::write_cache(file);
    file.close();
    return file.take_memory();
}

bool store(const std::string& path, const std::string& bytes) {
    FILE* out = fopen(path.c_str(), "wb");
    if (!out) return false;
    fwrite(bytes.data(), 1, bytes.size(), out);
    fclose(out);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::string dir = argv[1];
    loadsave_frame_t::cached_info()["save/a.sve"] = sve_info_t("pak64", 1714588200, 1234);
    loadsave_frame_t::cached_info()["save/b.sve"] = sve_info_t("pak128", 1, 99);
    // Kept in a variable because it is stored whole and again cut to its first half, so 101 bytes
    // would leave 50.
    const std::string xml = cache_bytes(loadsave_t::xml);
    // The chain stops at the first file that cannot be opened, and the later ones are then not
    // written.
    const bool ok = store(dir + "/cache_xml", xml) &&
                    store(dir + "/cache_binary", cache_bytes(loadsave_t::binary)) &&
                    store(dir + "/cache_cut", xml.substr(0, xml.size() / 2));
    loadsave_frame_t::cached_info().clear();
    return ok ? 0 : 1;
}
