/*
 * Checking a file and labelling its row both go through read_size, which runs the height map
 * loader and keeps only the dimensions. A click writes the path into the settings given to the
 * constructor and, if the new-world dialog is open, has it refresh its preview.
 */
#include "gui/load_relief_frame.h"

#include <cstdio>

#include "dataobj/environment.h"
#include "dataobj/height_map_loader.h"
#include "dataobj/settings.h"
#include "dataobj/translator.h"
#include "gui/jorwin.h"
#include "gui/welt.h"

load_relief_frame_t::load_relief_frame_t(settings_t* sets)
    : savegame_frame_t(nullptr, false, "maps/", env_t::show_delete_buttons), sets(sets) {
    new_format.init(button_t::square_automatic, "Maximize height levels");
    new_format.pressed = env_t::new_height_map_conversion;
    bottom_left_frame.add_component(&new_format);
    std::string pak_maps = env_t::program_dir;
    pak_maps += env_t::objfilename;
    pak_maps += "maps/";
    add_path(pak_maps.c_str());
    set_name(translator::translate("Lade Relief"));
    sets->set_heightfield("");
    reset_min_windowsize();
    set_windowsize(get_min_windowsize());
}

// Both dimensions start at zero, so a loader that reports success without setting them still
// counts as failure. The field starts as null, and deleting null does nothing when no heights were
// allocated.
bool load_relief_frame_t::read_size(const char* fullpath, sint16& w, sint16& h) const {
    height_map_loader_t loader(new_format.pressed);
    sint8* field = nullptr;
    w = h = 0;
    const bool ok =
        loader.get_height_data_from_file(fullpath, (sint8)sets->get_groundwater(), field, w, h, true);
    delete[] field;
    return ok && w > 0 && h > 0;
}

bool load_relief_frame_t::check_file(const char* fullpath, const char*) {
    sint16 w, h;
    return read_size(fullpath, w, h);
}

const char* load_relief_frame_t::get_info(const char* fullpath) {
    static char size[64];
    size[0] = 0;
    sint16 w, h;
    if (read_size(fullpath, w, h)) {
        snprintf(size, sizeof(size), "%i x %i", (int)w, (int)h);
        // Kept in the environment because the constructor presets the box from there when the
        // chooser is opened again.
        env_t::new_height_map_conversion = new_format.pressed;
    }
    return size;
}

bool load_relief_frame_t::item_action(const char* fullpath) {
    sets->set_heightfield(fullpath);
    if (auto* world_dialog = dynamic_cast<welt_gui_t*>(win_get_magic(magic_welt_gui_t))) {
        world_dialog->update_preview(true);
    }
    return false;
}
