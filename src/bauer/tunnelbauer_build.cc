// The tunnel builder's end search and construction: where a tunnel from a hillside portal comes
// out, shaping its exit, and laying portals, floors, tunnel pieces and ways with their money.
#include <memory>

#include "bauer/tunnelbauer.h"
#include "bauer/wegbauer.h"
#include "boden/grund.h"
#include "boden/tunnelboden.h"
#include "boden/wege/weg.h"
#include "dataobj/environment.h"
#include "dataobj/scenario.h"
#include "descriptor/tunnel_desc.h"
#include "descriptor/way_desc.h"
#include "jordebug.h"
#include "jorplan.h"
#include "jortool.h"
#include "jorworld.h"
#include "obj/leitung2.h"
#include "obj/tunnel.h"
#include "player/jorplay.h"

namespace {
const char* const MSG_SINGLE_WAY = "Tunnel must start on single way!";
const char* const MSG_SLOPE = "Tunnel muss an\neinfachem\nHang beginnen!\n";

// Negating a sint16 gives an int, so both halves are cast back before the koord is made.
koord back(koord zv) {
    return koord((sint16)-zv.x, (sint16)-zv.y);
}

slope_t::type scaled(slope_t::type s, int factor) {
    return (slope_t::type)(s * factor);
}

// The raising and the lowering run that give the square at k the corners z + those of s.
struct exit_shaper_t {
    karte_t::terraformer_t raise;
    karte_t::terraformer_t lower;
    // Plans both runs from the same four corner heights without touching the map; the land moves
    // when build calls raise_all and lower_all. With z 5 and a slope whose sw corner is 1, the sw
    // corner is planned at 6, and whichever run applies brings it there from below or above.
    exit_shaper_t(karte_t* welt, koord k, int z, slope_t::type s) : raise(welt), lower(welt) {
        const sint8 sw = (sint8)(z + slope_t::corner_sw(s)), se = (sint8)(z + slope_t::corner_se(s));
        const sint8 ne = (sint8)(z + slope_t::corner_ne(s)), nw = (sint8)(z + slope_t::corner_nw(s));
        raise.add_raise_node(k.x, k.y, sw, se, ne, nw);
        lower.add_lower_node(k.x, k.y, sw, se, ne, nw);
        raise.iterate(true);
        lower.iterate(false);
    }
    // Null means both runs are allowed. The raising is asked first, so its refusal hides one the
    // lowering might also have.
    const char* check(const player_t* player) const {
        if (const char* err = raise.can_raise_all(player, false)) return err;
        return lower.can_lower_all(player);
    }
};

// The way builder's step rule between two grounds of a tunnel's end.
bool step_allowed(const way_builder_t& bauigel, const grund_t* from, const grund_t* to) {
    // The step rule insists on a place to write its cost; the value is dropped because the answer
    // alone matters here.
    sint32 cost = 0;
    return bauigel.is_allowed_step(from, to, &cost);
}

// Accepts null, so callers can pass a lookup result straight in.
void redraw(grund_t* gr) {
    if (!gr) return;
    gr->calc_image();
    gr->mark_image_dirty();
}

// A road's overtaking rule and street flags, as the tool chose them.
void set_road_rules(weg_t* w, overtaking_mode_t overtaking_mode, uint8 street_flag) {
    // This test is what makes the cast to strasse_t valid. The flags are cleared with the full
    // mask before the chosen ones are set, so none from an earlier state survive.
    if (w->get_waytype() != road_wt) return;
    strasse_t* str = static_cast<strasse_t*>(w);
    str->set_overtaking_mode(overtaking_mode);
    str->set_street_flag(0xFF, false);
    str->set_street_flag(street_flag, true);
}
} // namespace

