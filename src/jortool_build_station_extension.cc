// The station tool's builders of buildings that stand beside a way: extension buildings next to
// a stop, docks on a coast slope and flat docks beside water.
#include <algorithm>

#include "bauer/hausbauer.h"
#include "boden/grund.h"
#include "dataobj/environment.h"
#include "descriptor/building_desc.h"
#include "jordebug.h"
#include "jorhalt.h"
#include "jorplan.h"
#include "jortool_build_station.h"
#include "jorworld.h"
#include "obj/gebaeude.h"
#include "obj/zeiger.h"
#include "player/jorplay.h"

namespace {

// Both texts are shared by several builders below, and callers hand the pointer on as the message,
// so they have to be constants that outlive the call.
const char* const NOT_YOURS = "Das Feld gehoert\neinem anderen Spieler\n";
const char* const NO_STOP_NEAR = "Post muss neben\nHaltestelle\nliegen!\n";
// The layouts of a 16-layout dock for water to the south, east, north and west.
const int WIDE[4] = {15, 14, 7, 6};

// Accepts a null ground and gives null for it, so callers can pass a lookup result straight in.
gebaeude_t* building_on(const grund_t* gr) {
    return gr ? static_cast<gebaeude_t*>(gr->suche_obj(obj_t::gebaeude)) : nullptr;
}

void show_coverage(halthandle_t halt, koord k) {
    // The coverage is marked only while its display is switched on and the cursor still stands on
    // k; otherwise nothing would show the player the area of the changed stop.
    const karte_t* welt = karte_t::world;
    if (env_t::station_coverage_show && welt->get_zeiger() && welt->get_zeiger()->get_pos().get_2d() == k) {
        halt->mark_unmark_coverage(true);
    }
}

// Collects the stop of every stop ground on the area that owner may use into halt; the message
// when one is another's or two differ.
const char* stop_on_area(const player_t* owner, koord origin, koord size, halthandle_t& halt) {
    // Every ground of a square is searched, so a stop on a bridge or in a tunnel counts as well as
    // one on the surface. Squares off the map are skipped. A stop already bound in halt on entry
    // must match the ones found, and after a message halt may still hold the first stop met.
    const karte_t* welt = karte_t::world;
    for (sint16 x = 0; x < size.x; x++) {
        for (sint16 y = 0; y < size.y; y++) {
            const planquadrat_t* pl = welt->access(origin + koord(x, y));
            if (!pl) continue;
            for (uint8 i = 0; i < pl->get_boden_count(); i++) {
                const halthandle_t s = pl->get_boden_bei(i)->get_halt();
                if (!s.is_bound()) continue;
                if (!player_t::check_owner(owner, s->get_owner())) return NOT_YOURS;
                if (halt.is_bound() && halt != s) return "Several halts found.";
                halt = s;
            }
        }
    }
    return nullptr;
}

// Dock price per tile: the price, and 60 months of maintenance when building into another's stop.
sint64 dock_tile_cost(const player_t* player, halthandle_t halt, const building_desc_t* desc) {
    // Costs are negative amounts and halt must be bound. With a price of 1000 and a maintenance of
    // 50, a tile costs -1000 at the player's own stop and -1000 - 50 * 60 = -4000 at another
    // owner's; the public service pays no surcharge.
    const settings_t& s = karte_t::world->get_settings();
    sint64 cost = -desc->get_price(s);
    if (player != halt->get_owner() && !(player && player->is_public_service())) {
        cost -= desc->get_maintenance(s) * 60;
    }
    return cost;
}

} // namespace

