#include "gui/city_info.h"

#include "dataobj/loadsave.h"
#include "gui/jorwin.h"
#include "jorcity.h"
#include "jorworld.h"

city_info_t::city_info_t(stadt_t* city) : gui_frame_t(city ? city->get_name() : ""), city(city) {}

void city_info_t::update_data() {
    if (city) set_name(city->get_name());
    update_count++;
}

uint32 city_info_t::get_rdwr_id() {
    return magic_city_info_t;
}

void city_info_t::rdwr(loadsave_t* file) {
    const karte_t* welt = karte_t::world;
    sint32 index = -1;
    if (file->is_saving() && welt && city) {
        const auto& cities = welt->get_cities();
        for (uint32 i = 0; i < cities.get_count(); i++) {
            if (cities[i] == city) index = sint32(i);
        }
    }
    file->rdwr_long(index);
    if (file->is_saving()) return;
    if (welt && !file->is_error() && index >= 0 && uint32(index) < welt->get_city_count()) {
        city = welt->get_cities()[uint32(index)];
        set_name(city->get_name());
        // Opened under the restore kind; the city finds its window under its own address.
        win_set_magic(this, (ptrdiff_t)city);
    } else {
        destroy_win(this);
    }
}
