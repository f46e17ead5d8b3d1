// jorpak: writes the pak files a text manifest describes.
//   jorpak <manifest> <output folder>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "pakwriter/pak_manifest.h"

// Parses the whole manifest before creating any output, so a parse error leaves the output folder
// untouched; entries are then written in order, and the first failed write ends the run with
// earlier files left in place.
int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: jorpak <manifest> <output folder>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        fprintf(stderr, "jorpak: cannot read %s\n", argv[1]);
        return 1;
    }
    std::stringstream text;
    // An empty manifest sets failbit on text, but str() still yields an empty string for parse.
    text << in.rdbuf();
    pak_manifest_t manifest;
    std::string error;
    if (!manifest.parse(text.str(), &error)) {
        fprintf(stderr, "jorpak: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    for (const pak_manifest_t::entry_t& e : manifest.files) {
        const std::filesystem::path path = std::filesystem::path(argv[2]) / e.path;
        std::error_code ec;
        // With ec passed, a failure here does not throw; ec goes unread, so the write below
        // decides the outcome.
        std::filesystem::create_directories(path.parent_path(), ec);
        if (!e.file.write(path.string(), &error)) {
            fprintf(stderr, "jorpak: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
