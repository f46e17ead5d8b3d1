/*
 * Manages one map square: its stack of grounds, the change of its surface between land and water,
 * and the list of stops that reach it. A single ground sits directly in data.one, two or more in
 * an allocated array in data.some, and ground_size tells which form holds. Index 0 is the surface
 * ground, and the grounds added above it are kept by rising height. Replacing a ground deletes the
 * old one, so its pointer must be fetched again afterwards. The stop list is ordered by distance,
 * except while it is filled unsorted until sort_haltlist() runs.
 */
#include "jorplan.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <sys/mman.h>

#include "boden/boden.h"
#include "boden/brueckenboden.h"
#include "boden/fundament.h"
#include "boden/grund.h"
#include "boden/monorailboden.h"
#include "boden/tunnelboden.h"
#include "boden/wasser.h"
#include "dataobj/loadsave.h"
#include "gui/reliefkarte.h"
#include "jordebug.h"
#include "jorhalt.h"
#include "jorworld.h"
#include "player/jorplay.h"

karte_t*& planquadrat_t::welt = karte_t::world;

namespace {

// Two MiB, which is both the alignment of big arrays and the size from which they are allocated
// differently.
constexpr size_t large_page = (size_t)2 << 20;

} // namespace

void* planquadrat_t::operator new[](size_t size) {
    if (size < large_page) return ::operator new[](size);
    // aligned_alloc() wants a multiple of the alignment, so the size is rounded up: 5 MiB becomes
    // 6 MiB.
    const size_t bytes = (size + large_page - 1) / large_page * large_page;
    void* p = std::aligned_alloc(large_page, bytes);
    if (!p) throw std::bad_alloc();
    // Only a wish: on small pages the array works the same.
    madvise(p, bytes, MADV_HUGEPAGE);
    return p;
}

// The size decides which allocator the memory came from, so this threshold must stay the same as
// in operator new[].
void planquadrat_t::operator delete[](void* p, size_t size) noexcept {
    if (size < large_page) {
        ::operator delete[](p);
    } else {
        std::free(p);
    }
}

planquadrat_t::~planquadrat_t() {
    if (ground_size <= 1) {
        // The square forgets the ground before deleting it, so that a lookup made during the
        // deletion does not find it here.
        grund_t* gr = data.one;
        data.one = nullptr;
        ground_size = 0;
        delete gr;
    } else {
        while (ground_size > 0) {
            ground_size--;
            grund_t* gr = data.some[ground_size];
            data.some[ground_size] = nullptr;
            delete gr;
        }
        free(data.some);
        data.one = nullptr;
    }
    // free() accepts null, so a square that no stop ever reached needs no test.
    free(halt_list);
    halt_list = nullptr;
    halt_list_count = 0;
}

// Only pointers and counts change places. The grounds are not touched, so their own positions stay
// as they were.
void planquadrat_t::swap(planquadrat_t& o) {
    std::swap(halt_list, o.halt_list);
    std::swap(ground_size, o.ground_size);
    std::swap(halt_list_count, o.halt_list_count);
    std::swap(climate_data, o.climate_data);
    std::swap(transition_data, o.transition_data);
    std::swap(data, o.data);
}

grund_t* planquadrat_t::get_boden_in_hoehe(sint16 z) const {
    // With no ground data.one is null, so this one test covers both the empty square and the
    // single ground.
    if (ground_size <= 1) return data.one && data.one->get_hoehe() == z ? data.one : nullptr;
    for (uint8 i = 0; i < ground_size; i++) {
        if (data.some[i]->get_hoehe() == z) return data.some[i];
    }
    return nullptr;
}

