// Building along a planned route and its estimate: roads, rail-like ways, canals, runways and
// the elevated level; money is booked per tile, a replaced way costs the dearer price and moves
// its maintenance from the old owner to the builder.
#include <cassert>

#include "bauer/tunnelbauer.h"
#include "bauer/wegbauer.h"
#include "boden/grund.h"
#include "boden/monorailboden.h"
#include "boden/wege/strasse.h"
#include "boden/wege/weg.h"
#include "dataobj/settings.h"
#include "descriptor/bridge_desc.h"
#include "descriptor/groundobj_desc.h"
#include "descriptor/tunnel_desc.h"
#include "descriptor/way_obj_desc.h"
#include "gui/reliefkarte.h"
#include "jorintr.h"
#include "jorplan.h"
#include "jorworld.h"
#include "obj/crossing.h"
#include "obj/groundobj.h"
#include "obj/leitung2.h"
#include "obj/tunnel.h"
#include "obj/wayobj.h"
#include "player/jorplay.h"
#include "utils/log.h"

namespace {
// Does nothing while there is no relief map to update.
void calc_map_pixel(koord k) {
    if (reliefkarte_t* map = reliefkarte_t::get_karte()) map->calc_map_pixel(k);
}

// A slower overhead wire of the way's type caps the way's speed.
void cap_by_wayobj(const grund_t* gr, weg_t* weg, waytype_t wt) {
    // Only ever lowers the speed: a wire for 100 over a way for 160 gives 100, a wire for 200
    // leaves 160. It has to follow set_desc, so that the cap applies to the way's new descriptor.
    if (const wayobj_t* wo = static_cast<const wayobj_t*>(gr->get_wayobj(wt))) {
        if (wo->get_desc() && wo->get_desc()->get_topspeed() < weg->get_max_speed())
            weg->set_max_speed(wo->get_desc()->get_topspeed());
    }
}
} // namespace

// Reshapes the land first, then raises an elevated route, then lays the way square by square, and
// last fills the jumps with bridges and tunnels. Each step works on the route as the one before
// left it. A route needs at least two entries, and maximum, the cost limit of the search, also
// bounds its length here.
void way_builder_t::build() {
    karte_t* welt = karte_t::world;
    if (!welt || !desc || route.get_count() < 2 || route.get_count() > maximum) {
        dbg->message("way_builder_t::build()", "called, but no valid route.");
        return;
    }
    dbg->message("way_builder_t::build()", "type=%d max_n=%d start=%d,%d end=%d,%d", bautyp,
                 route.get_count() - 1, route[0].x, route[0].y, route.back().x, route.back().y);
    // Elevated and underground ways leave the surface as it is, so the planned reshaping is
    // applied for ground-level ways only.
    if ((bautyp & terraform_flag) && !(bautyp & (elevated_flag | tunnel_flag))) {
        do_terraforming();
        if (route.get_count() < 2) return; // the land changed since the search: nothing built
    }
    // The underground builder handles the whole route itself, so neither the dispatch by kind nor
    // the bridge step follows.
    if (bautyp & tunnel_flag) {
        build_tunnel_tile();
        return;
    }
    // Has to come before the dispatch, because the builders below look up their grounds at the
    // heights stored in the route.
    if (bautyp & elevated_flag) build_elevated();
    interrupt_check("way_builder_t::build()");
    // The mask strips the flags from bit 8 upwards; the power line's 0x80 lies within the low byte
    // and survives as a kind of its own.
    switch (bautyp & bautyp_mask) {
    case strasse:
        build_road();
        dbg->message("way_builder_t::build", "strasse");
        break;
    case schiene:
    case wasser:
    case monorail:
    case maglev:
    case schiene_tram:
    case narrowgauge:
    case luft:
        dbg->message("way_builder_t::build", "schiene");
        // Without a company nothing can be undone: the tiles are built without a record.
        if (player_builder && route.get_count() > 1)
            player_builder->init_undo(desc->get_waytype(), route.get_count());
        build_track();
        break;
    case river:
        build_river();
        break;
    case leitung:
        build_powerline();
        break;
    default:
        break;
    }
    interrupt_check("way_builder_t::build()");
    // Runs after the ways are laid: the loops above visit only the squares listed in the route,
    // not those a jump passes over.
    build_tunnel_and_bridges();
    interrupt_check("way_builder_t::build()");
}

