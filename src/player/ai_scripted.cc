/*
 * Runs a computer company from a script folder. init, reload_script and loading a savegame all go
 * through load_script, which puts a new host in script; a null script means that the company has
 * no running script. The game's steps, months and years are passed on as queued calls. The
 * script's state travels as a text: its save function supplies it, and the text is evaluated in
 * the new host after the script has been loaded. finish_rd then tells the script to go on.
 */
#include "player/ai_scripted.h"

#include <filesystem>
#include <string>

#include "dataobj/environment.h"
#include "dataobj/loadsave.h"
#include "gui/jorwin.h"
#include "gui/ki_kontroll.h"
#include "jordebug.h"
#include "jorworld.h"
#include "script/api/api_const.h"
#include "script/api/api_include.h"
#include "script/coordinate_transform.h"
#include "script/export_objs.h"
#include "script/script.h"

ai_scripted_t::ai_scripted_t(uint8 nr) : ai_t(nr) {
    set_name("The unknown AI player");
}

ai_scripted_t::~ai_scripted_t() {
    delete script;
}

// Refused while a host exists. Path and name are joined without a separator, so base_path must end
// in one: "ai/" and "x" give the folder "ai/x/" and the file "ai/x/ai.nut".
const char* ai_scripted_t::init(const char* base_path, const char* name) {
    if (script) return "AI already initialized";
    ai_name = name;
    std::string path = base_path ? base_path : "";
    path += name ? name : "";
    path += "/";
    ai_path = path.c_str();
    const std::string file = path + "ai.nut";
    if (!load_script(file.c_str())) {
        dbg->warning("ai_scripted_t::init", "could not load script file %s", file.c_str());
        // load_script leaves its host in place on failure; it has to go, or the next init would be
        // refused.
        delete script;
        script = nullptr;
        return "Loading ai script failed";
    }
    char buf[32];
    // The number shown is one below the internal one: player 3 is named "player 2".
    snprintf(buf, sizeof(buf), "player %i", int(get_player_nr()) - 1);
    set_name(buf);
    call_with_nr("start");
    // The window may be closed; the cast then gives null and nothing is refreshed.
    if (auto* win = dynamic_cast<ki_kontroll_t*>(win_get_magic(magic_ki_kontroll_t))) win->update_data();
    return nullptr;
}

bool ai_scripted_t::load_script(const char* filename) {
    // A host still held here is destroyed, which is why reload_script clears the pointer before it
    // calls.
    delete script;
    char log_name[32];
    snprintf(log_name, sizeof(log_name), "script-ai-%d.log", (int)get_player_nr());
    script = new script_vm_t(ai_path.c_str(), log_name);
    export_global_constants(script->get_vm());
    if (!load_base_script(script, "script_base.nut") || !load_base_script(script, "ai_base.nut"))
        return false;
    register_export_function(script->get_vm(), false);
    if (const char* err = script->get_error()) {
        dbg->error("ai_scripted_t::load_script", "error [%s] calling register_export_function", err);
        return false;
    }
    script->set_my_player(get_player_nr());
    if (const char* err = script->call_script(filename)) {
        // A suspended script is not logged as an error, but it still counts as not loaded.
        if (!script_vm_t::is_call_suspended(err))
            dbg->error("ai_scripted_t::load_script", "error [%s] calling %s", err, filename);
        return false;
    }
    return true;
}

// The old host is kept until the new one has loaded, so a broken script file leaves the company
// with the script it had. The state must be fetched first, while the old host is still the current
// one.
const char* ai_scripted_t::reload_script() {
    plainstring data;
    const bool have_data = script && script->call_function(script_vm_t::FORCEX, "save", data) == nullptr;
    script_vm_t* old = script;
    script = nullptr;
    const std::string file = std::string(ai_path.c_str() ? ai_path.c_str() : "") + "ai.nut";
    if (!load_script(file.c_str())) {
        dbg->warning("ai_scripted_t::reload_script", "could not reload script file %s", file.c_str());
        delete script;
        script = old;
        return "Reloading ai script failed";
    }
    // No way back from here: if the state text fails below, the new script stays, without its old
    // state and without the resume_game call.
    delete old;
    if (have_data && data.c_str()) {
        if (const char* err = script->eval_string(data)) {
            dbg->warning("ai_scripted_t::reload_script", "error [%s] evaluating persistent ai data", err);
            return "Reloading ai script data failed";
        }
    }
    call_with_nr("resume_game");
    return nullptr;
}

