/*
 * Starts, saves and reloads the state shared by movers on roads: heading, movement budget,
 * progress within the tile and lifetime. A new object draws its heading and next tile from a
 * random number, a loaded one takes them from its record in rdwr. If the recorded heading is
 * unusable and the position is not yet known, rdwr leaves direction at none, and finish_rd
 * completes the repair once the position is set. dx and dy are derived from direction and must
 * change with it.
 */
#include "vehicle/road_user.h"

#include <algorithm>
#include <climits>

#include "boden/grund.h"
#include "dataobj/environment.h"
#include "dataobj/loadsave.h"
#include "jorworld.h"
#include "utils/log.h"
#include "jorteardown.h"

road_user_t::road_user_t() : vehicle_base_t() {
    set_pos(koord3d::invalid);
    if (welt) set_owner(welt->get_public_player());
}

road_user_t::road_user_t(grund_t* gr, uint16 random) : vehicle_base_t(gr->get_pos()) {
    weg_next = random;
    if (welt) set_owner(welt->get_public_player());

    const ribi_t::ribi road_ribi = gr->get_weg_ribi(road_wt);
    grund_t* to = nullptr;
    direction = ribi_t::nsew[random & 3];
    // Tries the four directions in turn from a random start: random 6 gives 6 & 3 = 2 and tests
    // entries 2, 3, 0, 1. If none connects, direction keeps entry 2 and to stays null.
    for (uint16 r = 0; r < 4; r++) {
        const ribi_t::ribi d = ribi_t::nsew[(random + r) & 3];
        grund_t* n = nullptr;
        if ((road_ribi & d) && gr->get_neighbour(n, road_wt, d)) {
            direction = d;
            to = n;
            break;
        }
    }
    const ribi_t::dir d = ribi_t::get_dir(direction);
    dx = dxdy[d][0];
    dy = dxdy[d][1];
    // Starts on the side the mover comes from, so that it crosses the tile: a negative dx begins
    // at +16.
    set_xoff(dx < 0 ? 16 : -16);
    set_yoff(dy < 0 ? 8 : -8);

    if (to) {
        pos_next = to->get_pos();
    } else {
        // Nothing connects: aim at the square ahead, or stay put at the map's edge.
        const grund_t* ahead =
            welt ? welt->lookup_kartenboden(get_pos().get_2d() + koord(direction)) : nullptr;
        pos_next = ahead ? ahead->get_pos() : get_pos();
    }
}

road_user_t::~road_user_t() {
    if (world_teardown_t::active()) return;
    mark_image_dirty(get_image(), 0);
}

void road_user_t::show_info() {
    if (env_t::road_user_info) obj_t::show_info();
}

bool road_user_t::is_drivable(ribi_t::ribi r) {
    return ribi_t::is_single(r) || ribi_t::is_bend(r);
}

void road_user_t::repair_direction() {
    ribi_t::ribi toward = ribi_type(get_pos(), pos_next);
    if (!is_drivable(toward)) toward = ribi_t::north;
    direction = toward;
    const ribi_t::dir d = ribi_t::get_dir(direction);
    dx = dxdy[d][0];
    dy = dxdy[d][1];
}

void road_user_t::finish_rd() {
    if (!is_drivable(direction)) repair_direction();
    calc_height(welt ? welt->lookup(get_pos()) : nullptr);
    calc_image();
}

