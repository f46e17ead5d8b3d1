// Site search: whether a rectangle of flat, natural, clearable land of some climates is free,
// and the list of all such rectangles in the new part of a map.
#include <algorithm>
#include <vector>

#include "boden/grund.h"
#include "jorworld.h"
#include "jorworld_site_search.h"
#include "utils/jorrandom.h"
#include "utils/log.h"

namespace {
// Everything a site asks of one of its squares except the common height: natural, clearable
// ground of a wanted climate (a coast counts as water when water is wanted), and nothing built
// above a slope. top receives the square's top height; false for a square without ground.
bool site_square_usable(const karte_t& world, koord pos, uint32 climates, sint16& top) {
    const planquadrat_t* pl = world.access(pos);
    const grund_t* gr = pl->get_kartenboden();
    if (!gr) return false;
    uint8 test_climate = (uint8)pl->get_climate();
    if ((climates & (1u << water_climate)) != 0 && test_climate != water_climate) {
        for (const koord& d : koord::neighbours) {
            if (world.is_within_limits(pos + d) && world.get_climate(pos + d) == water_climate) {
                test_climate = water_climate;
                break;
            }
        }
    }
    const slope_t::type slope = gr->get_grund_hang();
    top = (sint16)(gr->get_hoehe() + slope_t::max_diff(slope));
    bool ok =
        gr->ist_natur() && (climates & (1u << test_climate)) != 0 && !gr->kann_alle_obj_entfernen(nullptr);
    if (ok && slope != slope_t::flat) {
        ok = !pl->get_boden_in_hoehe((sint16)(gr->get_hoehe() + 1)) &&
             (slope_t::max_diff(slope) < 2 || !pl->get_boden_in_hoehe((sint16)(gr->get_hoehe() + 2)));
    }
    return ok;
}
} // namespace

bool karte_t::square_is_free(koord k, sint16 w, sint16 h, sint32* last_y, climate_bits cl) const {
    if (k.x < 0 || k.y < 0 || k.x + w > cached_grid_size.x || k.y + h > cached_grid_size.y) return false;
    const grund_t* first = lookup_kartenboden(k);
    if (!first) return false;
    const sint16 platz_h = first->get_grund_hang() == slope_t::flat ? first->get_hoehe() : max_hgt(k);
    for (sint16 y = (sint16)(k.y + h - 1); y >= k.y; y--) {
        for (sint16 x = k.x; x < k.x + w; x++) {
            sint16 top = 0;
            const bool ok = site_square_usable(*this, koord(x, y), (uint32)cl, top) && top == platz_h;
            if (!ok) {
                if (last_y) *last_y = y;
                return false;
            }
        }
    }
    return true;
}