// Changes the heights in the route itself: with a ground at height 2, an offset of 1 and a
// clearance of 1, the entry becomes 4. calc_costs adds the same offset on its own, so it expects a
// route that has not been raised yet.
void way_builder_t::build_elevated() {
    karte_t* welt = karte_t::world;
    const sint8 clearance = welt->get_settings().get_way_height_clearance();
    for (uint32 i = 0; i < route.get_count(); i++) {
        const koord3d old = route[i];
        const grund_t* below = welt->lookup(old);
        route[i].z = (sint8)(old.z + height_offset + clearance);
        // A ground already at that level is reused. Otherwise a new one is added with the slope of
        // the ground below, so that the later lookups by build_road and build_track find a ground
        // there.
        if (welt->lookup(route[i])) continue;
        planquadrat_t* plan = welt->access(old.get_2d());
        grund_t* gr =
            new monorailboden_t(route[i], below ? below->get_grund_hang() : (slope_t::type)slope_t::flat);
        plan->boden_hinzufuegen(gr);
        gr->calc_image();
    }
}

// Works out two directions at an entry: the one to close and the one to open. On a route running
// east, a middle entry closes west and opens east; if the search returned the route reversed, the
// two swap. The end entries have one neighbour, so only one of the two is set and the other stays
// none.
void way_builder_t::update_ribi_mask_oneway(strasse_t* str, uint32 i) {
    const uint32 n = route.get_count();
    if (n < 2) return;
    auto dir = [&](uint32 a, uint32 b) { return ribi_type(route[b].get_2d() - route[a].get_2d()); };
    ribi_t::ribi mask = ribi_t::none, allow = ribi_t::none;
    if (i == 0) {
        (route_reversed ? mask : allow) = dir(0, 1);
    } else if (i == n - 1) {
        (route_reversed ? allow : mask) = dir(i, i - 1);
    } else if (route_reversed) {
        mask = dir(i, i + 1);
        allow = dir(i, i - 1);
    } else {
        mask = dir(i, i - 1);
        allow = dir(i, i + 1);
    }
    str->update_ribi_mask_oneway(mask, allow);
}

