// The bridge builder's end search: which tiles can carry a bridge end, what blocks a deck,
// and the walk from a start tile to the end with the choice of the deck height.
#include "bauer/brueckenbauer.h"

#include "bauer/bridge_end_walk.h"

#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "dataobj/crossing_logic.h"
#include "dataobj/environment.h"
#include "dataobj/scenario.h"
#include "descriptor/bridge_desc.h"
#include "descriptor/way_desc.h"
#include "jortool.h"
#include "jorworld.h"
#include "obj/leitung2.h"
#include "player/jorplay.h"

namespace {
const char* const MSG_NOT_ON_WAY = "A bridge must start on a way!";
const char* const MSG_SLOPE = "Bruecke muss an\neinfachem\nHang beginnen!\n";
const char* const MSG_NOT_EMPTY = "Tile not empty.";
const char* const MSG_OWNER = "Das Feld gehoert\neinem anderen Spieler\n";
const char* const MSG_TOO_LONG = "Bridge is too long for this type!\n";

// With no wanted bits any single direction fits; otherwise the bits must match exactly.
bool ribi_check(ribi_t::ribi ribi, ribi_t::ribi check_ribi) {
    return check_ribi == ribi_t::none ? ribi_t::is_single(ribi) : ribi == check_ribi;
}

// The way offset of a ground in height levels, truncated towards zero.
int weg_yoff_heights(const grund_t* gr) {
    return env_t::pak_tile_height_step > 0 ? gr->get_weg_yoff() / env_t::pak_tile_height_step : 0;
}

bool is_height(int z) {
    return z >= -128 && z <= 127;
}

// Null when gr has a way the bridge can join, "" when it is free, else why it cannot end here.
const char* check_tile(const grund_t* gr, const player_t* player, waytype_t wt, ribi_t::ribi check_ribi) {
    if (gr->suche_obj(obj_t::senke) || gr->suche_obj(obj_t::pumpe)) return MSG_NOT_ON_WAY;
    if (!slope_t::is_way(gr->get_weg_hang())) return MSG_SLOPE;
    if (gr->is_halt() || gr->get_depot()) return MSG_NOT_EMPTY;
    if (wt != powerline_wt && gr->get_leitung()) return MSG_NOT_EMPTY;

    if (weg_t* w = gr->get_weg_nr(0)) {
        if (w->is_deletable(player)) return MSG_OWNER;
        if (weg_t* w2 = gr->get_weg_nr(1)) {
            if (w2->is_deletable(player)) return MSG_OWNER;
            // A crossing joins along the bridge's own way; a tram shares its road's directions.
            const ribi_t::ribi ribi = gr->ist_uebergang()
                                          ? gr->get_weg_ribi_unmasked(wt)
                                          : (ribi_t::ribi)(w->get_ribi_unmasked() | w2->get_ribi_unmasked());
            if (gr->hat_weg(wt) && ribi_t::doubles(ribi) == ribi_t::doubles(check_ribi)) return nullptr;
            return MSG_NOT_ON_WAY;
        }
        if (w->get_waytype() != wt) {
            const ribi_t::ribi r = w->get_ribi_unmasked();
            const karte_t* welt = karte_t::world;
            const uint16 month = welt ? welt->get_timeline_year_month() : 0;
            if (ribi_t::is_straight(r) && (ribi_t::doubles(r) | ribi_t::doubles(check_ribi)) == ribi_t::all &&
                crossing_logic_t::get_crossing(wt, w->get_waytype(), 0, 0, month)) {
                return nullptr;
            }
            return MSG_NOT_ON_WAY;
        }
        return ribi_check(w->get_ribi_unmasked(), check_ribi) ? nullptr : MSG_NOT_ON_WAY;
    }

    if (wt == powerline_wt) {
        if (obj_t* o = gr->get_leitung()) {
            leitung_t* lt = static_cast<leitung_t*>(o);
            if (lt->is_deletable(player)) return MSG_NOT_ON_WAY;
            return ribi_check(lt->get_ribi(), check_ribi) ? nullptr : MSG_NOT_ON_WAY;
        }
    }

    if (obj_t* o = gr->first_obj()) {
        if (const char* err = o->is_deletable(player)) return err;
    }
    return "";
}

bool tile_ok(const char* check) {
    return !check || !*check;
}
} // namespace

