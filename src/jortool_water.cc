/*
 * Works in two phases: the first only reads the world and may refuse, the second changes it and no
 * longer fails. The first phase turns the parameter and the clicked ground into a new level n,
 * then collects every square the change spreads to in the stage array, which is -1 where the fill
 * never came. A refusal anywhere in that phase leaves the map untouched. The second phase gives
 * each collected square its new ground shape and water height, and refreshes the climate
 * transitions last, when all heights are final.
 */
#include "jortool_water.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "boden/grund.h"
#include "dataobj/environment.h"
#include "jordebug.h"
#include "jorplan.h"
#include "jorworld.h"
#include "player/jorplay.h"
#include "jortool_tooltip.h"

namespace {

const char* const CANNOT = "Cannot alter water";

// Height of corner c (0 south-west, 1 south-east, 2 north-east, 3 north-west) of gr.
int corner_height(const grund_t* gr, int c) {
    // A slope is a number in base 3 with one digit per corner, the south-west corner lowest. Slope
    // 5 is 2 + 1 * 3, so corner 0 lies 2 above the ground's height, corner 1 lies 1 above it, and
    // the other two lie at it.
    int s = gr->get_grund_hang();
    for (int i = 0; i < c; i++) s /= 3;
    return gr->get_hoehe() + s % 3;
}

// Whether the player may choose or use the tool: anyone off the net, only the public service on it.
bool allowed(const player_t* player) {
    return !env_t::networkmode || (player && player->is_public_service());
}

} // namespace

image_id tool_change_water_height_t::get_icon(player_t* player) const {
    return allowed(player) ? icon : IMG_EMPTY;
}

bool tool_change_water_height_t::init(player_t* player) {
    // An empty parameter counts as 0 and so as lowering, which matches the p >= 1 test in work.
    const int lower = std::atoi(get_default_param()) <= 0;
    const uint32 n = lower ? TOOL_LOWER_LAND : TOOL_RAISE_LAND;
    // The other tool may not be loaded, so both the table's size and the entry are checked;
    // without it the tool keeps its own cursor.
    if (n < general_tool.get_count() && general_tool[n]) cursor = general_tool[n]->cursor;
    return allowed(player);
}

