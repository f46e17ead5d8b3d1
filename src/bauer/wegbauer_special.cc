// Building the parts of a route that are not plain way: underground routes inside tunnels, the
// bridges and tunnels of a route's jumps, dips and ridges, power lines, and rivers with their
// beds and downstream widening.
#include <cassert>

#include "bauer/brueckenbauer.h"
#include "bauer/tunnelbauer.h"
#include "bauer/wegbauer.h"
#include "boden/grund.h"
#include "boden/tunnelboden.h"
#include "boden/wege/strasse.h"
#include "boden/wege/weg.h"
#include "dataobj/environment.h"
#include "dataobj/route.h"
#include "dataobj/test_driver.h"
#include "descriptor/bridge_desc.h"
#include "descriptor/tunnel_desc.h"
#include "descriptor/way_obj_desc.h"
#include "gui/reliefkarte.h"
#include "jorintr.h"
#include "jorplan.h"
#include "jorworld.h"
#include "obj/leitung2.h"
#include "obj/tunnel.h"
#include "obj/wayobj.h"
#include "player/jorplay.h"
#include "utils/log.h"

namespace {
// Follows existing river ways downstream to flat water.
class fluss_test_driver_t : public test_driver_t {
public:
    // A river way without any direction ends the search there, as it leads nowhere.
    bool check_next_tile(const grund_t* gr) const override {
        const weg_t* w = gr->get_weg(water_wt);
        return w && w->get_ribi_unmasked() != ribi_t::none;
    }
    ribi_t::ribi get_ribi(const grund_t* gr) const override {
        const weg_t* w = gr->get_weg(water_wt);
        return w ? w->get_ribi_unmasked() : (ribi_t::ribi)ribi_t::none;
    }
    waytype_t get_waytype() const override { return invalid_wt; }
    // With a constant cost per tile the search compares paths by their length alone.
    int get_cost(const grund_t*, const weg_t*, sint32, ribi_t::ribi) override { return 1; }
    // Water on a slope does not end the search; the path runs on until it reaches a flat water
    // tile.
    bool is_target(const grund_t* gr, const grund_t*) override {
        return gr->is_water() && gr->get_grund_hang() == slope_t::flat;
    }
};

// The tunnel's own way, else the default way of its type and speed.
const way_desc_t* tunnel_way_desc(const tunnel_desc_t* t) {
    // The result can be null when neither source has a way, so build_tunnel_tile tests it before
    // each use.
    if (const way_desc_t* w = t->get_way_desc()) return w;
    return way_builder_t::weg_search(t->get_waytype(), t->get_topspeed(), 0, type_flat);
}

// Reduces a step of any length to its sign on each axis: from (3,5) to (7,5) gives (1,0), and from
// (3,5) to (1,9) gives (-1,1). The heights play no part.
koord unit_step(koord3d from, koord3d to) {
    const koord d = to.get_2d() - from.get_2d();
    return koord((sint16)(d.x > 0 ? 1 : d.x < 0 ? -1 : 0), (sint16)(d.y > 0 ? 1 : d.y < 0 ? -1 : 0));
}

// Highest corner of a slope above its lowest one.
int slope_height(slope_t::type s) {
    // A slope holds one base-3 digit per corner, and the loop keeps the largest of the four. For 4
    // the digits are 1,1,0,0 and the result is 1; for 8 they are 2,2,0,0 and the result is 2.
    int h = 0;
    for (int c = 0, v = s; c < 4; c++, v /= 3) h = v % 3 > h ? v % 3 : h;
    return h;
}
} // namespace

