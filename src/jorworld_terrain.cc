// The world's terrain services: climates by height, natural slopes, climate transitions, the
// map-wide parallel loops and the refresh of ground images.
#include <cstring>
#include <memory>
#include <semaphore>
#include <vector>

#include "boden/boden.h"
#include "boden/grund.h"
#include "boden/wasser.h"
#include "dataobj/environment.h"
#include "dataobj/rect.h"
#include "descriptor/ground_desc.h"
#include "display/jorgraph.h"
#include "display/main_view.h"
#include "gui/components/world_view.h"
#include "jorworld.h"
#include "obj/wayobj.h"
#include "utils/jorrandom.h"
#include "utils/log.h"
#include "utils/thread_team.h"

namespace {

// The corner c of a slope as a height step (base-3 digit c).
int slope_corner(slope_t::type s, int c) {
    static const int weight[4] = {1, 3, 9, 27};
    // Corner 0 is the south-west, then counter-clockwise to 3, the north-west. Slope 36 = 27 + 9
    // gives 36 / 9 % 3 = 1 for corner 2 and 36 / 27 % 3 = 1 for corner 3, and 0 for the southern
    // two.
    return (s / weight[c]) % 3;
}

// The four corner steps of every slope of four base-3 digits, read in place of four divisions.
struct slope_corners_t {
    sint8 step[81][4] = {};
    constexpr slope_corners_t() {
        for (int s = 0; s < 81; s++) {
            for (int c = 0, w = 1; c < 4; c++, w *= 3) step[s][c] = (sint8)((s / w) % 3);
        }
    }
};
constexpr slope_corners_t slope_corners;

// The workers of the map-wide loops; made on the first loop with more than one thread.
thread_team_t world_team;

} // namespace

// ---------------------------------------------------------------- climates

void karte_t::init_height_to_climate() {
    const sint16 groundwater = get_groundwater();
    sint16 b[MAX_CLIMATES];
    memcpy(b, settings.get_climate_borders(), sizeof(b));
    b[water_climate] = groundwater;
    // A climate whose border lies above the arctic one drops out: groundwater - 1 is below each
    // height the next loop asks for, so it can't be chosen.
    for (int c = 0; c < arctic_climate; c++) {
        if (b[c] > b[arctic_climate]) b[c] = (sint16)(groundwater - 1);
    }
    // Each height takes the climate with the lowest border not below it; on equal borders the
    // smaller index wins, and where no border is left the height is arctic. With groundwater -2
    // and land borders 4 and 8, height 1 (i = 3) takes the climate of 4 and height 5 (i = 7) that
    // of 8.
    for (int i = 0; i < 128; i++) {
        sint16 best = 999;
        uint8 choice = arctic_climate;
        for (int c = 0; c < MAX_CLIMATES; c++) {
            if (b[c] >= groundwater + i && b[c] < best) {
                best = b[c];
                choice = (uint8)c;
            }
        }
        height_to_climate[i] = choice;
    }
}

climate karte_t::get_climate_at_height(sint16 height) const {
    const sint16 groundwater = get_groundwater();
    // Heights up to groundwater + 1 share entry 1, which keeps land off entry 0, where the water
    // border counts. With groundwater -2, height -5 is raised to -1 and gives i = 1.
    const sint32 i = (height > groundwater + 1 ? height : groundwater + 1) - groundwater;
    if (i < 0) return water_climate;
    if (i > 127) return arctic_climate;
    return (climate)height_to_climate[i];
}

// Sets the climate from height and water and clears the old transition. With recalc_outline the
// transitions of the tile and its eight neighbours follow, because their corners depend on this
// climate; without it the caller has to run them later, as create_flat_grounds() does.
void karte_t::calc_climate(koord k, bool recalc_outline) {
    planquadrat_t* pl = access(k);
    if (!pl || !pl->get_kartenboden()) return;
    const grund_t* gr = pl->get_kartenboden();
    climate c;
    if (gr->is_water()) {
        c = water_climate;
    } else {
        bool beach = false;
        // Only land exactly at groundwater can be a beach, and one water neighbour is enough, so
        // the water around must be in place before this runs.
        if (gr->get_hoehe() == get_groundwater()) {
            for (const koord& d : koord::neighbours) {
                const grund_t* n = lookup_kartenboden(k + d);
                if (n && n->is_water()) {
                    beach = true;
                    break;
                }
            }
        }
        c = beach ? desert_climate : get_climate_at_height(gr->get_hoehe());
    }
    pl->set_climate(c);
    pl->set_climate_corners(0);
    pl->set_climate_transition_flag(false);
    if (recalc_outline) {
        recalc_transitions(k);
        for (const koord& d : koord::neighbours) recalc_transitions(k + d);
    }
}