// Lays or renews the road on each listed square. A square ends up in one of four ways: only its
// traffic rules change, it is kept, its road is replaced, or it gets a new road. Only a new road
// is added to the undo record.
void way_builder_t::build_road() {
    karte_t* welt = karte_t::world;
    bool sidewalk = false;
    if (build_sidewalk && (!player_builder || player_builder->is_public_service())) {
        // Sidewalks are for roads without an owner. The member itself is cleared, so ownership,
        // maintenance and costs of this build, including the bridges and tunnels that follow, go
        // to no company. An ordinary company asking for sidewalks gets a plain road.
        player_builder = nullptr;
        sidewalk = true;
    } else if (player_builder) {
        player_builder->init_undo(road_wt, route.get_count());
    }
    for (uint32 i = 0; i < route.get_count(); i++) {
        if (i % 4 == 0) interrupt_check("way_builder_t::build_road()");
        // Looked up after the interruption check, so no ground pointer is held across that call.
        grund_t* gr = welt->lookup(route[i]);
        if (!gr) continue;
        // Tries to add the route's directions to a road already here; the result tells an existing
        // road from a square that needs a new one.
        const bool extended = gr->weg_erweitern(road_wt, route.get_short_ribi(i));
        strasse_t* str = static_cast<strasse_t*>(gr->get_weg(road_wt));
        auto same_flags = [&](const strasse_t* s) {
            // Walks the eight flag bits one by one; shifting 128 left gives 0 in a uint8 and ends
            // the loop.
            for (uint8 f = 1; f; f = (uint8)(f << 1))
                if (s->get_street_flag(f) != ((street_flag & f) != 0)) return false;
            return true;
        };
        auto set_rules = [&](strasse_t* s) {
            s->set_overtaking_mode(overtaking_mode);
            // All flags are cleared before the wanted ones are set, since setting alone would keep
            // old bits: 0x02 replaced by 0x05 must not become 0x07.
            s->set_street_flag(0xFF, false);
            s->set_street_flag(street_flag, true);
        };
        // A road on a bridge or in a tunnel keeps its descriptor and owner and costs nothing; only
        // its traffic rules and one-way mask follow the new order.
        if (gr->ist_bruecke() || gr->ist_tunnel()) {
            if (!str) {
                dbg->warning("way_builder_t::build_road()", "no road on the bridge or tunnel at %s",
                             route[i].get_str());
                continue;
            }
            set_rules(str);
            if (overtaking_mode <= oneway_mode) update_ribi_mask_oneway(str, i);
            continue;
        }
        sint64 cost = 0;
        if (extended && str) {
            const way_desc_t* old = str->get_desc();
            // A ground-level order that meets a road on an elevated ground changes that road's
            // rules but neither its type nor its owner.
            if (gr->get_typ() == grund_t::monorailboden && !(bautyp & elevated_flag)) {
                set_rules(str);
            } else if ((old == desc && str->get_overtaking_mode() == overtaking_mode && same_flags(str)) ||
                       keep_existing_ways || (keep_existing_city_roads && str->hat_gehweg()) ||
                       (keep_existing_faster_ways && old && old->get_topspeed() > desc->get_topspeed()) ||
                       (player_builder && str->is_deletable(player_builder) != nullptr)) {
                // kept as it is
            } else {
                // The old upkeep is taken off while the road still names its former owner and
                // descriptor; after set_desc and set_owner both would be lost.
                if (old)
                    player_t::add_maintenance(str->get_owner(), -(sint64)old->get_maintenance(),
                                              old->get_finance_waytype());
                str->set_desc(desc);
                set_rules(str);
                cap_by_wayobj(gr, str, desc->get_waytype());
                str->set_gehweg(sidewalk);
                player_t::add_maintenance(player_builder, desc->get_maintenance(),
                                          desc->get_finance_waytype());
                str->set_owner(player_builder);
                str->count_sign();
                const sint64 old_price = old ? old->get_price() : 0;
                // Replacing costs the dearer of the two prices: old 300 and new 200 cost 300, old
                // 100 and new 200 cost 200.
                cost = old_price > desc->get_price() ? old_price : (sint64)desc->get_price();
            }
        } else {
            strasse_t* s = new strasse_t();
            s->set_desc(desc);
            set_rules(s);
            s->set_gehweg(sidewalk);
            // A negative result means that the ground did not take the road, so it is deleted
            // here. Otherwise the result is the cost of clearing the square, added to the price:
            // 50 and 200 make 250.
            const sint64 cleared = gr->neuen_weg_bauen(s, route.get_short_ribi(i), player_builder);
            if (cleared < 0) {
                // No crossing with the way already there: this tile stays as it is.
                delete s;
                continue;
            }
            cost = cleared + desc->get_price();
            if (player_builder) player_builder->add_undo(route[i]);
            str = s;
        }
        // The mask follows the road's own mode, which may differ from the order's when the road
        // was kept. A road that is not one-way loses its mask; a one-way road gets a new one only
        // if the order is one-way too, and otherwise keeps what it had.
        if (str->get_overtaking_mode() > oneway_mode) {
            str->set_ribi_mask_oneway(ribi_t::none);
        } else if (overtaking_mode <= oneway_mode) {
            update_ribi_mask_oneway(str, i);
        }
        gr->calc_image();
        calc_map_pixel(route[i].get_2d());
        player_t::book_construction_costs(player_builder, -cost, route[i].get_2d(), road_wt);
    }
}