koord3d tunnel_builder_t::find_end_pos(player_t* player, koord3d pos, koord zv, const tunnel_desc_t* desc,
                                       bool full_tunnel, const char** msg) {
    karte_t* welt = karte_t::world;
    // Exactly one axis may move, and by one square: (1,0) and (0,-1) pass, while (0,0), (1,1) and
    // (2,0) fail. A zero step would keep the loop below on the same square for good.
    const bool unit_step = (zv.x == 0) != (zv.y == 0) && zv.x >= -1 && zv.x <= 1 && zv.y >= -1 && zv.y <= 1;
    if (!welt || !desc || !unit_step) return koord3d::invalid;
    const waytype_t wt = desc->get_waytype();
    way_builder_t bauigel(player);
    // May find no way type; that matters when an existing tunnel is met, where the joining step is
    // tested with it.
    const way_desc_t* way = way_builder_t::weg_search(wt, 1, 0, type_flat);
    bauigel.init_builder((uint32)wt | way_builder_t::tunnel_flag, way, desc, nullptr);
    const slope_t::type exit_slope = slope_type(back(zv));
    const int z = pos.z;
    const scenario_t* scen = welt->get_scenario();

    // The header has no end condition; each round either returns or continues to the next square.
    // As zv has no height, p stays at the portal's height z all along.
    for (koord3d p = pos + zv;; p += zv) {
        if (!welt->is_within_limits(p.get_2d())) return koord3d::invalid;
        // The walk goes on straight: the square two steps on and the ground of the next one
        // are on their way while this step is checked.
        if (const planquadrat_t* far = welt->access(p.get_2d() + zv * 2)) __builtin_prefetch(far);
        if (const planquadrat_t* next = welt->access(p.get_2d() + zv)) next->prefetch(0);
        const grund_t* kb = welt->lookup_kartenboden(p.get_2d());
        const int kz = kb->get_hoehe();
        // Land one level below the tunnel, for example 4 with z 5, becomes an exit by raising
        // alone. With another height conversion factor this case falls through to the next check
        // and ends the search.
        if (kz == z - 1 && env_t::pak_height_conversion_factor == 1) {
            // The ground can be raised into the exit slope.
            karte_t::terraformer_t raise(welt);
            raise.add_raise_node(p.x, p.y, (sint8)(z + slope_t::corner_sw(exit_slope)),
                                 (sint8)(z + slope_t::corner_se(exit_slope)),
                                 (sint8)(z + slope_t::corner_ne(exit_slope)),
                                 (sint8)(z + slope_t::corner_nw(exit_slope)));
            raise.iterate(true);
            return raise.can_raise_all(player, false) ? koord3d::invalid : p;
        }
        // From here on the surface is at z or higher, so the tunnel is either under it or just
        // coming out.
        if (kz < z) return koord3d::invalid;
        // Below water the walk goes on only where lookup_hgt lies above z; otherwise the tunnel
        // would run into the water itself.
        if (kb->is_water() && welt->lookup_hgt(p.get_2d()) <= z) return koord3d::invalid;
        if (scen) {
            // Asked for each square that the walk reaches, so one forbidden square on the line
            // ends the search. Handing the text out through msg lets build show it instead of its
            // general error.
            if (const char* err = scen->is_work_allowed_here(
                    player, (uint16)((int)tool_t::TOOL_BUILD_TUNNEL | tool_t::GENERAL_TOOL), wt, p)) {
                if (msg) *msg = err;
                return koord3d::invalid;
            }
        }

        const grund_t* g = welt->lookup(p);
        // The limits on z here and below keep the neighbouring heights within a sint8. At z -127
        // the level below, -128, is still looked up, but two levels below is not; at 127 nothing
        // above is.
        if (!g && z > -128) g = welt->lookup(p - koord3d(0, 0, 1));
        if (!g) {
            // Two levels down counts only when its way slopes, because a flat floor there leaves
            // the tunnel's level free.
            const grund_t* deep = z >= -126 ? welt->lookup(p - koord3d(0, 0, 2)) : nullptr;
            if (deep && deep->get_weg_hang() != slope_t::flat) g = deep;
        }
        if (!g && env_t::pak_height_conversion_factor == 2 && z < 127) g = welt->lookup(p + koord3d(0, 0, 1));

        // No ground near this level means solid hill. A full tunnel walks on, while a search for a
        // portal alone is content with this first free square.
        if (!g) {
            if (full_tunnel) continue;
            return p;
        }

        const slope_t::type s = scaled(exit_slope, welt->get_settings().get_way_height_clearance());
        if (g->ist_tunnel()) {
            // A portal facing another way would be reshaped into this tunnel's exit.
            if (g->ist_karten_boden() && ribi_type(g->get_grund_hang()) != ribi_type(exit_slope)) {
                if (msg) *msg = MSG_SLOPE;
                return koord3d::invalid;
            }
            // The existing tunnel must meet this one at height z on the side facing the start.
            // Without a way type the step test below has nothing to work with, so that fails too.
            if (g->get_vmove(ribi_type(back(zv))) != z || !way) return koord3d::invalid;
            // The floor the tunnel would have at p, to ask whether its way may join g's.
            std::unique_ptr<grund_t> t(new tunnelboden_t(p, slope_t::flat));
            // Gives g's own position and not p, since g may have been found a level or two away
            // from z. The trial floor t is freed on return and is never put on the map.
            return step_allowed(bauigel, t.get(), g) ? g->get_pos() : koord3d::invalid;
        }

        // Surface land of the wrong shape or height is still an exit if it can be shaped. check
        // returns a refusal text, so a non-null result means no exit.
        if (g->ist_karten_boden() && (g->get_grund_hang() != s || g->get_hoehe() != z)) {
            const exit_shaper_t shaper(welt, p.get_2d(), z, s);
            return shaper.check(player) ? koord3d::invalid : p;
        }

        if (g->get_typ() != grund_t::boden || g->get_grund_hang() != s || g->is_halt())
            return koord3d::invalid;
        // A power line cannot come out on a square with ways, nor a way on a square with a power
        // line.
        if (wt == powerline_wt ? g->hat_wege() : g->get_leitung() != nullptr) return koord3d::invalid;
        if (g->has_two_ways() && wt != road_wt) return koord3d::invalid;
        ribi_t::ribi r = ribi_t::none;
        if (wt == powerline_wt) {
            if (const obj_t* lt = g->get_leitung()) r = static_cast<const leitung_t*>(lt)->get_ribi();
        } else {
            r = g->get_weg_ribi_unmasked(wt);
        }
        // A way already at the exit may lead only onwards, away from the tunnel: with zv (1,0) it
        // must run towards (1,0) and nowhere else. Without directions the square may be empty or
        // hold an unconnected way of this type, but not a way of another type alone.
        if (r != ribi_t::none) {
            if (r != ribi_type(zv)) return koord3d::invalid;
        } else if (g->hat_wege() && !g->hat_weg(wt)) {
            return koord3d::invalid;
        }
        return p;
    }
}

