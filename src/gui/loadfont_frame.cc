/*
 * Clicking a font or changing the size calls win_load_font at once, so the interface itself serves
 * as the preview. fill_list notes the font in use while old_fontname is empty, and OK and Cancel
 * empty it again. These values and use_unicode are static, so they outlast the window object when
 * the filter box asks for all windows to be reloaded.
 */
#include "gui/loadfont_frame.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "dataobj/environment.h"
#include "dataobj/loadsave.h"
#include "dataobj/translator.h"
#include "jorevent.h"
#include "jorsys.h"
#include "unicode.h"

bool loadfont_frame_t::use_unicode = false;
std::string loadfont_frame_t::old_fontname;
uint8 loadfont_frame_t::old_linespace = 0;

loadfont_frame_t::loadfont_frame_t() : savegame_frame_t(nullptr, false, nullptr, false) {
    // Only a fresh opening guesses the filter; a window built again while one is pending keeps the
    // user's choice. The guess looks at the first character of the translated "Cancel": "C" is
    // 0x43 and leaves the filter off, a CJK character such as U+53D6 turns it on.
    if (old_fontname.empty()) {
        const utf8* cancel = (const utf8*)translator::translate("Cancel");
        use_unicode = utf8_decoder_t::decode(cancel) > 0x2E7F;
    }
    set_name(translator::translate("Select display font"));
    fnlabel.set_text("font size");
    top_frame.remove_component(&input);
    fontsize.init(env_t::fontsize, 6, 19, gui_numberinput_t::AUTOLINEAR, false, 5);
    fontsize.add_listener(this);
    top_frame.add_component(&fontsize);
    unicode_only.init(button_t::square_automatic, "Only full Unicode fonts");
    unicode_only.pressed = use_unicode;
    unicode_only.add_listener(this);
    top_frame.add_component(&unicode_only, 2);
    reset_min_windowsize();
    set_windowsize(get_min_windowsize());
}

bool loadfont_frame_t::is_full_unicode_bdf(const char* path) {
    FILE* f = dr_fopen(path, "rb");
    if (!f) return false;
    char line[1024];
    bool unicode = false;
    bool result = false;
    while (fgets(line, sizeof(line), f)) {
        if (strncasecmp(line, "CHARSET_REGISTRY", 16) == 0) {
            unicode = strstr(line, "ISO10646") != nullptr;
        } else if (strncasecmp(line, "CHARS ", 6) == 0) {
            // The blank in the keyword keeps "CHARSET_..." lines out. The registry must have been
            // seen before this line, as reading stops here; a count of 6000 fails and 6001 passes.
            result = unicode && strtol(line + 6, nullptr, 10) > 6000;
            break;
        }
    }
    fclose(f);
    return result;
}

bool loadfont_frame_t::accepts(const char* path, bool unicode_only) {
    FILE* f = dr_fopen(path, "rb");
    if (!f) return false;
    fclose(f);
    const char* dot = strrchr(path, '.');
    if (!dot) return false;
    if (strcasecmp(dot, ".fnt") == 0) return !unicode_only;
    if (strcasecmp(dot, ".bdf") == 0) return !unicode_only || is_full_unicode_bdf(path);
    return false;
}

void loadfont_frame_t::fill_list() {
    std::string folder = env_t::program_dir;
    folder += "font/";
    add_path(folder.c_str());
    // Filling the list again after a font was tried must not replace the font that Cancel returns
    // to.
    if (old_fontname.empty()) {
        old_fontname = env_t::fontname;
        old_linespace = env_t::fontsize;
    }
    savegame_frame_t::fill_list();
    for (dir_entry_t& row : entries) {
        if (row.type == LI_ENTRY)
            row.button->set_typ(button_t::type(button_t::roundbox_state | button_t::flexible));
    }
    resize(scr_coord(0, 0));
}

bool loadfont_frame_t::compare_items(const dir_entry_t& row, const char* info, const char*) {
    return strcasecmp(row.info, info) > 0;
}

bool loadfont_frame_t::item_action(const char* fullpath) {
    win_load_font(fullpath, env_t::fontsize);
    return false;
}

bool loadfont_frame_t::ok_action(const char* fullpath) {
    // The target is the font folder: the loading falls back to the font in use.
    item_action(fullpath);
    // An empty name ends the pending opening, so the next one notes its own font.
    old_fontname.clear();
    return true;
}

bool loadfont_frame_t::cancel_action(const char*) {
    if (!old_fontname.empty()) win_load_font(old_fontname.c_str(), old_linespace);
    old_fontname.clear();
    return true;
}

bool loadfont_frame_t::action_triggered(gui_action_creator_t* comp, value_t extra) {
    if (comp == &unicode_only) {
        event_t* ev = new event_t(EV_SYSTEM);
        ev->ev_code = SYSCODE_RELOAD_WINDOWS;
        queue_event(ev);
        // check_file filters by this static and not by the box, so the choice takes effect when
        // the list is next filled.
        use_unicode = unicode_only.pressed;
        return true;
    }
    if (comp == &fontsize) {
        win_load_font(env_t::fontname.c_str(), (uint16)fontsize.get_value());
        return true;
    }
    return savegame_frame_t::action_triggered(comp, extra);
}

void loadfont_frame_t::draw(scr_coord pos, scr_size size) {
    for (dir_entry_t& row : entries) {
        if (row.type == LI_ENTRY) row.button->pressed = env_t::fontname.find(row.info) != std::string::npos;
    }
    savegame_frame_t::draw(pos, size);
}

void loadfont_frame_t::rdwr(loadsave_t* file) {
    bool filter = unicode_only.pressed;
    file->rdwr_bool(filter);
    sint32 w = get_windowsize().w, h = get_windowsize().h;
    file->start_tag("koord");
    file->rdwr_long(w);
    file->rdwr_long(h);
    file->end_tag("koord");
    if (file->is_loading() && !file->is_error()) {
        unicode_only.pressed = filter;
        // Only sizes from 1 to 9999 are taken; with 0 or 10000 the window stays as it is.
        if (w > 0 && h > 0 && w < 10000 && h < 10000) {
            set_windowsize(scr_size(w, h));
            resize(scr_coord(0, 0));
        }
    }
}
