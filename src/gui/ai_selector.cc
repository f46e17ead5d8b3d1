/*
 * Lists script folders from two places and starts the chosen script on the player in slot plnr.
 * check_file decides which folders count, get_info gives the text for one, and a choice ends in
 * item_action, which looks the player up afresh, as the slot may have changed while the window was
 * open.
 */
#include "gui/ai_selector.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "dataobj/environment.h"
#include "dataobj/translator.h"
#include "gui/jorwin.h"
#include "gui/ki_kontroll.h"
#include "gui/messagebox.h"
#include "jordebug.h"
#include "jorsys.h"
#include "jorworld.h"
#include "player/ai_scripted.h"

ai_selector_t::ai_selector_t(uint8 plnr) : savegame_frame_t(nullptr, true, nullptr, false), plnr(plnr) {
    add_path("addons/ai/");
    // The program folder ends with its separator already.
    std::string program_ai = env_t::program_dir;
    // For example "/opt/jor" gives "/opt/jor/ai/", while an empty program folder gives the
    // relative "ai/".
    if (!program_ai.empty() && program_ai.back() != '/') program_ai += '/';
    program_ai += "ai/";
    add_path(program_ai.c_str());
    title.printf("%s - %d", translator::translate("Load Scripted AI"), (int)plnr);
    set_name(title);
    set_focus(nullptr);
}

bool ai_selector_t::check_file(const char* fullpath, const char*) {
    std::string script = fullpath;
    script += "/ai.nut";
    FILE* f = dr_fopen(script.c_str(), "rb");
    if (!f) {
        dbg->message("ai_selector_t::check_file()", "%s holds no readable ai.nut", fullpath);
        return false;
    }
    fclose(f);
    return true;
}

// The buffer is static, so the text lasts only until the next call; names over 4095 bytes are cut.
const char* ai_selector_t::get_info(const char* fullpath) {
    static char info[4096];
    snprintf(info, sizeof(info), "%s", get_filename(fullpath, false).c_str());
    return info;
}

bool ai_selector_t::item_action(const char* fullpath) {
    karte_t* welt = karte_t::world;
    auto* ai = dynamic_cast<ai_scripted_t*>(welt ? welt->get_player(plnr) : nullptr);
    // Having nothing to load is not treated as an error, hence true.
    if (!ai || ai->has_script()) return true;
    if (env_t::networkmode) {
        // A script would run on this machine only and the games would part.
        create_win(new news_img(translator::translate("Scripted players cannot be loaded in network games")),
                   w_info, magic_none);
        return true;
    }
    // init returns null on success, else the key of a message.
    if (const char* err = ai->init(get_basename(fullpath).c_str(), get_filename(fullpath, true).c_str())) {
        create_win(new news_img(translator::translate(err)), w_info, magic_none);
        return false;
    }
    ki_kontroll_t::update_open_window();
    return true;
}