bool bridge_builder_t::is_blocked(koord3d pos, ribi_t::ribi check_ribi, const char*& error_msg) {
    const karte_t* welt = karte_t::world;
    if (!welt) return false;
    const int c = welt->get_settings().get_way_height_clearance() - 1;
    // Every height asked about lies on the one square.
    const planquadrat_t* plan = welt->access(pos.get_2d());
    for (int dz = -c - 2; dz <= c; dz++) {
        if (dz == 0 || !is_height(pos.z + dz)) continue;
        const grund_t* gr = plan ? plan->get_boden_in_hoehe((sint8)(pos.z + dz)) : nullptr;
        if (!gr) continue;
        const int h = dz + slope_t::max_diff(gr->get_weg_hang());
        // Deep grounds matter only when their way is drawn up to the clearance.
        if (dz < -c && h + weg_yoff_heights(gr) < -c) continue;
        // The slope of a far bridge end under the deck.
        if (gr->ist_karten_boden() && h == 0 && ribi_type(gr->get_grund_hang()) == check_ribi) continue;
        const weg_t* w = gr->get_weg_nr(0);
        if (w && w->get_max_speed() > 0) {
            error_msg = "Bridge blocked by way below or above.";
            return true;
        }
    }
    const grund_t* gr = plan ? plan->get_boden_in_hoehe(pos.z) : nullptr;
    if (gr && gr->get_typ() != grund_t::boden && gr->get_typ() != grund_t::tunnelboden) {
        error_msg = MSG_NOT_EMPTY;
        return true;
    }
    return false;
}

bool bridge_builder_t::is_monorail_junction(koord3d pos, player_t* player, const bridge_desc_t* desc,
                                            const char*& error_msg) {
    const karte_t* welt = karte_t::world;
    const grund_t* gr = welt ? welt->lookup(pos) : nullptr;
    if (!gr || gr->get_typ() != grund_t::monorailboden) return false;
    if (const weg_t* w = gr->get_weg_nr(0)) {
        if (!player_t::check_owner(w->get_owner(), player)) {
            error_msg = MSG_OWNER;
            return false;
        }
        if (w->get_waytype() == desc->get_waytype()) return true;
    }
    error_msg = MSG_NOT_EMPTY;
    return false;
}

bool bridge_builder_t::can_place_ramp(player_t* player, const grund_t* gr, waytype_t wt, ribi_t::ribi r) {
    if (!gr) return false;
    const grund_t::typ t = gr->get_typ();
    if (t != grund_t::boden && t != grund_t::monorailboden && t != grund_t::tunnelboden) return false;
    return tile_ok(check_tile(gr, player, wt, r));
}

bool bridge_builder_t::is_start_of_bridge(const grund_t* gr) {
    if (!gr || !gr->ist_bruecke()) return false;
    if (gr->ist_karten_boden()) return true;
    ribi_t::ribi ribi = ribi_t::none;
    if (const obj_t* lt = gr->get_leitung()) {
        ribi = static_cast<const leitung_t*>(lt)->get_ribi();
    } else if (const weg_t* w = gr->get_weg_nr(0)) {
        ribi = w->get_ribi_unmasked();
    }
    const karte_t* welt = karte_t::world;
    for (ribi_t::ribi dir : ribi_t::nsew) {
        if (!(ribi & dir)) continue;
        const grund_t* to = welt->lookup(gr->get_pos() + koord(dir));
        if (to && !to->ist_bruecke()) return true;
    }
    return false;
}

koord3d bridge_builder_t::find_end_pos(player_t* player, koord3d pos, koord zv, const bridge_desc_t* desc,
                                       const char*& error_msg, sint8& bridge_height, bool ai_bridge,
                                       uint32 min_length, bool high_bridge) {
    bridge_end_walk_t walk(player, pos, zv, desc, ai_bridge, high_bridge);
    return walk.next(min_length, error_msg, bridge_height);
}

bridge_end_walk_t::bridge_end_walk_t(player_t* player, koord3d pos, koord zv, const bridge_desc_t* desc,
                                     bool ai_bridge, bool high_bridge)
    : player(player), start_pos(pos), zv(zv), desc(desc), ai_bridge(ai_bridge), high_bridge(high_bridge) {}

bool bridge_end_walk_t::okay(int h) const {
    return h >= min_height && h <= max_height && height_okay[h - start_height];
}

void bridge_end_walk_t::forbid(int h) {
    if (h >= start_height && h <= start_height + 2) height_okay[h - start_height] = false;
}

koord3d bridge_end_walk_t::finish(koord3d r) {
    state = finished;
    result = r;
    return r;
}

