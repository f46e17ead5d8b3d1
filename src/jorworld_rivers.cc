// Rivers of a new or enlarged map: sources sampled on high ground, mouths on sea or lake
// squares within the settings' length limits, and a bounded number of attempts; the way
// builder's river mode plans and lays each river.
#include <vector>

#include "bauer/wegbauer.h"
#include "boden/grund.h"
#include "dataobj/environment.h"
#include "jorworld.h"
#include "tpl/weighted_vector_tpl.h"
#include "utils/jorrandom.h"
#include "utils/log.h"

void karte_t::create_rivers(sint16 number) {
    const way_desc_t* river_desc =
        env_t::river_types > 0 ? way_builder_t::get_desc(env_t::river_type[env_t::river_types - 1].c_str(), 0)
                               : nullptr;
    if (!river_desc) {
        dbg->warning("karte_t::create_rivers()", "There is no river defined!\n");
        return;
    }

    // Sample the map on a grid of 16 squares.
    vector_tpl<koord> water_tiles;
    weighted_vector_tpl<koord> mountain_tiles;
    sint32 max_dist = 1;
    koord last_mountain(0, 0);
    for (sint16 y = 8; y < cached_grid_size.y - 1; y += 16) {
        for (sint16 x = 8; x < cached_grid_size.x - 1; x += 16) {
            const koord k(x, y);
            const grund_t* gr = lookup_kartenboden(k);
            if (gr->is_water()) {
                water_tiles.append(k);
                continue;
            }
            const sint32 d = gr->get_hoehe() - get_water_hgt(k);
            if (d >= max_dist) {
                max_dist = d;
                mountain_tiles.append(k, (uint32)d);
                last_mountain = k;
            } else if (jorrand((uint32)(cached_grid_size.x + cached_grid_size.y - 2)) <
                       koord_distance(last_mountain, k)) {
                mountain_tiles.append(k, d > 0 ? (uint32)d : 0);
                last_mountain = k;
            }
        }
    }
    if (cached_grid_size.y <= 9 || water_tiles.empty()) {
        dbg->message("karte_t::create_rivers()", "There aren't any water tiles!\n");
        return;
    }

    // Which water body a river could climb from to each square: water bodies are numbered in
    // scan order, then every body climbs at once, the nearest reaching a square first. Mouths
    // of other bodies than the source's are never tried, so a source that no river can reach
    // costs one look-up instead of a search per mouth.
    const sint32 w = cached_grid_size.x, h = cached_grid_size.y;
    std::vector<uint32> body((size_t)w * (size_t)h, 0);
    way_builder_t climber(get_public_player());
    climber.init_builder(way_builder_t::river, river_desc);
    {
        // The grounds and their water flags in one flat array each: both searches touch every
        // water square and its neighbours.
        const size_t n = (size_t)w * (size_t)h;
        std::vector<const grund_t*> ground(n);
        std::vector<uint8> water(n);
        // The loop lifts the interactive guard when it ends: keep a caller's.
        const bool interactive = (get_random_mode() & INTERACTIVE_RANDOM) != 0;
        world_xy_loop(
            [&](sint16 x_min, sint16 x_max, sint16 y_min, sint16 y_max) {
                for (sint32 y = y_min; y < y_max; y++) {
                    for (sint32 x = x_min; x < x_max; x++) {
                        const size_t i = (size_t)x + (size_t)y * (size_t)w;
                        ground[i] = plan[i].get_kartenboden();
                        water[i] = ground[i]->is_water() ? 1 : 0;
                    }
                }
            },
            0);
        // Neighbour d of square (x, y), or -1 outside the map.
        auto neighbour = [w, h](sint32 x, sint32 y, int d) -> sint32 {
            const sint32 nx = x + koord::nsew[d].x, ny = y + koord::nsew[d].y;
            return nx < 0 || ny < 0 || nx >= w || ny >= h ? -1 : nx + ny * w;
        };
        ribi_t::ribi dirs[4];
        for (int d = 0; d < 4; d++) dirs[d] = ribi_type(koord::nsew[d]);
        // Whether a river may flow from the land neighbour d down onto a square, as the route
        // search would step: the test only reads the map, so it runs on all threads ahead of
        // the climb.
        std::vector<uint8> climbs(4 * n, 0);
        world_xy_loop(
            [&](sint16 x_min, sint16 x_max, sint16 y_min, sint16 y_max) {
                for (sint32 y = y_min; y < y_max; y++) {
                    for (sint32 x = x_min; x < x_max; x++) {
                        const size_t f = (size_t)x + (size_t)y * (size_t)w;
                        for (int d = 0; d < 4; d++) {
                            const sint32 j = neighbour(x, y, d);
                            if (j < 0 || water[(size_t)j]) continue;
                            const grund_t* from = ground[(size_t)j];
                            grund_t* down = nullptr;
                            climbs[4 * f + (size_t)d] =
                                from->get_neighbour(down, invalid_wt, ribi_t::backward(dirs[d])) &&
                                        down == ground[f] && climber.check_slope(from, down) &&
                                        climber.is_allowed_river_step(from, down)
                                    ? 1
                                    : 0;
                        }
                    }
                }
            },
            0);
        if (interactive) set_random_mode(INTERACTIVE_RANDOM);
        std::vector<uint32> queue;
        uint32 bodies = 0;
        for (sint32 i = 0; i < w * h; i++) {
            if (body[(size_t)i] || !water[(size_t)i]) continue;
            body[(size_t)i] = ++bodies;
            queue.assign(1, (uint32)i);
            for (size_t q = 0; q < queue.size(); q++) {
                const sint32 x = (sint32)(queue[q] % (uint32)w), y = (sint32)(queue[q] / (uint32)w);
                for (int d = 0; d < 4; d++) {
                    const sint32 j = neighbour(x, y, d);
                    if (j < 0 || body[(size_t)j] || !water[(size_t)j]) continue;
                    body[(size_t)j] = bodies;
                    queue.push_back((uint32)j);
                }
            }
        }
        queue.clear();
        for (sint32 i = 0; i < w * h; i++) {
            if (body[(size_t)i]) queue.push_back((uint32)i);
        }
        for (size_t q = 0; q < queue.size(); q++) {
            const sint32 x = (sint32)(queue[q] % (uint32)w), y = (sint32)(queue[q] / (uint32)w);
            for (int d = 0; d < 4; d++) {
                const sint32 j = neighbour(x, y, d);
                // Every water square belongs to a body already: j is land here.
                if (j < 0 || body[(size_t)j] || !climbs[4 * (size_t)queue[q] + (size_t)d]) continue;
                body[(size_t)j] = body[queue[q]];
                queue.push_back((uint32)j);
            }
        }
    }
    auto body_of = [&](koord k) { return body[(size_t)k.x + (size_t)k.y * (size_t)w]; };

    const sint32 min_length = settings.get_min_river_length(), max_length = settings.get_max_river_length();
    sint32 retries = 2 * number;
    while (number > 0 && !mountain_tiles.empty() && retries > 0) {
        const koord source = pick_any_weighted(mountain_tiles);
        mountain_tiles.remove(source);
        vector_tpl<koord> candidates;
        const uint32 source_body = body_of(source);
        for (const koord& m : water_tiles) {
            const sint32 dist = (sint32)koord_distance(source, m);
            if (dist > min_length && dist < max_length && source_body && body_of(m) == source_body) {
                candidates.append(m);
            }
        }
        bool success = false;
        for (int tries = 0; tries < 256 && !candidates.empty(); tries++) {
            const uint32 i = jorrand(candidates.get_count());
            const koord mouth = candidates[i];
            candidates.remove_at(i);
            way_builder_t river(get_public_player());
            river.init_builder(way_builder_t::river, river_desc);
            river.set_maximum(50 * (sint32)koord_distance(source, mouth));
            river.calc_route(lookup_kartenboden(mouth)->get_pos(), lookup_kartenboden(source)->get_pos());
            if ((sint32)river.get_count() >= min_length) {
                river.build();
                number--;
                success = true;
                break;
            }
        }
        if (!success) retries--;
    }
    if (number > 0) {
        dbg->warning("karte_t::create_rivers()", "Too many rivers requested! (%i not constructed)", number);
    }
}
