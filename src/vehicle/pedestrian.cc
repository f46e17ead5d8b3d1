#include "vehicle/pedestrian.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "dataobj/loadsave.h"
#include "dataobj/objlist.h"
#include "dataobj/translator.h"
#include "descriptor/desc_table.h"
#include "descriptor/pedestrian_desc.h"
#include "jorplan.h"
#include "jorworld.h"
#include "utils/cbuffer.h"
#include "tpl/line_block_pool_tpl.h"
#include "utils/jorrandom.h"
#include "utils/log.h"
#include "jorteardown.h"

stringhashtable_tpl<const pedestrian_desc_t*> pedestrian_t::table;
weighted_vector_tpl<const pedestrian_desc_t*> pedestrian_t::list;

namespace {

obj_t* load_pedestrian(loadsave_t* file) {
    return new pedestrian_t(file);
}

line_block_pool_tpl<sizeof(pedestrian_t)>& pedestrian_blocks() {
    // Never destroyed: pedestrians may outlive static destruction in a test's world.
    static auto* blocks = new line_block_pool_tpl<sizeof(pedestrian_t)>();
    return *blocks;
}

} // namespace

void* pedestrian_t::operator new(size_t size) {
    if (size == sizeof(pedestrian_t)) return pedestrian_blocks().take();
    return ::operator new(size);
}

void pedestrian_t::operator delete(void* p, size_t size) noexcept {
    if (!p) return;
    if (size == sizeof(pedestrian_t)) {
        pedestrian_blocks().give_back(p);
        return;
    }
    ::operator delete(p);
}

void pedestrian_t::register_loader() {
    objlist_t::register_loader(obj_t::pedestrian, load_pedestrian);
}

bool pedestrian_t::register_desc(const pedestrian_desc_t* desc) {
    register_by_name(table, desc, "pedestrian");
    return true;
}

bool pedestrian_t::successfully_loaded() {
    if (table.empty()) dbg->message("pedestrian_t", "No pedestrians found - feature disabled");
    vector_tpl<const pedestrian_desc_t*> sorted;
    list_by_name(table, sorted);
    list.clear();
    for (const pedestrian_desc_t* desc : sorted) list.append(desc, desc->get_distribution_weight());
    return true;
}

const pedestrian_desc_t* pedestrian_t::find_desc(const char* name) {
    return name ? table.get(name) : nullptr;
}

void pedestrian_t::clear_descs() {
    table.clear();
    list.clear();
}

void pedestrian_t::generate_pedestrians_at(koord3d pos, int& count) {
    if (list.empty() || !welt) return;
    grund_t* gr = welt->lookup(pos);
    const weg_t* road = gr ? gr->get_weg(road_wt) : nullptr;
    // Only a straight road or a bend: never junctions or dead ends.
    if (!road || !ribi_t::is_twoway(road->get_ribi_unmasked())) return;
    for (int i = 1; i <= 4 && count > 0; i++) {
        pedestrian_t* p = new pedestrian_t(gr);
        if (!gr->obj_add(p)) {
            // The ground is full; its destructor must not touch the sync list.
            p->set_flag(not_on_map);
            p->time_to_life = 0;
            delete p;
            return;
        }
        p->calc_height(gr);
        // The group spreads out along the road.
        if (i > 1) p->sync_step((uint32)(i - 1) * 1536);
        welt->sync_add(p);
        count--;
    }
}

void pedestrian_t::generate_pedestrians_near(koord3d pos, int& count) {
    if (list.empty() || !welt || count <= 0) return;
    // The five squares lie a map row apart, so that their lookups would miss the cache one after
    // another: they, their grounds and the grounds' objects are asked for first.
    const karte_t* w = welt;
    const planquadrat_t* here = w->access(pos.get_2d());
    if (here) here->prefetch(0);
    planquadrat_t::prefetch_neighbours(w, pos.get_2d(), ribi_t::all);
    if (here) here->prefetch(2);
    generate_pedestrians_at(pos, count);
    for (const koord& d : koord::nsew) {
        if (count <= 0) break;
        generate_pedestrians_at(pos + koord3d(d, 0), count);
    }
}