// Takes ownership of bd. An existing surface ground is deleted by boden_ersetzen(), and its
// objects move to the new one.
void planquadrat_t::kartenboden_setzen(grund_t* bd, bool startup) {
    if (!bd) dbg->fatal("planquadrat_t::kartenboden_setzen()", "bd");
    grund_t* old = get_kartenboden();
    if (old) {
        boden_ersetzen(old, bd);
    } else {
        data.one = bd;
        ground_size = 1;
        bd->set_kartenboden(true);
    }
    // With startup set the image is left uncalculated, and the caller has to see to it later.
    if (!startup) bd->calc_image();
    reliefkarte_t::get_karte()->calc_map_pixel(bd->get_pos().get_2d());
}

std::vector<koord>* planquadrat_t::replaced_grounds = nullptr;

// A ground that still belongs to a stop must not be replaced, so the stop has to release it before
// this call.
void planquadrat_t::boden_ersetzen(grund_t* alt, grund_t* neu) {
    if (!alt || !neu || alt->is_halt())
        dbg->fatal("planquadrat_t::boden_ersetzen()", "alt && neu && !alt->is_halt()");
    // While a caller has set this list, the places of replaced grounds are collected in it. A
    // place replaced twice appears twice.
    if (replaced_grounds) replaced_grounds->push_back(neu->get_pos().get_2d());
    if (ground_size <= 1) {
        data.one = neu;
        ground_size = 1;
        neu->set_kartenboden(true);
    } else {
        for (uint8 i = 0; i < ground_size; i++) {
            if (data.some[i] == alt) {
                data.some[i] = neu;
                // Only the ground at index 0 is the surface, so a replacement further up must not
                // carry that mark.
                neu->set_kartenboden(i == 0);
                break;
            }
        }
    }
    // The text mark moves over and is cleared on the old ground, so that the old one no longer
    // claims the text when it is deleted.
    if (alt->get_flag(grund_t::has_text)) {
        neu->set_flag(grund_t::has_text);
        alt->clear_flag(grund_t::has_text);
    }
    // The objects are taken off before the old ground is deleted. Those the new ground accepts
    // keep their addresses.
    while (obj_t* o = alt->obj_remove_top()) {
        if (!neu->obj_add(o)) {
            // Only a ground that is already full can refuse; the object goes with its old ground.
            o->set_flag(obj_t::not_on_map);
            delete o;
        }
    }
    delete alt;
}

// Adds a ground above the surface at a height not yet taken. On false the square has not kept bd,
// which still belongs to the caller, as rdwr() shows by deleting it.
bool planquadrat_t::boden_hinzufuegen(grund_t* bd) {
    if (!bd || bd->ist_karten_boden())
        dbg->fatal("planquadrat_t::boden_hinzufuegen()", "!bd->ist_karten_boden()");
    auto refuse = [bd]() {
        const koord3d p = bd->get_pos();
        dbg->message("planquadrat_t::boden_hinzufuegen()",
                     "addition ground %s at (%i,%i,%i) will be ignored!", bd->get_name(), p.x, p.y, p.z);
        return false;
    };
    if (ground_size == 0) {
        data.one = bd;
        ground_size = 1;
    } else if (ground_size == 1) {
        if (data.one->get_hoehe() == bd->get_hoehe()) return refuse();
        grund_t** tmp = static_cast<grund_t**>(malloc(2 * sizeof(grund_t*)));
        // The first ground is copied into the array before data.some is set, because from two
        // grounds on the square is read through data.some only.
        tmp[0] = data.one;
        tmp[1] = bd;
        data.some = tmp;
        ground_size = 2;
    } else {
        // ground_size is a uint8, so one more ground would wrap the count to 0.
        if (ground_size == 255) return refuse();
        // The search starts at 1, because the surface stays at index 0 whatever its height. With
        // heights 0, 2, 5 a new ground at 3 gets index 2, giving 0, 2, 3, 5.
        uint8 i = 1;
        while (i < ground_size && data.some[i]->get_hoehe() < bd->get_hoehe()) i++;
        if (i < ground_size && data.some[i]->get_hoehe() == bd->get_hoehe()) return refuse();
        // The search above skipped the surface, so its height is compared here.
        if (data.some[0]->get_hoehe() == bd->get_hoehe()) return refuse();
        grund_t** tmp = static_cast<grund_t**>(malloc((ground_size + 1) * sizeof(grund_t*)));
        memcpy(tmp, data.some, i * sizeof(grund_t*));
        tmp[i] = bd;
        memcpy(tmp + i + 1, data.some + i, (ground_size - i) * sizeof(grund_t*));
        free(data.some);
        data.some = tmp;
        ground_size++;
    }
    bd->set_kartenboden(false);
    reliefkarte_t::get_karte()->calc_map_pixel(bd->get_pos().get_2d());
    return true;
}

