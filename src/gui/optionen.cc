#include "gui/optionen.h"

optionen_gui_t::optionen_gui_t() : gui_frame_t("Einstellungen aendern") {}
