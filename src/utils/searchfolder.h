// Lists the files of one folder whose names end in a pattern with an extension (pak files,
// translations, savegames). Names come back sorted, so load order never depends on the
// file system. Each search reads the whole folder once.
#pragma once

#include <string>

#include "tpl/vector_tpl.h"

class searchfolder_t {
public:
    searchfolder_t() = default;
    ~searchfolder_t();
    searchfolder_t(const searchfolder_t&) = delete;
    searchfolder_t& operator=(const searchfolder_t&) = delete;

    // Clears the list and runs search_path; returns the number of names found.
    int search(const std::string& filepath, const std::string& extension, bool only_directories = false,
               bool prepend_path = true);
    // Appends the names matching filepath and extension (see the .cc) and returns the total
    // count. Files and folders alike are listed; only_directories is not consulted.
    int search_path(const std::string& filepath, const std::string& extension, bool only_directories = false,
                    bool prepend_path = true);

    // filepath + "." + extension when filepath names a file without an extension; else filepath.
    static std::string complete(const std::string& filepath, const std::string& extension);

    typedef vector_tpl<char*>::const_iterator const_iterator;
    const_iterator begin() const { return files.begin(); }
    const_iterator end() const { return files.end(); }

    // Frees every name and empties the list.
    void clear_list();

private:
    // Appends entry, or path directly followed by entry (path must end in "/").
    void add_entry(const std::string& path, const char* entry, bool prepend_path);

    vector_tpl<char*> files;
};
