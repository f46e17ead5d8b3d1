/*
 * Holds the registry of tree kinds and runs a tree's life: planting, placing in its tile, ageing,
 * sowing and saving. Kinds are registered first; successfully_loaded() then turns them into the
 * ids, climate lists and cached images that the trees refer to. A tree stores its birth month and
 * kind id, from which its age and picture follow. The planting functions here check the site with
 * can_plant_on() and pass a new tree to the ground with obj_add(), deleting it when that refuses.
 * Random draws come in a fixed order, since each one shifts those after it.
 */
#include "obj/baum.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "boden/grund.h"
#include "dataobj/environment.h"
#include "dataobj/freelist.h"
#include "dataobj/loadsave.h"
#include "dataobj/objlist.h"
#include "dataobj/translator.h"
#include "descriptor/desc_table.h"
#include "descriptor/groundobj_desc.h"
#include "display/colors.h"
#include "descriptor/tree_desc.h"
#include "jordebug.h"
#include "jorplan.h"
#include "jorworld.h"
#include "obj/groundobj.h"
#include "obj/tree_plan.h"
#include "player/jorplay.h"
#include "utils/cbuffer.h"
#include "utils/jorrandom.h"

stringhashtable_tpl<const tree_desc_t*> baum_t::desc_table;
vector_tpl<const tree_desc_t*> baum_t::tree_list;
weighted_vector_tpl<uint32> baum_t::tree_list_per_climate[8];
// Indexed by tree id, then by season * 5 + age class: season 3 with age class 2 is entry 17.
image_id baum_t::tree_id_to_image[256][25];
uint32 baum_t::outline_color = 0;

void baum_t::recalc_outline_color() {
    outline_color =
        env_t::hide_trees && env_t::hide_with_transparency ? color_idx_to_rgb(240) | 0x280000u : 0;
}

namespace {

obj_t* load_baum(loadsave_t* file) {
    return new baum_t(file);
}

// The kinds of the trees read lately: a map's trees repeat a handful of names, so most records
// skip the name lookup. Bumped whenever the list of kinds changes, which drops the remembered
// kinds.
uint32 tree_list_generation = 0;
struct read_kinds_t {
    static constexpr int SIZE = 16;
    struct kind_t {
        uint8 len;
        uint8 tree_id;
        char name[128];
    };
    // Differs from the starting value of tree_list_generation, so the first find() resets the
    // cache.
    uint32 generation = UINT32_MAX;
    int count = 0;
    // The kind found last, tried first (neighbouring trees are mostly of one kind), and the
    // slot the next new kind takes once all are used.
    int last = 0, next_slot = 0;
    kind_t kinds[SIZE] = {};

    // The id of a kind read under the len bytes of name since the list last changed, or -1.
    // Nothing moves on a hit: the kinds stay where they were added.
    int find(const char* name, size_t len) {
        if (generation != tree_list_generation) {
            generation = tree_list_generation;
            count = last = next_slot = 0;
        }
        // Compares the length before the bytes, so the name passed in needs no terminator and may
        // point straight into the file's buffer.
        if (last < count && matches(kinds[last], name, len)) return kinds[last].tree_id;
        for (int i = 0; i < count; i++) {
            if (i == last || !matches(kinds[i], name, len)) continue;
            last = i;
            return kinds[i].tree_id;
        }
        return -1;
    }
    // Remembers a kind found under its own name (terminated, shorter than 128 bytes); beyond
    // SIZE kinds the oldest slots are taken over in turn.
    void add(const char* name, uint8 tree_id) {
        const size_t len = strlen(name);
        // The first 16 kinds fill slots 0 to 15. Adding the 16th sets next_slot to 0, so the 17th
        // overwrites slot 0 and moves next_slot to 1.
        const int slot = count < SIZE ? count++ : next_slot;
        if (count == SIZE) next_slot = (slot + 1) % SIZE;
        kinds[slot].len = (uint8)len;
        kinds[slot].tree_id = tree_id;
        memcpy(kinds[slot].name, name, len + 1);
        last = slot;
    }

private:
    static bool matches(const kind_t& k, const char* name, size_t len) {
        return k.len == len && memcmp(k.name, name, len) == 0;
    }
} read_kinds;

// Height offset of corner c (0 sw, 1 se, 2 ne, 3 nw) of a slope.
int corner_height(uint8 slope, int c) {
    // A slope is a number in base 3 with one digit per corner. Slope 5 is 2 * 1 + 1 * 3, so the sw
    // corner is 2 high, the se corner 1 and the other two 0.
    static const int power[4] = {1, 3, 9, 27};
    return (slope / power[c]) % 3;
}

} // namespace

