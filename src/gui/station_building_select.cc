#include "gui/station_building_select.h"

#include <string>

#include "dataobj/translator.h"
#include "descriptor/building_desc.h"
#include "gui/jorwin.h"
#include "jortool_build_station.h"
#include "jorworld.h"

station_building_select_t::station_building_select_t(const building_desc_t* desc)
    : gui_frame_t(translator::translate(desc->get_name())), desc(desc) {}

int station_building_select_t::get_rotation_count() const {
    return desc->get_all_layouts() < 4 ? desc->get_all_layouts() : 4;
}

tool_build_station_t& station_building_select_t::get_tool() {
    static tool_build_station_t tool;
    return tool;
}

void station_building_select_t::choose(int rotation) {
    karte_t* welt = karte_t::world;
    if (rotation < 0 || rotation >= get_rotation_count() || !welt) return;
    tool_build_station_t& tool = get_tool();
    if (desc->get_builder()) tool.copy_settings_from(*desc->get_builder());
    const std::string param = std::string(desc->get_name()) + "," + std::to_string(rotation);
    tool.set_default_param(param.c_str());
    welt->set_tool(&tool, welt->get_active_player());
    destroy_win(this);
}