// With a rotation given, pos is the building's origin and only that one area is tried. Otherwise
// both orientations are tried with the clicked square at each corner, and the side with the best
// neighbouring stops decides how the building turns. Nothing is built or booked before all checks
// have passed.
const char* tool_build_station_t::tool_station_building_aux(player_t* player, bool extend_public_halt,
                                                            koord3d pos, const building_desc_t* desc,
                                                            sint8 rotation) {
    karte_t* welt = karte_t::world;
    const koord k = pos.get_2d();
    const grund_t* surface = welt->lookup_kartenboden(k);
    if (!surface || surface->get_hoehe() != pos.z) return "";
    dbg->message("tool_station_building_aux()", "building mail office/station building on square %d,%d", k.x,
                 k.y);
    // This is the owner whose stop is looked for. The costs at the end are still booked to player,
    // even when the public service's stop is extended.
    player_t* owner = extend_public_halt ? welt->get_public_player() : player;
    halthandle_t halt;
    koord offset(0, 0);
    if (rotation >= 0) {
        if (!can_lay(desc, rotation)) return "No suitable ground!";
        const koord size = desc->get_size(rotation);
        if (!welt->square_is_free(k, size.x, size.y, nullptr,
                                  (climate_bits)(desc->get_allowed_climate_bits() & ALL_CLIMATES))) {
            return "Tile not empty.";
        }
        // A stop on the area itself goes before one beside it, so the ring is searched only when
        // the area holds none.
        if (const char* msg = stop_on_area(owner, k, size, halt)) return msg;
        if (!halt.is_bound()) halt = suche_nahe_haltestelle(owner, welt, surface->get_pos(), size.x, size.y);
        if (!halt.is_bound()) return NO_STOP_NEAR;
    } else {
        // Keeps the reason of the latest refused placement, which is returned if no placement fits
        // at all.
        const char* msg = "Tile not empty.";
        int best_rotation = -1;
        koord best_offset(0, 0);
        int best_same = 0, best_stops = 0;
        // A square building goes through both orientations too, because each scores different
        // sides: 0 the north and south ones, 1 the west and east ones.
        for (int o = 0; o < 2; o++) {
            const koord size = desc->get_size(o);
            if (!can_lay(desc, o)) {
                msg = "No suitable ground!";
                continue;
            }
            // The four corners in turn. For a 2 x 3 building j = 3 gives the offset (0,2), which
            // makes the clicked square the south-west corner; j = 2 gives (1,2), the south-east; j
            // = 1 gives (0,0), the north-west; j = 0 gives (1,0), the north-east.
            for (int j = 3; j >= 0; j--) {
                const koord off(sint16(j % 2 == 0 ? size.x - 1 : 0), sint16(j >= 2 ? size.y - 1 : 0));
                const koord origin = k - off;
                if (!welt->square_is_free(origin, size.x, size.y, nullptr,
                                          (climate_bits)(desc->get_allowed_climate_bits() & ALL_CLIMATES)))
                    continue;
                // A fresh handle for each placement, so that a stop met on one area cannot cause a
                // conflict on the next.
                halthandle_t on_area;
                if (const char* conflict = stop_on_area(owner, origin, size, on_area)) {
                    msg = conflict;
                    continue;
                }
                // The first placement that fits is the fallback. It stays when no side of any
                // placement scores, for example when the only stop lies on the area itself.
                if (best_rotation == -1) {
                    best_rotation = o;
                    best_offset = off;
                }
                // Counts for each side in the order north, west, south, east: stops is every stop
                // ground of the owner, same only those with a building of the same kind on a way.
                int same[4] = {}, stops[4] = {};
                for (sint16 y = -1; y <= size.y; y++) {
                    const bool edge = y == -1 || y == size.y;
                    // Walks the ring just outside the area. The rows above and below are taken
                    // square by square, the rows between only at both ends: with a width of 2, x
                    // goes from -1 straight to 2.
                    for (sint16 x = -1; x <= size.x; x = sint16(x + (edge ? 1 : size.x + 1))) {
                        const planquadrat_t* pl = welt->access(origin + koord(x, y));
                        if (!pl) continue;
                        const bool sides[4] = {y == -1, x == -1, y == size.y, x == size.x};
                        for (uint8 i = 0; i < pl->get_boden_count(); i++) {
                            const grund_t* g = pl->get_boden_bei(i);
                            const halthandle_t s = g->get_halt();
                            if (!s.is_bound() || s->get_owner() != owner) continue;
                            halt = s;
                            const gebaeude_t* gb = building_on(g);
                            // A neighbour is of the same kind when it stands on a way and its
                            // building has the same extra value as the one being built; an
                            // extension building without a way does not qualify.
                            const bool same_kind =
                                g->hat_wege() && gb && gb->get_tile() &&
                                gb->get_tile()->get_desc()->get_extra() == desc->get_extra();
                            // A corner square of the ring lies on two sides and is counted for
                            // both.
                            for (int side = 0; side < 4; side++) {
                                if (!sides[side]) continue;
                                stops[side]++;
                                if (same_kind) same[side]++;
                            }
                        }
                    }
                }
                for (int side : {o, o + 2}) {
                    // Same-kind neighbours outweigh all others: a side with one of them beats a
                    // side with four other stop grounds. The plain count matters only until a
                    // same-kind neighbour has been found. Both tests are strict, so on a tie the
                    // earlier placement stays.
                    if (same[side] > best_same ||
                        (best_same == 0 && same[side] == 0 && stops[side] > best_stops)) {
                        best_rotation = side;
                        best_offset = off;
                        best_same = same[side];
                        best_stops = stops[side];
                    }
                }
            }
        }
        if (best_rotation == -1) return msg;
        rotation = (sint8)best_rotation;
        offset = best_offset;
        const koord size = desc->get_size(rotation);
        // The ring's last stop of the owner, unless a stop on the chosen area itself.
        for (sint16 x = 0; x < size.x; x++) {
            for (sint16 y = 0; y < size.y; y++) {
                const planquadrat_t* pl = welt->access(k - offset + koord(x, y));
                for (uint8 i = 0; pl && i < pl->get_boden_count(); i++) {
                    const halthandle_t s = pl->get_boden_bei(i)->get_halt();
                    // stop_on_area has already refused areas with two different stops, so every
                    // hit in these loops is the same stop.
                    if (s.is_bound() && player_t::check_owner(owner, s->get_owner())) {
                        halt = s;
                        break;
                    }
                }
            }
        }
        if (!halt.is_bound()) return NO_STOP_NEAR;
    }
    // The side number can exceed the layouts the building has. With two layouts, side 3 (east)
    // becomes 3 % 2 = 1, which keeps the orientation.
    if (rotation >= desc->get_all_layouts()) rotation = sint8(rotation % desc->get_all_layouts());
    if (!can_lay(desc, rotation)) return "No suitable ground!";
    // A stop that has no dock yet must not grow onto ground where it would have to serve ships. A
    // stop with a dock skips this test.
    if (!(halt->get_station_type() & haltestelle_t::dock)) {
        const koord size = desc->get_size(rotation);
        for (sint16 x = 0; x < size.x; x++) {
            for (sint16 y = 0; y < size.y; y++) {
                const grund_t* g = welt->lookup_kartenboden(k - offset + koord(x, y));
                if (g && needs_dock(g)) return "No suitable ground!";
            }
        }
    }
    // The building goes to the owner of the stop, who need not be the player paying for it.
    hausbauer_t::build(halt->get_owner(), koord3d(k - offset, pos.z), rotation, desc, &halt);
    const settings_t& s = welt->get_settings();
    const sint64 n = (sint64)desc->get_size().x * desc->get_size().y;
    // The price counts once per tile: 2 x 3 tiles at 100 cost -600. Joining a public stop as
    // another player adds 60 months of maintenance, so with 10 per tile the sum is -600 - 6 * 10 *
    // 60 = -4200.
    sint64 cost = -desc->get_price(s) * n;
    if (halt->get_owner() != player && halt->get_owner() && halt->get_owner()->is_public_service()) {
        cost -= n * desc->get_maintenance(s) * 60;
    }
    player_t::book_construction_costs(player, cost, k, desc->get_finance_waytype());
    halt->recalc_station_type();
    return nullptr;
}

