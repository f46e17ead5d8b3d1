// Saving the world: the order of its records in a savegame and the safe write of a file.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "bauer/vehikelbauer.h"
#include "dataobj/environment.h"
#include "dataobj/translator.h"
#include "obj/leitung2_senke.h"
#include "display/jorgraph.h"
#include "display/viewport.h"
#include "gui/jorwin.h"
#include "gui/messagebox.h"
#include "jorcity.h"
#include "jorconvoi.h"
#include "jordebug.h"
#include "jorfab.h"
#include "jorhalt.h"
#include "jorintr.h"
#include "jorloadingscreen.h"
#include "jorsys.h"
#include "jorworld.h"

namespace {

constexpr const char* SAVE_WHO = "karte_t::save(loadsave_t *file)";

// The server's message of the day: at most 32759 bytes of the configured file in the user
// folder, or nothing when it does not open.
std::string read_motd() {
    if (env_t::server_motd_filename.empty()) return std::string();
    std::string path = env_t::server_motd_filename;
    // Joined to the user folder instead of changing the working folder, which the caller's
    // relative file name still needs for the rename after writing.
    if (path[0] != '/' && env_t::user_dir) path = std::string(env_t::user_dir) + path;
    dbg->message(SAVE_WHO, "motd filename %s", env_t::server_motd_filename.c_str());
    FILE* f = dr_fopen(path.c_str(), "rb");
    if (!f) return std::string();
    std::string text(32759, '\0');
    const size_t got = fread(text.data(), 1, text.size(), f);
    fclose(f);
    text.resize(got);
    // The stream's strings end at the first zero byte.
    const size_t zero = text.find('\0');
    if (zero != std::string::npos) text.resize(zero);
    return text;
}

} // namespace