// Takes the ground out of the square without deleting it. The surface ground cannot be removed
// this way.
bool planquadrat_t::boden_entfernen(grund_t* bd) {
    if (!bd || bd->ist_karten_boden() || ground_size == 0) {
        dbg->fatal("planquadrat_t::boden_entfernen()", "!bd->ist_karten_boden() && size>0");
    }
    if (ground_size == 1) {
        data.one = nullptr;
        ground_size = 0;
        return true;
    }
    uint8 i = 0;
    while (i < ground_size && data.some[i] != bd) i++;
    if (i == ground_size) dbg->fatal("planquadrat_t::boden_entfernen()", "0");
    // Closing the gap by moving the rest down keeps the grounds in order of height.
    memmove(data.some + i, data.some + i + 1, (ground_size - i - 1) * sizeof(grund_t*));
    ground_size--;
    // A single ground must be stored in data.one again. It is read out of the array before the
    // array is freed.
    if (ground_size == 1) {
        grund_t* last = data.some[0];
        free(data.some);
        data.one = last;
    }
    return true;
}

grund_t* planquadrat_t::get_boden_von_obj(obj_t* obj) const {
    // Asks by membership and not by height, so it finds an object whose stored height does not fit
    // its ground.
    for (uint8 i = 0; i < ground_size; i++) {
        grund_t* gr = get_boden_bei(i);
        if (gr && gr->obj_ist_da(obj)) return gr;
    }
    return nullptr;
}

// Tells without changing anything whether correct_water() would act. The two hold the same
// conditions and must be changed together.
bool planquadrat_t::needs_water_correction() const {
    const grund_t* gr = get_kartenboden();
    if (!gr) return false;
    const koord k = gr->get_pos().get_2d();
    // The highest corner decides: land counts as flooded only when no corner rises above the
    // water.
    const sint8 max_height = (sint8)(gr->get_hoehe() + slope_t::max_diff(gr->get_grund_hang()));
    const sint8 water_hgt = welt->get_water_hgt(k);
    if (gr->is_water()) return max_height > water_hgt || gr->get_hoehe() != water_hgt;
    if (max_height <= water_hgt) return true;
    return gr->get_disp_height() < water_hgt && welt->max_hgt(k) > water_hgt;
}

