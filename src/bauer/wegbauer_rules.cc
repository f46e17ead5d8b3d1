// The way builder's set-up and its step rule: may a way go from one ground to the next, and
// at what cost. The route searches ask this for every candidate step.
#include "bauer/wegbauer.h"

#include "boden/grund.h"
#include "boden/monorailboden.h"
#include "boden/wege/weg.h"
#include "dataobj/crossing_logic.h"
#include "dataobj/scenario.h"
#include "dataobj/settings.h"
#include "descriptor/bridge_desc.h"
#include "descriptor/building_desc.h"
#include "descriptor/building_tile_desc.h"
#include "descriptor/skin_desc.h"
#include "descriptor/tunnel_desc.h"
#include "display/image_id.h"
#include "jordepot.h"
#include "jortool.h"
#include "jorworld.h"
#include "obj/crossing.h"
#include "obj/gebaeude.h"
#include "obj/leitung2.h"
#include "player/jorplay.h"
#include "utils/jorrandom.h"
#include "utils/log.h"

namespace {

// Reduces the slope to its axis, so both ends of a ramp count alike: a ramp facing north or south
// fits the north-south axis and fails the east-west one. The axis passed in must itself be doubled
// already, or the comparison cannot match.
bool is_slope_along(slope_t::type s, ribi_t::ribi axis) {
    return ribi_t::doubles(ribi_type(s)) == axis;
}

// ribi_type of a step, from a table for the steps to a neighbour or none: every step rule asks it.
ribi_t::ribi step_ribi(koord zv) {
    static constexpr ribi_t::ribi near[9] = {ribi_t::northwest, ribi_t::north, ribi_t::northeast,
                                             ribi_t::west,      ribi_t::none,  ribi_t::east,
                                             ribi_t::southwest, ribi_t::south, ribi_t::southeast};
    // Negative sums wrap to large unsigned values, so a single upper bound rejects both sides:
    // zv.x = -2 gives 65535, not below 3, and falls through to ribi_type. A step of (1, 0) gives x
    // = 2, y = 1, index 5, which is east.
    const uint16 x = (uint16)(zv.x + 1), y = (uint16)(zv.y + 1);
    return x < 3 && y < 3 ? near[y * 3 + x] : ribi_type(zv);
}

// A null pointer passed to a %s in the log call would be undefined behaviour, so the missing name
// is spelled out.
const char* name_or_null(const char* name) {
    return name ? name : "NULL";
}

} // namespace

way_builder_t::way_builder_t(player_t* player) : player_builder(player) {
    next_gr.resize(32);
}

way_builder_t::~way_builder_t() = default;

// Must run before any step is tested, since the rules read bautyp and, for many kinds, desc. The
// tunnel check looks at the parameter and not at the member, because the member also stays null
// for a builder without a player.
void way_builder_t::init_builder(uint32 bt, const way_desc_t* d, const tunnel_desc_t* tunnel,
                                 const bridge_desc_t* bridge) {
    bautyp = bt;
    desc = d;
    if ((bautyp & tunnel_flag) && !tunnel) {
        dbg->fatal("way_builder_t::init_builder()", "needs a tunnel description for an underground route!");
    }
    // Without a player both descriptors are dropped, even if the caller passed them.
    tunnel_desc = player_builder ? tunnel : nullptr;
    bridge_desc = player_builder ? bridge : nullptr;
    const char* bridge_name = nullptr;
    if (bridge_desc && bridge_desc->get_cursor()) bridge_name = bridge_desc->get_cursor()->get_name();
    dbg->debug("way_builder_t::init_builder()",
               "setting way type to %d, desc=%s, bridge_desc=%s, tunnel_desc=%s", (int)bautyp,
               name_or_null(desc ? desc->get_name() : nullptr), name_or_null(bridge_name),
               name_or_null(tunnel_desc ? tunnel_desc->get_name() : nullptr));
}

// The order of the arguments matters. A null player1 means unowned and passes for everyone, while
// a null player2 passes only if player1 is null or the public player. Callers testing an object
// therefore put its owner first and the builder second.
bool way_builder_t::check_owner(const player_t* player1, const player_t* player2) const {
    const karte_t* welt = karte_t::world;
    const player_t* pub = welt ? welt->get_public_player() : nullptr;
    return player1 == nullptr || player1 == player2 || (pub && (player1 == pub || player2 == pub));
}