// Everything that can refuse comes before the land is shaped, so an error text leaves the map and
// the money as they were. Keep new checks above raise_all. The result of build_tunnel is not
// looked at, as it returns true on both of its paths.
const char* tunnel_builder_t::build(player_t* player, koord pos, const tunnel_desc_t* desc, bool full_tunnel,
                                    overtaking_mode_t overtaking_mode, uint8 street_flag) {
    karte_t* welt = karte_t::world;
    grund_t* gr = welt && desc ? welt->lookup_kartenboden(pos) : nullptr;
    if (!gr) return MSG_SINGLE_WAY;
    const waytype_t wegtyp = desc->get_waytype();
    const slope_t::type slope = gr->get_grund_hang();
    // The slope's own direction points into the hill, so a way already here may lead only the
    // opposite way. With the hill to the north, a way going south passes, while one going north
    // and south leaves north after the mask and is refused.
    const ribi_t::ribi out_of_hill = ribi_t::backward(ribi_type(slope));

    if (gr->get_typ() != grund_t::boden) return MSG_SINGLE_WAY;
    if (wegtyp == powerline_wt) {
        if (gr->hat_wege()) return MSG_SINGLE_WAY;
        if (const obj_t* lt = gr->get_leitung()) {
            if (static_cast<const leitung_t*>(lt)->get_ribi() & ~out_of_hill) return MSG_SINGLE_WAY;
        }
    } else {
        if (gr->is_halt() || gr->get_leitung()) return MSG_SINGLE_WAY;
        if (gr->get_weg_ribi_unmasked(wegtyp) & ~out_of_hill) return MSG_SINGLE_WAY;
    }
    const int factor = env_t::pak_height_conversion_factor;
    // The slope must rise along one direction by exactly one conversion factor: with factor 2, a
    // slope of height 1 is refused.
    if (!slope_t::is_single(slope) || slope_t::max_diff(slope) != factor) return MSG_SLOPE;
    if (gr->has_two_ways() && wegtyp != road_wt) return MSG_SINGLE_WAY;

    const koord zv(slope);
    const char* err = nullptr;
    koord3d end = find_end_pos(player, gr->get_pos(), zv, desc, full_tunnel, &err);
    if (err) return err;

    // For a portal alone, end becomes the start square, which tells build_tunnel to stop after one
    // portal. The exception is a tunnel met by the search, which is then joined.
    if (!full_tunnel) {
        const grund_t* eg = end != koord3d::invalid ? welt->lookup(end) : nullptr;
        if (!eg || !eg->ist_tunnel()) end = gr->get_pos();
    }
    if (end == koord3d::invalid || !welt->is_within_limits(end.get_2d())) return MSG_SINGLE_WAY;

    grund_t* eg = welt->lookup(end);
    if (eg) {
        // A non-null answer from is_deletable is a refusal here.
        if (weg_t* w = eg->get_weg(wegtyp)) {
            if (w->is_deletable(player)) return "Das Feld gehoert\neinem anderen Spieler\n";
        }
    }

    if (full_tunnel) {
        const slope_t::type s = scaled(slope_type(back(zv)), factor);
        if (eg && eg->ist_tunnel() && eg->ist_karten_boden() &&
            ribi_type(eg->get_grund_hang()) != ribi_type(s))
            return MSG_SLOPE;
        // No ground at end means the surface there lies at another height, so it has to be shaped
        // just like surface land with the wrong slope.
        if (!eg || (eg->ist_karten_boden() && eg->get_grund_hang() != s)) {
            exit_shaper_t shaper(welt, end.get_2d(), end.z, s);
            if (const char* terr = shaper.check(player)) return terr;
            // Both runs have been allowed by now, so neither can leave the land half shaped. The
            // sum of their results is divided by four and rounded down: 7 is charged as 1 and 3 as
            // nothing.
            const int n = (shaper.raise.raise_all() + shaper.lower.lower_all()) / 4;
            player_t::book_construction_costs(player, welt->get_settings().get_cst_alter_land() * n,
                                              end.get_2d(), wegtyp);
        }
    }

    build_tunnel(player, gr->get_pos(), end, zv, desc, overtaking_mode, street_flag);
    return nullptr;
}

