/*
 * Lists the theme files and switches the display as soon as one is picked, with a way back. The
 * constructor remembers the theme in use in undo(), apply replaces it, ok_action drops the
 * remembered theme and cancel_action applies it again. That memory is static, so it outlasts the
 * window object.
 */
#include "gui/themeselector.h"

#include <cstdlib>
#include <cstring>

#include "dataobj/environment.h"
#include "dataobj/loadsave.h"
#include "dataobj/tabfile.h"
#include "dataobj/translator.h"
#include "gui/gui_theme.h"
#include "jorevent.h"

std::string& themeselector_t::undo() {
    static std::string theme;
    return theme;
}

themeselector_t::themeselector_t() : savegame_frame_t(".tab", false, nullptr, false) {
    top_frame.remove_component(&input);
    delete_enabled = false;
    label_enabled = false;
    set_name(translator::translate("Theme selector"));
    fnlabel.set_text("Select a theme for display");
    // Stored only when nothing is remembered yet: a selector built again after a trial keeps the
    // theme from before the first trial.
    if (undo().empty() && env_t::default_theme.c_str()) undo() = env_t::default_theme.c_str();
    reset_min_windowsize();
    set_windowsize(get_min_windowsize());
}

void themeselector_t::fill_list() {
    std::string folder = env_t::program_dir;
    folder += "themes/";
    add_path(folder.c_str());
    // When both folders are the same, adding the path again would name one folder twice.
    if (env_t::user_dir && strcmp(env_t::user_dir, env_t::program_dir) != 0) {
        folder = env_t::user_dir;
        folder += "themes/";
        add_path(folder.c_str());
    }
    savegame_frame_t::fill_list();

    // The row of the theme in use: its full path, or a path ending in "/" and the stored name.
    const std::string current = env_t::default_theme.c_str() ? env_t::default_theme.c_str() : "";
    for (dir_entry_t& row : entries) {
        if (row.type != LI_ENTRY) continue;
        // The button's old text is freed, the button takes over the label's string and the label
        // gets an allocated one of its own, so that no string has two owners.
        free(const_cast<char*>(row.button->get_text()));
        row.button->set_typ(button_t::type(button_t::roundbox_state | button_t::flexible));
        row.button->set_text(row.label->get_text_pointer());
        row.label->set_text_pointer(strdup(""));
        const std::string path = row.info;
        // For the stored name dark.tab, /game/themes/dark.tab matches, but /game/themes/mydark.tab
        // does not, as the character before the match is not "/".
        row.button->pressed =
            !current.empty() &&
            (path == current || (path.size() > current.size() &&
                                 path.compare(path.size() - current.size(), current.size(), current) == 0 &&
                                 path[path.size() - current.size() - 1] == '/'));
    }
    resize(scr_coord(0, 0));
}

const char* themeselector_t::get_info(const char* fullpath) {
    // Static because the returned pointer refers to it; the next call overwrites the text.
    static std::string name;
    name.clear();
    tabfile_t file;
    if (file.open(fullpath)) {
        tabfileobj_t contents;
        file.read(contents);
        name = contents.get("name");
        const size_t first = name.find_first_not_of(" \t\r\n");
        const size_t last = name.find_last_not_of(" \t\r\n");
        name = first == std::string::npos ? std::string() : name.substr(first, last - first + 1);
    }
    return name.c_str();
}

bool themeselector_t::apply(const char* fullpath) {
    const bool ok = gui_theme_t::themes_init(fullpath, true);
    if (ok) env_t::default_theme = fullpath;
    event_t* ev = new event_t(EV_SYSTEM);
    ev->ev_code = SYSCODE_RELOAD_WINDOWS;
    // Queued even if the theme did not load; only the stored default depends on ok.
    queue_event(ev);
    return ok;
}

bool themeselector_t::item_action(const char* fullpath) {
    apply(fullpath);
    return false;
}

bool themeselector_t::choose(size_t n) {
    if (entries.empty()) {
        fill_list();
        list_filled();
    }
    for (const dir_entry_t& row : entries) {
        if (row.type != LI_ENTRY) continue;
        // Counts file rows only: n = 2 passes two of them and applies the third.
        if (n-- == 0) return apply(row.info);
    }
    return false;
}

bool themeselector_t::ok_action(const char*) {
    undo().clear();
    return true;
}

bool themeselector_t::cancel_action(const char*) {
    // Copied first, because apply needs the text after undo() has been cleared.
    const std::string theme = undo();
    undo().clear();
    if (!theme.empty()) apply(theme.c_str());
    return true;
}

void themeselector_t::rdwr(loadsave_t* file) {
    sint32 w = get_windowsize().w, h = get_windowsize().h;
    file->start_tag("koord");
    file->rdwr_long(w);
    file->rdwr_long(h);
    file->end_tag("koord");
    // Saving and loading share the calls above. A loaded size counts only if both sides lie within
    // 1 to 9999; otherwise the window keeps its present size.
    if (file->is_loading() && !file->is_error() && w > 0 && h > 0 && w < 10000 && h < 10000) {
        set_windowsize(scr_size(w, h));
        resize(scr_coord(0, 0));
    }
}