// ---------------------------------------------------------------- slopes

void karte_t::get_neighbour_heights(koord k, sint8 neighbour_height[8][4]) const {
    // For each neighbour outside the map: its corners shared with k and their grid points
    // relative to k (corner, dx, dy), -1 ending the list.
    static const sint8 shared[8][2][3] = {
        {{1, 0, 0}, {-1, 0, 0}}, {{1, 0, 1}, {2, 0, 0}}, {{2, 0, 1}, {-1, 0, 0}}, {{2, 1, 1}, {3, 0, 1}},
        {{3, 1, 1}, {-1, 0, 0}}, {{0, 1, 1}, {3, 1, 0}}, {{0, 1, 0}, {-1, 0, 0}}, {{0, 0, 0}, {1, 1, 0}}};
    // A neighbour off the map has no water height of its own, so that of k is the lower limit for
    // the corners they share.
    const sint8 own_water = get_water_hgt(k);
    for (int i = 0; i < 8; i++) {
        const koord pos = k + koord::neighbours[i];
        if (const grund_t* gr = lookup_kartenboden(pos)) {
            const slope_t::type s = gr->get_grund_hang();
            const sint8 h = gr->get_hoehe();
            // Slopes stored as signed bytes: anything outside the table takes the division.
            if ((uint8)s < 81) {
                for (int c = 0; c < 4; c++)
                    neighbour_height[i][c] = (sint8)(h + slope_corners.step[(uint8)s][c]);
            } else {
                for (int c = 0; c < 4; c++) neighbour_height[i][c] = (sint8)(h + slope_corner(s, c));
            }
            continue;
        }
        for (int c = 0; c < 4; c++) neighbour_height[i][c] = get_groundwater();
        for (const auto& s : shared[i]) {
            if (s[0] < 0) break;
            const sint8 g = lookup_hgt(k + koord(s[1], s[2]));
            neighbour_height[i][s[0]] = g > own_water ? g : own_water;
        }
    }
}

