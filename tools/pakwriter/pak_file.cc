/*
 * Assembles the whole file in memory and then writes it in one call. Because write() opens the
 * path only after to_bytes() succeeded, a tree that cannot be stored leaves an existing file
 * untouched.
 */
#include "pakwriter/pak_file.h"

#include <cstdio>

bool pak_file_t::to_bytes(std::vector<uint8>& out, std::string* error) const {
    if (header.find('\x1A') != std::string::npos) {
        if (error) *error = "the header text contains the end mark 0x1A";
        return false;
    }
    // Replaces whatever out held. If serialising the tree fails later, out keeps the bytes
    // produced so far.
    out.assign(header.begin(), header.end());
    pak_bytes_t v;
    v.u8(0x1A).u32(version);
    out.insert(out.end(), v.get().begin(), v.get().end());
    return root.serialize(out, version, error);
}

bool pak_file_t::write(const std::string& path, std::string* error) const {
    std::vector<uint8> bytes;
    if (!to_bytes(bytes, error)) return false;
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) {
        if (error) *error = "cannot create " + path;
        return false;
    }
    const bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first in the test so that the file is closed even after a short write; buffered
    // bytes may also fail only here.
    if (fclose(f) != 0 || !ok) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    return true;
}
