/*
 * Connects a crossing with the logic object that holds the open or closed state for its line. The
 * crossing keeps a copy of that state, which calc_image refreshes under the shared mutex before it
 * chooses the pictures. A loaded crossing attaches twice: first in rdwr with the type found from
 * the record, then in finish_rd, once the ways' real speeds and directions are known. The
 * destructor leaves the logic again.
 */
#include "obj/crossing.h"

#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "dataobj/loadsave.h"
#include "dataobj/objlist.h"
#include "dataobj/translator.h"
#include "descriptor/crossing_desc.h"
#include "jordebug.h"
#include "jorworld.h"
#include "utils/cbuffer.h"
#include "jorteardown.h"

// Recursive, so a thread that already holds it can enter calc_image, which locks it again, without
// blocking itself.
std::recursive_mutex crossing_logic_mutex;

namespace {
obj_t* load_crossing(loadsave_t* file) {
    return new crossing_t(file);
}

// Image i of the list; the normal image when the snow one is missing; IMG_EMPTY without list.
image_id list_image(const image_list_t* list, uint16 i) {
    if (!list) return IMG_EMPTY;
    const image_id id = list->get_image_id(i);
    // The fallback covers index 1 alone; a missing normal picture stays IMG_EMPTY.
    if (id == IMG_EMPTY && i == 1) return list->get_image_id(0);
    return id;
}
} // namespace

void crossing_t::register_loader() {
    objlist_t::register_loader(obj_t::crossing, load_crossing);
}

crossing_t::crossing_t(player_t* owner, koord3d pos, const crossing_desc_t* desc, uint8 ns)
    : obj_no_info_t(pos), desc(desc), ns(ns) {
    set_owner(owner);
}

crossing_t::crossing_t(loadsave_t* file) : obj_no_info_t() {
    rdwr(file);
}

crossing_t::~crossing_t() {
    std::lock_guard<std::recursive_mutex> lock(crossing_logic_mutex);
    if (!logic) return;
    // The neighbours go with the world: no line is split, the last one frees the logic.
    if (world_teardown_t::active())
        logic->forget(this);
    else
        logic->remove(this);
}

void crossing_t::attach() {
    if (!desc) return;
    std::lock_guard<std::recursive_mutex> lock(crossing_logic_mutex);
    // Sets the state and lets the logic recount it.
    crossing_logic_t::add(this, (crossing_state_t)state);
}

void crossing_t::finish_rd() {
    const grund_t* gr = welt ? welt->lookup(get_pos()) : nullptr;
    weg_t* w1 = gr && desc ? gr->get_weg(desc->get_waytype(0)) : nullptr;
    weg_t* w2 = gr && desc ? gr->get_weg(desc->get_waytype(1)) : nullptr;
    // Leaving here keeps the type, the orientation and the logic as rdwr set them.
    if (!w1 || !w2) {
        dbg->error("crossing_t::finish_rd", "way/ground missing at %i,%i => ignore", get_pos().x,
                   get_pos().y);
        return;
    }
    // The record's speeds may differ from those of the ways now on the ground, so the search is
    // repeated with the real ones. When nothing is found, the loaded type stays.
    const crossing_desc_t* better =
        crossing_logic_t::get_crossing(desc->get_waytype(0), desc->get_waytype(1), w1->get_max_speed(),
                                       w2->get_max_speed(), welt->get_timeline_year_month());
    if (better && better != desc) desc = better;
    w1->count_sign();
    w2->count_sign();
    // The type's way order may have changed with it.
    const weg_t* second = gr->get_weg(desc->get_waytype(1));
    // Must follow the change of type, because ns describes the way that belongs to the type's
    // second way type.
    ns = second && ribi_t::is_straight_ns(second->get_ribi_unmasked()) ? 1 : 0;
    attach();
}

void crossing_t::calc_image() {
    {
        // The lock is held just for copying the state; the pictures are then chosen from the copy.
        std::lock_guard<std::recursive_mutex> lock(crossing_logic_mutex);
        if (logic) state = (uint8)logic->get_state();
    }
    if (!desc) return;
    const uint16 i = is_in_snow() ? 1 : 0;
    // The other states share the open pictures.
    const bool closed = state == CROSSING_CLOSED;
    foreground_image = list_image(desc->get_foreground(ns, closed), i);
    image = list_image(desc->get_background(ns, closed), i);
}