bool tunnel_builder_t::build_tunnel(player_t* player, koord3d start, koord3d end, koord zv,
                                    const tunnel_desc_t* desc, overtaking_mode_t overtaking_mode,
                                    uint8 street_flag) {
    karte_t* welt = karte_t::world;
    const waytype_t wegtyp = desc->get_waytype();
    dbg->message("tunnel_builder_t::build()", "build from (%d,%d,%d) to (%d,%d,%d) ", start.x, start.y,
                 start.z, end.x, end.y, end.z);
    // The tunnel's own way comes first, then one found for its top speed. It can still be null,
    // which is why the tile builders test it before use.
    const way_desc_t* way = desc->get_way_desc();
    if (!way) way = way_builder_t::weg_search(wegtyp, desc->get_topspeed(), 0, type_flat);

    // Summed in 64 bits: a long tunnel of a dear type must not wrap around.
    sint64 cost = 0;
    // A lone portal gets no direction into the hill, because there is no floor behind it to lead
    // to.
    build_tunnel_portal(player, start, zv, desc, way, cost, start != end, overtaking_mode, street_flag, true);

    const ribi_t::ribi ribi = ribi_type(back(zv));
    koord3d p = start + zv;
    if (grund_t::underground_mode != grund_t::ugm_none) redraw(welt->lookup_kartenboden(p.get_2d()));

    // Must return before the loop: p already stands one square past start and would move away from
    // end without ever meeting it.
    if (start == end) {
        player_t::book_construction_costs(player, -cost, start.get_2d(), wegtyp);
        return true;
    }

    // Heights are left out of the comparison because a tunnel joined at end may lie at another
    // level than p. From (3,7) to (6,7) this lays floors at x 4 and 5; with a new portal at either
    // end, the tunnel's price is charged four times.
    while (p.get_2d() != end.get_2d()) {
        build_inner_tile(player, p, zv, desc, way, cost, overtaking_mode, street_flag);
        p += zv;
    }

    // Looked up again here, since shaping the exit may have brought the surface to this height
    // only now.
    grund_t* eg = welt->lookup(end);
    if (eg && eg->ist_tunnel()) {
        // Meeting an existing tunnel: its way gains the direction back to the new one.
        eg->weg_erweitern(wegtyp, ribi);
    } else if (eg) {
        // Seen from the exit, the inside lies back towards the start, hence the reversed step.
        build_tunnel_portal(player, end, back(zv), desc, way, cost, true, overtaking_mode, street_flag,
                            false);
        if (grund_t::underground_mode != grund_t::ugm_none)
            redraw(welt->lookup_kartenboden((end - zv).get_2d()));
    } else {
        build_inner_tile(player, end, zv, desc, way, cost, overtaking_mode, street_flag);
    }

    player_t::book_construction_costs(player, -cost, start.get_2d(), wegtyp);
    return true;
}