// Serves rails, trams, canals and runways alike, with the way type taken from the descriptor. As
// in build_road, existing ways are extended and perhaps replaced, and other squares get a new way.
void way_builder_t::build_track() {
    karte_t* welt = karte_t::world;
    const waytype_t wt = desc->get_waytype();
    for (uint32 i = 0; i < route.get_count(); i++) {
        if (i % 4 == 0 && i > 0) interrupt_check("way_builder_t::build_track()");
        grund_t* gr = welt->lookup(route[i]);
        // Water squares get no way, so a canal route may cross open water without laying anything
        // there.
        if (!gr || gr->is_water()) continue;
        const bool extended = gr->weg_erweitern(wt, route.get_short_ribi(i));
        weg_t* first = gr->get_weg_nr(0);
        // If the first way is of our type, the directions added above are all that is needed. Past
        // this block a bridge or tunnel square is known to have been extended.
        if (gr->ist_bruecke() || gr->ist_tunnel()) {
            if (first && first->get_waytype() == wt) continue;
            if (!extended) {
                // The structure carries another way: building ours on it would leave it unreachable.
                dbg->warning("way_builder_t::build_track()", "no %s on the bridge or tunnel at %s",
                             weg_t::waytype_to_string(wt), route[i].get_str());
                continue;
            }
        }
        sint64 cost = 0;
        if (extended) {
            weg_t* weg = gr->get_weg(wt);
            const way_desc_t* old = weg->get_desc();
            // Besides the keep rules, a flat track order leaves a tram track alone where it shares
            // its square with another way, and a ground-level order leaves a way on an elevated
            // ground alone.
            bool keep = old == desc ||
                        (desc->get_styp() == type_flat && old && old->get_styp() == type_tram &&
                         gr->has_two_ways()) ||
                        keep_existing_ways ||
                        (keep_existing_faster_ways && old && old->get_topspeed() > desc->get_topspeed()) ||
                        (gr->get_typ() == grund_t::monorailboden && !(bautyp & elevated_flag) && first &&
                         first->get_waytype() == wt);
            if (gr->has_two_ways() && desc->get_styp() == type_tram && old && old->get_styp() != type_tram) {
                if (crossing_t* cr = static_cast<crossing_t*>(gr->suche_obj(obj_t::crossing))) {
                    // A tram through a level crossing takes the railway's place.
                    cr->mark_image_dirty(cr->get_image(), 0);
                    // The crossing is cleaned up and deleted before both ways drop their crossing
                    // state, so neither goes on as part of a crossing that is gone.
                    cr->cleanup(player_builder);
                    delete cr;
                    gr->get_weg_nr(0)->clear_crossing();
                    gr->get_weg_nr(1)->clear_crossing();
                    gr->get_weg_nr(0)->set_desc(gr->get_weg_nr(0)->get_desc());
                    // Overrides even the rule to keep existing ways: with the crossing removed,
                    // the railway here has to become the tram track.
                    keep = false;
                }
            }
            if (!keep) {
                // As with roads, the former owner's upkeep must be taken off before the descriptor
                // and the owner change.
                if (old)
                    player_t::add_maintenance(weg->get_owner(), -(sint64)old->get_maintenance(),
                                              old->get_finance_waytype());
                weg->set_desc(desc);
                cap_by_wayobj(gr, weg, wt);
                player_t::add_maintenance(player_builder, desc->get_maintenance(),
                                          desc->get_finance_waytype());
                weg->set_owner(player_builder);
                weg->count_sign();
                const sint64 old_price = old ? old->get_price() : 0;
                cost = old_price > desc->get_price() ? old_price : (sint64)desc->get_price();
            }
        } else {
            weg_t* weg = weg_t::alloc(wt);
            // Without a way object the loop ends at once; the squares built so far stay.
            if (!weg) return;
            weg->set_desc(desc);
            const sint64 cleared = gr->neuen_weg_bauen(weg, route.get_short_ribi(i), player_builder);
            if (cleared < 0) {
                // The ground did not take the way, so it still belongs to this method and has to
                // be deleted here.
                delete weg;
                continue;
            }
            cost = cleared + desc->get_price();
            if (wt == water_wt) {
                // A canal joins the water beside it; on a slope only along the slope.
                const slope_t::type sl = gr->get_grund_hang();
                // On flat land all four sides are tried. On a slope the slope's direction and its
                // opposite are joined, so a slope along north and south never links to water in
                // the east or west.
                const ribi_t::ribi tries =
                    sl == slope_t::flat ? (ribi_t::ribi)ribi_t::all
                                        : (ribi_t::ribi)(ribi_type(sl) | ribi_t::backward(ribi_type(sl)));
                for (ribi_t::ribi r : {ribi_t::north, ribi_t::south, ribi_t::east, ribi_t::west}) {
                    if (!(tries & r)) continue;
                    grund_t* to = welt->lookup_kartenboden(route[i].get_2d() + koord(r));
                    // A neighbour beyond the map edge gives no ground and is passed over like dry
                    // land.
                    if (!to || !to->is_water()) continue;
                    weg->ribi_add(r);
                    to->calc_image();
                }
            }
            if (player_builder) player_builder->add_undo(route[i]);
        }
        // Kept ways are redrawn too, since weg_erweitern may have given them new directions.
        gr->calc_image();
        calc_map_pixel(route[i].get_2d());
        player_t::book_construction_costs(player_builder, -cost, route[i].get_2d(),
                                          desc->get_finance_waytype());
    }
}