// Proposes a slope and height that fit the surrounding grounds, averaging for each corner what the
// three tiles around it have there. It changes no tile itself, and it leaves new_height untouched
// where k has no ground.
slope_t::type karte_t::recalc_natural_slope(koord k, sint8& new_height) const {
    const grund_t* gr = lookup_kartenboden(k);
    if (!gr) return slope_t::flat;
    sint8 nh[8][4];
    get_neighbour_heights(k, nh);
    bool foundation[8];
    for (int i = 0; i < 8; i++) {
        const grund_t* n = lookup_kartenboden(k + koord::neighbours[i]);
        foundation[i] = n && n->get_typ() == grund_t::fundament;
    }
    // Per corner of k (south-west, south-east, north-east, north-west): the three neighbours
    // touching it with the coinciding corner of each.
    static const int touch[4][3][2] = {{{1, 1}, {2, 2}, {3, 3}},
                                       {{3, 2}, {4, 3}, {5, 0}},
                                       {{5, 3}, {6, 0}, {7, 1}},
                                       {{7, 0}, {0, 1}, {1, 2}}};
    sint32 corner[4];
    for (int c = 0; c < 4; c++) {
        sint32 sum = 0, all = 0;
        int n = 0;
        for (const auto& t : touch[c]) {
            const sint32 h = nh[t[0]][t[1]];
            all += h;
            // Foundations stay out of sum while one or two other neighbours remain; all still
            // counts them, for corners touched by nothing but foundations.
            if (!foundation[t[0]]) {
                sum += h;
                n++;
            }
        }
        if (n == 1) {
            corner[c] = sum;
        } else if (n == 2) {
            corner[c] = sum >> 1; // rounded down, also for negative heights
        } else {
            // The mean of three heights, rounded to the nearest. In 771 = 768 + 3 the 3 does the
            // rounding and 768 = 6 * 128 keeps the dividend positive, as division truncates toward
            // zero. Heights 1, 2, 2 give (10 + 771) / 6 - 128 = 2, and -1, -1, -2 give (-8 + 771)
            // / 6 - 128 = -1.
            corner[c] = (all * 2 + 771) / 6 - 128;
        }
    }
    sint32 lo = corner[0], hi = corner[0];
    for (int c = 1; c < 4; c++) {
        if (corner[c] < lo) lo = corner[c];
        if (corner[c] > hi) hi = corner[c];
    }
    const sint32 step = ground_desc_t::double_grounds ? 2 : 1;
    const planquadrat_t* pl = access(k);
    const sint8 z = gr->get_hoehe();
    // The tile stays as it is if its corners differ by more than one slope can hold, if the height
    // would reach -128, or if another of its grounds lies at the new height or right next to the
    // surface on the way there. lo == z is exempt, as the lookup would find the surface itself.
    const bool blocked = hi - lo > step || lo <= -128 || (lo != z && pl->get_boden_in_hoehe((sint16)lo)) ||
                         (lo < z && pl->get_boden_in_hoehe((sint16)(z - 1))) ||
                         (lo > z && pl->get_boden_in_hoehe((sint16)(z + 1)));
    if (blocked) {
        new_height = z;
        return gr->get_grund_hang();
    }
    new_height = (sint8)lo;
    auto d = [&](int c) { return corner[c] - lo < step ? corner[c] - lo : step; };
    // Corners 3, 3, 4, 4 in the order of touch give height 3 and slope 27 + 9 = 36, the northern
    // edge raised by one.
    return (slope_t::type)(27 * d(3) + 9 * d(2) + 3 * d(1) + d(0));
}

// Works from the height grid alone, where recalc_natural_slope() asks the neighbouring grounds.
// Heights 2, 1, 1, 1 from the north-west clockwise give 27. The sum is a valid base-3 slope only
// while no corner is more than 2 above the lowest.
slope_t::type karte_t::calc_natural_slope(koord k) const {
    if (!is_within_limits(k)) return slope_t::flat;
    const sint8 nw = lookup_hgt(k), ne = lookup_hgt(k + koord(1, 0)), se = lookup_hgt(k + koord(1, 1)),
                sw = lookup_hgt(k + koord(0, 1));
    sint8 m = nw;
    for (sint8 h : {ne, se, sw}) m = h < m ? h : m;
    return (slope_t::type)(27 * (nw - m) + 9 * (ne - m) + 3 * (se - m) + (sw - m));
}