void baum_t::register_loader() {
    objlist_t::register_loader(obj_t::baum, load_baum);
}

bool baum_t::register_desc(const tree_desc_t* desc) {
    register_by_name(desc_table, desc, "baum_t");
    return true;
}

bool baum_t::successfully_loaded() {
    if (desc_table.empty()) dbg->message("baum_t", "No trees found - feature disabled");
    if (!list_by_name(desc_table, tree_list, MAX_TREE_KINDS)) {
        dbg->error("baum_t::successfully_loaded()", "Maximum tree count exceeded! (max 255 instead of %i)",
                   int(desc_table.get_count()));
    }
    // The empty entry takes the id after the last kind, at most 255, so it still fits the one-byte
    // tree_id. Trees of an unknown kind get this id when loaded.
    tree_list.append(nullptr);
    // Ids may have changed with the new list, so the ids remembered while reading trees must be
    // dropped.
    tree_list_generation++;
    for (auto& list : tree_list_per_climate) list.clear();
    // Rows without a kind, the empty entry's among them, keep IMG_EMPTY, so a tree of unknown kind
    // draws nothing.
    for (auto& row : tree_id_to_image)
        for (image_id& id : row) id = IMG_EMPTY;
    // Stops before the empty entry, which has no descriptor to ask.
    for (uint32 t = 0; t + 1 < tree_list.get_count(); t++) {
        const tree_desc_t* desc = tree_list[t];
        for (int c = 0; c < 8; c++) {
            if (desc->is_allowed_climate(c))
                tree_list_per_climate[c].append(t, desc->get_distribution_weight());
        }
        for (uint8 season = 0; season < 5; season++) {
            for (uint8 age = 0; age < 5; age++)
                tree_id_to_image[t][season * 5 + age] =
                    desc->get_image_id(desc->get_season_column(season), age);
        }
    }
    return true;
}

const tree_desc_t* baum_t::find_tree(const char* name) {
    return name ? desc_table.get(name) : nullptr;
}

uint32 baum_t::get_count(int climate) {
    return climate >= 0 && climate < 8 ? tree_list_per_climate[climate].get_count() : 0;
}

sint32 baum_t::random_tree_for_climate_intern(int climate) {
    if (climate < 0 || climate >= 8 || tree_list_per_climate[climate].empty()) return -1;
    return sint32(pick_any_weighted(tree_list_per_climate[climate]));
}

uint16 baum_t::random_tree_for_climate(int climate) {
    const sint32 t = random_tree_for_climate_intern(climate);
    return t < 0 ? 0xFFFF : uint16(t);
}

image_id baum_t::get_tree_image(uint32 tree_id, uint8 season, uint8 age) {
    if (tree_id >= 256 || season >= 5 || age >= 5) return IMG_EMPTY;
    return tree_id_to_image[tree_id][season * 5 + age];
}

void baum_t::clear_descs() {
    desc_table.clear();
    tree_list.clear();
    tree_list_generation++;
    for (auto& list : tree_list_per_climate) list.clear();
}

uint8 baum_t::age_class(uint32 age_months) {
    // Works in steps of 64 months: ages 0 to 63 give class 0, 64 to 127 class 1, 128 to 191 class
    // 2, 192 to 575 class 3, and anything older class 4.
    const uint32 q = age_months >> 6;
    if (q <= 2) return uint8(q);
    return q <= 8 ? 3 : 4;
}

void* baum_t::operator new(size_t size) {
    return freelist_t::gimme_node(size);
}

void baum_t::operator delete(void* p, size_t size) {
    freelist_t::putback_node(size, p);
}

