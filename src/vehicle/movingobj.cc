/*
 * Moves wandering objects from tile to tile and keeps the list of their kinds. Kinds are first
 * collected by name; successfully_loaded then builds the sorted list, and an object stores its
 * kind as a position in it, so the list must stand before objects are created or loaded. On the
 * frame clock sync_step turns time into distance for do_drive, which asks hop_check for the next
 * ground at a tile's end and then calls hop. The route is planned two tiles ahead: hop_check fills
 * pos_next_next, and hop enters pos_next and shifts the plan on by one.
 */
#include "vehicle/movingobj.h"

#include <algorithm>

#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "dataobj/environment.h"
#include "dataobj/loadsave.h"
#include "dataobj/objlist.h"
#include "dataobj/translator.h"
#include "descriptor/desc_table.h"
#include "descriptor/groundobj_desc.h"
#include "jorworld.h"
#include "obj/groundobj.h"
#include "player/jorplay.h"
#include "utils/cbuffer.h"
#include "dataobj/freelist.h"
#include "utils/jorrandom.h"
#include "utils/jorstring.h"
#include "utils/log.h"
#include "jorteardown.h"

stringhashtable_tpl<const groundobj_desc_t*> movingobj_t::desc_table;
vector_tpl<const groundobj_desc_t*> movingobj_t::movingobj_typen;

namespace {

obj_t* load_movingobj(loadsave_t* file) {
    return new movingobj_t(file);
}

} // namespace

void movingobj_t::register_loader() {
    objlist_t::register_loader(obj_t::movingobj, load_movingobj);
}

bool movingobj_t::register_desc(groundobj_desc_t* desc) {
    register_by_name<groundobj_desc_t>(desc_table, desc, "movingobj");
    return true;
}

bool movingobj_t::successfully_loaded() {
    list_by_name(desc_table, movingobj_typen);
    for (uint32 i = 0; i < movingobj_typen.get_count(); i++) {
        // The index must equal the list position, because rdwr stores get_index() as movingobjtype
        // and get_desc uses that to look up the list.
        const_cast<groundobj_desc_t*>(movingobj_typen[i])->set_index(uint16(i));
    }
    if (desc_table.empty()) {
        // The null entry keeps the list from being empty: when a game is loaded, the random choice
        // in rdwr then has a range of 1, yields index 0, and get_desc answers null.
        movingobj_typen.append(nullptr);
        dbg->message("movingobj_t", "No movingobj found - feature disabled");
    }
    return true;
}

const groundobj_desc_t* movingobj_t::find_desc(const char* name) {
    return name ? desc_table.get(name) : nullptr;
}

const groundobj_desc_t* movingobj_t::random_movingobj_for_climate(climate cl) {
    uint32 total = 0;
    for (const groundobj_desc_t* d : movingobj_typen) {
        if (d && d->is_allowed_climate(cl)) total += d->get_distribution_weight();
    }
    // Leaves before the draw, so a climate without kinds takes no number from the random
    // generator.
    if (total == 0) return nullptr;
    const uint32 w = jorrand(total);
    uint32 sum = 0;
    for (const groundobj_desc_t* d : movingobj_typen) {
        if (!d || !d->is_allowed_climate(cl)) continue;
        sum += d->get_distribution_weight();
        if (sum >= w) return d;
    }
    return nullptr;
}

void movingobj_t::clear_descs() {
    desc_table.clear();
    movingobj_typen.clear();
}

// Hides the size pools of vehicle_base_t. New and delete must both use the free list, and delete
// has to hand back the size that was requested.
void* movingobj_t::operator new(size_t size) {
    return freelist_t::gimme_node(size);
}

void movingobj_t::operator delete(void* p, size_t size) {
    freelist_t::putback_node(size, p);
}

movingobj_t::movingobj_t(koord3d pos, const groundobj_desc_t* desc) : vehicle_base_t(pos) {
    if (!desc || !movingobj_typen.is_contained(desc)) {
        dbg->fatal("movingobj_t::movingobj_t()", "kind %s is not registered",
                   desc ? desc->get_name() : "(null)");
    }
    movingobjtype = (uint16)movingobj_typen.index_of(desc);
    // Called for its side effects too: it sets dx, dy and steps_next. It has to come before
    // calc_image, which picks the picture by direction.
    direction = calc_set_direction(koord3d(0, 0, 0), koord3d(koord(ribi_t::west), 0));
    calc_image();
    if (welt) welt->sync_add(this);
}

movingobj_t::movingobj_t(loadsave_t* file) : vehicle_base_t() {
    rdwr(file);
    // An object without a kind stays off the sync list and so never moves.
    if (get_desc() && welt) welt->sync_add(this);
}