void tunnel_builder_t::build_inner_tile(player_t* player, koord3d p, koord zv, const tunnel_desc_t* desc,
                                        const way_desc_t* way_desc, sint64& cost,
                                        overtaking_mode_t overtaking_mode, uint8 street_flag) {
    karte_t* welt = karte_t::world;
    const waytype_t wegtyp = desc->get_waytype();
    const ribi_t::ribi ribi = ribi_type(back(zv));
    grund_t* tunnel = new tunnelboden_t(p, slope_t::flat);
    // The floor joins the square as a further ground; the surface above it stays.
    welt->access(p.get_2d())->boden_hinzufuegen(tunnel);
    if (wegtyp == powerline_wt) {
        leitung_t* lt = new leitung_t(p, player);
        lt->set_desc(way_desc);
        tunnel->obj_add(lt);
        lt->finish_rd();
        // The line's upkeep is booked with a minus sign because the tunnel's upkeep, added at the
        // end of this method, takes its place. The branch for ways does the same.
        if (way_desc) player_t::add_maintenance(player, -way_desc->get_maintenance(), powerline_wt);
    } else if (weg_t* weg = weg_t::alloc(wegtyp)) {
        if (way_desc) weg->set_desc(way_desc);
        // Set after the way type, so that the tunnel's limit has the last word.
        weg->set_max_speed(desc->get_topspeed());
        if (wegtyp == road_wt) {
            set_road_rules(weg, overtaking_mode, street_flag);
            static_cast<strasse_t*>(weg)->set_ribi_mask_oneway(ribi);
        }
        // An inner floor is straight, so its way gets both directions of the axis, not just the
        // one back to the start.
        tunnel->neuen_weg_bauen(weg, ribi_t::doubles(ribi), player);
        if (way_desc)
            player_t::add_maintenance(player, -way_desc->get_maintenance(), way_desc->get_finance_waytype());
    }
    tunnel->obj_add(new tunnel_t(p, player, desc));
    redraw(tunnel);
    player_t::add_maintenance(player, desc->get_maintenance(), desc->get_finance_waytype());
    cost += desc->get_price();
}