// The kind is drawn before the birth month; swapping the two draws would give other trees from the
// same random sequence. A climate without kinds falls back to id 0.
baum_t::baum_t(koord3d pos) : obj_t(pos), season(0), zoff(0) {
    const planquadrat_t* plan = welt ? welt->access(pos.get_2d()) : nullptr;
    const sint32 t = random_tree_for_climate_intern(plan ? plan->get_climate() : temperate_climate);
    tree_id = t < 0 ? 0 : uint8(t);
    // The subtraction may go below zero and then wraps in 16 bits; get_age() undoes this.
    geburt = uint16((welt ? welt->get_current_month() : 0) - jorrand(OLDEST_AGE));
    // Must follow the two assignments above, because the place in the tile is worked out from
    // tree_id and geburt.
    calc_off(ground_slope());
    calc_image();
}

baum_t::baum_t(const grund_t* surface) : obj_t(surface->get_pos()), season(0), zoff(0) {
    const planquadrat_t* plan = welt ? welt->access(get_pos().get_2d()) : nullptr;
    const sint32 t = random_tree_for_climate_intern(plan ? plan->get_climate() : temperate_climate);
    tree_id = t < 0 ? 0 : uint8(t);
    geburt = uint16((welt ? welt->get_current_month() : 0) - jorrand(OLDEST_AGE));
    calc_off_on(surface, surface->get_grund_hang(), -128, -128);
    calc_image();
}

// Takes kind and birth month as given, so whoever drew them decides the order of the draws. The
// ground is passed on to calc_off_on() and need not be looked up.
baum_t::baum_t(const grund_t* surface, uint8 type, uint16 birth)
    : obj_t(surface->get_pos()), geburt(birth), tree_id(type), season(0), zoff(0) {
    calc_off_on(surface, surface->get_grund_hang(), -128, -128);
    calc_image();
}

baum_t::baum_t(koord3d pos, uint8 type, sint32 age, uint8 slope) : obj_t(pos), season(0), zoff(0) {
    tree_id = type;
    geburt = uint16((welt ? welt->get_current_month() : 0) - uint32(age));
    calc_off(slope);
    calc_image();
}

baum_t::baum_t(koord3d pos, const tree_desc_t* desc) : obj_t(pos), season(0), zoff(0) {
    // A null or unlisted kind becomes id 0.
    const sint32 i = desc && tree_list.is_contained(desc) ? sint32(tree_list.index_of(desc)) : 0;
    tree_id = uint8(i);
    geburt = uint16(welt ? welt->get_current_month() : 0);
    calc_off(ground_slope());
    calc_image();
}

baum_t::baum_t(loadsave_t* file) : obj_t(), season(0), zoff(0) {
    rdwr(file);
}

uint32 baum_t::get_age() const {
    const sint32 age = sint32(welt ? welt->get_current_month() : 0) - sint32(geburt);
    // Undoes the wrap of the birth month: in month 10, a birth of 65446 gives -65436, and adding
    // 65536 makes the age 100. The mask serves months beyond 16 bits: month 70000 with birth 4454
    // gives 65546, which is cut to 10.
    return uint32(age < 0 ? age + 65536 : age) & 0xFFFF;
}

uint8 baum_t::ground_slope() const {
    const grund_t* gr = welt ? welt->lookup(get_pos()) : nullptr;
    return gr ? gr->get_grund_hang() : 0;
}

uint32 baum_t::scatter_on(const grund_t* gr, uint8 slope) const {
    const koord3d p = get_pos();
    uint32 slot = 0;
    if (gr) {
        // A tree not yet in the list counts as standing in the next free slot, the one it gets
        // when appended. Computing its place before obj_add() or afterwards thus gives the same
        // value.
        slot = gr->get_top();
        for (uint8 i = 0; i < gr->get_top(); i++) {
            if (gr->obj_bei(i) == this) slot = i;
        }
    }
    return uint32(p.x) * 73856093u ^ uint32(p.y) * 19349663u ^ uint32(p.z) * 83492791u ^ slot * 2654435761u ^
           slope;
}

void baum_t::calc_off(uint8 slope, sint8 x, sint8 y) {
    calc_off_on(welt ? welt->lookup(get_pos()) : nullptr, slope, x, y);
}

