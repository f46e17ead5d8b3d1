#include "gui/help_frame.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

#include "dataobj/environment.h"
#include "dataobj/translator.h"
#include "gui/gui_theme.h"
#include "gui/jorwin.h"

help_frame_t::help_frame_t() {
    add_component(&flow);
}

void help_frame_t::set_text(const char* t, bool resize) {
    text = t ? t : "";
    flow.set_text(text.c_str());
    // The heading names the window; the name is kept here, as the frame only points to it.
    const char* heading = flow.get_title();
    title = heading ? heading : "";
    set_name(title.empty() ? nullptr : title.c_str());
    if (resize) {
        const scr_size pref = flow.get_preferred_size();
        set_windowsize(scr_size(std::min<scr_coord_val>(pref.w + 2 * gui_theme_t::gui_hspace + 16, 600),
                                std::min<scr_coord_val>(pref.h + gui_theme_t::gui_titlebar_height + 8, 400)));
    }
}

void help_frame_t::set_windowsize(scr_size size) {
    gui_frame_t::set_windowsize(size);
    flow.set_size(get_client_windowsize());
}

std::string help_frame_t::read_help_file(const char* filename) {
    // A plain file name only: the help folder is the one place it is read from.
    if (!filename || !*filename || strchr(filename, '/') || strchr(filename, '\\') || strstr(filename, ".."))
        return "";
    const translator::lang_info* lang = translator::get_lang();
    const std::string base = std::string(env_t::program_dir) + "text/";
    for (const char* iso : {lang && lang->iso ? lang->iso : "en", "en"}) {
        std::ifstream in(base + iso + "/" + filename, std::ios::binary);
        if (!in) continue;
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    return "";
}

void help_frame_t::open_help_on(const char* filename) {
    if (!filename) return;
    const std::string file_text = read_help_file(filename);
    const char* shown = file_text.empty() ? filename : file_text.c_str();
    if (auto* open = dynamic_cast<help_frame_t*>(win_get_magic(magic_mainhelp))) {
        open->set_text(shown);
        top_win(open);
        return;
    }
    auto* frame = new help_frame_t();
    frame->set_text(shown);
    create_win(frame, w_info, magic_mainhelp);
}