movingobj_t::~movingobj_t() {
    if (world_teardown_t::active()) return;
    if (welt) welt->sync_remove(this);
}

// Null for the placeholder entry and for an index past the list, as after clear_descs; callers
// have to handle it.
const groundobj_desc_t* movingobj_t::get_desc() const {
    return movingobjtype < movingobj_typen.get_count() ? movingobj_typen[movingobjtype] : nullptr;
}

waytype_t movingobj_t::get_waytype() const {
    const groundobj_desc_t* desc = get_desc();
    return desc ? desc->get_waytype() : ignore_wt;
}

bool movingobj_t::is_flying() const {
    return get_waytype() == air_wt;
}

void movingobj_t::calc_image() {
    const groundobj_desc_t* desc = get_desc();
    if (!desc) {
        image = IMG_EMPTY;
        return;
    }
    const karte_t* w = welt;
    const uint8 s =
        groundobj_t::season_index(desc->get_seasons(), is_in_snow(), w ? w->get_season() : 0, year_phase());
    image = desc->get_image_id(ribi_t::get_dir(direction), s);
}

bool movingobj_t::check_season(bool) {
    const image_id old = image;
    calc_image();
    if (old != image) mark_image_dirty(image, 0);
    return true;
}

void movingobj_t::rdwr(loadsave_t* file) {
    file->start_tag("movingobj_t");
    obj_t::rdwr(file);
    sint32 dir = direction;
    file->rdwr_long(dir);
    if (file->is_loading()) {
        // Only the four direction bits mean anything: a broken value cannot index past them.
        direction = (ribi_t::ribi)(dir & 15);
        // dx and dy are not in the savegame; they follow from the direction, while steps_next is
        // read from the file.
        const ribi_t::dir d = ribi_t::get_dir(direction);
        dx = dxdy[d][0];
        dy = dxdy[d][1];
    }
    file->rdwr_byte(steps);
    file->rdwr_byte(steps_next);
    pos_next.rdwr(file);
    koord next_next = pos_next_next.get_2d();
    next_next.rdwr(file);
    // The file holds just x and y. The height 0 does no harm, since hop_check sets pos_next_next
    // from a real position before hop reads it.
    if (file->is_loading()) pos_next_next = koord3d(next_next, 0);
    file->rdwr_short(timetochange);
    char name[128] = {};
    const groundobj_desc_t* desc = groundobj_t::rdwr_desc_name(file, get_desc(), name, find_desc);
    if (file->is_loading()) {
        // A kind the pak set lacks becomes a random one of those it has.
        if (desc && !desc_table.empty()) {
            movingobjtype = desc->get_index();
        } else {
            movingobjtype = (uint16)jorrand(movingobj_typen.get_count());
        }
        use_calc_height = true;
        calc_image();
    }
    // Runs on saving as well. The undriven distance is not stored, so the running game and one
    // loaded from the file both go on from 0.
    weg_next = 0;
    file->end_tag("movingobj_t");
}

void movingobj_t::cleanup(player_t* player) {
    const groundobj_desc_t* desc = get_desc();
    if (desc) player_t::book_construction_costs(player, -desc->get_price(), get_pos().get_2d(), ignore_wt);
    mark_image_dirty(image, 0);
}

void movingobj_t::info(cbuffer_t& buf) const {
    obj_t::info(buf);
    const groundobj_desc_t* desc = get_desc();
    if (!desc) return;
    buf.append(translator::translate(desc->get_name()));
    const char* maker = desc->get_copyright();
    if (maker && *maker) {
        buf.append("\n");
        buf.printf(translator::translate("Constructed by %s"), maker);
    }
    buf.append("\n");
    buf.append(translator::translate("cost for removal"));
    char price[128];
    money_to_string(price, desc->get_price() / 100.0);
    buf.append(price);
}

void movingobj_t::show_info() {
    if (env_t::tree_info) obj_t::show_info();
}

sync_result movingobj_t::sync_step(uint32 delta_t) {
    const groundobj_desc_t* desc = get_desc();
    if (!desc) return SYNC_OK;
    weg_next += delta_t * (uint32)desc->get_speed();
    // do_drive takes whole steps of 4096 and the rest stays as credit. At speed 80 and 50 ms a
    // frame, the first frame collects 4000 and drives nothing; the second has 8000, drives 4096
    // and keeps 3904.
    weg_next -= do_drive(weg_next);
    return SYNC_OK;
}

