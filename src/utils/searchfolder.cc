/*
 * Turns a request for a folder, a name and an extension into one suffix, reads the folder and
 * collects the entries whose names end in it, ignoring case. search empties the list first, while
 * search_path adds to what is there, so several folders can be gathered in one list. The list owns
 * heap copies of the names, which clear_list frees; the destructor calls it too.
 */
#include "utils/searchfolder.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <dirent.h>

#include "jormem.h"

namespace {

// An empty pattern matches every name. The casts matter because tolower is undefined for negative
// values other than EOF, which bytes above 127 give where char is signed.
bool ends_with_nocase(const char* name, const std::string& pattern) {
    const size_t n = strlen(name);
    if (n < pattern.size()) return false;
    const char* tail = name + (n - pattern.size());
    for (size_t i = 0; i < pattern.size(); i++) {
        if (tolower((unsigned char)tail[i]) != tolower((unsigned char)pattern[i])) return false;
    }
    return true;
}

} // namespace

searchfolder_t::~searchfolder_t() {
    clear_list();
}

// Pointers taken through begin and end dangle afterwards.
void searchfolder_t::clear_list() {
    for (char* name : files) guarded_free(name);
    files.clear();
}

void searchfolder_t::add_entry(const std::string& path, const char* entry, bool prepend_path) {
    // The 1 is for the terminating zero, which the second memcpy takes along: "pak/" and "a.pak"
    // give 10 bytes, 4 from path and 6 from entry.
    const size_t n = (prepend_path ? path.size() : 0) + strlen(entry) + 1;
    char* copy = static_cast<char*>(xmalloc(n));
    const size_t head = prepend_path ? path.size() : 0;
    memcpy(copy, path.data(), head);
    memcpy(copy + head, entry, n - head);
    files.append(copy);
}

int searchfolder_t::search(const std::string& filepath, const std::string& extension, bool only_directories,
                           bool prepend_path) {
    clear_list();
    return search_path(filepath, extension, only_directories, prepend_path);
}

int searchfolder_t::search_path(const std::string& filepath, const std::string& extension, bool,
                                bool prepend_path) {
    // Split the request into folder, name and extension part.
    std::string path, name, ext;
    if (extension.empty()) {
        // The whole filepath is the folder here, so it needs its final "/" when prepend_path is
        // set.
        path = filepath;
        name.assign(1, '*');
    } else if (!filepath.empty() && filepath.back() == '/') {
        path = filepath;
        name.assign(1, '*');
        ext = "." + extension;
    } else {
        const size_t slash = filepath.rfind('/');
        const size_t dot = filepath.rfind('.');
        const size_t name_start = slash == std::string::npos ? 0 : slash + 1;
        path = filepath.substr(0, name_start);
        // A dot counts just in the last component: "pak.a/ware" takes the extension argument,
        // while "pak/ware.dat" gives name "ware" and ext ".dat" and ignores the argument.
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
            ext = filepath.substr(dot);
            name = filepath.substr(name_start, dot - name_start);
        } else {
            name = filepath.substr(name_start);
            ext = "." + extension;
        }
    }

    // A bare file name refers to the current folder.
    DIR* dir = opendir(path.empty() ? "." : path.c_str());
    if (dir == nullptr) return (int)files.get_count();

    // Any name other than "*" becomes part of the suffix, so "ware" with ".pak" also matches
    // "hardware.pak".
    const std::string pattern = name == "*" ? ext : name + ext;
    // Names from earlier search_path calls lie before this index and keep their places.
    const uint32 first_new = files.get_count();
    while (const dirent* entry = readdir(dir)) {
        const char* entry_name = entry->d_name;
        if (strcmp(entry_name, ".") == 0 || strncmp(entry_name, "..", 2) == 0) continue;
        if (ends_with_nocase(entry_name, pattern)) add_entry(path, entry_name, prepend_path);
    }
    closedir(dir);

    // The listing order depends on the file system; sort the new names so that every
    // machine loads the same files in the same order.
    std::sort(files.begin() + first_new, files.end(),
              [](const char* a, const char* b) { return strcmp(a, b) < 0; });
    return (int)files.get_count();
}

std::string searchfolder_t::complete(const std::string& filepath, const std::string& extension) {
    if (!filepath.empty() && filepath.back() == '/') return filepath;
    const size_t slash = filepath.rfind('/');
    const size_t dot = filepath.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) return filepath;
    return filepath + "." + extension;
}