// layout is read and changed, so this has to run before the new dock is built with it. It also
// alters neighbouring docks at once, so callers run it only after their last refusal.
void tool_build_station_t::join_docks(player_t* player, koord k, koord n, const building_desc_t* desc,
                                      int& layout) {
    const karte_t* welt = karte_t::world;
    // In a 16-layout dock the bits 2 and 4 stand for its two ends along n; each value of WIDE has
    // both set, and clearing one joins that end. With layout 7 on both squares and the neighbour
    // on k + n, the new dock becomes 7 & ~4 = 3 and the neighbour 7 & ~2 = 5.
    struct side_t {
        koord at;
        int own_bit;
        int their_bit;
    } sides[2] = {{k + n, 4, 2}, {k - n, 2, 4}};
    for (const side_t& side : sides) {
        const grund_t* gr = welt->lookup_kartenboden(side.at);
        if (!gr || !gr->is_halt() || !player_t::check_owner(player, gr->get_halt()->get_owner())) continue;
        gebaeude_t* gb = building_on(gr);
        const building_tile_desc_t* tile = gb ? gb->get_tile() : nullptr;
        if (!tile) continue;
        const building_desc_t* nd = tile->get_desc();
        if (!nd->is_type(building_desc_t::dock) && !nd->is_type(building_desc_t::flat_dock)) continue;
        // The new dock opens towards any dock beside it, but the neighbour is re-laid only if it
        // has 16 layouts itself and its end is still closed.
        if (desc->get_all_layouts() == 16) layout &= ~side.own_bit;
        if (nd->get_all_layouts() == 16 && (tile->get_layout() & side.their_bit)) {
            gb->set_tile(nd->get_tile(tile->get_layout() & ~side.their_bit, 0, 0), false);
        }
    }
}

