/*
 * Stores the demo set's content below one output folder, either as a pak file built from object
 * nodes or as raw bytes, and turns a failed write into a message on stderr and a false result. The
 * constructor makes the folder end in a slash, so both writers can simply append names to it.
 */
#include "demo/demo_pakset.h"

#include <cstdio>
#include <filesystem>

#include "pakwriter/pak_file.h"

demo_pakset_t::demo_pakset_t(std::string f) : folder(std::move(f)) {
    if (folder.empty() || folder.back() != '/') folder += '/';
}

bool demo_pakset_t::write_pak(const std::string& name, std::vector<pak_node_t> objects) const {
    pak_file_t file;
    file.header = "Jorvalund demo pak set: " + name + "\n";
    file.root.children = std::move(objects);
    std::string error;
    if (!file.write(folder + name, &error)) {
        fprintf(stderr, "make_demo_pakset: %s\n", error.c_str());
        return false;
    }
    return true;
}

bool demo_pakset_t::write_file(const std::string& relative_path, const std::vector<uint8>& bytes) const {
    const std::filesystem::path path = folder + relative_path;
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) {
        fprintf(stderr, "make_demo_pakset: cannot create %s\n", path.c_str());
        return false;
    }
    const bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose stands first in the test so that the file is closed even after a short write; it also
    // reports bytes that could not be flushed.
    if (fclose(f) != 0 || !ok) {
        fprintf(stderr, "make_demo_pakset: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}