// Needs a host; the callers make sure of it. A suspended call is no error, as a queued function
// may finish later.
void ai_scripted_t::call_with_nr(const char* function) {
    const sint8 nr = (sint8)get_player_nr();
    sint8 ignored = 0;
    const char* err = script->call_function(script_vm_t::QUEUE, function, ignored, nr);
    if (err && !script_vm_t::is_call_suspended(err))
        dbg->warning("ai_scripted_t::call_with_nr", "error [%s] calling %s", err, function);
}

void ai_scripted_t::step() {
    if (is_active() && script) script->call_function(script_vm_t::QUEUE, "step");
}

bool ai_scripted_t::new_month() {
    const bool ok = ai_t::new_month();
    if (ok && script) script->call_function(script_vm_t::QUEUE, "new_month");
    return ok;
}

void ai_scripted_t::new_year() {
    if (script) script->call_function(script_vm_t::QUEUE, "new_year");
}

// Name and state text are read in the order they are written. A company without a name has no
// state text in the file.
void ai_scripted_t::rdwr(loadsave_t* file) {
    ai_t::rdwr(file);
    script_api::coordinate_transform_t::rdwr(file);
    file->rdwr_str(ai_name);
    const bool named = ai_name.c_str() && *ai_name.c_str();
    if (file->is_saving()) {
        if (!named) return;
        plainstring data;
        // A script that cannot give its state still gets a text written, so the file keeps its
        // layout.
        if (!script || script->call_function(script_vm_t::FORCEX, "save", data) != nullptr) data = "";
        dbg->warning("ai_scripted_t::rdwr", "write persistent ai data: %s", data.c_str() ? data.c_str() : "");
        file->rdwr_str(data);
        return;
    }
    delete script;
    script = nullptr;
    if (!named) return;
    plainstring data;
    // Read before any of the returns below: the text is in the file whether or not the script is
    // going to run, and what follows it must be found at the right place.
    file->rdwr_str(data);
    dbg->warning("ai_scripted_t::rdwr", "loaded persistent ai data: %s", data.c_str() ? data.c_str() : "");
    if (env_t::networkmode && !env_t::server) return; // clients keep the record only
    // a folder name from a savegame must stay inside the folders searched
    if (!is_safe_script_name(ai_name.c_str(), strlen(ai_name.c_str()))) {
        dbg->warning("ai_scripted_t::rdwr", "refused script folder name %s", ai_name.c_str());
        return;
    }
    const std::string folders[] = {std::string(env_t::user_dir ? env_t::user_dir : "") + "addons/ai/",
                                   std::string(env_t::program_dir) + "ai/"};
    // found tells a missing file from one that did not load, so the error about both folders
    // appears only when neither has the script. A failed load in the first folder still lets the
    // second be tried.
    bool loaded = false, found = false;
    for (const std::string& base : folders) {
        ai_path = (base + ai_name.c_str() + "/").c_str();
        const std::string ai_file = std::string(ai_path.c_str()) + "ai.nut";
        // A folder without the script is no fault: the next one is tried.
        if (!std::filesystem::is_regular_file(ai_file)) continue;
        found = true;
        if (load_script(ai_file.c_str())) {
            loaded = true;
            break;
        }
        dbg->warning("ai_scripted_t::rdwr", "could not load script file %s", ai_file.c_str());
    }
    if (!found) {
        dbg->error("ai_scripted_t::rdwr", "script %s/ai.nut found neither in %s nor in %s", ai_name.c_str(),
                   folders[0].c_str(), folders[1].c_str());
    }
    if (!loaded) {
        // The host of the last failed try is still in place.
        delete script;
        script = nullptr;
        return;
    }
    // the saved state runs in the script's own sandbox: reduced system library, budget, memory cap
    if (data.c_str() && *data.c_str()) {
        // Evaluated after ai.nut, so the text can use what the script defines. If it fails the
        // host is dropped, while the company record stays loaded.
        if (const char* err = script->eval_string(data)) {
            dbg->warning("ai_scripted_t::rdwr", "error [%s] evaluating persistent ai data", err);
            delete script;
            script = nullptr;
        }
    }
}

void ai_scripted_t::finish_rd() {
    ai_t::finish_rd();
    if (script) call_with_nr("resume_game");
}