// The dock starts on the slope at k and runs against the slope's direction u, so its tiles are k,
// k - u, k - 2u and so on. All checks come first; from the clearing of the slope onwards there is
// no way back.
const char* tool_build_station_t::tool_station_dock_aux(player_t* player, koord3d pos,
                                                        const building_desc_t* desc) {
    karte_t* welt = karte_t::world;
    const koord k = pos.get_2d();
    grund_t* gr = welt->lookup_kartenboden(k);
    if (!gr || gr->get_hoehe() != pos.z) return "";
    const slope_t::type s = gr->get_grund_hang();
    if (!slope_t::is_single(s)) return "Dock must be built on single slope!";
    const koord u(s);
    const sint16 len = desc->get_size().y;
    // At least one tile in front of the slope is checked. With a length of 1 last is 1, so the
    // water ahead is tested although nothing is built there; with a length of 3 last is 2, the
    // dock's own end.
    const sint16 last = std::max<sint16>((sint16)(len - 1), 1);
    halthandle_t halt;
    for (sint16 i = 0; i <= last; i++) {
        const koord t = k - u * i;
        const planquadrat_t* pl = welt->access(t);
        if (!pl) return "Zu nah am Kartenrand";
        // A stop on any level of the squares is taken over, also one on a bridge above, but it
        // must be the same one throughout and usable by the player.
        for (uint8 j = 0; j < pl->get_boden_count(); j++) {
            const halthandle_t here = pl->get_boden_bei(j)->get_halt();
            if (!here.is_bound()) continue;
            if (!player_t::check_owner(player, here->get_owner())) return NOT_YOURS;
            if (halt.is_bound() && halt != here) return "Several halts found.";
            halt = here;
        }
        const grund_t* g = pl->get_kartenboden();
        if (g->get_hoehe() != pos.z) return "No suitable ground!";
        // Only tiles the dock will cover need to be clear of other players' objects; the extra
        // tile in front of a one-tile dock is left as it is.
        if (i <= len - 1) {
            if (const char* msg = g->kann_alle_obj_entfernen(player)) return msg;
        }
        if (i >= 1) {
            // A dock of one tile may also face a canal. Longer docks need open water on every tile
            // after the first, since they stand on it.
            if (!g->is_water() && !(i == 1 && len == 1 && g->hat_weg(water_wt))) return "No suitable ground!";
            if (building_on(g) || g->get_depot()) return "Tile not empty.";
        } else if (g->hat_wege() || g->get_typ() != grund_t::boden) {
            return "Tile not empty.";
        }
        if (g->is_halt()) return "Tile not empty.";
        if (i < last && !welt->is_within_limits(t - u)) return "Zu nah am Kartenrand";
    }
    // The origin is the north-west end: the last tile for water to the north or west.
    koord3d at = gr->get_pos();
    if (s == 4 || s == 8 || s == 12 || s == 24) at = welt->lookup_kartenboden(k - u * (len - 1))->get_pos();
    int layout = 0;
    // The direction across the dock, where docks to be joined may lie. It stays (0,0) for a slope
    // that none of the cases below names, and then no neighbour is touched.
    koord n(0, 0);
    if (s == 36 || s == 72) {
        n = koord::west;
    } else if (s == 28 || s == 56) {
        layout = 1;
        n = koord::north;
    } else if (s == 4 || s == 8) {
        layout = 2;
        n = koord::west;
    } else if (s == 12 || s == 24) {
        layout = 3;
        n = koord::north;
    }
    // The number 0 to 3 found above serves as the index here: layout 2, water to the north,
    // becomes 7.
    if (desc->get_all_layouts() == 16) layout = WIDE[layout];
    if (!can_lay(desc, layout)) return "No suitable ground!";
    gr->obj_loesche_alle(player);
    if (n != koord(0, 0)) join_docks(player, k, n, desc, layout);
    if (!halt.is_bound()) halt = suche_nahe_haltestelle(player, welt, gr->get_pos(), 1, 1);
    // Has to be noted before the stop is created, because afterwards the handle is bound in either
    // case.
    const bool new_stop = !halt.is_bound();
    if (new_stop) halt = haltestelle_t::create(k, player);
    hausbauer_t::build(halt->get_owner(), at, layout, desc, &halt);
    const sint64 cost = dock_tile_cost(player, halt, desc);
    // Each tile is booked on its own square, so a dock of 3 tiles at -1000 makes three bookings
    // and -3000 in all.
    for (sint16 i = 0; i < len; i++) player_t::book_construction_costs(player, cost, k - u * i, water_wt);
    halt->recalc_station_type();
    show_coverage(halt, k);
    if (new_stop) {
        char* name = halt->create_name(k, "Dock");
        halt->set_name(name);
        delete[] name;
    }
    return nullptr;
}