// Picks a point lx, ly on the tile, both 0 to 31 when chosen here, finds the ground's height below
// it, and turns the three into screen offsets. It draws no random numbers, so placing a tree
// leaves the random sequence alone.
void baum_t::calc_off_on(const grund_t* gr, uint8 slope, sint8 x, sint8 y) {
    const uint32 a = scatter_on(gr, slope);
    sint32 lx = x;
    sint32 ly = y;
    if (x == -128) lx = sint32((a + tree_id) % 32);
    if (y == -128) {
        const uint32 month = welt ? welt->get_current_month() : 0;
        // This is the tree's age plus a scatter value, modulo 32. The 16-bit wrap of geburt does
        // no harm, since 65536 is a multiple of 32.
        ly = sint32((month + (a % 256) - geburt) % 32);
    }
    ly ^= (lx & 1);
    const sint32 s = env_t::pak_tile_height_step;
    // Interpolates between the four corner heights; the weights add up to 32 * 32 = 1024. In the
    // middle of the tile each corner weighs 256, so slope 5 with a height step of 16 gives 16 *
    // (256 * 2 + 256 * 1) / 1024 = 12.
    sint32 z = s *
               (corner_height(slope, 3) * lx * (32 - ly) + corner_height(slope, 2) * lx * ly +
                corner_height(slope, 1) * (32 - lx) * ly + corner_height(slope, 0) * (32 - lx) * (32 - ly)) /
               1024;
    if (z > s - 1) z = s - 1;
    // Comes after the upper limit, so that a height step of 0, whose limit is -1, still ends at 0.
    if (z < 0) z = 0;
    zoff = uint8(z & 15);
    set_xoff(sint8(lx + ly - 32));
    // The height is taken off the y offset, which lifts the tree on the screen. recalc_off() and
    // rotate90() add zoff back to get the offset on flat ground.
    set_yoff(sint8((ly - lx) / 2 - zoff));
}

void baum_t::recalc_off() {
    // Solves the two offset formulas of calc_off_on() for the point on the tile. A tree at 10, 14
    // has x offset -8 and y offset 2 - zoff, so d is 4, x is (24 - 4) / 2 = 10 and y is (24 + 4) /
    // 2 = 14.
    const sint32 d = 2 * zoff + 2 * get_yoff();
    const sint32 x = (get_xoff() + 32 - d) / 2;
    const sint32 y = (get_xoff() + 32 + d) / 2;
    calc_off(ground_slope(), sint8(x), sint8(y));
}

void baum_t::rotate90() {
    // The old offsets are read first, because both new ones are computed from them and replace
    // whatever obj_t::rotate90() leaves behind.
    const sint8 old_x = get_xoff();
    const sint8 old_y = get_yoff();
    obj_t::rotate90();
    // Turns the place on the tile and keeps the height: offsets -8 and 2 - zoff, the point 10, 14,
    // become -4 and -4 - zoff, the point 18, 10.
    set_xoff(sint8(-2 * (old_y + zoff)));
    set_yoff(sint8(old_x / 2 - zoff));
}

void baum_t::calc_image() {
    const karte_t* w = welt;
    if (!w) return;
    uint8 s = w->get_season();
    const planquadrat_t* plan = w->access(get_pos().get_2d());
    // Image season 4 is used from the snowline upwards and everywhere in the arctic climate,
    // whatever the world's season. The level just below the snowline swaps season 0 for 3 or 1,
    // depending on the last month.
    if (get_pos().z >= w->get_snowline() || (plan && plan->get_climate() == arctic_climate)) {
        s = 4;
    } else if (get_pos().z == w->get_snowline() - 1 && w->get_season() == 0) {
        s = w->get_last_month() < 6 ? 3 : 1;
    }
    season = s;
}

image_id baum_t::get_image() const {
    if (env_t::hide_trees) {
        // With transparency the tree itself has no image and just get_outline_image() supplies
        // one; otherwise a hidden tree shows as the image of age class 0.
        return env_t::hide_with_transparency ? IMG_EMPTY : get_tree_image(tree_id, season, 0);
    }
    return get_outline_image();
}

image_id baum_t::get_outline_image() const {
    return get_tree_image(tree_id, season, age_class(get_age()));
}