// Walks the route and treats each tile by what lies there: no ground gets a new tunnel ground with
// way and tunnel, an underground tunnel ground is extended and perhaps upgraded, and any other
// ground is left as it is. The prices are summed and booked once at the end on the first tile, so
// the route must not be empty and tunnel_desc must be set.
void way_builder_t::build_tunnel_tile() {
    karte_t* welt = karte_t::world;
    assert(tunnel_desc);
    const way_desc_t* wdesc = tunnel_way_desc(tunnel_desc);
    const waytype_t twt = tunnel_desc->get_waytype();
    sint64 cost = 0;
    for (uint32 i = 0; i < route.get_count(); i++) {
        grund_t* gr = welt->lookup(route[i]);
        if (!gr) {
            gr = new tunnelboden_t(route[i], slope_t::flat);
            welt->access(route[i].get_2d())->boden_hinzufuegen(gr);
            if (twt == powerline_wt) {
                gr->obj_add(new tunnel_t(route[i], player_builder, tunnel_desc));
                leitung_t* lt = new leitung_t(route[i], player_builder);
                if (wdesc) lt->set_desc(wdesc);
                gr->obj_add(lt);
                lt->finish_rd();
                // Takes the line's own maintenance back out, since the new tile is charged the
                // tunnel's maintenance further down.
                if (wdesc)
                    player_t::add_maintenance(player_builder, -(sint64)wdesc->get_maintenance(),
                                              powerline_wt);
            } else if (weg_t* weg = weg_t::alloc(twt)) {
                if (wdesc) weg->set_desc(wdesc);
                gr->neuen_weg_bauen(weg, route.get_ribi(i), player_builder);
                gr->obj_add(new tunnel_t(route[i], player_builder, tunnel_desc));
                // The speed limit comes from the tunnel and not from the description of the way
                // inside it.
                weg->set_max_speed(tunnel_desc->get_topspeed());
                if (twt == road_wt) {
                    strasse_t* str = static_cast<strasse_t*>(weg);
                    str->set_overtaking_mode(overtaking_mode);
                    // Modes up to and including oneway_mode restrict the directions of travel, so
                    // these roads need a mask that follows the route at tile i.
                    if (overtaking_mode <= oneway_mode) update_ribi_mask_oneway(str, i);
                    str->set_street_flag(street_flag, true);
                }
                if (wdesc)
                    player_t::add_maintenance(player_builder, -(sint64)wdesc->get_maintenance(),
                                              wdesc->get_finance_waytype());
            }
            gr->calc_image();
            cost += tunnel_desc->get_price();
            player_t::add_maintenance(player_builder, tunnel_desc->get_maintenance(),
                                      tunnel_desc->get_finance_waytype());
        } else if (gr->ist_tunnel() && gr->get_typ() == grund_t::tunnelboden && !gr->ist_karten_boden()) {
            if (twt == powerline_wt) {
                if (leitung_t* lt = static_cast<leitung_t*>(gr->get_leitung())) {
                    lt->finish_rd();
                    if (lt->get_desc())
                        player_t::add_maintenance(player_builder, -(sint64)lt->get_desc()->get_maintenance(),
                                                  powerline_wt);
                } else {
                    lt = new leitung_t(route[i], player_builder);
                    if (wdesc) lt->set_desc(wdesc);
                    gr->obj_add(lt);
                    lt->finish_rd();
                }
                // A power line in an existing tunnel leaves the tunnel itself alone, so neither
                // its price nor its maintenance is added.
                continue;
            }
            gr->weg_erweitern(twt, route.get_ribi(i));
            tunnel_t* tunnel = static_cast<tunnel_t*>(gr->suche_obj(obj_t::tunnel));
            weg_t* weg = gr->get_weg(twt);
            if (!tunnel || !weg) {
                dbg->warning("way_builder_t::build_tunnel_tile()", "tunnel ground at %s without %s",
                             route[i].get_str(), tunnel ? "way" : "tunnel");
                // Without both objects there is nothing to upgrade. The tile is skipped and the
                // rest of the route is still built.
                continue;
            }
            const tunnel_desc_t* old = tunnel->get_desc();
            // With keep_existing_faster_ways set, an old tunnel of speed 160 stays when the new
            // one has 120 or also 160, and the tile costs nothing. A new one of 200, or the flag
            // unset, replaces it at full price.
            if (!(keep_existing_faster_ways && old && old->get_topspeed() >= tunnel_desc->get_topspeed())) {
                // The old tunnel's maintenance goes out and the new one's comes in, so the owner's
                // total changes by the difference. This must happen before set_desc.
                if (old)
                    player_t::add_maintenance(player_builder, -(sint64)old->get_maintenance(),
                                              old->get_finance_waytype());
                player_t::add_maintenance(player_builder, tunnel_desc->get_maintenance(),
                                          tunnel_desc->get_finance_waytype());
                tunnel->set_desc(tunnel_desc);
                if (wdesc) weg->set_desc(wdesc);
                weg->set_max_speed(tunnel_desc->get_topspeed());
                if (twt == road_wt) {
                    strasse_t* str = static_cast<strasse_t*>(weg);
                    str->set_overtaking_mode(overtaking_mode);
                    str->set_street_flag(street_flag, true);
                }
                // A slower way object over the way caps the speed again: a tunnel for 160 under a
                // way object for 120 leaves the way at 120.
                if (const wayobj_t* wo = static_cast<const wayobj_t*>(gr->get_wayobj(twt))) {
                    if (wo->get_desc() && wo->get_desc()->get_topspeed() < weg->get_max_speed())
                        weg->set_max_speed(wo->get_desc()->get_topspeed());
                }
                gr->calc_image();
                weg->count_sign();
                cost += tunnel_desc->get_price();
            }
            // This also runs for tiles that kept their old tunnel. A road whose mode lies above
            // oneway_mode loses its mask; one that is one-way gets it updated only when the
            // builder's mode is one-way too, and otherwise keeps the mask it had.
            if (twt == road_wt) {
                strasse_t* str = static_cast<strasse_t*>(weg);
                if (str->get_overtaking_mode() > oneway_mode) {
                    str->set_ribi_mask_oneway(ribi_t::none);
                } else if (overtaking_mode <= oneway_mode) {
                    update_ribi_mask_oneway(str, i);
                }
            }
        }
    }
    player_t::book_construction_costs(player_builder, -cost, route[0].get_2d(), twt);
}