void road_user_t::rdwr(loadsave_t* file) {
    file->start_tag("verkehrsteilnehmer_t");
    const bool loading = file->is_loading();
    const uint32 version = file->get_version_int();
    const sint8 live_xoff = get_xoff();
    const sint8 live_yoff = get_yoff();
    sint16 hoff = loading ? 0 : get_hoff(1);
    if (!loading && version < 99018) {
        // Old records keep pixel offsets instead of steps; the live object is restored below.
        set_xoff((sint8)(live_xoff + dx * (steps / 16)));
        set_yoff((sint8)(live_yoff + hoff + dy * (steps / 16)));
    }
    // The budget goes out whole; loading alone keeps its low 16 bits.
    uint32 budget = weg_next;
    sint32 dir = direction;
    if (version < 86006) {
        obj_t::rdwr(file);
        sint32 ignored = 0;
        file->rdwr_long(ignored);
        file->rdwr_long(ignored);
        sint32 w = (sint32)budget;
        file->rdwr_long(w);
        budget = (uint32)w;
        // dx and dy go into old records but are dropped on loading, because they follow from the
        // direction read below.
        sint32 old_dx = dx, old_dy = dy;
        file->rdwr_long(old_dx);
        file->rdwr_long(old_dy);
        file->rdwr_long(dir);
        sint32 h = hoff;
        file->rdwr_long(h);
        hoff = (sint16)std::clamp<sint32>(h, INT16_MIN, INT16_MAX);
    } else {
        obj_t::rdwr(file);
        if (version < 99005) {
            sint32 ignored = 0;
            file->rdwr_long(ignored);
        }
        file->rdwr_long(budget);
        if (version < 99018) {
            sint8 old_dx = dx, old_dy = dy;
            file->rdwr_byte(old_dx);
            file->rdwr_byte(old_dy);
        } else {
            file->rdwr_byte(steps);
            file->rdwr_byte(steps_next);
        }
        file->rdwr_long(dir);
        if (version >= 99005 && version <= 99016) {
            sint8 h = (sint8)hoff;
            file->rdwr_byte(h);
            hoff = h;
        } else {
            file->rdwr_short(hoff);
        }
    }
    pos_next.rdwr(file);
    if (version >= 89005) file->rdwr_long(time_to_life);

    if (!loading) {
        set_xoff(live_xoff);
        set_yoff(live_yoff);
        file->end_tag("verkehrsteilnehmer_t");
        return;
    }

    weg_next = budget & 0xFFFF;
    direction = (ribi_t::ribi)(dir & 15);
    // Comparing with the unmasked value catches stray high bits: 18 becomes 2 after the mask and
    // is repaired even if 2 alone could be driven.
    if (dir != direction || !is_drivable(direction)) {
        // The object list sets the position after reading: the repair waits for finish_rd then.
        dbg->warning("road_user_t::rdwr()", "direction %d toward (%s) cannot be driven: repaired", (int)dir,
                     pos_next.get_str());
        direction = ribi_t::none;
        if (get_pos() != koord3d::invalid) repair_direction();
    }
    const ribi_t::dir d = ribi_t::get_dir(direction);
    dx = dxdy[d][0];
    dy = dxdy[d][1];

    if (version < 99018) {
        const int a = get_xoff();
        // Takes out the height that saving added to the y offset.
        const int b = get_yoff() - hoff;
        int i = 0;
        while (i < 16 && !is_about_to_hop((sint8)(a + i * dx), (sint8)(b + i * dy))) i++;
        // i counts the steps left before the hop, k those already taken. The offsets go back to
        // the start of the tile because progress now lives in steps: i = 4 gives k = 12 and, with
        // dx and dy both non-zero, steps = 255 - 64 = 191.
        const int k = 16 - i;
        set_xoff((sint8)(a - dx * k));
        set_yoff((sint8)(b - dy * k));
        if (dx != 0 && dy != 0) {
            steps_next = 255;
            steps = (uint8)(255 - 16 * i);
        } else {
            steps_next = 128;
            steps = (uint8)(16 * (8 - i));
            // i = 0 gives 128; 127 keeps steps below steps_next.
            if (steps == 128) steps = 127;
        }
    }
    // Records before 89005 bring no lifetime, so the initial 0 becomes 1 here.
    if (time_to_life <= 0) time_to_life = 1;
    file->end_tag("verkehrsteilnehmer_t");
}