// A flat end fits any direction; a sloped end must lie along the axis of the step. With from == to
// there is no axis, so only the question whether a way can lie on that slope remains.
bool way_builder_t::check_slope(const grund_t* from, const grund_t* to) const {
    const slope_t::type fs = from->get_weg_hang(), ts = to->get_weg_hang();
    // The descriptor is asked only for a double slope: it counts its images to answer.
    if ((slope_t::max_diff(fs) > 1 || slope_t::max_diff(ts) > 1) && !desc->has_double_slopes()) return false;
    if (from == to) return slope_t::is_way(fs);
    const ribi_t::ribi axis = ribi_t::doubles(ribi_type(to->get_pos().get_2d() - from->get_pos().get_2d()));
    if (fs != slope_t::flat && !is_slope_along(fs, axis)) return false;
    if (ts != slope_t::flat && !is_slope_along(ts, axis)) return false;
    return true;
}

// Collects in one pass what the building and power line rules need. With the memo on, each ground
// hashes to a single slot, and a colliding ground simply overwrites it. An entry is reused until
// the tick changes, the memo is restarted or its slot is taken, so a change to the objects of a
// remembered ground goes unseen until then.
way_builder_t::ground_objects_t way_builder_t::objects_of(const grund_t* gr) const {
    ground_objects_t* slot = nullptr;
    if (objects_memo_on) {
        if ((sint64)karte_t::world->get_ticks() != objects_memo_ticks) start_objects_memo();
        // Multiplying spreads the pointer's bits upwards and the shift keeps the top
        // OBJECTS_MEMO_BITS of them, so the index always lies inside the table.
        const uint64 h = (uint64)(uintptr_t)gr * 0x9E3779B97F4A7C15ull;
        slot = &objects_memo[h >> (64 - OBJECTS_MEMO_BITS)];
        if (slot->gr == gr) return *slot;
    }
    ground_objects_t r;
    r.gr = gr;
    bool building_open = true;
    // Depots and power lines are searched from index 0, buildings only from first on. The loop
    // must run on after the building search has closed, as a line or depot may still follow. With
    // a tree ahead of a building, building stays null.
    const uint8 first = gr->first_obj_index(), top = gr->get_top();
    for (uint8 i = 0; i < top; i++) {
        obj_t* o = gr->obj_bei(i);
        if (!o) continue;
        const obj_t::typ t = o->get_typ();
        if (obj_t::is_depot(t)) {
            if (!r.depot) r.depot = dynamic_cast<const depot_t*>(o);
        }
        switch (t) {
        case obj_t::leitung:
        case obj_t::pumpe:
        case obj_t::senke:
            if (!r.leitung) r.leitung = o;
            break;
        default:
            break;
        }
        // The building search looks behind the ways and gives up at the first tree.
        if (building_open && i >= first) {
            if (t == obj_t::gebaeude) {
                r.building = o;
                building_open = false;
            } else if (t == obj_t::baum) {
                building_open = false;
            }
        }
    }
    if (slot) *slot = r;
    return r;
}

// The table is allocated once and then reused. Clearing gr alone is enough to empty a slot, since
// a lookup compares gr first and a miss replaces the whole entry.
void way_builder_t::start_objects_memo() const {
    if (!objects_memo) objects_memo = std::make_unique<ground_objects_t[]>(1u << OBJECTS_MEMO_BITS);
    for (uint32 i = 0; i < (1u << OBJECTS_MEMO_BITS); i++) objects_memo[i].gr = nullptr;
    objects_memo_ticks = (sint64)karte_t::world->get_ticks();
    objects_memo_on = true;
}

bool way_builder_t::check_powerline(const koord zv, const grund_t* bd) const {
    if (zv == koord(0, 0) || bd->obj_count() == 0) return true;
    return powerline_allows(objects_of(bd), zv, bd);
}