void crossing_t::state_changed() {
    // The old pictures must be marked before calc_image replaces them, or their screen area would
    // not be redrawn.
    mark_image_dirty(image, 0);
    mark_image_dirty(foreground_image, 0);
    set_flag(dirty);
    calc_image();
}

bool crossing_t::check_season(bool calc_only_season_change) {
    if (!calc_only_season_change) calc_image();
    return true;
}

void crossing_t::rotate90() {
    obj_t::rotate90();
    ns = ns ? 0 : 1;
}

const char* crossing_t::is_deletable(const player_t* p) {
    if (get_player_nr() == 1) return nullptr;
    return obj_t::is_deletable(p);
}

void crossing_t::info(cbuffer_t& buf) const {
    buf.append(translator::translate("Kreuzung"));
    buf.append("\n");
    if (logic) logic->info(buf);
    buf.append("\n");
    if (const char* maker = desc ? desc->get_copyright() : nullptr) {
        buf.printf(translator::translate("Constructed by %s"), maker);
        buf.append("\n\n");
    }
}

void crossing_t::rdwr(loadsave_t* file) {
    file->start_tag("crossing_t");
    obj_t::rdwr(file);
    // The logic's state is the current one, so it is saved in place of the copy; without a logic 0
    // is written.
    uint8 s = file->is_saving() && logic ? (uint8)logic->get_state() : state;
    if (file->is_saving() && !logic) s = 0;
    file->rdwr_byte(s);
    file->rdwr_byte(ns);
    if (file->is_loading()) {
        // Keeps the two lowest bits, so a stored 7 becomes 3. ns is reduced to 0 or 1, the two
        // values rotate90 switches between.
        state = s & 3;
        ns = ns ? 1 : 0;
    }
    if (file->is_loading() && file->get_version_int() < 99016) {
        // The layout before that held the way objects themselves.
        dbg->error("crossing_t::rdwr()", "I should be never forced to load old style crossings!");
        file->set_error("crossing_t::rdwr()", "I should be never forced to load old style crossings!");
        file->end_tag("crossing_t");
        return;
    }
    uint8 wt1 = desc ? (uint8)desc->get_waytype(0) : 0;
    uint8 wt2 = desc ? (uint8)desc->get_waytype(1) : 0;
    file->rdwr_byte(wt1);
    file->rdwr_byte(wt2);
    // These values stand in for speeds the save does not hold. Version 110000 stores the first
    // speed but not the second, so speed2 stays 999 there; from 110001 on both are read.
    sint32 speed1 = 999, speed2 = 999;
    if (desc && file->is_saving()) {
        speed1 = desc->get_maxspeed(0);
        speed2 = desc->get_maxspeed(1);
    }
    if (file->get_version_int() > 109999) file->rdwr_long(speed1);
    if (file->get_version_int() > 110000) file->rdwr_long(speed2);
    if (file->is_loading() && !file->is_error()) {
        const uint16 month = welt ? welt->get_timeline_year_month() : 0;
        // The type itself is not saved by name, but found again from the two way types and speeds.
        // A second search with month 0 drops the timeline, so a type outside its years can still
        // be loaded.
        desc = crossing_logic_t::get_crossing((waytype_t)wt1, (waytype_t)wt2, speed1, speed2, month);
        if (!desc) {
            dbg->warning(
                "crossing_t::rdwr()",
                "requested for waytypes %i and %i not available, try to load object without timeline", wt1,
                wt2);
            desc = crossing_logic_t::get_crossing((waytype_t)wt1, (waytype_t)wt2, speed1, speed2, 0);
        }
        if (!desc) {
            dbg->error("crossing_t::rdwr()", "requested for waytypes %i and %i but nothing defined!", wt1,
                       wt2);
            file->set_error("crossing_t::rdwr()", "requested for waytypes %i and %i but nothing defined!",
                            wt1, wt2);
        } else {
            attach();
        }
    }
    file->end_tag("crossing_t");
}
