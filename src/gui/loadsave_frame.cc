#include "gui/loadsave_frame.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/stat.h>

#include "dataobj/environment.h"
#include "dataobj/loadsave.h"
#include "dataobj/translator.h"
#include "jordebug.h"
#include "jorinteraction.h"
#include "jorsys.h"
#include "jorworld.h"
#include "network/network.h"
#include "network/network_socket_list.h"

namespace {

constexpr const char* CACHE_FILE = "save/_cached.xml";
constexpr const char* CACHE_READING = "save/_load_cached.xml";
constexpr const char* CACHE_VERSION = "0.120.8.22";
constexpr const char* CACHE_COMMENT = "Automatically generated file. Do not edit. An invalid file may crash "
                                      "the game. Deleting is allowed though.";

} // namespace

void sve_info_t::rdwr(loadsave_t* file) {
    char buf[4096];
    snprintf(buf, sizeof(buf), "%s", pak.c_str());
    file->rdwr_str(buf, sizeof(buf));
    if (file->is_loading()) pak = buf;
    file->rdwr_longlong(mod_time);
    file->rdwr_long(file_size);
}

std::map<std::string, sve_info_t, std::less<>>& loadsave_frame_t::cached_info() {
    static std::map<std::string, sve_info_t, std::less<>> cache;
    return cache;
}

loadsave_frame_t::loadsave_frame_t(bool do_load)
    : savegame_frame_t(".sve", false, "save/", env_t::show_delete_buttons), do_load(do_load) {
    if (do_load) {
        set_name(translator::translate("Laden"));
        easy_server.init(button_t::square_automatic, "Start this as a server");
        bottom_left_frame.add_component(&easy_server);
        previous_QELT.init(button_t::square_automatic, "This is a data of QELT v12 or v13.");
        bottom_left_frame.add_component(&previous_QELT);
    } else {
        save_as_standard.init(button_t::square_automatic, "Readable by standard.");
        bottom_left_frame.add_component(&save_as_standard);
        env_t::previous_QELT_data = false;
        if (welt) set_filename(welt->get_settings().get_filename());
        set_name(translator::translate("Speichern"));
    }
    if (cached_info().empty()) load_cache_file();
    reset_min_windowsize();
    set_windowsize(get_min_windowsize());
}

loadsave_frame_t::~loadsave_frame_t() {
    save_cache_file();
}

bool loadsave_frame_t::read_cache(loadsave_t& file) {
    char text[4096];
    file.rdwr_str(text, sizeof(text)); // the comment
    while (!file.is_error() && !file.is_eof()) {
        file.start_tag("save_game_info");
        text[0] = 0;
        file.rdwr_str(text, sizeof(text));
        if (!text[0] || file.is_error()) break;
        sve_info_t info;
        info.rdwr(&file);
        file.end_tag("save_game_info");
        if (file.is_error()) break;
        if (!cached_info().emplace(text, info).second) {
            dbg->error("loadsave_frame_t::read_cache()", "Duplicate hash!");
        }
    }
    if (file.is_error()) {
        dbg->warning("loadsave_frame_t::read_cache()", "cache broke off: %s", file.get_error());
        return false;
    }
    file.end_tag("save_game_info");
    return !file.is_error();
}

void loadsave_frame_t::write_cache(loadsave_t& file) {
    const char* comment = CACHE_COMMENT;
    file.rdwr_str(comment);
    for (auto& [path, info] : cached_info()) {
        if (!info.file_exists) continue;
        file.start_tag("save_game_info");
        const char* p = path.c_str();
        file.rdwr_str(p);
        info.rdwr(&file);
        file.end_tag("save_game_info");
    }
    file.start_tag("save_game_info");
    const char* none = "";
    file.rdwr_str(none);
    file.end_tag("save_game_info");
}

void loadsave_frame_t::load_cache_file() {
    dr_rename(CACHE_FILE, CACHE_READING);
    loadsave_t file;
    if (!file.rd_open(CACHE_READING)) return;
    // A cache that breaks off stays behind under its reading name and is thrown away next time.
    if (!read_cache(file)) return;
    file.close();
    dr_rename(CACHE_READING, CACHE_FILE);
}

void loadsave_frame_t::save_cache_file() {
    loadsave_t file;
    if (!file.wr_open(CACHE_FILE, loadsave_t::xml, "cache", CACHE_VERSION)) return;
    write_cache(file);
    file.close();
}

void loadsave_frame_t::fill_list() {
    const char* tz = getenv("TZ");
    zone = tz ? tz : "";
    savegame_frame_t::fill_list();
}

bool loadsave_frame_t::compare_items(const dir_entry_t& row, const char* info, const char*) {
    return strcmp(row.label->get_text_pointer(), info) < 0;
}

const char* loadsave_frame_t::get_info(const char* fullpath) {
    static char date[1024];
    date[0] = 0;
    struct stat st;
    if (dr_stat(fullpath, &st) != 0) return date;

    const sint64 mod_time = (sint64)st.st_mtime;
    const sint32 size = (sint32)st.st_size;
    auto& cache = cached_info();
    auto it = cache.find(std::string_view(fullpath));
    if (it != cache.end() && it->second.file_size == size && it->second.mod_time == mod_time) {
        it->second.file_exists = true;
    } else {
        loadsave_t test;
        const char* pak = test.rd_open(fullpath) ? test.get_pak_extension() : "";
        cache[fullpath] = sve_info_t(pak ? pak : "", mod_time, size);
        it = cache.find(fullpath);
    }

    // Turning the time into the local one costs more than the file status: the label is made
    // again only for a new entry or another time zone.
    sve_info_t& info = it->second;
    if (info.label.empty() || info.label_zone != zone || info.label_pak != info.pak) {
        const time_t t = (time_t)mod_time;
        struct tm tm_buf;
        if (localtime_r(&t, &tm_buf)) {
            char when[64];
            strftime(when, sizeof(when), "%Y-%m-%d %H:%M", &tm_buf);
            snprintf(date, sizeof(date), "%s - %s", info.pak.c_str(), when);
        } else {
            snprintf(date, sizeof(date), "??.??.???? ??:??");
        }
        info.label = date;
        info.label_zone = zone;
        info.label_pak = info.pak;
    } else {
        snprintf(date, sizeof(date), "%s", info.label.c_str());
    }
    return date;
}

bool loadsave_frame_t::item_action(const char* fullpath) {
    if (!welt) return true;
    if (do_load) {
        // Loading over a game keeps it where quitting would have put it.
        if (!env_t::networkmode && !env_t::server && env_t::reload_and_save_on_quit) {
            welt->save(interaction_t::quit_autosave_name(env_t::objfilename).c_str(),
                       loadsave_t::autosave_mode, CACHE_VERSION, true);
        }
        welt->switch_server(easy_server.pressed, true);
        env_t::previous_QELT_data = previous_QELT.pressed;
        if (welt->load(fullpath)) {
            if (env_t::server) welt->announce_server(0);
        } else {
            welt->switch_server(false, true);
        }
    } else {
        if (env_t::server || socket_list_t::get_playing_clients() != 0) network_reset_server();
        const char* found_version = env_t::savegame_version_str;
        if (save_as_standard.pressed) env_t::savegame_version_str = "0.120.8";
        welt->save(fullpath, loadsave_t::save_mode, env_t::savegame_version_str, false);
        env_t::savegame_version_str = found_version;
        welt->set_dirty();
        welt->reset_timer();
    }
    return true;
}