void tunnel_builder_t::build_tunnel_portal(player_t* player, koord3d end, koord zv, const tunnel_desc_t* desc,
                                           const way_desc_t* way_desc, sint64& cost, bool connect_inside,
                                           overtaking_mode_t overtaking_mode, uint8 street_flag,
                                           bool beginning) {
    karte_t* welt = karte_t::world;
    const waytype_t wegtyp = desc->get_waytype();
    grund_t* old = welt->lookup(end);
    // Read from the old ground before its objects move to the portal. For a power line the value
    // stays unused, as the branch for lines does not work with directions.
    ribi_t::ribi ribi =
        wegtyp == powerline_wt ? (ribi_t::ribi)ribi_t::none : old->get_weg_ribi_unmasked(wegtyp);
    if (connect_inside) ribi = (ribi_t::ribi)(ribi | ribi_type(zv));

    grund_t* portal = new tunnelboden_t(end, old->get_grund_hang());
    portal->obj_add(new tunnel_t(end, player, desc));
    // Brings along what stood on the land, including a way or power line, which the code below
    // then extends instead of laying a new one. This is the last use of old; after the swap on the
    // next line, work with portal.
    portal->take_obj_from(old);
    welt->access(end.get_2d())->kartenboden_setzen(portal, true);
    weg_t* weg = portal->get_weg(wegtyp);

    if (wegtyp != powerline_wt) {
        if (weg) {
            portal->weg_erweitern(wegtyp, ribi);
        } else if ((weg = weg_t::alloc(wegtyp))) {
            if (way_desc) weg->set_desc(way_desc);
            portal->neuen_weg_bauen(weg, ribi, player);
        }
        if (weg) {
            // Uses the type of the way that is really there: a way taken over from the land keeps
            // its own, which may differ from way_desc.
            if (weg->get_desc())
                player_t::add_maintenance(player, -weg->get_desc()->get_maintenance(),
                                          weg->get_desc()->get_finance_waytype());
            weg->set_max_speed(desc->get_topspeed());
            if (wegtyp == road_wt) {
                strasse_t* str = static_cast<strasse_t*>(weg);
                str->set_overtaking_mode(overtaking_mode);
                // Both portals end up with the same mask as the inner floors. For a tunnel along
                // (1,0) the start uses the reverse of zv, (-1,0); the exit was given zv (-1,0) and
                // uses it as it is.
                if (overtaking_mode <= oneway_mode)
                    str->set_ribi_mask_oneway(beginning ? ribi_type(back(zv)) : ribi_type(zv));
                str->set_street_flag(0xFF, false);
                str->set_street_flag(street_flag, true);
                if (str->hat_gehweg()) str->set_gehweg(false);
            }
        }
    } else {
        leitung_t* lt = static_cast<leitung_t*>(portal->get_leitung());
        if (!lt) {
            lt = new leitung_t(end, player);
            lt->set_desc(way_desc);
            portal->obj_add(lt);
            if (way_desc) player_t::add_maintenance(player, -way_desc->get_maintenance(), powerline_wt);
        } else if (lt->get_desc()) {
            // A line taken over from the land is deducted twice, a new one once: with an upkeep of
            // 30, that is 60 against 30. The cast makes the doubling happen in 64 bits.
            player_t::add_maintenance(player, -2 * (sint64)lt->get_desc()->get_maintenance(), powerline_wt);
        }
        lt->finish_rd();
    }
    redraw(portal);

    // Join the way in front of the portal.
    grund_t* front = welt->lookup(end - zv);
    if (!front) {
        // Where the land goes on falling with the same slope, the square outside lies one level
        // lower.
        grund_t* lower = welt->lookup(end - zv - koord3d(0, 0, 1));
        if (lower && lower->get_grund_hang() == portal->get_grund_hang()) front = lower;
    }
    if (front) {
        if (const weg_t* outside = front->get_weg(wegtyp); outside && wegtyp != powerline_wt) {
            way_builder_t bauigel(player);
            bauigel.init_builder((uint32)wegtyp, outside->get_desc(), nullptr, nullptr);
            // The way outside stays as it is; only its direction towards the portal is added.
            bauigel.set_keep_existing_ways(true);
            // Both sides must gain the direction towards each other; with one of them missing the
            // ways would touch without being connected.
            if (outside->get_desc() && step_allowed(bauigel, portal, front)) {
                portal->weg_erweitern(wegtyp, ribi_type(back(zv)));
                front->weg_erweitern(wegtyp, ribi_type(zv));
            }
        } else if (wegtyp == water_wt && front->is_water()) {
            // Open water has no way to extend, so only the portal gets a direction and the water
            // square is just redrawn.
            portal->weg_erweitern(wegtyp, ribi_type(back(zv)));
            redraw(front);
        }
    }

    player_t::add_maintenance(player, desc->get_maintenance(), desc->get_finance_waytype());
    cost += desc->get_price();
}