namespace {

// Whether a site of w x h squares fits at each square, column by column (the entry of (x, y) at
// x * size.y + y); empty when none can.
std::vector<uint8> site_fits(karte_t& world, sint16 w, sint16 h, climate_bits cl) {
    const sint32 sx = world.get_size().x, sy = world.get_size().y;
    if (w < 1 || h < 1 || sx - w <= 0 || sy - h <= 0) return {};
    // What square_is_free asks of every square of a site except the common height does not
    // depend on the site: judge each square once, then count for each square how many
    // squares from it eastwards are usable at the same top height.
    const size_t n = (size_t)sx * (size_t)sy;
    // The wanted climates may hold more bits than the enumeration names.
    const uint32 climates = (uint32)cl;
    std::vector<sint16> top(n), platz(n);
    std::vector<uint8> usable(n);
    // Only reads the map: the squares are judged on all threads.
    // The loop lifts the interactive guard when it ends: keep a caller's.
    const bool interactive = (get_random_mode() & INTERACTIVE_RANDOM) != 0;
    world.world_xy_loop(
        [&](sint16 x_min, sint16 x_max, sint16 y_min, sint16 y_max) {
            for (sint16 y = y_min; y < y_max; y++) {
                for (sint16 x = x_min; x < x_max; x++) {
                    const size_t i = (size_t)x + (size_t)y * (size_t)sx;
                    sint16 t = 0;
                    const bool ok = site_square_usable(world, koord(x, y), climates, t);
                    top[i] = t;
                    usable[i] = ok ? 1 : 0;
                    // The height a site starting here must have throughout.
                    if (ok) {
                        const grund_t* first = world.lookup_kartenboden(x, y);
                        platz[i] = first->get_grund_hang() == slope_t::flat ? first->get_hoehe()
                                                                            : world.max_hgt(koord(x, y));
                    }
                }
            }
        },
        0);
    std::vector<uint16> run(n);
    // Rows are independent: each band does its own whole rows, once, in its first column chunk.
    world.world_xy_loop(
        [&](sint16 x_min, sint16, sint16 y_min, sint16 y_max) {
            if (x_min != 0) return;
            for (sint32 y = y_min; y < y_max; y++) {
                for (sint32 x = sx - 1; x >= 0; x--) {
                    const size_t i = (size_t)x + (size_t)y * (size_t)sx;
                    if (!usable[i]) {
                        run[i] = 0;
                        continue;
                    }
                    const bool joins = x + 1 < sx && run[i + 1] > 0 && top[i + 1] == top[i];
                    run[i] = (uint16)(joins ? run[i + 1] + 1 : 1);
                }
            }
        },
        0);
    // A site fits at a square when each of its h rows holds w usable squares from the site's
    // column at the site's height. Written column by column, the order the sites are listed in.
    std::vector<uint8> fits(n);
    world.world_xy_loop(
        [&](sint16 x_min, sint16 x_max, sint16 y_min, sint16 y_max) {
            for (sint32 y = y_min; y < y_max && y < sy - h; y++) {
                for (sint32 x = x_min; x < x_max && x < sx - w; x++) {
                    const size_t i = (size_t)x + (size_t)y * (size_t)sx;
                    bool free = usable[i] && top[i] == platz[i];
                    for (sint32 r = 0; r < h && free; r++) {
                        const size_t j = i + (size_t)r * (size_t)sx;
                        free = run[j] >= (uint16)w && top[j] == platz[i];
                    }
                    fits[(size_t)x * (size_t)sy + (size_t)y] = free ? 1 : 0;
                }
            }
        },
        0);
    if (interactive) set_random_mode(INTERACTIVE_RANDOM);
    return fits;
}

} // namespace

slist_tpl<koord>* karte_t::find_squares(sint16 w, sint16 h, climate_bits cl, sint16 old_x,
                                        sint16 old_y) const {
    dbg->message("karte_t::finde_plaetze()", "for size (%i,%i) in map (%i,%i)", w, h, cached_grid_size.x,
                 cached_grid_size.y);
    auto* list = new slist_tpl<koord>();
    const std::vector<uint8> fits = site_fits(*const_cast<karte_t*>(this), w, h, cl);
    if (fits.empty()) return list;
    const sint32 sx = cached_grid_size.x, sy = cached_grid_size.y;
    for (sint16 x = 0; x < sx - w; x++) {
        for (sint16 y = (x < old_x ? old_y : (sint16)0); y < sy - h; y++) {
            if (fits[(size_t)x * (size_t)sy + (size_t)y]) list->insert(koord(x, y));
        }
    }
    return list;
}

void find_sites(karte_t& world, sint16 w, sint16 h, climate_bits cl, sint16 old_x, sint16 old_y,
                std::vector<koord>& out) {
    const std::vector<uint8> fits = site_fits(world, w, h, cl);
    if (fits.empty()) return;
    const sint32 sx = world.get_size().x, sy = world.get_size().y;
    // find_squares puts each site in front of the ones before: the columns and rows backwards.
    for (sint32 x = sx - w - 1; x >= 0; x--) {
        for (sint32 y = sy - h - 1; y >= (x < old_x ? old_y : 0); y--) {
            if (fits[(size_t)x * (size_t)sy + (size_t)y]) out.push_back(koord((sint16)x, (sint16)y));
        }
    }
}
