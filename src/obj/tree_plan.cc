/*
 * Plans trees in an array of squares, then creates them as objects in parallel. The constructor
 * records each square's ground. add_forest and add_single_trees both end in plan_on, which draws
 * the random numbers and raises the square's count and top as if the trees already stood. The
 * order of these calls matters, since later ones see what earlier ones planned; plant comes last.
 */
#include "obj/tree_plan.h"

#include <algorithm>
#include <mutex>

#include "boden/grund.h"
#include "dataobj/objlist.h"
#include "jordebug.h"
#include "jorplan.h"
#include "jorworld.h"
#include "obj/baum.h"
#include "utils/jorrandom.h"

bool tree_plan_t::in_use = true;

bool tree_plan_t::fits(const karte_t* welt) {
    // A forest plants below the setting's maximum, a single tree only on an empty square.
    return welt && welt->get_settings().get_max_no_of_trees_on_square() <= MAX_PLANNED;
}

// Members are initialised in the order they are declared, so width and square_count must stay
// declared before squares, whose array is sized by square_count.
tree_plan_t::tree_plan_t(karte_t* w)
    : welt(w), width(w ? w->get_size().x : 0),
      square_count(w ? (size_t)w->get_size().x * (size_t)std::max<sint16>(w->get_size().y, 0) : 0),
      squares(new square_t[square_count]) {
    if (!welt) return;
    welt->world_xy_loop(
        [this](sint16 x_min, sint16 x_max, sint16 y_min, sint16 y_max) {
            for (sint16 y = y_min; y < y_max; y++) {
                for (sint16 x = x_min; x < x_max; x++) {
                    square_t& s = squares[(size_t)x + (size_t)y * (size_t)width];
                    s.planned = 0;
                    const grund_t* gr = welt->lookup_kartenboden(x, y);
                    if (!gr) {
                        // Climate, count and top stay unset here, so has_ground must be tested
                        // before they are read.
                        s.flags = 0;
                        continue;
                    }
                    s.climate = (uint8)welt->access(koord(x, y))->get_climate();
                    s.count = gr->obj_count();
                    s.top = gr->get_top();
                    // A tree added to a ground that takes trees leaves it taking trees while it
                    // has room (a tree or the object that was first stays first), and one that
                    // takes none never gets one: the site rule apart from the count is fixed.
                    s.flags = (uint8)(has_ground | (baum_t::can_plant_on(gr, 255) ? may_plant : 0) |
                                      (baum_t::get_count(s.climate) > 0 ? has_kinds : 0) |
                                      (gr->get_typ() == grund_t::boden ? plain_ground : 0));
                }
            }
        },
        0);
}

void tree_plan_t::plan_on(koord pos, uint8 maximum_count, uint8 count) {
    if (!welt->is_within_limits(pos)) return;
    square_t& s = squares[(size_t)pos.x + (size_t)pos.y * (size_t)width];
    const uint8 usable = has_ground | has_kinds | may_plant;
    if ((s.flags & usable) != usable || s.count >= maximum_count) return;
    // The test above has made sure that the subtraction stays above zero. With a maximum of 3, one
    // object present and 3 trees asked for, n is min(3, 2) = 2.
    const uint8 n = std::min<uint8>(count, uint8(maximum_count - s.count));
    for (uint8 k = 0; k < n; k++) {
        // The draws of baum_t(surface): the kind, then the age.
        const sint32 t = baum_t::random_tree_for_climate_intern(s.climate);
        // Drawn before the list is checked for room, so a refused tree still uses up its random
        // numbers. The month is kept in 16 bits, and an age beyond the current month wraps round.
        const uint16 birth = (uint16)(welt->get_current_month() - jorrand(baum_t::OLDEST_AGE));
        // A full list refuses the tree, which is then dropped.
        if (s.top >= objlist_t::MAX_OBJECTS) break;
        if (s.planned >= MAX_PLANNED) dbg->fatal("tree_plan_t::plan_on()", "more than %d trees", MAX_PLANNED);
        s.kind[s.planned] = (uint8)(t < 0 ? 0 : t);
        s.birth[s.planned] = birth;
        s.planned++;
        s.count++;
        s.top++;
    }
}

void tree_plan_t::add_forest(koord centre, koord size) {
    if (!welt || size.x < 1 || size.y < 1) return;
    const uint8 max_trees = welt->get_settings().get_max_no_of_trees_on_square();
    // max_trees limits twice: the walk draws at most that many trees for a square, and plan_on
    // also counts what is already there, so overlapping forests do not exceed it.
    walk_forest(centre, size, max_trees, [&](koord pos, uint8 number) { plan_on(pos, max_trees, number); });
}

void tree_plan_t::add_single_trees(int dichte) {
    if (!welt) return;
    // The walk of baum_t::fill_trees.
    const settings_t& set = welt->get_settings();
    const koord size = welt->get_size();
    for (sint16 y = 0; y < size.y; y++) {
        for (sint16 x = 0; x < size.x; x++) {
            const sint32 i = x + y * width;
            const square_t& s = squares[(size_t)i];
            // top includes planned trees, so a square where a forest has planned one is skipped
            // and draws no number.
            if (!(s.flags & has_ground) || s.top != 0 || !(s.flags & plain_ground)) continue;
            const uint16 b = uint16(1u << s.climate);
            if (set.get_no_tree_climates() & b) continue;
            // In a tree climate the first test decides and jorrand is not called. Elsewhere a
            // product of 1000 gives 100 chances in 1000, about one square in ten.
            if ((set.get_tree_climates() & b) ||
                jorrand(uint32(dichte) * set.get_forest_inverse_spare_tree_density()) < 100) {
                plan_on(koord(x, y), 1, 1);
            }
        }
    }
}

uint32 tree_plan_t::plant() {
    if (!welt) return 0;
    uint32 total = 0;
    std::mutex sum;
    welt->world_xy_loop(
        [&](sint16 x_min, sint16 x_max, sint16 y_min, sint16 y_max) {
            uint32 here = 0;
            for (sint16 y = y_min; y < y_max; y++) {
                for (sint16 x = x_min; x < x_max; x++) {
                    const square_t& s = squares[(size_t)x + (size_t)y * (size_t)width];
                    if (s.planned == 0) continue;
                    grund_t* gr = welt->lookup_kartenboden(x, y);
                    for (uint8 k = 0; k < s.planned; k++) {
                        // The plan left room for every tree it kept.
                        if (!gr->obj_add(new baum_t(gr, s.kind[k], s.birth[k]))) {
                            dbg->fatal("tree_plan_t::plant()", "no room at %s", gr->get_pos().get_str());
                        }
                    }
                    here += s.planned;
                }
            }
            // Each block counts its trees in a local and takes the lock just once, after building
            // them.
            const std::lock_guard<std::mutex> hold(sum);
            total += here;
        },
        0);
    // The array is gone from here on, so neither the add methods nor plant may be called on this
    // object again.
    squares.reset();
    square_count = 0;
    return total;
}