// The line must run through the tile, so a line end with one direction refuses the step. A
// north-south line lets a step east or west pass, but a step north shares a direction with it and
// fails, as does a diagonal step. Reversing zv does not alter the answer.
bool way_builder_t::powerline_allows(const ground_objects_t& objects, const koord zv,
                                     const grund_t* bd) const {
    if (zv == koord(0, 0)) return true;
    const obj_t* line = objects.leitung;
    if (!line) return true;
    // Transformers stand alone; a line may only be crossed at a right angle.
    if (line->get_typ() != obj_t::leitung) return false;
    const ribi_t::ribi r = static_cast<const leitung_t*>(line)->get_ribi(), d = ribi_type(zv);
    return ribi_t::is_straight(r) && !ribi_t::is_single(r) && ribi_t::is_straight(d) && (r & d) == 0 &&
           !bd->ist_tunnel();
}

// Judges one ground only; zv is the step's direction and wtyp the way to be laid. Trams are
// treated as track from here on, so tram and railway share one way slot in these tests.
bool way_builder_t::check_crossing(const koord zv, const grund_t* bd, waytype_t wtyp,
                                   const player_t* player) const {
    const bool tram = (bautyp & bautyp_mask) == schiene_tram;
    if (tram || wtyp == tram_wt) wtyp = track_wt;
    if (!bd->hat_wege()) return true;
    // Both way slots are taken by other types, so there is no room for a third. Past this point w
    // is made to point at the way that is not ours; if our type is the only one there, nothing is
    // crossed.
    if (bd->has_two_ways() && !bd->hat_weg(wtyp)) return false;
    const weg_t* w = bd->get_weg_nr(0);
    if (w->get_waytype() == wtyp) {
        if (!bd->has_two_ways()) return true;
        w = bd->get_weg_nr(1);
        if (!w) return true;
    }
    // Road and tram track may share a tile in any direction. Both shortcuts come before the owner
    // test, so they hold for ways of other players too.
    if (wtyp == road_wt && w->get_waytype() == track_wt && w->get_desc() &&
        w->get_desc()->get_styp() == type_tram)
        return true;
    if (tram && w->get_waytype() == road_wt) return true;
    if (!check_owner(w->get_owner(), player)) return false;
    const ribi_t::ribi d = ribi_type(zv);
    // An existing crossing fixes the direction of each of its two ways. If dir is nonzero, the way
    // in slot 0 runs east-west and the other type north-south; if dir is zero, it is the other way
    // round. Our step must follow the direction of our own type.
    if (const obj_t* cr = bd->suche_obj(obj_t::crossing)) {
        const bool not_first = bd->get_weg_nr(0)->get_waytype() != wtyp;
        const bool ns = static_cast<const crossing_t*>(cr)->get_dir() != 0;
        return not_first == ns ? ribi_t::is_straight_ns(d) : ribi_t::is_straight_ew(d);
    }
    if ((bautyp & tunnel_flag) || bd->ist_tunnel()) return false;
    if ((bautyp & elevated_flag) || bd->get_typ() == grund_t::monorailboden) return false;
    const karte_t* welt = karte_t::world;
    const uint16 month = welt ? welt->get_timeline_year_month() : 0;
    // A new crossing needs a descriptor for this pair of way types in the current month, and then
    // a right angle to a way that runs straight through the tile.
    if (!crossing_logic_t::get_crossing(wtyp, w->get_waytype(), 0, 0, month)) return false;
    const ribi_t::ribi r = w->get_ribi_unmasked();
    return ribi_t::is_straight(r) && !ribi_t::is_single(r) && ribi_t::is_straight(d) && (r & d) == 0;
}

bool way_builder_t::check_building(const grund_t* to, const koord dir) const {
    if (dir == koord(0, 0) || to->obj_count() == 0) return true;
    return building_allows(objects_of(to), dir);
}

// dir points from the building's tile towards its neighbour, whichever way the route runs. That is
// why allowed_step passes zv for the ground it leaves and the reverse for the ground it enters.
bool way_builder_t::building_allows(const ground_objects_t& objects, const koord dir) const {
    if (dir == koord(0, 0)) return true;
    const gebaeude_t* gb = static_cast<const gebaeude_t*>(objects.building);
    if (!gb) {
        // A depot is entered only by its own kind of way, and only from its open side.
        const depot_t* depot = objects.depot;
        if (!depot) return true;
        if ((uint32)depot->get_waytype() != (bautyp & bautyp_mask)) return false;
        gb = depot;
    }
    const building_tile_desc_t* tile = gb->get_tile();
    if (!tile || !tile->get_desc()) return true;
    const uint8 n = tile->get_desc()->get_all_layouts(), l = tile->get_layout();
    // An odd number of layouts allows no step at all. With four, the layout names the single open
    // side. With other even numbers, an even layout is open north and south, an odd one east and
    // west: n = 2, l = 1 accepts only steps east or west.
    if (n & 1) return false;
    const ribi_t::ribi d = ribi_type(dir);
    if (n == 4) return d == ribi_t::layout_to_ribi[l & 3];
    return (l & 1) ? ribi_t::is_straight_ew(d) : ribi_t::is_straight_ns(d);
}