void planquadrat_t::correct_water() {
    grund_t* gr = get_kartenboden();
    if (!gr) return;
    const koord k = gr->get_pos().get_2d();
    const slope_t::type slope = gr->get_grund_hang();
    const sint8 max_height = (sint8)(gr->get_hoehe() + slope_t::max_diff(slope));
    const sint8 water_hgt = welt->get_water_hgt(k);
    if (!gr->is_water() && max_height <= water_hgt) {
        // Fully covered land becomes water lying at the water height, not at its old ground
        // height.
        kartenboden_setzen(new wasser_t(koord3d(k, water_hgt)), false);
    } else if (gr->is_water() && max_height > water_hgt) {
        kartenboden_setzen(new boden_t(gr->get_pos(), gr->get_disp_slope()), false);
    } else if (gr->is_water() && gr->get_hoehe() != water_hgt) {
        gr->set_hoehe(water_hgt);
    }

    // The surface may have been replaced and the old ground deleted above, so the pointer is
    // fetched again.
    gr = get_kartenboden();
    if (gr->is_water() || gr->get_disp_height() >= water_hgt || welt->max_hgt(k) <= water_hgt) return;
    // Land reaching below the water: every corner comes up to the water at least.
    const sint8 h = gr->get_hoehe();
    const int s = gr->get_grund_hang();
    // A slope holds four corner heights as base 3 digits with the weights 1, 3, 9 and 27: 48 gives
    // 0, 1, 2, 1.
    const int digits[4] = {s % 3, (s / 3) % 3, (s / 9) % 3, s / 27};
    int new_slope = 0;
    for (int i = 0, weight = 1; i < 4; i++, weight *= 3) {
        // With the ground at -1, the water at 0 and slope 48, the corners -1, 0, 1, 0 become 0, 0,
        // 1, 0. The new slope is then 9 on a ground raised to 0.
        const int corner = h + digits[i] > water_hgt ? h + digits[i] : water_hgt;
        new_slope += (corner - water_hgt) * weight;
    }
    gr->set_hoehe(water_hgt);
    gr->set_grund_hang((slope_t::type)new_slope);
}

sint8 planquadrat_t::terrain_top(const grund_t* gr) {
    // A flat ground adds nothing: otherwise flat water raised to the water height could never
    // become the flat land the raising rule makes of it.
    const int slope = gr->get_grund_hang();
    if (slope == slope_t::flat) return gr->get_hoehe();
    // A slope number divisible by 8 stands for two levels, any other slope for one: at height 3,
    // slope 8 reaches 5 and slope 4 reaches 4.
    return (sint8)(gr->get_hoehe() + 1 + (slope % 8 == 0 ? 1 : 0));
}

void planquadrat_t::set_surface_refreshing_water(grund_t* gr) {
    kartenboden_setzen(gr, false);
    const koord k = gr->get_pos().get_2d();
    // Water images next to the square are computed again, since their neighbour has just changed.
    // Land neighbours are left alone.
    for (const koord& d : koord::nsew) {
        if (grund_t* n = welt->lookup_kartenboden(k + d); n && n->is_water()) n->calc_image();
    }
}

// Called once the ground has been lowered. It clears the square and turns land that no longer
// rises above the water into water.
void planquadrat_t::abgesenkt() {
    grund_t* gr = get_kartenboden();
    if (!gr) return;
    // The slope is read now because the ground may be deleted below. It is put on whichever ground
    // is the surface in the end.
    const slope_t::type slope = gr->get_grund_hang();
    gr->obj_loesche_alle(nullptr);
    const koord k = gr->get_pos().get_2d();
    if (terrain_top(gr) <= welt->get_water_hgt(k) && !gr->is_water()) {
        grund_t* water = new wasser_t(gr->get_pos());
        set_surface_refreshing_water(water);
        // The old surface is gone after the replacement, so gr must point to the new one before
        // the slope is set.
        gr = water;
    } else {
        reliefkarte_t::get_karte()->calc_map_pixel(k);
    }
    gr->set_grund_hang(slope);
}

void planquadrat_t::angehoben() {
    grund_t* gr = get_kartenboden();
    if (!gr) return;
    const slope_t::type slope = gr->get_grund_hang();
    gr->obj_loesche_alle(nullptr);
    const koord k = gr->get_pos().get_2d();
    const sint8 water_hgt = welt->get_water_hgt(k);
    // Water turns into land with its slope as soon as its top rises above the water height.
    if (gr->is_water() && terrain_top(gr) > water_hgt) {
        set_surface_refreshing_water(new boden_t(gr->get_pos(), slope));
    } else if (gr->is_water() && slope == slope_t::flat && gr->get_hoehe() == water_hgt) {
        set_surface_refreshing_water(new boden_t(gr->get_pos(), slope_t::flat));
    } else {
        reliefkarte_t::get_karte()->calc_map_pixel(k);
    }
}