// Land beside water has no slope to give the direction, so all four are tested over the full
// length and dropped one by one. What is left is settled by the wanted rotation or, without one,
// by the player's stops along the way.
const char* tool_build_station_t::tool_station_flat_dock_aux(player_t* player, koord3d pos,
                                                             const building_desc_t* desc, sint8 rotation) {
    karte_t* welt = karte_t::world;
    const koord k = pos.get_2d();
    grund_t* gr = welt->lookup_kartenboden(k);
    if (!gr || gr->get_hoehe() != pos.z) return "";
    if (!gr->ist_natur() || gr->get_grund_hang() != slope_t::flat) return "No suitable ground!";
    const sint16 len = desc->get_size().y;
    // North, south, east, west, and the water side number of each (0 south, 1 east, 2 north,
    // 3 west).
    static const int water_side[4] = {2, 0, 1, 3};
    bool candidate[4] = {};
    bool touches[4] = {};
    halthandle_t stop_of[4];
    int left = 0;
    for (int d = 0; d < 4; d++) {
        const grund_t* n = welt->lookup_kartenboden(k + koord::nsew[d]);
        // Only water directly beside the tile and at its own height makes a direction possible;
        // left counts the directions still open.
        if (n && n->is_water() && n->get_hoehe() == pos.z) {
            candidate[d] = true;
            left++;
        }
    }
    if (left == 0) return "No suitable ground!";
    const char* msg = nullptr;
    for (int d = 0; d < 4; d++) {
        if (!candidate[d]) continue;
        const char* failed = nullptr;
        for (sint16 i = 0; i < len && !failed; i++) {
            const grund_t* g = welt->lookup_kartenboden(k + koord::nsew[d] * i);
            if (!g) {
                failed = "Zu nah am Kartenrand";
                break;
            }
            // A direction whose tiles lie at another height is dropped like any other.
            if (g->get_hoehe() != pos.z) {
                failed = "No suitable ground!";
                break;
            }
            // The first stop usable by the player along this direction is remembered for it. Stops
            // of others are passed over here and do not end the search.
            if (!stop_of[d].is_bound()) {
                const planquadrat_t* pl = welt->access(g->get_pos().get_2d());
                for (uint8 j = 0; j < pl->get_boden_count(); j++) {
                    const halthandle_t s = pl->get_boden_bei(j)->get_halt();
                    if (s.is_bound() && player_t::check_owner(player, s->get_owner())) {
                        stop_of[d] = s;
                        touches[d] = true;
                        break;
                    }
                }
            }
            if (const char* m = g->kann_alle_obj_entfernen(player)) {
                failed = m;
                break;
            }
            // The first tile is the land itself; every further one must be water without a
            // building, depot or stop.
            if (i >= 1 && (!g->is_water() || building_on(g) || g->get_depot() || g->is_halt())) {
                failed = "Tile not empty.";
                break;
            }
            if (i + 1 < len && !welt->lookup_kartenboden(k + koord::nsew[d] * (i + 1)))
                failed = "Zu nah am Kartenrand";
        }
        if (!failed) {
            // The layout depends on the direction, so whether the building can be laid is tested
            // for each direction separately.
            const int side = water_side[d];
            const int layout = desc->get_all_layouts() == 16 ? WIDE[side] : side;
            if (!can_lay(desc, layout)) failed = "No suitable ground!";
        }
        if (failed) {
            candidate[d] = false;
            left--;
            // A later failure replaces an earlier one, so the player sees the reason of the last
            // direction dropped.
            msg = failed;
        }
    }
    if (left == 0) return msg;
    int chosen = -1;
    if (rotation == -1) {
        int touching = 0;
        for (int d = 0; d < 4; d++) {
            if (!candidate[d]) continue;
            // A single remaining direction is taken as it is. With water to the north and east and
            // a stop only along the east, touching is 1 and east is chosen; with stops along both
            // or along neither the choice is left to the player by the message below.
            if (left == 1 || touches[d]) {
                chosen = d;
                touching += touches[d] ? 1 : 0;
            }
        }
        if (left > 1 && touching != 1) return "More than one possibility to build this dock found.";
    } else {
        for (int d = 0; d < 4; d++) {
            // rotation uses the water side numbers, not the order of nsew: rotation 0 means south,
            // which is d = 1.
            if (candidate[d] && water_side[d] == rotation) chosen = d;
        }
        if (chosen == -1) return "No suitable ground!";
    }
    const koord dir = koord::nsew[chosen];
    const koord tail = k + dir * sint16(len - 1);
    if (!welt->lookup_kartenboden(tail)) return "Zu nah am Kartenrand";
    const int side = water_side[chosen];
    int layout = desc->get_all_layouts() == 16 ? WIDE[side] : side;
    koord3d at = gr->get_pos();
    // The builder gets the north-west end. A dock of 3 tiles to the north therefore starts two
    // squares north of the clicked one, while to the south or east it starts at the clicked one.
    if (dir == koord::north || dir == koord::west) at = welt->lookup_kartenboden(tail)->get_pos();
    halthandle_t halt = stop_of[chosen];
    if (!halt.is_bound()) halt = suche_nahe_haltestelle(player, welt, gr->get_pos(), 1, 1);
    // The searches above accept only stops the player may use, so a stop ground that is still
    // without a handle belongs to someone else. This must be known before the ground is cleared.
    if (!halt.is_bound() && gr->is_halt()) return NOT_YOURS;
    gr->obj_loesche_alle(player);
    join_docks(player, k, koord(sint16(-dir.y), dir.x), desc, layout);
    dbg->message("tool_station_flat_dock_aux()", "building dock from square (%d,%d) to (%d,%d) layout=%i",
                 k.x, k.y, tail.x, tail.y, layout);
    const bool new_stop = !halt.is_bound();
    if (new_stop) halt = haltestelle_t::create(k, player);
    hausbauer_t::build(halt->get_owner(), at, layout, desc, &halt);
    const sint64 cost = dock_tile_cost(player, halt, desc);
    for (sint16 i = 0; i < len; i++) player_t::book_construction_costs(player, cost, k + dir * i, water_wt);
    halt->recalc_station_type();
    show_coverage(halt, k);
    if (new_stop) {
        char* name = halt->create_name(k, "Dock");
        halt->set_name(name);
        delete[] name;
    } else {
        halt->recalc_basis_pos();
    }
    return nullptr;
}