koord3d bridge_end_walk_t::stop_at(koord3d r) {
    state = stopped_at_end;
    result = r;
    return r;
}

bool bridge_end_walk_t::start() {
    karte_t* welt = karte_t::world;
    const grund_t* gr = welt && desc ? welt->lookup(start_pos) : nullptr;
    error = nullptr;
    height_given = false;
    // A step that is no unit step would never reach the map's edge.
    if (!gr || (zv.x != 0) == (zv.y != 0) || zv.x < -1 || zv.x > 1 || zv.y < -1 || zv.y > 1) {
        error = MSG_NOT_ON_WAY;
        finish(koord3d::invalid);
        return false;
    }
    const bool double_ramp = desc->has_double_ramp();
    const slope_t::type s = gr->get_weg_hang();
    start_height = gr->get_hoehe() + slope_t::max_diff(s);
    min_bridge_height = start_height - 1 + (s == slope_t::flat ? 1 : 0) - (double_ramp ? 1 : 0);
    min_height = start_height;
    if (gr->ist_karten_boden()) {
        max_height = (s == slope_t::flat && !gr->ist_tunnel()) ? start_height + 1 + (double_ramp ? 1 : 0)
                                                               : start_height;
    } else if (gr->get_typ() == grund_t::monorailboden && s == slope_t::flat) {
        max_height = start_height;
        min_bridge_height = start_height - 1 - (double_ramp ? 1 : 0);
    } else {
        error = MSG_NOT_ON_WAY;
        finish(koord3d::invalid);
        return false;
    }
    // Deck heights start_height .. max_height; one above the highest level cannot exist.
    for (int i = 0; i < 3; i++) height_okay[i] = is_height(start_height + i);
    if (slope_t::max_diff(s) == 2 && !desc->has_double_start()) {
        error = "Cannot build on a double slope!";
        finish(koord3d::invalid);
        return false;
    }
    pos = start_pos;
    length = 0;
    state = walking;
    return true;
}