void planquadrat_t::check_season_snowline(bool season_change, bool snowline_change) {
    for (uint8 i = 0; i < ground_size; i++) {
        grund_t* gr = get_boden_bei(i);
        // After a snow line change the image is computed in full, so the season change is not
        // passed on as well.
        if (snowline_change) gr->calc_image_internal(true);
        gr->check_season_snowline(season_change && !snowline_change);
    }
}

// ---------------------------------------------------------------- stops

void planquadrat_t::halt_list_remove(halthandle_t halt) {
    for (uint8 i = 0; i < halt_list_count; i++) {
        if (halt_list[i] == halt) {
            memmove(halt_list + i, halt_list + i + 1, (halt_list_count - i - 1) * sizeof(halthandle_t));
            halt_list_count--;
            // The world counts changes of the stop lists, and a call that finds nothing to remove
            // does not count.
            if (welt) welt->count_halt_change();
            return;
        }
    }
}

// Inserts at pos, which may be at most halt_list_count. The caller chooses pos so that the order
// by distance holds.
bool planquadrat_t::halt_list_insert_at(halthandle_t halt, uint8 pos) {
    if (halt_list_count == MAX_HALTS) {
        dbg->warning("planquadrat_t::halt_list_insert_at()", "more than %i stops reach one square",
                     MAX_HALTS);
        return false;
    }
    // The list grows in steps of four, so it is full when the count is a multiple of four: the
    // fifth stop brings room for eight. Removing stops does not shrink it.
    if (halt_list_count % 4 == 0) {
        const size_t n = halt_list_count + 4;
        halthandle_t* tmp = static_cast<halthandle_t*>(malloc(n * sizeof(halthandle_t)));
        // malloc() gives raw memory, so each slot gets a valid empty handle before stops are
        // copied or assigned into it.
        for (size_t i = 0; i < n; i++) new (&tmp[i]) halthandle_t();
        if (halt_list_count) memcpy(tmp, halt_list, halt_list_count * sizeof(halthandle_t));
        free(halt_list);
        halt_list = tmp;
    }
    memmove(halt_list + pos + 1, halt_list + pos, (halt_list_count - pos) * sizeof(halthandle_t));
    halt_list[pos] = halt;
    halt_list_count++;
    if (welt) welt->count_halt_change();
    return true;
}

// Puts the stop behind all those that are not farther away: into distances 2, 5, 5 a new 5 goes to
// index 3. The stop must be bound, because its position is asked.
void planquadrat_t::insert_sorted(halthandle_t halt) {
    const koord here = welt->get_pos_of(this);
    const uint32 d = koord_distance(here, halt->get_next_pos(here));
    uint8 i = 0;
    while (i < halt_list_count && koord_distance(here, halt_list[i]->get_next_pos(here)) <= d) i++;
    halt_list_insert_at(halt, i);
}

// Drops the stop, then searches the squares within coverage for a ground that still belongs to it
// and adds it again if there is one. With a coverage of 2 that is up to 25 squares.
void planquadrat_t::remove_from_haltlist(halthandle_t halt) {
    halt_list_remove(halt);
    const koord here = welt->get_pos_of(this);
    const sint16 r = (sint16)welt->get_settings().get_station_coverage();
    for (sint16 y = -r; y <= r; y++) {
        for (sint16 x = -r; x <= r; x++) {
            const planquadrat_t* pl = welt->access(here + koord(x, y));
            // Squares beyond the map edge do not exist and are passed over.
            if (!pl) continue;
            for (uint8 i = 0; i < pl->get_boden_count(); i++) {
                const halthandle_t h = pl->get_boden_bei(i)->get_halt();
                if (h == halt && h.is_bound()) {
                    // One remaining ground in reach is enough. Adding the stop again also places
                    // it by its distance as it is now.
                    add_to_haltlist(halt);
                    return;
                }
            }
        }
    }
}

