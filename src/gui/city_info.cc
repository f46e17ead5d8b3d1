#include "gui/city_info.h"

#include "jorcity.h"

city_info_t::city_info_t(stadt_t* city) : gui_frame_t(city->get_name()), city(city) {}

void city_info_t::update_data() {
    set_name(city->get_name());
    update_count++;
}