pedestrian_t::pedestrian_t(grund_t* gr) : road_user_t(gr, (uint16)jorrand(0xffff)) {
    desc = pick_any_weighted(list);
    animation_steps = 0;
    on_left = jorrand(2) != 0;
    steps_offset = 0;
    time_to_life = strecke[jorrand(8)];
    ped_offset = desc->get_offset();
    ground_here = gr;
    calc_image();
    calc_disp_lane();
}

pedestrian_t::pedestrian_t(loadsave_t* file) : road_user_t() {
    rdwr(file);
    if (desc) {
        ped_offset = desc->get_offset();
        if (welt) welt->sync_add(this);
    } else {
        // The object list drops it; it never joined the sync list.
        set_flag(not_on_map);
        time_to_life = 0;
    }
}

pedestrian_t::~pedestrian_t() {
    if (world_teardown_t::active()) return;
    if (time_to_life > 0 && welt) welt->sync_remove(this);
}

void pedestrian_t::calc_image() {
    image = desc ? desc->get_image_id(ribi_t::get_dir(direction), 0) : IMG_EMPTY;
}

image_id pedestrian_t::get_image() const {
    if (!desc || desc->get_steps_per_frame() == 0) return image;
    const ribi_t::dir d = ribi_t::get_dir(direction);
    const uint16 frames = desc->get_animation_count(d);
    if (frames == 0) return IMG_EMPTY;
    const uint32 frame = (((uint32)animation_steps + steps) / desc->get_steps_per_frame()) % frames;
    return desc->get_image_id(d, (uint16)frame);
}

void pedestrian_t::calc_disp_lane() {
    const ribi_t::ribi side =
        on_left ? (ribi_t::ribi)(ribi_t::north | ribi_t::east) : (ribi_t::ribi)(ribi_t::south | ribi_t::west);
    disp_lane = (direction & side) ? 0 : 4;
}

void pedestrian_t::rotate90() {
    catch_up();
    road_user_t::rotate90();
    calc_disp_lane();
}

void pedestrian_t::info(cbuffer_t& buf) const {
    buf.append(translator::translate("Kein Besitzer\n"));
    const char* maker = desc ? desc->get_copyright() : nullptr;
    if (maker && *maker) buf.printf(translator::translate("Constructed by %s"), maker);
}

sync_result pedestrian_t::sync_step(uint32 delta_t) {
    sync_sleep = 0;
    sync_prefetch = nullptr;
    if (asleep) {
        // Stepped from outside the frame clock, the clock's plan for it no longer holds.
        if (welt && !welt->get_sync_list().is_stepping()) {
            welt->sync_wake_all();
        } else {
            catch_up();
        }
        asleep = false;
    }
    time_to_life = (sint32)std::max<sint64>((sint64)time_to_life - delta_t, INT32_MIN);
    if (time_to_life <= 0) return SYNC_DELETE;
    weg_next += WALK_SPEED * delta_t;
    const uint32 whole = weg_next >> 12;
    if (whole + steps <= steps_next && !use_calc_height && get_flag(dirty)) {
        // Within the tile, already marked for redrawing and no height to redo: all that driving
        // would do, without a call and the branch on whether a step is due (half the frames
        // walk less than one).
        steps = (uint8)(steps + whole);
        weg_next &= 4095;
    } else if (whole != 0) {
        weg_next -= do_drive(weg_next);
    }
    if (time_to_life <= 0) return SYNC_DELETE;
    ask_ahead(delta_t);
    return plan_sleep() ? SYNC_SLEEP : SYNC_OK;
}