// Looks at neighbouring route entries in pairs. A pair more than one tile apart is a jump, to be
// spanned by a bridge or tunnel; a pair of adjacent tiles with mirrored slopes is a dip or a
// ridge. Pairs that fit neither are passed over without ending the loop.
void way_builder_t::build_tunnel_and_bridges() {
    if (!bridge_desc && !tunnel_desc) return;
    karte_t* welt = karte_t::world;
    const uint32 kind = bautyp & bautyp_mask;
    // The first and the last pair of the route are left out: with six entries i runs from 1 to 3.
    // The bound also keeps route[i + 2] readable below.
    for (uint32 i = 1; i + 2 < route.get_count(); i++) {
        const koord zv = unit_step(route[i], route[i + 1]);
        const koord d = route[i + 1].get_2d() - route[i].get_2d();
        if (abs(d.x) > 1 || abs(d.y) > 1) {
            // A jump must run along one axis, as no bridge or tunnel here goes diagonally.
            if (d.x != 0 && d.y != 0) {
                dbg->error("way_builder_t::build_tunnel_and_bridges()",
                           "cannot built a bridge between %s (n=%i, max_n=%i) and %s", route[i].get_str(), i,
                           route.get_count() - 1, route[i + 1].get_str());
                continue;
            }
            dbg->message("way_builder_t::build_tunnel_and_bridges", "built bridge %p between %s and %s",
                         (const void*)bridge_desc, route[i].get_str(), route[i + 1].get_str());
            const grund_t* a = welt->lookup(route[i]);
            const grund_t* b = welt->lookup(route[i + 1]);
            // Both ends need a way slope equal to the ground slope; where the two differ the pair
            // is skipped.
            if (!a || !b || a->get_weg_hang() != a->get_grund_hang() ||
                b->get_weg_hang() != b->get_grund_hang())
                continue;
            const slope_t::type s = a->get_grund_hang();
            // The slope at the near end chooses the structure. Flat ground, or ground falling in
            // the direction of travel, calls for a bridge, and any other slope for a tunnel. The
            // tunnel is started from this end, the bridge from the far end.
            if (s != slope_t::flat && s != slope_type(koord(0, 0) - zv)) {
                if (tunnel_desc)
                    tunnel_builder_t::build(player_builder, route[i].get_2d(), tunnel_desc, true,
                                            overtaking_mode, street_flag);
            } else if (bridge_desc) {
                bridge_builder_t::build(player_builder, route[i + 1], bridge_desc, overtaking_mode,
                                        street_flag);
            }
            interrupt_check("way_builder_t::build_tunnel_and_bridges()");
            continue;
        }
        if (kind == leitung) continue;
        // The step after this pair must be a single tile as well, so a pair that runs straight
        // into a jump is not treated as a dip or ridge.
        if (koord_distance(route[i + 2].get_2d(), route[i + 1].get_2d()) != 1) continue;
        grund_t* a = welt->lookup(route[i]);
        grund_t* b = welt->lookup(route[i + 1]);
        if (!a || !b || a->get_weg_hang() != a->get_grund_hang() || b->get_weg_hang() != b->get_grund_hang())
            continue;
        const slope_t::type s = a->get_grund_hang();
        if (s == slope_t::flat || !slope_t::is_single(s)) continue;
        const int h = slope_height(s);
        // The second slope must mirror the first. 40 has the digit 1 at all four corners and 80
        // the digit 2, so subtracting swaps high and low corners: 4 at height 1 needs 40 - 4 = 36,
        // and 8 at height 2 needs 80 - 8 = 72.
        if (b->get_grund_hang() != (slope_t::type)((h == 1 ? 40 : 80) - s)) continue;
        const waytype_t wt = desc->get_waytype();
        weg_t* wa = a->get_weg(wt);
        weg_t* wb = b->get_weg(wt);
        // The directions of both ways are overwritten below, so both must exist and belong to the
        // builder's player.
        if (!wa || !wb || wa->get_owner() != player_builder || wb->get_owner() != player_builder) continue;
        const ribi_t::ribi up = ribi_type(s);
        // The ground rises towards the next tile, and its mirrored neighbour falls again behind
        // the crest. The other case, falling and then rising, is the dip.
        if (s == slope_type(zv)) {
            if (!tunnel_desc) continue;
            // A ridge: both ends point away from it, the tunnel runs through.
            wa->set_ribi(ribi_t::backward(up));
            wb->set_ribi(up);
            tunnel_builder_t::build(player_builder, route[i].get_2d(), tunnel_desc, true, overtaking_mode,
                                    street_flag);
        } else {
            if (!bridge_desc) continue;
            // A dip: both ends point away from it, the bridge spans it.
            wa->set_ribi(up);
            wb->set_ribi(ribi_t::backward(up));
            bridge_builder_t::build(player_builder, route[i], bridge_desc, overtaking_mode, street_flag);
        }
        interrupt_check("way_builder_t::build_tunnel_and_bridges()");
    }
}

