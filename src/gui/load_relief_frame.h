// The height map chooser of the new-world dialog: images in "maps/" of the user folder and of the
// pak set, each with its size. Choosing one stores it in the settings being edited and keeps the
// chooser open; every listed file is opened twice (check and size), reading only its header.
#pragma once

#include "gui/savegame_frame.h"

class settings_t;

class load_relief_frame_t : public savegame_frame_t {
public:
    // Empties the height map of sets, which the chooser then writes.
    explicit load_relief_frame_t(settings_t* sets);

    const char* get_help_filename() const override { return "load_relief.txt"; }

    button_t& get_new_format() { return new_format; }

protected:
    // A readable height map of non-zero size, whatever the suffix.
    bool check_file(const char* fullpath, const char* suffix) override;
    const char* get_info(const char* fullpath) override;
    bool item_action(const char* fullpath) override;
    bool takes_typed_name() const override { return false; }

private:
    // Width and height of a height map by its header; false when it is none.
    bool read_size(const char* fullpath, sint16& w, sint16& h) const;

    settings_t* sets;
    button_t new_format;
};