const grund_t* way_builder_t::elevated_level(const grund_t* gr, int i) const {
    const karte_t* welt = karte_t::world;
    const koord3d pos =
        gr->get_pos() + koord3d(0, 0, welt->get_settings().get_way_height_clearance() + height_offset);
    if (const grund_t* up = welt->lookup(pos)) return up;
    if (!placeholder[i]) {
        // Made at a height the map has anyway, so the world's height range stays as it is.
        placeholder[i] =
            std::make_unique<monorailboden_t>(koord3d(-1, -1, welt->get_groundwater()), slope_t::flat);
    }
    placeholder[i]->set_pos(pos);
    placeholder[i]->set_grund_hang(gr->get_grund_hang());
    return placeholder[i].get();
}

bool way_builder_t::is_allowed_step(const grund_t* from, const grund_t* to, sint32* costs,
                                    bool upperlayer) const {
    return allowed_step(from, to, costs, upperlayer, true);
}

// Leaves out the random share of the river cost, so that asking draws no random number. The cost
// itself is thrown away.
bool way_builder_t::is_allowed_river_step(const grund_t* from, const grund_t* to) const {
    sint32 cost = 0;
    return allowed_step(from, to, &cost, false, false);
}

// The rules run in a fixed order and the first refusal ends the test. *costs is written only when
// the step is allowed; on false it keeps the caller's value. With from == to the tile is tested on
// its own: zv is zero, so the direction rules for buildings, lines and crossings do not apply.
bool way_builder_t::allowed_step(const grund_t* from, const grund_t* to, sint32* costs, bool upperlayer,
                                 bool draw_random) const {
    const karte_t* welt = karte_t::world;
    const settings_t& s = welt->get_settings();
    const koord zv = to->get_pos().get_2d() - from->get_pos().get_2d();
    const ribi_t::ribi ribi = step_ribi(zv);
    const uint32 kind = bautyp & bautyp_mask;
    const sint32 S = s.get_way_count_straight();
    const bool same = from == to;
    // A level above the world's height range cannot exist: refused before any look-up there.
    if (((bautyp & elevated_flag) || height_offset) &&
        to->get_hoehe() + s.get_way_height_clearance() + height_offset + 1 > welt->get_world_maximum_height())
        return false;
    const koord back_zv(-zv.x, -zv.y);

    // 1: runways and taxiways only on flat land without other ways.
    if (bautyp == luft) {
        if (from->get_grund_hang() != slope_t::flat || to->get_grund_hang() != slope_t::flat) return false;
        if (from->hat_wege() && !from->hat_weg(air_wt)) return false;
        if (to->hat_wege() && !to->hat_weg(air_wt)) return false;
    }

    // 2: slopes, or reshaping where they do not fit.
    const grund_t* const to_asked = to;
    const slope_t::type ts = to->get_weg_hang();
    bool to_flattened = false;
    if (same) {
        if ((bautyp & tunnel_flag) && !slope_t::is_way(ts)) return false;
    } else {
        const ribi_t::ribi axis = ribi_t::doubles(ribi);
        const slope_t::type fs = from->get_weg_hang();
        const bool fits = (fs == slope_t::flat || is_slope_along(fs, axis)) &&
                          (ts == slope_t::flat || is_slope_along(ts, axis));
        if (!fits) {
            // Reshaping is open only to natural ground at both ends. check_terraforming works on
            // copies of the slopes, so the map is not altered by asking.
            if (!(bautyp & terraform_flag) || !from->ist_natur() || !to->ist_natur()) return false;
            uint8 new_from = (uint8)from->get_grund_hang(), new_to = (uint8)to->get_grund_hang();
            if (!check_terraforming(from, to, &new_from, &new_to)) return false;
            // 40 and 80 are flat tiles one or two levels higher.
            to_flattened = new_to % 40 == 0;
        }
    }

    // 3: the scenario's rules.
    // Only a scripted scenario has rules here; the others answer no at once.
    const scenario_t* scen = welt->get_scenario();
    if (scen && scen->is_scripted()) {
        const uint16 tool =
            (uint16)(((bautyp & tunnel_flag) ? (int)tool_t::TOOL_BUILD_TUNNEL : (int)tool_t::TOOL_BUILD_WAY) |
                     tool_t::GENERAL_TOOL);
        // A result that counts as true is a refusal here, despite the name of the call. The
        // position asked is that of the ground tile, as rule 4 has not yet moved to upwards.
        if (scen->is_work_allowed_here(player_builder, tool, (sint16)kind, to->get_pos())) return false;
    }

    // 4: elevated ways run on their own level above the tiles.
    sint32 extra = 0;
    if (bautyp & elevated_flag) {
        // On the upper layer, from and to are already elevated grounds, so both must carry a way
        // of the same type that the builder may use. Otherwise they are tiles below, and the
        // elevated level above them has to be found first.
        if (upperlayer) {
            for (const grund_t* g : {to, from}) {
                if (g->get_typ() != grund_t::monorailboden) return false;
                const weg_t* w = g->get_weg_nr(0);
                if (!w || w->get_waytype() != desc->get_wtyp() ||
                    !check_owner(w->get_owner(), player_builder))
                    return false;
            }
        } else {
            const koord k = to->get_pos().get_2d();
            if (to->hat_weg(air_wt)) return false;
            if (welt->lookup_hgt(k) < welt->get_water_hgt(k)) return false;
            if (!check_powerline(zv, to)) return false;
            if (!to->ist_karten_boden() && to->get_typ() != grund_t::monorailboden) return false;
            if (to->ist_bruecke() || to->ist_tunnel()) return false;
            if (const obj_t* obj = to->suche_obj(obj_t::gebaeude)) {
                const building_tile_desc_t* tile = static_cast<const gebaeude_t*>(obj)->get_tile();
                if (!check_owner(obj->get_owner(), player_builder)) return false;
                // The building has an image at height 1, so it reaches into the level of the way.
                // Lower buildings may be built over, at an extra cost of 4.
                if (tile && tile->get_background(0, 1, 0) != IMG_EMPTY) return false;
                extra = 4;
            }
            if (s.get_way_height_clearance() == 2 &&
                welt->lookup(to->get_pos() + koord3d(0, 0, height_offset + 1)))
                return false;
            const grund_t* up = elevated_level(to, 0);
            if (up != placeholder[0].get()) {
                if (up->hat_wege()) {
                    const weg_t* w = up->get_weg_nr(0);
                    if (up->get_typ() != grund_t::monorailboden ||
                        !check_owner(w->get_owner(), player_builder) || w->get_waytype() != desc->get_wtyp())
                        return false;
                } else if (up->get_leitung()) {
                    return false;
                }
            }
            to = up;
            from = same ? up : elevated_level(from, 1);
        }
    }

    // 5: room above and below the way.
    if (s.get_way_height_clearance() == 2) {
        if (const grund_t* below = welt->lookup(to->get_pos() + koord3d(0, 0, height_offset - 1))) {
            if (below->get_leitung()) return false;
            const weg_t* w = below->get_weg_nr(0);
            // A way with top speed 0 does not block the space above it, and power lines ignore
            // ways below altogether.
            if (kind != leitung && w && w->get_desc() && w->get_desc()->get_topspeed() > 0) return false;
        }
        if (const grund_t* above = welt->lookup(to->get_pos() + koord3d(0, 0, height_offset + 1))) {
            if (bautyp & tunnel_flag) return false;
            if (above->hat_wege() && (kind == leitung || desc->get_topspeed() > 0)) return false;
        }
    }

    // 6: buildings are entered only where their layout allows, power lines crossed only
    // at a right angle. A ground with nothing but ways has neither: the object search is left
    // out there, and done once for both rules elsewhere; a rule whose object is not there (trees
    // and the like only) is not asked.
    if (from->obj_count() != 0) {
        const ground_objects_t objects = objects_of(from);
        if (((objects.building || objects.depot) && !building_allows(objects, zv)) ||
            (objects.leitung && kind != leitung && !powerline_allows(objects, back_zv, from)))
            return false;
    }
    if (to->obj_count() != 0) {
        const ground_objects_t objects = objects_of(to);
        if (((objects.building || objects.depot) && !building_allows(objects, back_zv)) ||
            (objects.leitung && kind != leitung && !powerline_allows(objects, zv, to)))
            return false;
    }

    // 7: bridges carry ways only straight on. The ground kinds are read once for the rules below.
    const grund_t::typ to_typ = to->get_typ(), from_typ = from->get_typ();
    // Directions of the way and the power line are merged before the test. A north-south way
    // together with an east-west line on one bridge gives all four directions and is refused.
    for (const grund_t* g : {to, from}) {
        if ((g == to ? to_typ : from_typ) != grund_t::brueckenboden) continue;
        ribi_t::ribi r = 0;
        if (const weg_t* w = g->get_weg_nr(0)) r |= w->get_ribi_unmasked();
        if (const obj_t* line = g->get_leitung()) r |= static_cast<const leitung_t*>(line)->get_ribi();
        if (!ribi_t::is_straight(r)) return false;
    }

    // 8: tunnels are left and entered only through their portals.
    const bool to_tunnel = to_typ == grund_t::tunnelboden, from_tunnel = from_typ == grund_t::tunnelboden;
    // A portal is a tunnel ground that is also the map's surface ground. Passing between tunnel
    // and open ground needs one on the tunnel side; steps within the tunnel are not affected.
    if (from_tunnel && !to_tunnel && !from->ist_karten_boden()) return false;
    if (to_tunnel && !from_tunnel && !to->ist_karten_boden()) return false;

    // 9: crossings; a ground without ways crosses nothing.
    if (!same && kind != leitung) {
        // Way kinds share their numbers with the way types, so a cast is enough, but a river has
        // to be named as water. Both ends are checked, since the step could bend off along a
        // foreign way on either.
        const waytype_t wt = kind == river ? water_wt : (waytype_t)kind;
        if ((to->hat_wege() && !check_crossing(zv, to, wt, player_builder)) ||
            (from->hat_wege() && !check_crossing(back_zv, from, wt, player_builder)))
            return false;
    }

    // 10: the kind's own rule and cost.
    const slope_t::type to_hang = to == to_asked ? ts : to->get_weg_hang();
    const bool sloped = to_hang != slope_t::flat && !to_flattened;
    const bool foundation = to_typ == grund_t::fundament;
    // Water grounds are the only ones that answer is_water.
    const bool water = to_typ == grund_t::wasser;
    const sint32 slope_cost = s.get_way_count_slope();
    sint32 cost = 0;
    // Where the way's slope differs from the ground's, as on a ramp, a way must already be there
    // and stay straight with this step added. A north-south way accepts a step north; a step east
    // would make a junction and fails.
    auto way_slope_fits = [&](const weg_t* w) {
        if (to_hang == to->get_grund_hang()) return true;
        if (!w) return false;
        const ribi_t::ribi r = (ribi_t::ribi)(w->get_ribi_unmasked() | ribi);
        return r == ribi_t::none || ribi_t::is_straight(r);
    };
    // True if a road or track on g already leads towards d, or if the ground slopes along d's
    // axis. Tram track in a tunnel may only follow such a direction.
    auto passes_along = [&](const grund_t* g, ribi_t::ribi d) {
        const ribi_t::ribi r =
            (ribi_t::ribi)(g->get_weg_ribi_unmasked(road_wt) | g->get_weg_ribi_unmasked(track_wt));
        return (r & d) != 0 || (ribi_t::doubles(ribi_type(g->get_grund_hang())) & d) != 0;
    };
    switch (kind) {
    case strasse: {
        const weg_t* road = to->get_weg(road_wt);
        if ((!road && foundation) || water) return false;
        if (!way_slope_fits(road)) return false;
        // Existing road costs nothing, which draws routes onto it. With S = 10: road alone 0, road
        // sharing its tile with another way 4, new road 10, new road across another way 14, each
        // plus the slope cost.
        cost = road ? (to->has_two_ways() ? 4 : 0) : (to->hat_wege() ? S + 4 : S);
        if (sloped) cost += slope_cost;
        break;
    }
    case schiene_tram: {
        const weg_t* track = to->get_weg(track_wt);
        bool ok = track ? check_owner(track->get_owner(), player_builder) : (!foundation && !water);
        if (ok && !same) {
            if (from_tunnel && !passes_along(from, ribi)) ok = false;
            if (to_tunnel && !passes_along(to, ribi_t::backward(ribi))) ok = false;
        }
        if (!ok) return false;
        // With S = 10: existing track 10, new track 11, existing track in a road 20, new track in
        // a road 21.
        cost = S + (track ? 0 : 1) + (to->hat_weg(road_wt) ? S : 0);
        if (sloped) cost += slope_cost;
        break;
    }
    case leitung: {
        if (water || to->hat_weg(air_wt)) return false;
        if (to_tunnel && to->hat_wege()) return false;
        // Both way slots are checked, as the line must cross every way at a right angle, and none
        // at its end or in a curve.
        for (int i = 0; i < 2; i++) {
            const weg_t* w = to->get_weg_nr(i);
            if (!w) continue;
            const ribi_t::ribi r = w->get_ribi_unmasked();
            if (!ribi_t::is_straight(r) || ribi_t::is_single(r) || (r & ribi) != 0 ||
                !ribi_t::is_straight(ribi))
                return false;
        }
        const obj_t* line = to->get_leitung();
        if (line && !check_owner(player_builder, line->get_owner())) return false;
        if (!to_tunnel) {
            if (foundation && !to->suche_obj(obj_t::field)) return false;
            // Outside tunnels the level directly above must be empty.
            if (welt->lookup(to->get_pos() + koord3d(0, 0, 1))) return false;
        }
        // Following an existing line costs S alone; a new piece adds the double curve setting, and
        // 8 more if it crosses a way.
        cost = line ? S : S + s.get_way_count_double_curve() + (to->hat_wege() ? 8 : 0);
        break;
    }
    case wasser: {
        const bool canal = to->hat_weg(water_wt);
        if (foundation && !canal) return false;
        cost = (water || canal) ? S : s.get_way_count_leaving_road();
        if (sloped) cost += 2 * slope_cost;
        break;
    }
    case river: {
        // Open water ends the river rule at once with cost 1, before the height test and without
        // slope or random costs.
        if (water) {
            *costs = 1;
            return true;
        }
        // Rivers must be searched from the source downwards: a step may stay level or descend,
        // never climb.
        if (from->get_hoehe() < to->get_hoehe()) return false;
        const bool bed = to->hat_weg(water_wt);
        if (to->hat_wege() && !bed) return false;
        cost = 10;
        // The random share applies only to new bed, so equally long courses come out at different
        // costs, while existing bed keeps its fixed 10.
        if (!bed && draw_random) cost += (sint32)jorrand((uint32)s.get_way_count_90_curve());
        if (sloped) cost += 10 * slope_cost;
        break;
    }
    case luft: {
        const weg_t* air = to->get_weg(air_wt);
        // The end of a runway, where only one direction is set, can be joined only by another
        // runway and not by a taxiway.
        if (air && air->get_desc() && air->get_desc()->get_styp() == type_runway &&
            ribi_t::is_single(air->get_ribi_unmasked()) && desc->get_styp() != type_runway)
            return false;
        if (water || (to->hat_wege() && !air) || to->get_leitung() || foundation) return false;
        cost = S;
        break;
    }
    default: {
        const weg_t* w = to->get_weg((waytype_t)desc->get_wtyp());
        // With bot_flag set, a tile that already has this way type or belongs to a stop is refused
        // whoever owns it. Other builders may reuse the way if its owner permits.
        if (bautyp & bot_flag) {
            if (w || to->is_halt()) return false;
        } else if (w && !check_owner(w->get_owner(), player_builder)) {
            return false;
        }
        if (!w && (foundation || water)) return false;
        if (!way_slope_fits(w)) return false;
        // With S = 10: existing way 10, existing way beside a second one 14, new way 11, new way
        // across another 15. Reuse is thus slightly cheaper than building alongside.
        cost = w ? (to->has_two_ways() ? S + 4 : S) : (to->hat_wege() ? S + 5 : S + 1);
        if (sloped) cost += slope_cost;
        break;
    }
    }
    *costs = cost + extra;
    return true;
}
