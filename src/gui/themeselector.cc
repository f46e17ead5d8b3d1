#include "gui/themeselector.h"

#include <algorithm>
#include <dirent.h>

#include "dataobj/environment.h"
#include "gui/components/gui_button.h"
#include "gui/gui_theme.h"
#include "jordebug.h"
#include "jorevent.h"

namespace {

bool ends_with_tab(const std::string& name) {
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".tab") == 0;
}

} // namespace

std::vector<themeselector_t::entry_t> themeselector_t::find_themes() {
    std::vector<entry_t> found;
    for (const char* folder : {env_t::user_dir, (const char*)env_t::program_dir}) {
        if (!folder || !*folder) continue;
        const std::string dir = std::string(folder) + "themes/";
        DIR* d = opendir(dir.c_str());
        if (!d) continue;
        std::vector<entry_t> here;
        while (const dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (!ends_with_tab(name)) continue;
            const bool known =
                std::any_of(found.begin(), found.end(), [&](const entry_t& f) { return f.name == name; });
            if (!known) here.push_back({name, dir + name});
        }
        closedir(d);
        std::sort(here.begin(), here.end(),
                  [](const entry_t& a, const entry_t& b) { return a.name < b.name; });
        found.insert(found.end(), here.begin(), here.end());
    }
    return found;
}

themeselector_t::themeselector_t() : gui_frame_t("Theme selector"), entries(find_themes()) {
    const char* current = env_t::default_theme.c_str();
    if (current && *current) {
        previous_theme = current;
        for (const entry_t& e : entries) {
            if (e.name == previous_theme) previous_theme = e.path;
        }
    }
    for (const entry_t& e : entries) {
        button_t* b = new_component<button_t>();
        b->init(button_t::roundbox, e.name.c_str());
        b->set_no_translate(true);
        b->set_text(e.name.c_str());
        b->add_listener(this);
        buttons.push_back(b);
    }
    cancel_button = new_component<button_t>();
    cancel_button->init(button_t::roundbox, "Cancel");
    cancel_button->add_listener(this);
    reset_min_windowsize();
}

bool themeselector_t::choose(size_t n) {
    if (n >= entries.size()) return false;
    if (!gui_theme_t::themes_init(entries[n].path.c_str(), true)) return false;
    env_t::default_theme = entries[n].name.c_str();
    event_t* ev = new event_t(EV_SYSTEM);
    ev->ev_code = SYSCODE_RELOAD_WINDOWS;
    queue_event(ev);
    return true;
}

void themeselector_t::cancel() {
    if (previous_theme.empty()) return;
    if (gui_theme_t::themes_init(previous_theme.c_str(), true)) {
        event_t* ev = new event_t(EV_SYSTEM);
        ev->ev_code = SYSCODE_RELOAD_WINDOWS;
        queue_event(ev);
    } else {
        dbg->warning("themeselector_t::cancel()", "theme %s no longer loads", previous_theme.c_str());
    }
}

bool themeselector_t::action_triggered(gui_action_creator_t* comp, value_t) {
    if (comp == cancel_button) {
        cancel();
        destroy_win(this);
        return true;
    }
    for (size_t i = 0; i < buttons.size(); i++) {
        if (comp == buttons[i]) {
            choose(i);
            return true;
        }
    }
    return false;
}
