#include "gui/ki_kontroll.h"

#include "gui/jorwin.h"

ki_kontroll_t::ki_kontroll_t() : gui_frame_t("Players") {}

void ki_kontroll_t::update_data() {
    update_count++;
}

void ki_kontroll_t::update_open_window() {
    if (auto* window = dynamic_cast<ki_kontroll_t*>(win_get_magic(magic_ki_kontroll_t)))
        window->update_data();
}
