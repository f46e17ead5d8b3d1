#include "obj/crossing.h"

#include "descriptor/crossing_desc.h"

std::mutex crossing_logic_mutex;

crossing_t::crossing_t(player_t* owner, koord3d pos, const crossing_desc_t* desc, uint8 ns)
    : obj_no_info_t(pos), desc(desc), ns(ns) {
    set_owner(owner);
}

crossing_t::~crossing_t() {
    if (logic) logic->remove(this);
}

void crossing_t::finish_rd() {
    std::lock_guard<std::mutex> lock(crossing_logic_mutex);
    crossing_logic_t::add(this, (crossing_state_t)state);
}

void crossing_t::calc_image() {
    const bool closed = state > CROSSING_OPEN;
    image = crossing_desc_t::get_image_id(desc->get_background(ns, closed), false);
    foreground_image = crossing_desc_t::get_image_id(desc->get_foreground(ns, closed), false);
}

void crossing_t::state_changed() {
    set_flag(dirty);
    // Called from inside the logic, which the loading threads enter under the mutex.
    state = logic ? (uint8)logic->get_state() : (uint8)CROSSING_INVALID;
    calc_image();
}