bool karte_t::is_water(koord k, koord dim) const {
    // The 32-bit counters keep k + dim from wrapping. An empty area counts as water.
    for (sint32 y = k.y; y < k.y + dim.y; y++) {
        for (sint32 x = k.x; x < k.x + dim.x; x++) {
            const koord p((sint16)x, (sint16)y);
            if (!is_within_grid_limits(p + koord(1, 1))) return false;
            if (get_water_hgt(p) < max_hgt(p)) return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------- transitions

void karte_t::recalc_transitions(koord k) {
    planquadrat_t* pl = access(k);
    if (!pl) return;
    grund_t* gr = pl->get_kartenboden();
    if (!gr) return;
    if (gr->is_water()) {
        gr->calc_image();
        return;
    }
    const uint8 c0 = (uint8)pl->get_climate();
    // Corner i of k meets neighbour (2i + j) % 8 at that one's corner (i + j) % 4, j from 1 to 3;
    // only the neighbours meeting it at its height count.
    auto corners_from = [&](const auto& height, const auto& climate_of) {
        uint8 corners = 0;
        for (int i = 0; i < 4; i++) {
            const sint32 h = gr->get_hoehe() + slope_corner(gr->get_grund_hang(), i);
            uint8 highest = water_climate, lowest = arctic_climate;
            for (int j = 1; j <= 3; j++) {
                const int n = (2 * i + j) % 8;
                if (height(n, (i + j) % 4) != h) continue;
                const uint8 c = climate_of(n);
                if (c > highest) highest = c;
                if (c < lowest) lowest = c;
            }
            // Bit i is set if a neighbour meeting this corner has a higher climate than k or is
            // water. Of two land tiles with different climates only the lower one reacts to the
            // other, so their border isn't drawn from both sides.
            if (highest > c0 || lowest == water_climate) corners |= (uint8)(1 << i);
        }
        return corners;
    };
    // Inside the map's outer ring every neighbour is a ground of the map: only the twelve corners
    // and the climates asked for are read.
    const grund_t* next[8] = {};
    bool inside = k.x > 0 && k.y > 0 && k.x + 1 < cached_grid_size.x && k.y + 1 < cached_grid_size.y;
    for (int i = 0; i < 8 && inside; i++) {
        next[i] = access_nocheck(k + koord::neighbours[i])->get_kartenboden();
        inside = next[i] != nullptr;
    }
    uint8 corners;
    if (inside) {
        corners = corners_from(
            [&](int n, int c) {
                const slope_t::type s = next[n]->get_grund_hang();
                const sint8 h = next[n]->get_hoehe();
                return (sint8)(h + ((uint8)s < 81 ? slope_corners.step[(uint8)s][c] : slope_corner(s, c)));
            },
            [&](int n) { return (uint8)access_nocheck(k + koord::neighbours[n])->get_climate(); });
    } else {
        sint8 nh[8][4];
        get_neighbour_heights(k, nh);
        uint8 neighbour_climate[8];
        for (int i = 0; i < 8; i++) {
            // A neighbour off the map takes the climate of the nearest tile on it, so access()
            // gets a position inside the map.
            neighbour_climate[i] =
                (uint8)access(get_closest_coordinate(k + koord::neighbours[i]))->get_climate();
        }
        corners =
            corners_from([&](int n, int c) { return nh[n][c]; }, [&](int n) { return neighbour_climate[n]; });
    }
    // Flag and corners are stored before calc_image(), so that the new image can be built from
    // them.
    pl->set_climate_transition_flag(corners != 0);
    pl->set_climate_corners(corners);
    gr->calc_image();
}

void karte_t::recalc_transitions_loop(sint16 x_min, sint16 x_max, sint16 y_min, sint16 y_max) {
    for (sint16 y = y_min; y < y_max; y++) {
        for (sint16 x = x_min; x < x_max; x++) recalc_transitions(koord(x, y));
    }
}

void karte_t::rotate_transitions(koord k) {
    planquadrat_t* pl = access(k);
    if (!pl) return;
    const uint8 c = pl->get_climate_corners();
    if (c == 0) return;
    // A clockwise quarter turn: corner 0 moves to 3 and the others move one down. South-west and
    // south-east, 3, become (1 | 24) & 15 = 9, south-west and north-west. The transition flag
    // stays right, as no bit is lost.
    pl->set_climate_corners((uint8)(((c >> 1) | (c << 3)) & 15));
}

// ---------------------------------------------------------------- map-wide loops

void karte_t::world_xy_loop(xy_loop_func function, uint8 flags) {
    world_xy_loop([this, function](sint16 x_min, sint16 x_max, sint16 y_min,
                                   sint16 y_max) { (this->*function)(x_min, x_max, y_min, y_max); },
                  flags);
}

// Cuts the map into one band of rows per thread and each band into chunks of columns, and calls
// body for each chunk with half-open ranges. Bands run at the same time, so without SYNCX_FLAG
// body must not write what another band reads or writes.
void karte_t::world_xy_loop(const std::function<void(sint16, sint16, sint16, sint16)>& body, uint8 flags) {
    const bool grids = (flags & GRIDS_FLAG) != 0;
    const sint32 w_max = cached_grid_size.x + (grids ? 1 : 0);
    const sint32 h_max = cached_grid_size.y + (grids ? 1 : 0);
    const int n = env_t::num_threads < 1 ? 1 : env_t::num_threads > 12 ? 12 : env_t::num_threads;
    const bool syncx = (flags & SYNCX_FLAG) != 0 && n > 1;
    // A step of 0, with fewer columns than threads, would keep x_min at 0 forever, hence the lower
    // limit of 1.
    sint32 x_step = w_max / n;
    if (x_step > 64) x_step = 64;
    if (x_step < 1) x_step = 1;

    set_random_mode(INTERACTIVE_RANDOM);
    std::vector<std::unique_ptr<std::counting_semaphore<>>> chunk_done;
    if (syncx) {
        for (int t = 0; t < n - 1; t++) chunk_done.push_back(std::make_unique<std::counting_semaphore<>>(0));
    }
    auto band = [&](int t) {
        // Multiplying before dividing leaves no gaps: 100 rows on 3 threads give 0 to 33, 33 to 66
        // and 66 to 100. With fewer rows than threads some bands are empty, yet they still walk
        // all chunks, or the band below would wait forever under SYNCX_FLAG.
        const sint16 y_min = (sint16)(t * h_max / n), y_max = (sint16)((t + 1) * h_max / n);
        for (sint32 x_min = 0, x_max = x_step; x_min < w_max;) {
            // Band t starts a chunk only after band t - 1 has finished the same columns, so it
            // stays at least one chunk behind. The semaphores count, so the upper band may run
            // several chunks ahead.
            if (syncx && t > 0) chunk_done[(size_t)t - 1]->acquire();
            body((sint16)x_min, (sint16)x_max, y_min, y_max);
            if (syncx && t < n - 1) chunk_done[(size_t)t]->release();
            x_min = x_max;
            x_max = x_max + x_step < w_max ? x_max + x_step : w_max;
        }
    };
    if (n > 1 && world_team.get_size() != n) {
        if (const int failed = world_team.start(n)) {
            dbg->fatal("karte_t::world_xy_loop()", "cannot multithread, error at thread #%i", failed);
        }
    }
    if (n > 1) {
        // band and chunk_done live in this call, so run() must not return before the last band is
        // done.
        world_team.run(band);
    } else {
        band(0);
    }
    clear_random_mode(INTERACTIVE_RANDOM);
    // Way objects that lost their way during the loop leave now, on one thread.
    wayobj_t::remove_orphans();
}

// ---------------------------------------------------------------- image refresh

void karte_t::update_map_intern(sint16 x_min, sint16 x_max, sint16 y_min, sint16 y_max) {
    auto refresh = [&](sint16 x, sint16 y) {
        const planquadrat_t* pl = access(koord(x, y));
        for (uint8 i = 0; i < pl->get_boden_count(); i++) pl->get_boden_bei(i)->calc_image();
    };
    if (((settings.get_rotation() + loaded_rotation) & 1) != 0) {
        // Turned maps are walked in blocks, which keeps the neighbours of a tile in the cache.
        for (sint32 bx = x_min; bx < x_max; bx += 128) {
            // The counters are 32 bits wide because a step of 128 could leave the sint16 range
            // before the loop ends.
            for (sint32 by = y_min; by < y_max; by += 128) {
                const sint32 ex = bx + 128 < x_max ? bx + 128 : x_max,
                             ey = by + 128 < y_max ? by + 128 : y_max;
                for (sint32 y = by; y < ey; y++) {
                    for (sint32 x = bx; x < ex; x++) refresh((sint16)x, (sint16)y);
                }
            }
        }
    } else {
        for (sint16 y = y_min; y < y_max; y++) {
            for (sint16 x = x_min; x < x_max; x++) refresh(x, y);
        }
    }
}

void karte_t::update_map() {
    dbg->message("karte_t::update_map()", "%s", "");
    // calc_image() reads neighbouring tiles, so the bands have to run staggered.
    world_xy_loop(&karte_t::update_map_intern, SYNCX_FLAG);
    set_dirty();
}

void karte_t::update_underground() {
    dbg->message("karte_t::update_underground_map()", "%s", "");
    if (view) view->clear_prepared();
    world_view_t::invalidate_all();
    set_dirty();
}

void karte_t::prepare_tiles(const rect_t& new_area, const rect_t& old_area) {
    if (new_area == old_area) return;
    rect_t parts[rect_t::MAX_FRAGMENT_DIFFERENCE_COUNT];
    const int count = new_area.fragment_difference(old_area, parts, rect_t::MAX_FRAGMENT_DIFFERENCE_COUNT);
    // Parts on the left or upper edge of the new area are widened by up to 5 tiles, but not past
    // coordinate 0: origin 20 starts at 15, origin 3 at 0. A negative origin gives a negative
    // margin, so -4 starts at -4 + 4 = 0 as well.
    const sint16 ox = new_area.origin.x < 5 ? new_area.origin.x : 5;
    const sint16 oy = new_area.origin.y < 5 ? new_area.origin.y : 5;
    for (int i = 0; i < count; i++) {
        const rect_t& r = parts[i];
        const sint32 x0 = r.origin.x - (r.origin.x == new_area.origin.x ? ox : 0);
        const sint32 y0 = r.origin.y - (r.origin.y == new_area.origin.y ? oy : 0);
        for (sint32 y = y0; y < r.origin.y + r.size.y; y++) {
            for (sint32 x = x0; x < r.origin.x + r.size.x; x++) {
                if (const planquadrat_t* pl = access(koord((sint16)x, (sint16)y))) pl->update_underground();
            }
        }
    }
}

// ---------------------------------------------------------------- flat landscape

void karte_t::create_grounds_loop(sint16 x_min, sint16 x_max, sint16 y_min, sint16 y_max) {
    for (sint16 y = y_min; y < y_max; y++) {
        for (sint16 x = x_min; x < x_max; x++) {
            const koord k(x, y);
            planquadrat_t* pl = access(k);
            if (pl->get_kartenboden()) continue;
            // The ground sits at the lowest of the tile's four grid points, but not below its
            // water: points 3, 2, 4, 3 with water 0 give height 2.
            sint8 h = lookup_hgt(k);
            for (const koord d : {koord(1, 0), koord(0, 1), koord(1, 1)}) {
                const sint8 g = lookup_hgt(k + d);
                if (g < h) h = g;
            }
            const sint8 water = get_water_hgt(k);
            // No image yet: it would read neighbours that other bands are still making, and every
            // caller recomputes all surface images with the transitions afterwards.
            pl->kartenboden_setzen(new boden_t(koord3d(k, h > water ? h : water), slope_t::flat), true);
        }
    }
}

void karte_t::create_flat_grounds() {
    init_height_to_climate();
    // No SYNCX_FLAG is needed, as each call reads grid heights and sets grounds only on its own
    // tiles.
    world_xy_loop(&karte_t::create_grounds_loop, 0);
    // Flat land at or below its water height would show as sea: make it water.
    for (sint16 y = 0; y < cached_grid_size.y; y++) {
        for (sint16 x = 0; x < cached_grid_size.x; x++) {
            const koord k(x, y);
            const grund_t* gr = lookup_kartenboden(k);
            const sint8 water = get_water_hgt(k);
            // create_grounds_loop() has lifted low land to its water height, so those tiles are
            // found by equality. Tiles with something on them, where get_top() is not 0, stay
            // land.
            if (gr->get_typ() == grund_t::boden && gr->get_grund_hang() == slope_t::flat &&
                gr->get_hoehe() <= water && gr->get_top() == 0) {
                access(k)->kartenboden_setzen(new wasser_t(koord3d(k, water)), true);
            }
        }
    }
    // All water exists by now, which the beach test in calc_climate() relies on. The height range
    // restarts from the first tile, so no earlier extremes survive.
    bool first = true;
    for (sint16 y = 0; y < cached_grid_size.y; y++) {
        for (sint16 x = 0; x < cached_grid_size.x; x++) {
            const grund_t* gr = lookup_kartenboden(x, y);
            if (first) min_height = max_height = gr->get_hoehe();
            first = false;
            note_ground_height(gr->get_hoehe());
            calc_climate(koord(x, y), false);
        }
    }
    recalc_season_snowline(false);
    // Without a pak set (tests of the bare world) there are no textures to build.
    if (ground_desc_t::outside) {
        ground_desc_t::init_ground_textures(this);
    } else {
        ground_desc_t::world = this;
    }
    // This comes last, since each tile compares its climate and height with its neighbours' and
    // then computes its image, for which the textures must be ready.
    world_xy_loop(&karte_t::recalc_transitions_loop, SYNCX_FLAG);
    set_dirty();
}