void planquadrat_t::sort_haltlist() {
    if (halt_list_count < 2) return;
    struct halt_dist_node {
        halthandle_t halt;
        uint32 dist;
    };
    const koord here = welt->get_pos_of(this);
    // The array on the stack is large enough because halt_list_insert_at() refuses stops beyond
    // MAX_HALTS.
    halt_dist_node nodes[MAX_HALTS];
    uint8 n = 0;
    for (uint8 i = 0; i < halt_list_count; i++) {
        // The distance is worked out once per stop and kept beside it, so the comparisons below
        // need not ask the stop again.
        const uint32 d = koord_distance(here, halt_list[i]->get_next_pos(here));
        // Binary search for the place behind every entry that is not farther away.
        uint8 lo = 0, hi = n;
        // For distances 1, 3, 3, 7 and a new 3 the search ends at index 3. Stops at equal distance
        // thus keep their previous order.
        while (lo < hi) {
            const uint8 mid = (uint8)((lo + hi) / 2);
            if (nodes[mid].dist <= d)
                lo = (uint8)(mid + 1);
            else
                hi = mid;
        }
        memmove(nodes + lo + 1, nodes + lo, (n - lo) * sizeof(halt_dist_node));
        nodes[lo] = halt_dist_node{halt_list[i], d};
        n++;
    }
    for (uint8 i = 0; i < n; i++) halt_list[i] = nodes[i].halt;
}

void planquadrat_t::add_to_haltlist(halthandle_t halt, bool unsorted) {
    if (!halt.is_bound()) return;
    // The unsorted way only avoids duplicates and appends, which is cheap when many stops are
    // added. sort_haltlist() must follow to bring back the order.
    if (unsorted) {
        if (!is_connected(halt)) halt_list_insert_at(halt, halt_list_count);
        return;
    }
    // Removing first prevents a duplicate and moves a listed stop whose distance has changed.
    halt_list_remove(halt);
    insert_sorted(halt);
}

bool planquadrat_t::is_connected(halthandle_t halt) const {
    for (uint8 i = 0; i < halt_list_count; i++) {
        if (halt_list[i] == halt) return true;
    }
    return false;
}

halthandle_t planquadrat_t::get_halt(player_t* player) const {
    for (uint8 i = 0; i < ground_size; i++) {
        halthandle_t h = get_boden_bei(i)->get_halt();
        // A null player accepts a stop of any owner. Otherwise the first ground from the surface
        // upwards with a stop of that company decides.
        if (h.is_bound() && (!player || h->get_owner() == player)) return h;
    }
    return halthandle_t();
}

// Meant to be called in rising stages: stage 0 requests the ground or the array of grounds, and
// the later stages read through it to reach the object lists.
void planquadrat_t::prefetch(int stage) const {
    if (ground_size == 0) return;
    if (stage == 0) {
        __builtin_prefetch(ground_size == 1 ? (const void*)data.one : (const void*)data.some);
        return;
    }
    // Only the two lowest grounds are requested, which bounds the work on squares with many
    // levels.
    for (uint8 i = 0; i < ground_size && i < 2; i++) get_boden_bei(i)->get_objlist().prefetch(stage == 2);
}

void planquadrat_t::prefetch_neighbours(const karte_t* welt, koord k, uint8 dirs) {
    const planquadrat_t* squares[4];
    int n = 0;
    for (int i = 0; i < 4; i++) {
        // Each of the low four bits stands for one direction: dirs 5 has bits 0 and 2 set and asks
        // for two squares.
        if (!(dirs & (1 << i))) continue;
        if (const planquadrat_t* pl = welt->access(k + koord((ribi_t::ribi)(1 << i)))) {
            __builtin_prefetch(pl);
            squares[n++] = pl;
        }
    }
    // Each pass requests memory for all neighbours before the next pass reads it, so the loads
    // overlap instead of being waited for one by one.
    for (int i = 0; i < n; i++) squares[i]->prefetch(0);
    for (int i = 0; i < n; i++) {
        if (squares[i]->ground_size != 1) continue;
        const objlist_t& list = squares[i]->data.one->get_objlist();
        // A way's directions and speed lie behind its first cache line when it straddles two.
        if (list.get_top() == 1 && list.get_capacity() <= 1)
            __builtin_prefetch((const char*)list.bei(0) + 63);
        list.prefetch(true);
    }
}

