// The game load and save dialog over "save/": rows show each savegame's pak set and time. The
// pak name comes from the file's header, so it is cached per file (size and time decide whether
// an entry is current) in memory for the run and in "save/_cached.xml" between runs.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "gui/savegame_frame.h"

class loadsave_t;

// What the cache keeps about one savegame.
class sve_info_t {
public:
    sve_info_t() = default;
    // An entry for a file seen in this run.
    sve_info_t(const char* pak, sint64 mod_time, sint32 file_size)
        : pak(pak), mod_time(mod_time), file_size(file_size), file_exists(true) {}
    bool operator==(const sve_info_t& o) const {
        return mod_time == o.mod_time && file_size == o.file_size && pak == o.pak;
    }
    void rdwr(loadsave_t* file);

    std::string pak;
    sint64 mod_time = 0;
    sint32 file_size = 0;
    bool file_exists = false;
    // The row's label as last made, and the pak name and time zone ("TZ") it was made of; not
    // saved.
    std::string label, label_pak, label_zone;
};

class loadsave_frame_t : public savegame_frame_t {
public:
    explicit loadsave_frame_t(bool do_load);
    // Writes the cache file.
    ~loadsave_frame_t() override;

    bool is_loading() const { return do_load; }
    const char* get_help_filename() const override { return do_load ? "load.txt" : "save.txt"; }

    // The cache, keyed by the path as listed ("save/x.sve"); looked up without a string made.
    static std::map<std::string, sve_info_t, std::less<>>& cached_info();
    // Reads cache records from an open stream into cached_info (first record of a path wins);
    // false when the stream broke off.
    static bool read_cache(loadsave_t& file);
    // Writes the seen entries and the terminator into a stream opened for writing.
    static void write_cache(loadsave_t& file);
    // Reads "save/_cached.xml" (kept as "save/_load_cached.xml" while being read).
    static void load_cache_file();
    static void save_cache_file();

    button_t& get_easy_server() { return easy_server; }
    button_t& get_save_as_standard() { return save_as_standard; }

protected:
    // Notes the time zone, which the rows' times are in, once for the list.
    void fill_list() override;
    bool compare_items(const dir_entry_t& row, const char* info, const char* name) override;
    bool ok_action(const char* fullpath) override { return item_action(fullpath); }
    const char* get_info(const char* fullpath) override;
    bool item_action(const char* fullpath) override;
    bool accepts_network_address() const override { return do_load; }

private:
    bool do_load;
    // The time zone ("TZ", empty when unset) while the list is filled.
    std::string zone;
    button_t easy_server;
    button_t previous_QELT;
    button_t save_as_standard;
};