bool baum_t::check_season(bool) {
    const uint32 age = get_age();
    // Sowing happens in a window of four months, ages 512 to 515.
    if (age >= SOWING_AGE && age <= SOWING_AGE + 3) {
        const uint32 max = 1 + jorrand(welt->get_settings().get_max_no_of_trees_on_square());
        uint32 sown = 0;
        uint32 failed = 0;
        // Ends when either count reaches max, so at most 2 * max - 1 squares are tried, even where
        // no site accepts a tree.
        while (sown < max && failed < max) {
            if (saee_baum())
                sown++;
            else
                failed++;
        }
        // Makes the tree four months older, which carries any age in the window past it (512
        // becomes 516, 515 becomes 519), so it does not sow again on the next call.
        geburt = uint16(geburt - 4);
    } else if (age > OLDEST_AGE) {
        // The place must be redrawn while the tree still knows its image.
        mark_dirty();
        return false;
    }
    const uint8 old_season = season;
    calc_image();
    if (season != old_season) mark_dirty();
    return true;
}

bool baum_t::can_plant_on(const grund_t* gr, uint8 limit) {
    if (!gr || !gr->ist_natur() || gr->obj_count() >= limit) return false;
    const obj_t* first = gr->obj_bei(0);
    if (!first) return true;
    // The first object stands for the whole square: the kinds listed here tolerate trees beside
    // them, a ground object decides through its descriptor, and anything else keeps trees away.
    switch (first->get_typ()) {
    case baum:
    case zeiger:
    case wolke:
    case leitung:
    case label:
    case air_vehicle:
        return true;
    case groundobj: {
        const groundobj_desc_t* d = static_cast<const groundobj_t*>(first)->get_desc();
        return d && d->can_build_trees_here();
    }
    default:
        return false;
    }
}

bool baum_t::saee_baum() {
    // Both numbers are drawn before any check, so an early return uses up as many draws as a full
    // attempt. They are shifted by 2 below, which puts the target from -2 to 2 squares away in
    // each direction.
    const sint16 dx = sint16(jorrand(5));
    const sint16 dy = sint16(jorrand(5));
    if (desc_table.empty() || !welt) return false;
    const koord k = get_pos().get_2d() + koord(sint16(dx - 2), sint16(dy - 2));
    grund_t* gr = welt->lookup_kartenboden(k);
    if (!can_plant_on(gr, welt->get_settings().get_max_no_of_trees_on_square())) return false;
    const tree_desc_t* desc = get_desc();
    if (!desc || !desc->is_allowed_climate(welt->access(k)->get_climate())) return false;
    baum_t* tree = new baum_t(gr->get_pos(), desc);
    if (!gr->obj_add(tree)) {
        // The ground did not take the tree, so it is marked as not on the map before it is
        // deleted.
        tree->set_flag(not_on_map);
        delete tree;
        return false;
    }
    return true;
}

bool baum_t::plant_tree_on_coordinate(koord pos, const tree_desc_t* desc, bool check_climate,
                                      bool random_age) {
    karte_t* w = welt;
    if (desc_table.empty() || !w || !desc) return false;
    grund_t* gr = w->lookup_kartenboden(pos);
    if (!can_plant_on(gr, w->get_settings().get_max_no_of_trees_on_square())) return false;
    if (check_climate && !desc->is_allowed_climate(w->access(pos)->get_climate())) return false;
    baum_t* tree = new baum_t(gr->get_pos(), desc);
    if (random_age) {
        tree->geburt = uint16(w->get_current_month() - jorrand(OLDEST_AGE));
        // The constructor placed the tree for a birth in the current month; the place depends on
        // geburt and has to be worked out again.
        tree->calc_off(gr->get_grund_hang());
        tree->calc_image();
    }
    if (!gr->obj_add(tree)) {
        tree->set_flag(not_on_map);
        delete tree;
        return false;
    }
    return true;
}

uint8 baum_t::plant_tree_on_coordinate(koord pos, uint8 maximum_count, uint8 count) {
    karte_t* w = welt;
    if (!w) return 0;
    grund_t* gr = w->lookup_kartenboden(pos);
    // The ground is tested first, as the climate can be read only for an existing square. Without
    // a kind for the climate nothing is planted, since the constructor would fall back to id 0.
    if (!gr || get_count(w->access(pos)->get_climate()) == 0 || !can_plant_on(gr, maximum_count)) return 0;
    // can_plant_on() has ensured fewer than maximum_count objects, so the difference is at least
    // 1. With a maximum of 5, 3 objects present and a count of 4, two trees are planted.
    const uint8 n = std::min<uint8>(count, uint8(maximum_count - gr->obj_count()));
    uint8 planted = 0;
    for (uint8 i = 0; i < n; i++) {
        baum_t* tree = new baum_t(gr);
        if (!gr->obj_add(tree)) {
            tree->set_flag(not_on_map);
            delete tree;
            break;
        }
        planted++;
    }
    return planted;
}