// ---------------------------------------------------------------- savegame

grund_t* planquadrat_t::read_ground(loadsave_t* file, koord pos, sint16 gtyp) {
    // Each ground reads its own data in its constructor, so the type number must already have been
    // taken from the file.
    switch (gtyp) {
    case grund_t::boden:
        return new boden_t(file, pos);
    case grund_t::wasser:
        return new wasser_t(file, pos);
    case grund_t::fundament: {
        grund_t* gr = new fundament_t(file, pos);
        // A foundation without a building is replaced by flat land of the plain kind.
        if (!gr->suche_obj(obj_t::gebaeude)) {
            grund_t* gr2 = new boden_t(gr->get_pos(), slope_t::flat);
            if (gr->get_flag(grund_t::has_text)) {
                gr2->set_flag(grund_t::has_text);
                gr->clear_flag(grund_t::has_text);
            }
            // The objects move over before the foundation is deleted, so that they are not lost
            // with it.
            gr2->take_obj_from(gr);
            delete gr;
            gr = gr2;
        }
        return gr;
    }
    case grund_t::tunnelboden:
        return new tunnelboden_t(file, pos);
    case grund_t::brueckenboden:
        return new brueckenboden_t(file, pos);
    case grund_t::monorailboden:
        return new monorailboden_t(file, pos);
    default:
        dbg->error("planquadrat_t::rdwr()", "Error while loading game: Unknown ground type '%d'", gtyp);
        // The error is also set on the file, which ends the loop in rdwr(), and null tells it that
        // there is no ground to add.
        file->set_error("planquadrat_t::rdwr()", "Error while loading game: Unknown ground type '%d'", gtyp);
        return nullptr;
    }
}

// A square is stored as pairs of type number and ground data, closed by the number -1. The surface
// comes first, which is how loading recognises it.
void planquadrat_t::rdwr(loadsave_t* file, koord pos) {
    file->start_tag("planquadrat_t");
    if (file->is_saving()) {
        for (uint8 i = 0; i < ground_size; i++) {
            grund_t* gr = get_boden_bei(i);
            file->wr_obj_id((sint16)gr->get_typ());
            gr->rdwr(file);
        }
        file->wr_obj_id(-1);
    } else {
        sint8 hgt = welt->get_groundwater();
        while (!file->is_error()) {
            const sint16 gtyp = file->rd_obj_id();
            if (gtyp == -1 || file->is_error()) break;
            // The count would wrap at 256, so a file with more grounds is refused before another
            // one is read.
            if (ground_size == 255) {
                dbg->error("planquadrat_t::rdwr()", "more than 255 grounds at %s", pos.get_str());
                file->set_error("planquadrat_t::rdwr()", "ground count at %s is out of range", pos.get_str());
                break;
            }
            grund_t* gr = read_ground(file, pos, gtyp);
            if (!gr) break;
            if (ground_size == 0) {
                data.one = gr;
                ground_size = 1;
                gr->set_kartenboden(true);
                // The grid height belonging to the surface is remembered here, to be restored
                // after each further ground.
                hgt = welt->lookup_hgt(pos);
            } else {
                // A ground whose height is already taken is refused and still belongs to this
                // loop, so it is deleted here.
                if (!boden_hinzufuegen(gr)) delete gr;
                welt->set_grid_hgt(pos, hgt);
            }
        }
    }
    file->end_tag("planquadrat_t");
}