bool pedestrian_t::plan_sleep() {
    if (!welt) return false;
    const karte_t::sync_list_t& clock = welt->get_sync_list();
    // Only the frames that take the short way above can be made up later.
    if (!clock.may_sleep_now() || use_calc_height || !get_flag(dirty) || steps > steps_next) return false;
    const uint32 hop_at = ((uint32)steps_next - steps + 1) << 12;
    if (weg_next >= hop_at) return false;
    const uint32 hop_ms = (hop_at - weg_next + WALK_SPEED - 1) / WALK_SPEED;
    sync_sleep = std::min(hop_ms, (uint32)time_to_life);
    // The frame it wakes in looks up the next tile first (or its own, to leave it).
    sync_prefetch = hop_ms <= (uint32)time_to_life ? ground_next : ground_here;
    asleep_since = clock.get_clock() + clock.get_frame_delta();
    asleep = true;
    return true;
}

void pedestrian_t::catch_up() {
    if (!asleep || !welt) return;
    // The frames slept all took the short way: their sums.
    const uint32 slept = welt->get_sync_list().get_clock() - asleep_since;
    asleep_since += slept;
    time_to_life -= (sint32)slept;
    const uint32 walked = weg_next + WALK_SPEED * slept;
    steps = (uint8)(steps + (walked >> 12));
    weg_next = walked & 4095;
}

void pedestrian_t::sync_wake() {
    catch_up();
    asleep = false;
}

void pedestrian_t::sync_skip(uint32 delta_t) {
    if (asleep) asleep_since += delta_t;
}

void pedestrian_t::ask_ahead(uint32 delta_t) {
    // A pedestrian walks a tile in seconds: only the two frames before a lookup ask, the first
    // for the squares, the second for what they point to.
    if (!welt) return;
    const karte_t* w = welt;
    const uint32 ahead = WALK_SPEED * delta_t;
    if (time_to_life <= 2 * (sint32)delta_t) {
        // The frame after time_to_life runs out removes it from its ground.
        const planquadrat_t* pl = w->access(get_pos().get_2d());
        if (!pl) return;
        if (time_to_life > (sint32)delta_t) {
            __builtin_prefetch(pl);
            __builtin_prefetch(ground_here);
        } else {
            pl->prefetch(1);
        }
        return;
    }
    // Whole steps driven over the next one or two frames against the steps left on this tile.
    const uint32 left = (uint32)steps_next - steps;
    const bool hop_in_one = ((weg_next + ahead) >> 12) > left;
    if (!hop_in_one && ((weg_next + 2 * ahead) >> 12) <= left) return;
    const planquadrat_t* next = w->access(pos_next.get_2d());
    if (!next) return;
    if (!hop_in_one) {
        __builtin_prefetch(next);
        __builtin_prefetch(ground_next);
    } else {
        next->prefetch(2);
    }
    for (const koord& d : koord::nsew) {
        if (const planquadrat_t* pl = w->access(pos_next.get_2d() + d)) {
            if (hop_in_one) {
                pl->prefetch(0);
            } else {
                __builtin_prefetch(pl);
            }
        }
    }
}

grund_t* pedestrian_t::hop_check() {
    grund_t* gr = welt ? welt->lookup(pos_next) : nullptr;
    if (gr && gr->hat_weg(road_wt)) return gr;
    time_to_life = 0;
    return nullptr;
}