koord3d bridge_end_walk_t::next(uint32 min_length, const char*& error_msg, sint8& bridge_height) {
    // The answer as it stands, given as find_end_pos gives it.
    auto answer = [&]() {
        error_msg = error;
        if (height_given) bridge_height = height;
        return result;
    };
    // A shorter minimum may accept a tile the walk passed, and a minimum of 0 takes other
    // ends than any other: only a new walk knows.
    if (state != fresh && (min_length < walked_min || (min_length == 0) != (walked_min == 0))) state = fresh;
    // The answer does not change while the minimum does not pass the tile of the stop.
    if (state == finished || (state == stopped_at_end && min_length <= length)) return answer();
    bool resume = false;
    if (state == stopped_at_end) {
        // The tile of the stop is now too short: it is walked past as the walk from the start
        // would, from what the heights were before its end checks.
        for (int i = 0; i < 3; i++) height_okay[i] = okay_before_end[i];
        error = error_before_end;
        height_given = false;
        resume = true;
        state = walking;
    }
    walked_min = min_length;
    if (state == fresh && !start()) return answer();

    karte_t* welt = karte_t::world;
    const waytype_t wt = desc->get_waytype();
    const ribi_t::ribi dir = ribi_type(zv);
    const uint32 max_ai_length = welt->get_settings().get_way_max_bridge_len();
    const scenario_t* scen = welt->get_scenario();
    // Ends the walk for good with error set (the end given with its deck height).
    auto fail = [&]() { return finish(koord3d::invalid), answer(); };

    while (true) {
        if (!resume) {
            length++;
            pos += zv;
            if (scen) {
                error = scen->is_work_allowed_here(
                    player, (uint16)((int)tool_t::TOOL_BUILD_BRIDGE | tool_t::GENERAL_TOOL), wt, pos);
                if (error) return fail();
            }
            if ((desc->get_max_length() != 0 && length > desc->get_max_length()) ||
                !welt->is_within_limits(pos.get_2d())) {
                error = MSG_TOO_LONG;
                return fail();
            }
            // The walk goes on straight: the square two steps on and the ground of the next one
            // are on their way while this step is checked.
            if (const planquadrat_t* far = welt->access(pos.get_2d() + zv * 2)) __builtin_prefetch(far);
            if (const planquadrat_t* ahead = welt->access(pos.get_2d() + zv)) ahead->prefetch(0);
            g = welt->lookup_kartenboden(pos.get_2d());
            const int gz = g->get_hoehe();
            if (gz == max_height - 1 && wt != powerline_wt && g->get_leitung()) {
                error = MSG_NOT_EMPTY;
                return fail();
            }
            if (desc->get_max_height() != 0 && max_height - gz > desc->get_max_height()) {
                error = "bridge is too high for its type!";
                return fail();
            }
            if (const weg_t* air = g->get_weg(air_wt)) {
                if (air->get_desc() && air->get_desc()->get_styp() == type_runway) {
                    error = "No bridges over runways!";
                    return fail();
                }
            }

            bool any_height = false;
            for (int h = min_height; h <= max_height; h++) {
                if (!okay(h)) continue;
                const koord3d deck(pos.get_2d(), (sint8)h);
                if (bridge_builder_t::is_blocked(deck, dir, error)) {
                    forbid(h);
                    if (bridge_builder_t::is_monorail_junction(deck, player, desc, error)) {
                        height = (sint8)(h - start_height);
                        height_given = true;
                        finish(deck);
                        return answer();
                    }
                } else {
                    any_height = true;
                }
            }
            if (!any_height) return fail();

            const slope_t::type e = g->get_weg_hang();
            hang_height = gz + slope_t::max_diff(e) + weg_yoff_heights(g);
            if (hang_height > max_height) {
                error = "Cannot connect to the\ncenter of a double slope!";
                return fail();
            }

            if (hang_height >= min_bridge_height) {
                for (int i = 0; i < 3; i++) okay_before_end[i] = height_okay[i];
                error_before_end = error;
                // Set when g carries the end; chosen picks the deck height below.
                bool end_here = false;
                if (length >= min_length && slope_t::is_way(e) &&
                    (g->get_typ() == grund_t::boden || g->get_typ() == grund_t::tunnelboden)) {
                    const bool reachable =
                        okay(hang_height) && (hang_height == max_height || min_length != 0 || ai_bridge);
                    if (e == slope_t::flat && reachable) {
                        if (tile_ok(check_tile(g, player, wt, dir))) {
                            for (int h = hang_height + 3; h <= start_height + 2; h++) forbid(h);
                            for (int h = start_height; h < hang_height; h++) forbid(h);
                            end_here = true;
                        }
                    } else if (e != slope_t::flat && reachable) {
                        if (slope_t::max_diff(e) == 2 && !desc->has_double_start()) {
                            // A double slope this bridge cannot start on: no end.
                        } else if (ribi_type(e) == dir && tile_ok(check_tile(g, player, wt, dir))) {
                            height = (sint8)(hang_height - start_height);
                            height_given = true;
                            stop_at(g->get_pos());
                            return answer();
                        }
                    } else if (e == slope_t::flat && (okay(hang_height + 1) || okay(hang_height + 2))) {
                        const char* check = check_tile(g, player, wt, dir);
                        // A ramp down joins only a dead end of the bridge's way leading away.
                        const weg_t* w = g->get_weg_nr(0);
                        const bool refused =
                            g->ist_tunnel() || (w && (g->has_two_ways() || w->get_waytype() != wt ||
                                                      g->get_weg_ribi_unmasked(wt) != dir));
                        if (!refused && (!check || (!*check && (min_length != 0 || ai_bridge)))) {
                            for (int h = hang_height + 3; h <= start_height + 2; h++) forbid(h);
                            end_here = true;
                        }
                    }
                }
                if (end_here) {
                    int chosen = -1;
                    for (int h = start_height; h <= start_height + 2; h++) {
                        if (okay(h) && (chosen < 0 || high_bridge)) chosen = h;
                    }
                    if (chosen >= 0) {
                        height = (sint8)(chosen - start_height);
                        height_given = true;
                        if (height == 0 && length == 1) {
                            error = "";
                            stop_at(koord3d::invalid);
                            return answer();
                        }
                        stop_at(g->get_pos());
                        return answer();
                    }
                }
            }
        }
        resume = false;
        if (hang_height >= min_bridge_height) {
            // Not an end: the terrain takes away the deck heights it reaches.
            const int hang_ground_height = g->get_hoehe() + slope_t::max_diff(g->get_grund_hang());
            if (max_height <= hang_ground_height) {
                error = MSG_NOT_ON_WAY;
                return fail();
            }
            for (int h = min_height; h <= hang_ground_height; h++) forbid(h);
        }

        if (ai_bridge && length > max_ai_length) {
            error = MSG_NOT_ON_WAY;
            return fail();
        }
    }
}