// Puts a line on each tile of the route that has a ground, or gives the line already there the new
// description. Price and maintenance are booked tile by tile, so a tile that is skipped costs
// nothing.
void way_builder_t::build_powerline() {
    if (route.empty()) return;
    karte_t* welt = karte_t::world;
    // Without a company nothing can be undone: the line is built without a record.
    if (player_builder) player_builder->init_undo(powerline_wt, route.get_count());
    for (uint32 i = 0; i < route.get_count(); i++) {
        if (i % 4 == 0) interrupt_check("way_builder_t::build_powerline()");
        grund_t* gr = welt->lookup(route[i]);
        if (!gr) continue;
        leitung_t* lt = static_cast<leitung_t*>(gr->get_leitung());
        if (lt) {
            if (keep_existing_faster_ways && lt->get_desc() &&
                lt->get_desc()->get_topspeed() >= desc->get_topspeed())
                continue;
            // The old maintenance comes off the line's owner, who need not be the player building
            // now.
            if (lt->get_desc())
                player_t::add_maintenance(lt->get_owner(), -(sint64)lt->get_desc()->get_maintenance(),
                                          powerline_wt);
        } else {
            if (gr->ist_natur()) {
                const sint64 c = gr->remove_trees();
                player_t::book_construction_costs(player_builder, -c, route[i].get_2d(), powerline_wt);
            }
            lt = new leitung_t(route[i], player_builder);
            gr->obj_add(lt);
            // Only tiles that get a new line are recorded for undo; a line that merely changes its
            // description is not.
            if (player_builder) player_builder->add_undo(route[i]);
        }
        lt->set_desc(desc);
        player_t::book_construction_costs(player_builder, -(sint64)desc->get_price(), route[i].get_2d(),
                                          powerline_wt);
        lt->finish_rd();
        if (reliefkarte_t* map = reliefkarte_t::get_karte()) map->calc_map_pixel(route[i].get_2d());
    }
}