void pedestrian_t::hop(grund_t* gr) {
    const koord3d from = get_pos();
    leave_tile();
    set_pos(gr->get_pos());
    enter_tile(gr);
    const weg_t* weg = gr->get_weg(road_wt);
    if (!weg) {
        // The road went between the check and the hop: the pedestrian vanishes.
        time_to_life = 0;
        return;
    }

    ribi_t::ribi current_direction = direction;
    if (!ribi_t::is_single(current_direction)) current_direction = ribi_type(from, get_pos());
    const ribi_t::ribi reverse_direction = ribi_t::backward(current_direction);
    const ribi_t::ribi ribi = (ribi_t::ribi)(weg->get_ribi_unmasked() & ~reverse_direction);
    const uint32 offset = ribi_t::is_single(ribi) ? 0 : jorrand(4);

    grund_t* to = nullptr;
    ribi_t::ribi new_direction = ribi_t::none;
    for (uint32 r = 0; r < 4; r++) {
        const ribi_t::ribi d = ribi_t::nsew[(offset + r) & 3];
        grund_t* n = nullptr;
        if ((ribi & d) && gr->get_neighbour(n, road_wt, d)) {
            new_direction = d;
            to = n;
            break;
        }
    }
    steps_offset = 0;
    ground_here = gr;
    ground_next = to;
    if (to) {
        pos_next = to->get_pos();
        bool inner_curve = false;
        if (new_direction != current_direction) {
            const ribi_t::ribi own_side =
                on_left ? ribi_t::rotate90l(current_direction) : ribi_t::rotate90(current_direction);
            if (new_direction == own_side) {
                // The short way round the inner corner, straight from the old tile.
                direction = calc_set_direction(from, pos_next);
                steps_next = (uint8)((uint32)ped_offset * 181 / 128);
                inner_curve = true;
            } else {
                on_left = !on_left;
            }
        }
        if (!inner_curve) direction = calc_set_direction(get_pos(), pos_next);
    } else {
        // A dead end: turn back, starting part-way into the tile on the other side.
        pos_next = from;
        direction = calc_set_direction(get_pos(), from);
        steps_offset = (uint16)(256 - ped_offset);
        steps_next = (uint8)(ped_offset & 0xFF);
        on_left = !on_left;
    }
    calc_disp_lane();

    if (desc && desc->get_steps_per_frame() > 0) {
        const uint32 steps_per_animation =
            (uint32)desc->get_steps_per_frame() * desc->get_animation_count(ribi_t::get_dir(direction));
        if (steps_per_animation != 0)
            animation_steps = (uint16)((animation_steps + steps_next + 1u) % steps_per_animation);
    } else {
        animation_steps = 0;
    }
    calc_image();
}

void pedestrian_t::add_screen_offset(int& x, int& y, int raster_width) const {
    const bool straight = dx != 0 && dy != 0;
    sint32 display_steps = (sint32)(((uint32)steps + steps_offset) * (uint32)raster_width);
    if (straight) {
        display_steps &= ~1023;
    } else {
        display_steps = (sint32)(((sint64)display_steps * vehicle_base_t::get_diagonal_multiplier()) >> 10);
    }
    x += (dx * display_steps) >> 10;
    y += ((dy * display_steps) >> 10) + get_hoff((sint16)raster_width) / 64;
    if (on_left) {
        sint32 left_off_steps = ((128 - (sint32)ped_offset) * 2 * raster_width) & ~1023;
        if (!straight) left_off_steps >>= 1;
        x += (2 * left_off_steps * dy) >> 10;
        y -= (left_off_steps * dx) >> 11;
    }
}

void pedestrian_t::rdwr(loadsave_t* file) {
    if (!file->is_loading()) catch_up();
    file->start_tag("fussgaenger_t");
    road_user_t::rdwr(file);
    const bool loading = file->is_loading();
    // Read into a bounded buffer: a longer name is a read error.
    char name[256] = {};
    if (loading) {
        file->rdwr_str(name, sizeof(name));
    } else {
        const char* saved = desc ? desc->get_name() : "";
        file->rdwr_str(saved);
    }
    if (file->is_version_atleast(120, 6)) {
        file->rdwr_short(steps_offset);
        file->rdwr_bool(on_left);
    }
    if (loading) {
        name[sizeof(name) - 1] = 0;
        desc = table.get(name);
        if (!desc && !list.empty()) desc = pick_any_weighted(list);
        if (file->is_version_less(89, 4)) time_to_life = strecke[jorrand(8)];
        calc_disp_lane();
    }
    file->end_tag("fussgaenger_t");
}