uint32 baum_t::create_forest(koord centre, koord size) {
    if (desc_table.empty() || !welt || size.x < 1 || size.y < 1) return 0;
    const uint8 max_trees = welt->get_settings().get_max_no_of_trees_on_square();
    uint32 total = 0;
    tree_plan_t::walk_forest(centre, size, max_trees, [&](koord pos, uint8 number) {
        total += plant_tree_on_coordinate(pos, max_trees, number);
    });
    return total;
}

void baum_t::fill_trees(int dichte) {
    karte_t* w = welt;
    if (desc_table.empty() || !w) return;
    dbg->message("verteile_baeume()", "distributing single trees");
    const settings_t& s = w->get_settings();
    const koord size = w->get_size();
    for (sint16 y = 0; y < size.y; y++) {
        for (sint16 x = 0; x < size.x; x++) {
            const koord k(x, y);
            const grund_t* gr = w->lookup_kartenboden(k);
            if (!gr || gr->get_top() != 0 || gr->get_typ() != grund_t::boden) continue;
            const uint16 b = uint16(1u << w->access(k)->get_climate());
            // Tested first, so a climate set in both masks stays without single trees.
            if (s.get_no_tree_climates() & b) continue;
            if (s.get_tree_climates() & b) {
                // Squares of these climates get a tree without a draw for the chance; the others
                // draw once. With dichte 10 and a spare density of 50 the draw is from 500 values,
                // so about one square in five gets a tree.
                plant_tree_on_coordinate(k, 1, 1);
            } else if (jorrand(uint32(dichte) * s.get_forest_inverse_spare_tree_density()) < 100) {
                plant_tree_on_coordinate(k, 1, 1);
            }
        }
    }
}

void baum_t::distribute_trees(int dichte) {
    karte_t* w = welt;
    if (!w) return;
    const settings_t& s = w->get_settings();
    const sint64 W = w->get_size().x;
    const sint64 H = w->get_size().y;
    // Zero divisors would stop the program; they count as 1.
    const sint64 map_div = std::max<sint64>(1, s.get_forest_map_size_divisor());
    const sint64 count_div = std::max<sint64>(1, s.get_forest_count_divisor());
    // On a 256 x 256 map with a map divisor of 32 and a base size of 22 this is 512 / 64 + 22 * 16
    // / 11 = 8 + 32 = 40. A count divisor of 16 then makes 256 / 16 = 16 forests.
    const uint16 forest_size =
        uint16((W + H) / (2 * map_div) +
               s.get_forest_base_size() * sint64(std::floor(std::pow(double(W * H), 0.25))) / 11);
    const uint8 forest_count = uint8(sint64(std::floor(std::sqrt(double(W * H)))) / count_div);
    dbg->message("verteile_baeume()", "creating %i forest", int(forest_count));
    // Planned when other threads can build the trees (on one the plan only adds its own work) and
    // no square may take more trees than a plan holds; without kinds only the forests' places and
    // sizes are drawn.
    const bool planned =
        !desc_table.empty() && tree_plan_t::in_use && env_t::num_threads > 1 && tree_plan_t::fits(w);
    std::unique_ptr<tree_plan_t> plan(planned ? new tree_plan_t(w) : nullptr);
    for (uint8 i = 0; i < forest_count; i++) {
        // Centre and size are drawn in this order whether the forest is planned or built at once.
        const koord centre = koord::koord_random(uint16(W), uint16(H));
        const koord size =
            koord(sint16(forest_size), sint16(forest_size)) + koord::koord_random(forest_size, forest_size);
        if (plan) {
            plan->add_forest(centre, size);
        } else {
            create_forest(centre, size);
        }
    }
    if (desc_table.empty()) return;
    if (!plan) {
        fill_trees(dichte);
        return;
    }
    dbg->message("verteile_baeume()", "distributing single trees");
    plan->add_single_trees(dichte);
    plan->plant();
}