// Walks the route without changing the map and adds up, per square, the clearing of objects, the
// way's price and any jump to the next entry. The planned reshaping is counted once, before the
// loop.
sint64 way_builder_t::calc_costs() {
    karte_t* welt = karte_t::world;
    sint64 costs = 0;
    if (!welt || !desc) return 0;
    sint64 new_price = desc->get_price();
    sint32 new_speed = desc->get_topspeed();
    if (bautyp & tunnel_flag) {
        assert(tunnel_desc && "tunnel_desc");
        new_price = tunnel_desc->get_price();
        new_speed = tunnel_desc->get_topspeed();
    }
    // Elevated ways are priced against what stands at their own level, not against the ground
    // below.
    const sint8 offset = (bautyp & elevated_flag)
                             ? (sint8)(height_offset + welt->get_settings().get_way_height_clearance())
                             : (sint8)0;
    if (!terraform_index.empty()) costs += calc_terraforming_costs();
    const waytype_t wt = desc->get_waytype();
    for (uint32 i = 0; i < route.get_count(); i++) {
        sint64 old_price = 0;
        // Stands for no existing way, so that any real speed counts as faster in the test further
        // down.
        sint32 old_speed = -1;
        if (const grund_t* gr = welt->lookup(route[i] + koord3d(0, 0, offset))) {
            bool skip = false;
            if (bautyp & tunnel_flag) {
                const tunnel_t* tunnel = static_cast<const tunnel_t*>(gr->suche_obj(obj_t::tunnel));
                assert(tunnel && "tunnel");
                if (!tunnel) {
                    // A tunnel ground without its tunnel: priced as new.
                } else if (tunnel->get_desc() == tunnel_desc) {
                    skip = true;
                } else {
                    old_speed = tunnel->get_desc() ? tunnel->get_desc()->get_topspeed() : -1;
                }
            } else if (wt == powerline_wt) {
                if (const leitung_t* lt = static_cast<const leitung_t*>(gr->get_leitung())) {
                    if (lt->get_desc()) old_speed = lt->get_desc()->get_topspeed();
                }
            } else if (const weg_t* weg = gr->get_weg(wt)) {
                const way_desc_t* old = weg->get_desc();
                old_price = old ? old->get_price() : 0;
                const weg_t* first = gr->get_weg_nr(0);
                // Nothing is charged where the wanted way already lies, or where a flat track
                // would meet a tram track in a road.
                if (old == desc || (desc->get_styp() == type_flat && old && old->get_styp() == type_tram &&
                                    first && first->get_waytype() == road_wt)) {
                    skip = true;
                } else if (old) {
                    old_speed = old->get_topspeed();
                }
            } else if (wt == water_wt && gr->is_water()) {
                // Open water counts as a way exactly as fast as the new one, so under the
                // faster-ways rule it adds no price.
                old_speed = new_speed;
            }
            if (skip) continue;
            for (uint8 n = 0; n < gr->get_top(); n++) {
                const obj_t* o = gr->obj_bei(n);
                if (!o) continue;
                // The tree setting is subtracted while the ground object's price is added, so the
                // two are expected with opposite signs: a setting of -100 raises the estimate by
                // 100.
                if (o->get_typ() == obj_t::baum) costs -= welt->get_settings().get_cst_remove_tree();
                if (o->get_typ() == obj_t::groundobj) {
                    const groundobj_desc_t* gd = static_cast<const groundobj_t*>(o)->get_desc();
                    if (gd) costs += gd->get_price();
                }
            }
        }
        // Under the faster-ways rule an old way for 100 makes a new one for 80 free, as it will be
        // kept. Otherwise the dearer price counts, matching what the builders book; on an empty
        // square the old price is 0.
        if (!keep_existing_faster_ways || new_speed > old_speed)
            costs += new_price > old_price ? new_price : old_price;
        if (i + 1 < route.get_count()) {
            const koord d = route[i + 1].get_2d() - route[i].get_2d();
            // Neighbouring entries differ by at most 1 on each axis, so a larger step is a jump by
            // bridge or tunnel.
            if (abs(d.x) > 1 || abs(d.y) > 1) {
                const grund_t* a = welt->lookup(route[i]);
                const grund_t* b = welt->lookup(route[i + 1]);
                if (a && b && a->get_weg_hang() == a->get_grund_hang() &&
                    b->get_weg_hang() == b->get_grund_hang()) {
                    const koord zv(d.x > 0 ? 1 : d.x < 0 ? -1 : 0, d.y > 0 ? 1 : d.y < 0 ? -1 : 0);
                    const sint64 dist = abs(d.x) + abs(d.y);
                    // A start that is flat, or whose slope is the one for the direction opposite
                    // to the jump, is priced as a bridge, any other slope as a tunnel. Both end
                    // squares count: a jump of 5 squares costs 6 times the price. Without the
                    // matching descriptor nothing is added.
                    if (a->get_grund_hang() == slope_t::flat ||
                        a->get_grund_hang() == slope_type(koord(0, 0) - zv)) {
                        if (bridge_desc) costs += (sint64)bridge_desc->get_price() * (dist + 1);
                    } else if (tunnel_desc) {
                        costs += (sint64)tunnel_desc->get_price() * (dist + 1);
                    }
                }
            }
        }
    }
    // The division by 100 is for the log line only; the caller gets the undivided sum.
    dbg->message("way_builder_t::calc_costs()", "construction estimate: %f", (double)costs / 100.0);
    return costs;
}