// Works in three passes over a route that starts at the water: lower the ground into a bed, lay
// river ways on it, then widen the existing river below the mouth. The bed comes first because the
// later passes use the ground as it is after the lowering.
void way_builder_t::build_river() {
    karte_t* welt = karte_t::world;
    const uint32 n = route.get_count();
    uint32 mouth = 0;
    for (uint32 i = 0; i < n; i++) {
        const grund_t* gr = welt->lookup(route[i]);
        // The last tile that is already river or at water height becomes the mouth, and everything
        // before it is ignored. If tiles 0 to 2 qualify and 3 onwards do not, the mouth is 2. If
        // the route's last tile qualifies, nothing is left to build.
        if ((gr && gr->hat_weg(water_wt)) || route[i].z == welt->get_water_hgt(route[i].get_2d())) mouth = i;
    }
    if (mouth + 1 >= n) return;
    const sint8 bed = route[mouth].z;
    uint32 end = n;
    // Handles the route in stretches that end before the first tile higher than their start. With
    // heights 0,1,1,2 from the mouth the stretches are 0, then 1,1, then 2. Each is tested before
    // any of its tiles is lowered.
    for (uint32 i = mouth; i < n;) {
        uint32 j = i;
        bool failed = false;
        for (; j < n; j++) {
            if (route[j].z > route[i].z) break;
            // One level below the route, but not below the mouth: with the bed at 1, height 3
            // gives 2 and height 1 stays 1.
            const sint8 target = (sint8)(route[j].z - 1 > bed ? route[j].z - 1 : bed);
            if (!welt->can_flatten_tile(nullptr, route[j].get_2d(), target)) {
                failed = true;
                // The refused tile still counts as part of the stretch: a refusal at index 5 makes
                // end 6, so tile 5 is the river's last.
                j++;
                break;
            }
        }
        for (uint32 k = i; k < j; k++) {
            const sint8 target = (sint8)(route[k].z - 1 > bed ? route[k].z - 1 : bed);
            welt->flatten_tile(nullptr, route[k].get_2d(), target);
        }
        if (failed) {
            end = j;
            break;
        }
        if (j == i) j++; // a tile above the stretch's start begins the next stretch
        i = j;
    }
    if (end <= mouth + 1) return;
    for (uint32 i = mouth; i < end; i++) {
        // Looked up by square, because the route still holds the heights from before the lowering.
        grund_t* gr = welt->lookup_kartenboden(route[i].get_2d());
        if (!gr || gr->is_water()) continue;
        ribi_t::ribi r = route.get_short_ribi(i);
        // The last tile points only back to the one before it. When the river was cut short, the
        // route's own directions would also lead to a tile that gets no river.
        if (i + 1 == end) r = ribi_type(route[i - 1].get_2d() - route[i].get_2d());
        if (!gr->weg_erweitern(water_wt, r)) {
            weg_t* river_way = weg_t::alloc(water_wt);
            river_way->set_desc(desc);
            gr->neuen_weg_bauen(river_way, r, nullptr);
        }
    }
    grund_t* mouth_gr = welt->lookup_kartenboden(route[mouth].get_2d());
    if (mouth_gr) mouth_gr->calc_image();
    // Widening needs at least two river types, as it moves a tile from one type to its neighbour
    // in the list.
    if (env_t::river_types > 1 && mouth_gr) {
        fluss_test_driver_t driver;
        route_t down;
        if (down.find_route(welt, mouth_gr->get_pos(), &driver, 0, ribi_t::all, 2147483647u)) {
            for (uint32 i = 0; i < down.get_count(); i++) {
                grund_t* gr = welt->lookup(down.get_route()[i]);
                weg_t* w = gr ? gr->get_weg(water_wt) : nullptr;
                if (!w) continue;
                for (int k = env_t::river_types - 2; k >= 0; k--) {
                    if (w->get_desc() == way_builder_t::get_desc(env_t::river_type[k + 1].c_str())) {
                        w->set_desc(way_builder_t::get_desc(env_t::river_type[k].c_str()));
                        gr->calc_image();
                        // Without this break the tile would match again on the next pass and slide
                        // down to type 0. With three types, 2 becomes 1, 1 becomes 0, and 0 stays.
                        break;
                    }
                }
            }
        }
    }
}
