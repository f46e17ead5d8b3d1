/*
 * Offers the scenario folders to the base class's list and starts the chosen one. The constructor
 * registers the folders to search, check_file and get_info judge and label what is found there
 * when the window opens, and item_action then starts the scenario and opens its information
 * window.
 */
#include "gui/scenario_frame.h"

#include <cstdio>
#include <string>

#include "dataobj/environment.h"
#include "dataobj/scenario.h"
#include "dataobj/translator.h"
#include "gui/jorwin.h"
#include "gui/messagebox.h"
#include "gui/scenario_info.h"
#include "jordebug.h"
#include "jorsys.h"
#include "jortool.h"
#include "jorworld.h"

namespace {

// Both built anew at each opening, as the pak set may have changed since the last.
std::string pakset_scenario;
std::string addons_scenario;

} // namespace

scenario_frame_t::scenario_frame_t() : savegame_frame_t(nullptr, true, nullptr, false) {
    // With program_dir "/opt/sim" and objfilename "pak128/" this gives
    // "/opt/sim/pak128/scenario/"; the last slash is needed because the names found are appended
    // directly.
    pakset_scenario = env_t::program_dir;
    if (!pakset_scenario.empty() && pakset_scenario.back() != '/') pakset_scenario += '/';
    pakset_scenario += env_t::objfilename;
    pakset_scenario += "scenario/";
    addons_scenario = "addons/";
    addons_scenario += env_t::objfilename;
    addons_scenario += "scenario/";
    if (env_t::default_settings.is_with_private_paks()) add_path(addons_scenario.c_str());
    add_path(pakset_scenario.c_str());

    easy_server.init(button_t::square_automatic, "Start this as a server");
    easy_server.pressed = false;
    bottom_left_frame.add_component(&easy_server);

    set_name(translator::translate("Load scenario"));
    set_focus(nullptr);
}

bool scenario_frame_t::check_file(const char* fullpath, const char*) {
    const std::string script = std::string(fullpath) + "/scenario.nut";
    FILE* f = dr_fopen(script.c_str(), "rb");
    if (!f) return false;
    fclose(f);
    return true;
}

const char* scenario_frame_t::get_info(const char* fullpath) {
    static char info[4096];
    snprintf(info, sizeof(info), "%s", get_filename(fullpath, false).c_str());
    return info;
}

bool scenario_frame_t::item_action(const char* fullpath) {
    karte_t* welt = karte_t::world;
    if (!welt) return true;
    welt->switch_server(easy_server.pressed, true);
    auto* scn = new scenario_t(welt);
    if (const char* err =
            scn->init(get_basename(fullpath).c_str(), get_filename(fullpath, true).c_str(), welt)) {
        // The server may have been turned on above for this scenario, so a failed start turns it
        // off again. err is used before scn is deleted.
        if (env_t::server) welt->switch_server(false, true);
        create_win(new news_img(translator::translate(err)), w_info, magic_none);
        delete scn;
        return true;
    }
    welt->set_pause(false);
    // An old information window keeps the scenario pointer it took when it was made, so it is
    // closed and a new one opened.
    if (gui_frame_t* old = win_get_magic(magic_scenario_info)) destroy_win(old);
    create_win(new scenario_info_t(), w_info, magic_scenario_info);
    tool_t::update_toolbars();
    if (env_t::server) welt->announce_server(0);
    return true;
}
