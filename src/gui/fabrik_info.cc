#include "gui/fabrik_info.h"

#include "jorfab.h"

fabrik_info_t::fabrik_info_t(fabrik_t* fab, const gebaeude_t* building)
    : gui_frame_t(fab->get_name(), fab->get_owner()), fab(fab), building(building) {}

void fabrik_info_t::update_info() {
    set_name(fab->get_name());
    update_count++;
}
