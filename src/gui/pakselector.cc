#include "gui/pakselector.h"

#include <algorithm>
#include <cstdio>
#include <sys/stat.h>

#include "dataobj/environment.h"
#include "dataobj/translator.h"
#include "gui/jorwin.h"
#include "jorsys.h"

pakselector_t::pakselector_t()
    : savegame_frame_t(nullptr, true, nullptr, true), notice_label(&notice_buffer) {
    add_path(env_t::program_dir);
    top_frame.remove_component(&input);
    savebutton.set_visible(false);
    cancelbutton.set_visible(false);
    label_enabled = false;
    deletes_files = false;
    fnlabel.set_text("Choose one graphics set for playing:");
    notice_buffer.append("To avoid seeing this dialogue define a path by:\n"
                         " - adding 'pak_file_path = pak/' to your jorvconf.tab\n"
                         " - using '-objects pakxyz/' on the command line");
    notice_label.recalc_size();
    add_component(&notice_label);
    reset_min_windowsize();
    set_windowsize(get_min_windowsize());
}

bool pakselector_t::check_file(const char* fullpath, const char*) {
    std::string marker = fullpath;
    marker += "/ground.Outside.pak";
    struct stat st;
    if (dr_stat(marker.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    FILE* f = dr_fopen(marker.c_str(), "rb");
    if (!f) return false;
    fclose(f);
    return true;
}

void pakselector_t::fill_list() {
    savegame_frame_t::fill_list();
    std::stable_sort(entries.begin(), entries.end(), dir_entry_t::compare);
    uint32 paks = 0;
    for (dir_entry_t& row : entries) {
        if (row.type != LI_ENTRY) continue;
        paks++;
        delete row.del;
        row.del = new button_t();
        row.del->init(button_t::roundbox, "Load with addons");
        std::string addons = env_t::user_dir;
        addons += "addons/";
        addons += get_filename(row.info, true);
        if (dr_chdir(addons.c_str()) != 0) {
            row.del->disable();
            env_t::objfilename = get_filename(row.info, true) + "/";
        }
    }
    dr_chdir(env_t::program_dir);
    if (paks >= 2) env_t::objfilename.clear();
}

void pakselector_t::choose(const char* fullpath, bool with_addons) {
    env_t::objfilename = get_filename(fullpath, true) + "/";
    env_t::default_settings.set_with_private_paks(with_addons);
}

bool pakselector_t::del_action(const char* fullpath) {
    choose(fullpath, true);
    return true;
}

bool pakselector_t::item_action(const char* fullpath) {
    choose(fullpath, false);
    return true;
}

bool pakselector_t::action_triggered(gui_action_creator_t* comp, value_t extra) {
    if (comp == &input) {
        destroy_win(this);
        return true;
    }
    return savegame_frame_t::action_triggered(comp, extra);
}
