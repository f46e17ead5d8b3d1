#include "gui/loadsave_frame.h"

loadsave_frame_t::loadsave_frame_t(bool load) : gui_frame_t(load ? "Laden" : "Speichern"), load(load) {}