bool movingobj_t::check_next_tile(const grund_t* gr) const {
    const groundobj_desc_t* desc = get_desc();
    if (!gr || !desc) return false;
    const karte_t* w = welt;
    const uint8 cl = w ? w->get_climate(gr->get_pos().get_2d()) : (uint8)water_climate;
    if (!desc->is_allowed_climate(cl)) return false;
    switch (desc->get_waytype()) {
    case road_wt:
        if (gr->get_typ() != grund_t::boden || !slope_t::is_way(gr->get_grund_hang())) return false;
        // Open ground without any way is accepted; a tile with ways needs a road among them, and
        // one without a sidewalk.
        if (gr->hat_wege()) {
            const weg_t* road = gr->get_weg(road_wt);
            if (!road || road->hat_gehweg()) return false;
        }
        break;
    case air_wt:
        // Air and water kinds return here and below, so the tree test at the end does not apply to
        // them.
        return gr->get_typ() == grund_t::boden || gr->get_typ() == grund_t::wasser;
    case water_wt:
        return gr->is_water() || gr->hat_weg(water_wt);
    case ignore_wt:
        if (!gr->ist_natur() || !slope_t::is_way(gr->get_grund_hang())) return false;
        break;
    default:
        return true;
    }
    // The kind's tree flag decides whether it may enter a tile with a tree; the tile is searched
    // for one only when the flag is off.
    return desc->can_build_trees_here() || !gr->suche_obj(obj_t::baum);
}

grund_t* movingobj_t::hop_check() {
    karte_t* w = welt;
    if (!w) return nullptr;
    bool straight_on = false;
    if (timetochange != 0) {
        const koord offset(direction);
        // A diagonal run is a staircase, so its next tile is counted from the current position. At
        // (6,5) with pos_next (6,6) and offset (1,1) this gives (7,6), a neighbour of pos_next;
        // counting from pos_next would give (7,7), which is not.
        const koord from = offset.x != 0 && offset.y != 0 ? get_pos().get_2d() : pos_next.get_2d();
        const grund_t* gr = w->lookup_kartenboden(from + offset);
        if (check_next_tile(gr)) {
            pos_next_next = gr->get_pos();
            straight_on = true;
        } else {
            // A blocked straight run ends early, and the block below picks a new tile in the same
            // call.
            timetochange = 0;
        }
    }
    if (timetochange == 0) {
        const groundobj_desc_t* desc = get_desc();
        const sint64 speed = desc ? desc->get_speed() : 0;
        // Faster kinds can get longer straight runs. Speed 512 gives (2560 + 31) / 64 = 40, a
        // third of that is 13, and the draw is 0 to 12 tiles.
        const sint64 kmh = std::max<sint64>(0, (speed * 5 + 31) / 64);
        timetochange =
            (uint16)std::min<uint32>(jorrand((uint32)std::min<sint64>(kmh / 3, 0xFFFFFFFF)), 65535);
        const grund_t* to[4];
        uint32 count = 0;
        for (int i = 0; i < 4; i++) {
            const grund_t* gr = w->lookup_kartenboden(pos_next.get_2d() + koord::nsew[i]);
            // The current tile is left out, so the object turns back only when no other neighbour
            // of pos_next is permitted.
            if (check_next_tile(gr) && gr->get_pos() != get_pos()) to[count++] = gr;
        }
        pos_next_next = count > 0 ? to[jorrand(count)]->get_pos() : get_pos();
    } else if (straight_on) {
        timetochange--;
    }
    // The choice above concerns the tile after this one; the ground returned is the one to enter
    // now.
    return w->lookup(pos_next);
}

void movingobj_t::hop(grund_t* gr) {
    // Must come before set_pos, because the object is taken off the tile its position names.
    leave_tile();
    // With pos_next on its own square the object turns round in place. calc_set_direction is not
    // called here, so dx and dy are negated by hand to match the new direction.
    if (pos_next.get_2d() == get_pos().get_2d()) {
        direction = ribi_t::backward(direction);
        dx = (sint8)-dx;
        dy = (sint8)-dy;
        calc_image();
    } else {
        const ribi_t::ribi old = direction;
        // get_pos() is still the old tile here, so the direction spans two tiles and a corner
        // becomes a diagonal: from (5,5) through (6,5) to (6,6) the offset is (1,1).
        direction = calc_set_direction(get_pos(), pos_next_next);
        if (old != direction) calc_image();
    }
    if (get_pos() != pos_next) {
        set_pos(pos_next);
        set_flag(dirty);
    }
    enter_tile(gr);
    // Comes last, since the steps above still read pos_next as the tile being entered.
    pos_next = pos_next_next;
}