void karte_t::save(loadsave_t* file, bool silent) {
    dbg->message(SAVE_WHO, "start");
    std::unique_ptr<loadingscreen_t> ls;
    if (!silent) {
        ls = std::make_unique<loadingscreen_t>(translator::translate("Saving map ..."),
                                               (uint32)cached_grid_size.y);
    }

    // Some buildings cannot be written in every rotation: look for one that stores them well.
    int turns = 0;
    for (int i = 0; i < 4 && nosave_warning; i++, turns++) rotate90();
    if (nosave_warning) {
        for (int i = 0; i < 4 && nosave; i++, turns++) rotate90();
        if (nosave) {
            dbg->error(SAVE_WHO, "Map cannot be saved in any rotation!");
            create_win(new news_img("Map may be not saveable in any rotation!"), w_info, magic_none);
        }
    }
    if (nosave_warning) dbg->error(SAVE_WHO, "Some buildings may be broken by saving!");

    const uint32 v = file->get_version_int();
    file->set_buffered(true);

    // Empty slots are stored as such, the active flags are the companies' own (as loading sets
    // them), and the city count is the number of city records that follow.
    uint8 saved_types[16];
    bool saved_active[16];
    for (uint8 i = 0; i < 16; i++) {
        saved_types[i] = settings.get_player_type(i);
        saved_active[i] = settings.get_player_active(i);
        if (!players[i]) settings.set_player_type(i, player_t::EMPTY);
        settings.set_player_active(i, players[i] && players[i]->is_active());
    }
    const sint32 saved_city_count = settings.get_city_count();
    settings.set_city_count((sint32)stadt.get_count());
    settings.rdwr(file);
    settings.set_city_count(saved_city_count);
    for (uint8 i = 0; i < 16; i++) {
        settings.set_player_type(i, saved_types[i]);
        settings.set_player_active(i, saved_active[i]);
    }

    file->rdwr_long(ticks);
    file->rdwr_long(last_month);
    file->rdwr_long(last_year);
    senke_t::static_rdwr(file);
    if (v > 102002) {
        // Network games carry the city rules and speed bonuses, so that every machine grows its
        // towns and pays its bonuses alike.
        bool network = env_t::networkmode;
        file->rdwr_bool(network);
        if (network) {
            stadt_t::cityrules_rdwr(file);
            if (v > 102003) vehicle_builder_t::rdwr_speedbonus(file);
        }
    }
    // No count precedes the cities: readers take it from the settings.
    for (stadt_t* s : stadt) {
        s->rdwr(file);
        if (silent) interrupt_check("karte_t::save");
    }
    dbg->message(SAVE_WHO, "saved cities ok");

    for (sint16 y = 0; y < cached_grid_size.y; y++) {
        for (sint16 x = 0; x < cached_grid_size.x; x++) {
            plan[x + y * cached_grid_size.x].rdwr(file, koord(x, y));
        }
        if (silent) {
            interrupt_check("karte_t::save");
        } else if (ls) {
            ls->set_progress((uint32)y);
        }
    }
    dbg->message(SAVE_WHO, "saved tiles");

    if (v <= 102001) {
        const sint32 points = (cached_grid_size.x + 1) * (cached_grid_size.y + 1);
        for (sint32 i = 0; i < points; i++) file->rdwr_byte(grid_hgts[i]);
        dbg->message(SAVE_WHO, "saved hgt");
    }

    // Factories: their count, then each record in the list's order.
    sint32 fab_count = (sint32)fab_list.get_count();
    file->rdwr_long(fab_count);
    for (fabrik_t* fab : fab_list) {
        fab->rdwr(file);
        if (silent) interrupt_check("karte_t::save");
    }
    dbg->message(SAVE_WHO, "saved fabs");
    haltestelle_t::rdwr_all(file);
    dbg->message(SAVE_WHO, "saved stops");
    if (v > 100999) {
        uint16 convoi_count = (uint16)std::min<uint32>(convoi_array.get_count(), 0xFFFF);
        file->rdwr_short(convoi_count);
    }
    for (uint32 i = 0; i < convoi_array.get_count() && i < 0xFFFF; i++) {
        convoi_array[i]->rdwr(file);
        if (silent) interrupt_check("karte_t::save");
    }
    if (v < 101000) file->wr_obj_id("Ende Convois");
    dbg->message(SAVE_WHO, "saved %i convois", (int)convoi_array.get_count());

    if (v > 100999) {
        for (player_t* p : players) {
            if (p) p->rdwr(file);
        }
    } else {
        for (uint8 i = 0; i < 8; i++) {
            if (players[i]) {
                players[i]->rdwr(file);
            } else {
                player_t stand_in(i);
                stand_in.rdwr(file);
            }
        }
    }
    dbg->message(SAVE_WHO, "saved players");

    if (v > 102004) {
        msg->rdwr(file);
        dbg->message(SAVE_WHO, "saved messages");
    }

    const koord view_pos = viewport->get_world_position();
    sint32 view_x = view_pos.x, view_y = view_pos.y;
    file->rdwr_long(view_x);
    file->rdwr_long(view_y);

    if (v > 99017) {
        for (auto& row : finance_history_year)
            for (sint64& value : row) file->rdwr_longlong(value);
        for (auto& row : finance_history_month)
            for (sint64& value : row) file->rdwr_longlong(value);
    }

    scenario->rdwr(file);

    if (v > 112007) {
        file->start_tag("motd_t");
        const std::string motd = read_motd();
        plainstring text(motd.c_str());
        file->rdwr_str(text);
        file->end_tag("motd_t");
    }

    file->rdwr_byte(active_player_nr);
    // The open windows go last; without restore_UI the block holds its end mark only.
    if (env_t::restore_UI) {
        rdwr_all_win(file);
    } else if (v >= 120008) {
        sint32 end = -1;
        file->rdwr_long(end);
    }

    file->set_buffered(false);

    if (turns) {
        update_map();
        set_dirty();
    }
}

bool karte_t::save(const char* filename, loadsave_t::mode_t savemode, const char* version_str, bool silent) {
    dbg->message("karte_t::save()", "saving game to '%s'", filename);
    std::string temp = filename;
    if (!temp.empty()) temp.back() = '_';
    display_show_load_pointer(1);
    loadsave_t file;
    if (!file.wr_open(temp.c_str(), savemode, env_t::objfilename.c_str(), version_str)) {
        create_win(new news_img("Kann Spielstand\nnicht speichern.\n"), w_info, magic_none);
        dbg->error("karte_t::save()", "cannot open file for writing! check permissions!");
        display_show_load_pointer(0);
        return false;
    }
    save(&file, silent);
    const char* err = file.close();
    bool ok = false;
    if (err) {
        char buf[512];
        snprintf(buf, sizeof(buf), translator::translate("Error during saving:\n%s"), err);
        create_win(new news_img(buf), w_time_delete, magic_none);
    } else if (dr_rename(temp.c_str(), filename) != 0) {
        dbg->error("karte_t::save()", "cannot move '%s' to '%s'", temp.c_str(), filename);
        create_win(new news_img("Kann Spielstand\nnicht speichern.\n"), w_info, magic_none);
    } else {
        ok = true;
        if (!silent) {
            create_win(new news_img("Spielstand wurde\ngespeichert!\n"), w_time_delete, magic_none);
            settings.set_filename(filename);
        }
    }
    reset_interaction();
    display_show_load_pointer(0);
    return ok;
}