void baum_t::rdwr(loadsave_t* file) {
    file->start_tag("baum_t");
    obj_t::rdwr(file);
    // The age is stored instead of the birth month, shifted up by 18 bits: 10 months become
    // 2621440. Loading shifts it back and subtracts it from the current month.
    sint32 alter = sint32(get_age() << 18);
    file->rdwr_long(alter);
    if (file->is_saving()) {
        const tree_desc_t* desc = get_desc();
        const char* name = desc ? desc->get_name() : "";
        file->rdwr_str(name);
    } else {
        geburt = uint16((welt ? welt->get_current_month() : 0) - uint32(alter >> 18));
        // A binary name of a kind read before is taken in place: its length, then its bytes.
        const uint8* p = file->peek(2);
        const size_t n = p ? (size_t)(p[0] | p[1] << 8) : 0;
        p = p && n > 0 && n < 128 ? file->peek(2 + n) : nullptr;
        const int known = p ? read_kinds.find(reinterpret_cast<const char*>(p) + 2, n) : -1;
        if (known >= 0) {
            tree_id = (uint8)known;
            // Peeking consumed nothing, so the length and the name are stepped over here. Without
            // a known kind the position is unchanged and rdwr_str() below reads the same record
            // from its start.
            file->skip(2 + n);
        } else {
            char name[128] = {};
            file->rdwr_str(name, sizeof(name));
            const tree_desc_t* desc = find_tree(name);
            // Only a kind found under its own name is remembered.
            const bool own_name = desc != nullptr;
            if (!desc) desc = find_tree(translator::compatibility_name(name));
            if (desc && tree_list.is_contained(desc)) {
                tree_id = uint8(tree_list.index_of(desc));
                if (own_name) read_kinds.add(name, tree_id);
            } else {
                // The id of the empty entry, for which get_desc() returns null;
                // take_kind_of_square() can replace it later.
                tree_id = uint8(tree_list.empty() ? 0 : tree_list.get_count() - 1);
                // Shown to the player after loading, among the objects that only look different.
                if (welt && name[0]) welt->add_missing_paks(name, karte_t::MISSING_BUILDING);
            }
        }
    }
    if (file->is_version_atleast(111, 1)) {
        uint8 z = zoff;
        file->rdwr_byte(z);
        if (file->is_loading()) zoff = uint8(z & 15);
    } else if (file->is_loading()) {
        // A mark that calc_off_on() does not produce from its own choice of place. finish_rd()
        // finds it and places the tree then, as that needs the slope and object list of the
        // ground.
        set_xoff(-128);
    }
    file->end_tag("baum_t");
}

bool baum_t::take_kind_of_square() {
    const planquadrat_t* plan = welt ? welt->access(get_pos().get_2d()) : nullptr;
    // Leaves tree_id untouched when the climate offers no kind.
    const sint32 t = plan ? random_tree_for_climate_intern(plan->get_climate()) : -1;
    if (t < 0) return false;
    tree_id = uint8(t);
    return true;
}

void baum_t::finish_rd() {
    if (get_xoff() == -128) calc_off(ground_slope());
}

void baum_t::cleanup(player_t* player) {
    if (welt) {
        player_t::book_construction_costs(player, welt->get_settings().get_cst_remove_tree(),
                                          get_pos().get_2d(), ignore_wt);
    }
    mark_dirty();
}

void baum_t::info(cbuffer_t& buf) const {
    obj_t::info(buf);
    const tree_desc_t* desc = get_desc();
    if (desc) buf.append(translator::translate(desc->get_name()));
    buf.append("\n");
    const uint32 age = get_age();
    // An age of 200 months shows as 16 years and 8 months.
    buf.printf(translator::translate("%i years %i months old."), int(age / 12), int(age % 12));
    if (desc) {
        if (const char* maker = desc->get_copyright(); maker && *maker) {
            buf.append("\n\n");
            buf.printf(translator::translate("Constructed by %s"), maker);
        }
    }
}

void baum_t::show_info() {
    if (env_t::tree_info) obj_t::show_info();
}