const char* tool_change_water_height_t::work(player_t* player, koord3d pos) {
    karte_t* welt = karte_t::world;
    // A network command reaches work even where init said no.
    if (!welt || !allowed(player)) return CANNOT;
    const koord k0 = pos.get_2d();
    grund_t* gr = welt->lookup_kartenboden(k0);
    if (pos == koord3d::invalid || !gr) return CANNOT;
    const char* param = get_default_param();
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
    // otherwise refuse a good number.
    errno = 0;
    const long p = std::strtol(param, &end, 10);
    // Trailing characters and out-of-range numbers are refused; an empty parameter passes and
    // gives p = 0.
    if (*param && (end == param || *end || errno == ERANGE)) {
        dbg->warning("tool_change_water_height_t", "refused parameter '%s'", param);
        return CANNOT;
    }
    const bool raise = p >= 1;
    const bool ctrl = flags & WFL_CTRL;
    const sint8 h = gr->get_hoehe();
    // The new water level. Water moves by one step; land can only be flooded, up to its highest
    // corner: height 2 with a corner 1 higher gives 3, while flat land at 2 gives 2.
    int n;
    if (gr->is_water()) {
        if (raise) {
            n = h + 1;
        } else {
            // With Ctrl, water is lowered only from a square whose lowest grid point lies exactly
            // at the surface.
            if (ctrl && welt->min_hgt(k0) != h) return CANNOT;
            n = h - 1;
        }
    } else {
        if (!raise) return CANNOT;
        n = h + slope_t::max_diff(gr->get_grund_hang());
    }
    if (n < welt->get_groundwater() - 3 || n > welt->get_world_maximum_height()) return CANNOT;
    // The level the fill compares neighbours with is the higher of the old and new one: n when
    // raising, the old surface h when lowering.
    const int L = std::max<int>(h, n);

    const koord size = welt->get_size();
    const size_t cells = (size_t)size.x * (size_t)size.y;
    // For each square, from holds the direction it was entered by and stage the next direction to
    // try: -1 is unvisited, 8 is finished. Both are bytes, as the whole map is covered.
    std::vector<sint8> from(cells, -1), stage(cells, -1);
    auto index = [&](koord k) { return (size_t)k.x + (size_t)k.y * (size_t)size.x; };
    const sint8 clearance = welt->get_settings().get_way_height_clearance();
    // A square the change may reach: changeable, off the border, with room above the new level.
    auto may_enter = [&](koord k) {
        if (!welt->is_plan_height_changeable(k.x, k.y) || k.x <= 0 || k.y <= 0 || k.x >= size.x - 1 ||
            k.y >= size.y - 1) {
            return false;
        }
        const planquadrat_t* plan = welt->access(k);
        const sint8 surface = plan->get_kartenboden()->get_hoehe();
        // Index 0 is the surface ground, so only the grounds stacked on it are tested. With n = 3
        // and a clearance of 2, a ground at height 4 blocks the change and one at 5 does not.
        for (uint8 i = 1; i < plan->get_boden_count(); i++) {
            const sint8 z = plan->get_boden_bei(i)->get_hoehe();
            if (z > surface && z <= n + clearance - 1) return false;
        }
        return true;
    };
    auto enters = [&](int i, koord nk, const grund_t* nb) {
        // Raising enters only squares whose water is below n, lowering only those whose water is
        // above it, so squares already at the target level stop the fill.
        const int water = welt->get_water_hgt(nk);
        if (n >= water && !raise) return false;
        if (raise && water >= n) return false;
        // Even directions test one corner of the neighbour, odd ones accept either of two: i = 3
        // gives corners 2 and 3, i = 7 wraps round to 0 and 1.
        const int c1 = (i / 2 + 1) % 4, c2 = (i / 2 + 2) % 4;
        if (raise && !ctrl) return corner_height(nb, c1) <= L || (i % 2 == 1 && corner_height(nb, c2) <= L);
        // Ctrl makes raising stricter: a corner exactly at the level no longer lets the water in,
        // unless the neighbour is a slope that lies wholly at or below the level.
        if (raise) {
            if (nb->get_grund_hang() != slope_t::flat && welt->max_hgt(nk) <= L) return true;
            return corner_height(nb, c1) < L || (i % 2 == 1 && corner_height(nb, c2) < L);
        }
        if (!ctrl) return L >= nb->get_hoehe();
        return welt->min_hgt(nk) == L;
    };

    koord cur = k0;
    stage[index(cur)] = 0;
    if (!may_enter(cur)) return CANNOT;
    // The fill walks with two arrays instead of recursion, so a large sea cannot exhaust the call
    // stack.
    for (;;) {
        const size_t ci = index(cur);
        bool entered = false;
        for (int i = stage[ci]; i < 8; i++) {
            const koord nk = cur + koord::neighbours[i];
            if (!welt->is_within_limits(nk) || stage[index(nk)] != -1) continue;
            const grund_t* nb = welt->lookup_kartenboden(nk);
            if (!nb || !enters(i, nk, nb)) continue;
            from[index(nk)] = (sint8)i;
            stage[index(nk)] = 0;
            // Coming back to this square resumes at the same direction, which is then skipped
            // because that neighbour has been visited.
            stage[ci] = (sint8)i;
            cur = nk;
            // One reached square that may not change refuses the whole action, not just that
            // square.
            if (!may_enter(cur)) return CANNOT;
            entered = true;
            break;
        }
        if (entered) continue;
        stage[ci] = 8;
        if (cur == k0) break;
        // Steps back against the direction of entry; the start has none, so the loop must end
        // there before this line.
        cur = cur - koord::neighbours[from[ci]];
    }

    // Another company's objects go only when the public service changes the water.
    const bool public_service = player && player->is_public_service();
    // The border rows can be left out because may_enter refuses any fill that reaches them.
    for (sint16 y = 1; y < size.y - 1 && !public_service; y++) {
        for (sint16 x = 1; x < size.x - 1; x++) {
            if (stage[index(koord(x, y))] == -1) continue;
            const grund_t* g = welt->lookup_kartenboden(koord(x, y));
            for (uint8 i = g->first_obj_index(); i < g->get_top(); i++) {
                const player_t* owner = g->obj_bei(i)->get_owner();
                if (owner && owner != player) return CANNOT;
            }
        }
    }

    for (sint16 y = 1; y < size.y - 1; y++) {
        for (sint16 x = 1; x < size.x - 1; x++) {
            const koord k(x, y);
            if (stage[index(k)] == -1) continue;
            planquadrat_t* plan = welt->access(k);
            grund_t* g = plan->get_kartenboden();
            g->obj_loesche_alle(nullptr);
            // The grid points in the corner order of corner_height: south-west, south-east,
            // north-east, north-west.
            const koord grid[4] = {k + koord(0, 1), k + koord(1, 1), k + koord(1, 0), k};
            const sint8 gh = g->get_hoehe();
            const sint8 water = welt->get_water_hgt(k);
            int corners[4];
            for (int c = 0; c < 4; c++) {
                // The bed under water is known only to the height grid. A shore that dips below
                // its ground height takes the grid where that lies under the water level and its
                // own slope elsewhere.
                if (g->is_water()) {
                    corners[c] = std::min<int>(gh, welt->lookup_hgt(grid[c]));
                } else if (welt->min_hgt(k) < gh) {
                    const int grid_h = welt->lookup_hgt(grid[c]);
                    corners[c] = grid_h >= water ? corner_height(g, c) : grid_h;
                } else {
                    corners[c] = corner_height(g, c);
                }
                // No corner stays below the new level, so a fully covered square comes out flat at
                // n. With n = 3, corners 2, 3, 4, 3 become 3, 3, 4, 3: height 3 and slope 1 * 9 =
                // 9.
                corners[c] = std::max(corners[c], n);
            }
            const int low = *std::min_element(corners, corners + 4);
            int slope = 0;
            for (int c = 0, weight = 1; c < 4; c++, weight *= 3)
                slope += std::min(corners[c] - low, 2) * weight;
            g->set_hoehe((sint8)low);
            g->set_grund_hang((slope_t::type)slope);
            welt->set_water_hgt(k, (sint8)n);
            plan->correct_water();
            // The transitions follow once for every square changed or beside one, not once per
            // neighbour as calc_climate(k, true) would.
            welt->calc_climate(k, false);
            // The fill is over, so from is reused as a set of marks; 9 cannot be mistaken for a
            // direction from 0 to 7. The loop goes on reading stage, which stays as it was.
            for (const koord& d : koord::neighbours) from[index(k + d)] = 9;
            from[index(k)] = 9;
        }
    }
    for (sint16 y = 0; y < size.y; y++) {
        for (sint16 x = 0; x < size.x; x++) {
            if (from[index(koord(x, y))] == 9) welt->recalc_transitions(koord(x, y));
        }
    }
    return nullptr;
}

const char* tool_change_water_height_t::get_tooltip(const player_t*) const {
    return tool_tooltip::plain(std::atoi(get_default_param()) < 0 ? "Decrease water height"
                                                                  : "Increase water height");
}
