// The bridge builder's construction and removal: end pieces, span grounds with their ways,
// bridge pieces and pillars, the joining of the ways around, and taking a bridge away whole.
#include "bauer/brueckenbauer.h"
#include "bauer/wegbauer.h"
#include "jordepot.h"
#include "boden/boden.h"
#include "boden/brueckenboden.h"
#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "dataobj/environment.h"
#include "dataobj/marker.h"
#include "tpl/vector_tpl.h"
#include "descriptor/bridge_desc.h"
#include "descriptor/way_desc.h"
#include "gui/reliefkarte.h"
#include "jordebug.h"
#include "jorhalt.h"
#include "jorplan.h"
#include "jorworld.h"
#include "obj/bruecke.h"
#include "obj/leitung2.h"
#include "obj/pillar.h"
#include "player/jorplay.h"

namespace {
const char* const MSG_NOT_ON_WAY = "A bridge must start on a way!";
const char* const MSG_NOT_EMPTY = "Tile not empty.";
const char* const MSG_NOT_FREE = "Die Bruecke ist nicht frei!\n";

void redraw(grund_t* gr) {
    if (!gr) return;
    gr->calc_image();
    gr->mark_image_dirty();
}

// Multiplying a single-height slope by 1 keeps it and by 2 gives the double-height slope of the
// same direction, so the callers may pass a height difference in levels directly as the factor.
slope_t::type scaled(slope_t::type s, int factor) {
    return (slope_t::type)(s * factor);
}

// A road's overtaking rule and street flags, as the tool chose them.
void set_road_rules(weg_t* w, overtaking_mode_t overtaking_mode, uint8 street_flag) {
    if (w->get_waytype() != road_wt) return;
    strasse_t* str = static_cast<strasse_t*>(w);
    str->set_overtaking_mode(overtaking_mode);
    // All flags are cleared before the chosen ones are set, so nothing that was set on the road
    // earlier survives next to them.
    str->set_street_flag(0xFF, false);
    str->set_street_flag(street_flag, true);
}

// A new power line of player (and of desc, when given) on gr, joined to its net.
leitung_t* add_power_line(grund_t* gr, player_t* player, const way_desc_t* desc) {
    leitung_t* lt = new leitung_t(gr->get_pos(), player);
    if (desc) lt->set_desc(desc);
    if (!gr->obj_add(lt)) {
        dbg->error("bridge_builder_t::build()", "no room for a power line at %s", gr->get_pos().get_str());
        // The line never reached the map, so it is marked as such before it is deleted. Callers
        // must be ready for the null that follows.
        lt->set_flag(obj_t::not_on_map);
        delete lt;
        return nullptr;
    }
    lt->finish_rd();
    return lt;
}

// Extends the way of wt on gr by ribi, or lays a new one of way_desc and books its price with
// what clearing the tile cost.
void extend_or_lay(grund_t* gr, player_t* player, waytype_t wt, const way_desc_t* way_desc, ribi_t::ribi ribi,
                   overtaking_mode_t overtaking_mode, uint8 street_flag, bool road_rules) {
    // A way of this type that is already there only gains the directions: nothing is laid and
    // nothing is booked.
    if (gr->weg_erweitern(wt, ribi)) return;
    weg_t* weg = weg_t::alloc(wt);
    if (!weg) return;
    if (way_desc) weg->set_desc(way_desc);
    if (road_rules) set_road_rules(weg, overtaking_mode, street_flag);
    const sint64 cost = gr->neuen_weg_bauen(weg, ribi, player);
    // A negative cost means that the ground did not take the way, so it still belongs to this
    // function and is deleted here.
    if (cost < 0) {
        delete weg;
        return;
    }
    const sint64 price = way_desc ? way_desc->get_price() : 0;
    // Expenses are booked as negative amounts: clearing for 100 and a way price of 500 give one
    // booking of -600. Without a way_desc only the clearing is charged.
    player_t::book_construction_costs(player, -(cost + price), gr->get_pos().get_2d(), weg->get_waytype());
}

// The way w of wt on gr loses the direction back towards a removed bridge tile; a way left
// without directions goes with everything on it, and so does an elevated level left empty.
void detach(grund_t* gr, weg_t* w, waytype_t wt, ribi_t::ribi back, player_t* player) {
    w->ribi_rem(back);
    if (w->get_ribi_unmasked() != ribi_t::none) {
        redraw(gr);
        return;
    }
    // An elevated ground exists for the sake of its way. If another way still runs on it, hat_wege
    // below keeps the level; otherwise the ground is taken off its square first and then deleted,
    // so the caller must not use gr or w after this function.
    const bool elevated = gr->get_typ() == grund_t::monorailboden;
    gr->remove_everything_from_way(player, wt, ribi_t::none);
    if (elevated && !gr->hat_wege()) {
        karte_t::world->access(gr->get_pos().get_2d())->boden_entfernen(gr);
        delete gr;
    }
}
} // namespace

// Everything before the call of build_bridge only reads the map. This order has to stay, because
// build_bridge reports no failure and nothing here could take back half a bridge.
const char* bridge_builder_t::build(player_t* player, koord3d pos, const bridge_desc_t* desc,
                                    overtaking_mode_t overtaking_mode, uint8 street_flag) {
    karte_t* welt = karte_t::world;
    grund_t* gr = welt && desc ? welt->lookup(pos) : nullptr;
    // The empty text still counts as a refusal, since only null means success.
    if (!gr) return "";
    dbg->message("bridge_builder_t::build()", "called on %d,%d for bridge type '%s'", pos.x, pos.y,
                 desc->get_name());

    const waytype_t wt = desc->get_waytype();
    const weg_t* weg = wt == powerline_wt ? nullptr : gr->get_weg(wt);
    const leitung_t* lt = static_cast<const leitung_t*>(gr->get_leitung());
    ribi_t::ribi ribi = ribi_t::none;
    if (wt == powerline_wt) {
        // A power line bridge needs a tile without ways, and a bridge for ways needs one without a
        // power line; each kind takes its directions from its own object.
        if (gr->hat_wege()) return MSG_NOT_EMPTY;
        if (lt) ribi = lt->get_ribi();
    } else {
        if (lt) return MSG_NOT_EMPTY;
        if (weg) ribi = weg->get_ribi_unmasked();
    }
    // The way is compared with its own directions here, so a single way that runs straight through
    // passes this test. The dead end is demanded further down.
    if (!can_place_ramp(player, gr, wt, ribi)) {
        dbg->message("bridge_builder_t::build()", "no way %x found", (unsigned)wt);
        return MSG_NOT_ON_WAY;
    }
    if (gr->kann_alle_obj_entfernen(player)) return MSG_NOT_EMPTY;

    // The bridge leaves a dead end away from its way, a slope away from its top.
    const slope_t::type s = gr->get_weg_hang();
    ribi_t::ribi d;
    if (s == slope_t::flat) {
        // A dead end whose only link is south gives d = south, and the bridge then heads north.
        // With no link or with two the heading would be undefined.
        if (!ribi_t::is_single(ribi)) return MSG_NOT_ON_WAY;
        d = ribi;
    } else {
        d = ribi_type(s);
        // On a slope the way may have the direction d or none at all, but no other. An empty slope
        // passes because ribi is then none, and the slope alone gives the heading.
        if (ribi & ~d) return MSG_NOT_ON_WAY;
    }
    const koord zv(ribi_t::backward(d));

    const char* error = nullptr;
    sint8 bridge_height = 0;
    // With a minimum length of 0 and no ai_bridge, the search does not ramp down onto a free flat
    // tile: there it needs a fitting way to join. Without high_bridge it picks the lowest deck
    // that is possible on a flat end.
    const koord3d end = find_end_pos(player, pos, zv, desc, error, bridge_height, false, 0, false);
    if (end == koord3d::invalid) {
        dbg->message("bridge_builder_t::build()", "end not ok");
        // A search without a text built nothing all the same: never answer success.
        return error ? error : "";
    }

    const grund_t* eg = welt->lookup(end);
    if (!eg || eg->kann_alle_obj_entfernen(player)) return MSG_NOT_EMPTY;
    for (int i = 0; i < 2; i++) {
        // is_deletable answers with a text when the player may not touch the way, so a non-null
        // result is the refusal. Both way slots are asked, as a crossing or a tram on a road has
        // two.
        if (weg_t* w = eg->get_weg_nr(i); w && w->is_deletable(player)) return MSG_NOT_EMPTY;
    }

    // The spans continue the way or line found at the start. Only a start without one has a type
    // searched by the bridge's top speed and the current month; the building functions accept a
    // null result.
    const way_desc_t* way_desc = nullptr;
    if (weg) {
        way_desc = weg->get_desc();
    } else if (lt) {
        way_desc = lt->get_desc();
    }
    if (!way_desc)
        way_desc =
            way_builder_t::weg_search(wt, desc->get_topspeed(), welt->get_timeline_year_month(), type_flat);

    build_bridge(player, pos, end, zv, bridge_height, desc, way_desc, overtaking_mode, street_flag);
    return nullptr;
}

// The old ground is swapped for a new bridge ground on the same square, so ground pointers that a
// caller got before this call must be looked up again. The slope of the land is kept in the new
// ground, which is what removal later rebuilds the land from.
void bridge_builder_t::build_ramp(player_t* player, koord3d end, ribi_t::ribi ribi_neu,
                                  slope_t::type weg_hang, const bridge_desc_t* desc,
                                  overtaking_mode_t overtaking_mode, uint8 street_flag, bool beginning) {
    karte_t* welt = karte_t::world;
    const waytype_t wt = desc->get_waytype();
    planquadrat_t* plan = welt->access(end.get_2d());
    grund_t* alt = plan->get_kartenboden();
    const slope_t::type grund_hang = alt->get_grund_hang();

    grund_t* ramp = new brueckenboden_t(end, grund_hang, weg_hang);
    bridge_desc_t::img_t img = desc->get_end(ramp->get_grund_hang(), grund_hang, weg_hang);
    if (img < 0 || img >= 24) {
        // A slope the type has no piece for: a straight segment keeps the image tables in range.
        dbg->error("bridge_builder_t::build_ramp()", "no end piece for slope %d at %s", (int)weg_hang,
                   end.get_str());
        img = desc->get_straight(ribi_neu, 0);
    }
    // The way is fetched before the contents of alt are handed to the ramp; further down the same
    // pointer is used as the way of the ramp. After the swap alt is no longer touched.
    weg_t* weg = wt != powerline_wt ? alt->get_weg(wt) : nullptr;
    ramp->take_obj_from(alt);
    plan->kartenboden_setzen(ramp, false);

    if (wt != powerline_wt) {
        if (weg) {
            // An existing way only gains the direction onto the bridge and costs nothing; just a
            // newly laid one books the clearing of the tile.
            ramp->weg_erweitern(wt, ribi_neu);
        } else if ((weg = weg_t::alloc(wt))) {
            const sint64 cost = ramp->neuen_weg_bauen(weg, ribi_neu, player);
            if (cost < 0) {
                delete weg;
                // Cleared so that the speed and road rules below are skipped for a way that was
                // not laid.
                weg = nullptr;
            } else {
                player_t::book_construction_costs(player, -cost, end.get_2d(), wt);
            }
        }
        if (weg) {
            weg->set_max_speed(desc->get_topspeed());
            if (wt == road_wt) {
                strasse_t* str = static_cast<strasse_t*>(weg);
                str->set_overtaking_mode(overtaking_mode);
                // ribi_neu points onto the bridge at both ends, so it is reversed at one of them
                // to give the whole bridge one mask. For a bridge heading north the start has
                // ribi_neu north, reversed to south, the far end has south already, and
                // build_bridge gives the spans south too.
                if (overtaking_mode <= oneway_mode)
                    str->set_ribi_mask_oneway(beginning ? ribi_t::backward(ribi_neu) : ribi_neu);
                str->set_street_flag(0xFF, false);
                str->set_street_flag(street_flag, true);
            }
        }
    } else if (leitung_t* lt = static_cast<leitung_t*>(ramp->get_leitung())) {
        // finish_rd books the line's maintenance once more.
        if (lt->get_desc())
            player_t::add_maintenance(player, -lt->get_desc()->get_maintenance(), powerline_wt);
        lt->finish_rd();
    } else {
        add_power_line(ramp, player, nullptr);
    }

    bruecke_t* piece = new bruecke_t(end, player, desc, img);
    ramp->obj_add(piece);
    piece->finish_rd();
    redraw(ramp);
}

// Works from the start over the spans to the far end and joins the ways around last, when both
// ends have their final directions. The end must lie straight along zv from the start, or the span
// loop would never meet it. The slopes of both ends are read first, while the original grounds are
// still there.
void bridge_builder_t::build_bridge(player_t* player, koord3d start, koord3d end, koord zv,
                                    sint8 bridge_height, const bridge_desc_t* desc,
                                    const way_desc_t* way_desc, overtaking_mode_t overtaking_mode,
                                    uint8 street_flag) {
    karte_t* welt = karte_t::world;
    const waytype_t wt = desc->get_waytype();
    const bool power = wt == powerline_wt;
    ribi_t::ribi ribi = ribi_type(zv);
    const koord back((sint16)-zv.x, (sint16)-zv.y);
    dbg->message("bridge_builder_t::build()", "build from %s", start.get_str());

    grund_t* start_gr = welt->lookup(start);
    const slope_t::type s = start_gr->get_weg_hang();
    const slope_t::type e = welt->lookup(end)->get_weg_hang();
    // The height where the end's way meets the deck.
    int end_slope_height = end.z;
    // A slope that rises along zv counts at its foot, any other at its top. With the deck at 5 and
    // end.z at 4, a slope rising along zv gives 4, so an end piece is built; another slope of one
    // level gives 5, and the way is simply carried on.
    if (e != slope_type(zv) && e != scaled(slope_type(zv), 2)) end_slope_height += slope_t::max_diff(e);

    int add_height = 0;
    if (s != slope_t::flat || bridge_height > 0) {
        slope_t::type piece_slope = slope_t::flat;
        if (s != slope_t::flat) {
            // A sloped start brings the deck to the top of its slope and the way crosses the tile
            // level. A flat start climbs by a ramp instead: start.z 2 with bridge_height 2 gives a
            // double slope and a deck at 4.
            add_height = slope_t::max_diff(s);
        } else {
            add_height = bridge_height;
            piece_slope = scaled(slope_type(zv), bridge_height);
        }
        build_ramp(player, start, ribi, piece_slope, desc, overtaking_mode, street_flag, true);
        // build_ramp has replaced the ground, so start_gr is no longer valid and the start is
        // looked up afresh. ribi may now hold the link behind the bridge as well as the one onto
        // it.
        if (!power) ribi = welt->lookup(start)->get_weg_ribi_unmasked(wt);
    } else {
        if (power) {
            if (!start_gr->get_leitung()) add_power_line(start_gr, player, way_desc);
        } else {
            // A start level with the deck needs no end piece: the ground stays what it is and its
            // way only gains the direction onto the bridge.
            extend_or_lay(start_gr, player, wt, way_desc, ribi, overtaking_mode, street_flag, false);
        }
        redraw(start_gr);
    }

    const int deck = start.z + add_height;
    welt->note_ground_height((sint8)deck);

    // Only the square is compared, because p keeps the height of the start while the end may lie
    // higher or lower. The spans take their height from deck, not from p.
    for (koord3d p = start + zv; p.get_2d() != end.get_2d(); p += zv) {
        const koord3d at(p.get_2d(), (sint8)deck);
        planquadrat_t* plan = welt->access(at.get_2d());
        grund_t* span = new brueckenboden_t(at, slope_t::flat, slope_t::flat);
        if (!plan->boden_hinzufuegen(span)) {
            dbg->error("bridge_builder_t::build()", "deck height taken at %s", at.get_str());
            delete span;
            // This square stays without a span when another ground already holds the deck's
            // height; the remaining spans are still built.
            continue;
        }
        if (power) {
            add_power_line(span, player, way_desc);
        } else if (weg_t* weg = weg_t::alloc(wt)) {
            if (way_desc) weg->set_desc(way_desc);
            if (wt == road_wt) {
                set_road_rules(weg, overtaking_mode, street_flag);
                if (overtaking_mode <= oneway_mode)
                    static_cast<strasse_t*>(weg)->set_ribi_mask_oneway(ribi_t::backward(ribi_type(zv)));
            }
            // ribi may be a single direction or both, depending on the start. Doubling turns north
            // into north and south, so each span is open at both sides.
            span->neuen_weg_bauen(weg, ribi_t::doubles(ribi), player);
        }

        grund_t* kb = plan->get_kartenboden();
        const int h = deck - kb->get_hoehe();
        // The free height is measured from the highest corner of the land: deck 5 over land at 2
        // with a slope of one level gives h 3 and clearance 2. Negative values are cut to 0 before
        // the cast, as -1 would turn into 255.
        const int clearance = h - slope_t::max_diff(kb->get_grund_hang());
        bruecke_t* piece =
            new bruecke_t(at, player, desc, desc->get_straight(ribi, (uint8)(clearance > 0 ? clearance : 0)));
        span->obj_add(piece);
        redraw(span);
        piece->finish_rd();

        const int every = desc->get_pillar();
        // The position on the map is counted, not the distance from the start, so parallel bridges
        // of one type have their pillars in line. With every = 3 a bridge heading east gets them
        // at x 6, 9 and 12; heading west the sum is negative, but the remainder is 0 at the same
        // squares.
        const int along = zv.x * p.x + zv.y * p.y;
        // The test for 0 must come first: it means no pillars and would otherwise be a division by
        // zero.
        if (every != 0 && (every == 1 || along % every == 0)) {
            const int step = env_t::pak_tile_height_step;
            // One pillar piece is added per level between land and deck, all on the ground below,
            // where remove looks for them. Pieces with an offset above 127 are left out: with a
            // step of 16 and h 10, levels 9 and 8 (144 and 128) are skipped and 7 (112) is the
            // topmost.
            for (int i = h - 1; i >= 0; i--) {
                if (i * step > 127) continue;
                pillar_t* pillar =
                    new pillar_t(kb->get_pos(), player, desc, bridge_desc_t::get_pillar(ribi), i * step);
                if (!kb->obj_add(pillar)) {
                    pillar->set_flag(obj_t::not_on_map);
                    delete pillar;
                }
            }
        }
    }

    grund_t* end_gr = welt->lookup(end);
    bool need_auffahrt = end_slope_height != deck;
    if (need_auffahrt) {
        const weg_t* w = end_gr->get_weg(way_desc ? (waytype_t)way_desc->get_wtyp() : wt);
        // An elevated way at the end takes the bridge directly, so it gets no end piece even if
        // the heights differ.
        if (w && w->get_desc() && w->get_desc()->get_styp() == type_elevated) need_auffahrt = false;
    }
    if (need_auffahrt) {
        // A sloped end gets a level way across it. A flat one gets a ramp that climbs back towards
        // the deck: deck 5 and end.z 3 give a double slope.
        const slope_t::type piece_slope =
            e != slope_t::flat ? (slope_t::type)slope_t::flat : scaled(slope_type(back), deck - end.z);
        build_ramp(player, end, ribi_type(back), piece_slope, desc, overtaking_mode, street_flag, false);
    } else if (power) {
        leitung_t* lt = static_cast<leitung_t*>(end_gr->get_leitung());
        if (!lt) {
            // The price is booked only when a line has to be added; one that is already there just
            // has its neighbours worked out again.
            if (way_desc)
                player_t::book_construction_costs(player, -way_desc->get_price(), end.get_2d(), powerline_wt);
            lt = add_power_line(end_gr, player, way_desc);
        }
        if (lt) lt->calc_neighbourhood();
    } else {
        extend_or_lay(end_gr, player, wt, way_desc, ribi_t::backward(ribi_type(zv)), overtaking_mode,
                      street_flag, true);
        redraw(end_gr);
    }

    if (power || !player) return;
    // Each end joins the way in front of it by one step, as a tool would build it.
    for (const koord3d tile : {start, end}) {
        grund_t* gr = welt->lookup(tile);
        if (!gr) continue;
        const ribi_t::ribi r = gr->get_weg_ribi_unmasked(wt);
        // A single direction means that the end leads onto the bridge and nowhere else. Its
        // opposite is the tile in front of the bridge; an end that has two directions is joined
        // already.
        if (!ribi_t::is_single(r)) continue;
        grund_t* next = nullptr;
        if (!gr->get_neighbour(next, invalid_wt, ribi_t::backward(r))) continue;
        // Open water needs no way of its own, so the end is just opened towards it and no route is
        // built.
        if (wt == water_wt && next->is_water()) {
            gr->weg_erweitern(wt, ribi_t::backward(r));
            redraw(next);
            continue;
        }
        way_builder_t bauigel(player);
        bauigel.init_builder((uint32)wt, way_desc, nullptr, nullptr);
        bauigel.set_keep_existing_ways(true);
        bauigel.set_keep_city_roads(true);
        bauigel.set_maximum(20);
        // Both routes run in the direction of the bridge, into the start and out of the end, so
        // the overtaking rule set below applies in the same sense as on the spans.
        if (tile == start) {
            bauigel.calc_route(next->get_pos(), tile);
        } else {
            bauigel.calc_route(tile, next->get_pos());
        }
        bauigel.set_overtaking_mode(overtaking_mode);
        bauigel.set_street_flag(street_flag);
        // Exactly two tiles means the end and its direct neighbour. Without a route, or with a
        // detour, nothing is built and the bridge stands unjoined on this side.
        if (bauigel.get_count() == 2) bauigel.build();
    }
}

// Visits and checks every tile of the bridge at pos_start before anything changes: its ends
// (land grounds) and spans; null, or the refusal.
const char* bridge_builder_t::collect_for_removal(player_t* player, koord3d pos_start, waytype_t wegtyp,
                                                  vector_tpl<grund_t*>& ends, vector_tpl<grund_t*>& spans) {
    karte_t* welt = karte_t::world;
    grund_t* first = welt ? welt->lookup(pos_start) : nullptr;
    // Anything else would be taken for a bridge end and turned into land.
    if (!first || !first->ist_bruecke()) return MSG_NOT_FREE;
    const bool power = wegtyp == powerline_wt;
    // A power line is no way, so its neighbours are fetched without a way type, and the waytype of
    // the bridge piece found there decides below whether the tile belongs.
    const waytype_t search_wt = power ? invalid_wt : wegtyp;
    marker_t& marker = marker_t::instance(welt->get_size().x, welt->get_size().y);

    vector_tpl<koord3d> pending;
    pending.append(pos_start);
    // Tiles are marked when they are queued, not when they are visited, so none can be listed
    // twice. remove depends on this, as it deletes every ground in spans.
    marker.mark(first);
    while (!pending.empty()) {
        const koord3d pos = pending.pop_back();
        grund_t* gr = welt->lookup(pos);
        // The directions towards the rest of the bridge; all four when none is known.
        ribi_t::ribi toward = ribi_t::all;
        if (gr->ist_karten_boden()) {
            ends.append(gr);
            if (gr->get_grund_hang() != slope_t::flat) {
                // The bridge leaves a natural slope against the direction of the slope and a ramp
                // along it, the same rule that build uses. Following only this side keeps the walk
                // from entering another bridge that begins behind the end.
                toward = ribi_t::backward(ribi_type(gr->get_grund_hang()));
            } else if (gr->get_weg_hang() != slope_t::flat) {
                toward = ribi_type(gr->get_weg_hang());
            }
        } else {
            if (pos == pos_start) {
                // A raised end: one side must leave the bridge.
                ribi_t::ribi r = ribi_t::none;
                if (const obj_t* lt = power ? gr->get_leitung() : nullptr) {
                    r = static_cast<const leitung_t*>(lt)->get_ribi();
                } else if (const weg_t* w = gr->get_weg_nr(0)) {
                    r = w->get_ribi_unmasked();
                }
                // Opposite directions fall into different halves, so a straight way has one
                // direction in each. A half with two directions, as in a curve, does not count as
                // open.
                const ribi_t::ribi ne = r & (ribi_t::north | ribi_t::east);
                const ribi_t::ribi sw = r & (ribi_t::south | ribi_t::west);
                auto open = [&](ribi_t::ribi part) {
                    if (part == ribi_t::none) return true;
                    if (!ribi_t::is_single(part)) return false;
                    grund_t* to = nullptr;
                    return !gr->get_neighbour(to, search_wt, part) || !to->ist_bruecke();
                };
                const bool ne_open = open(ne);
                if (!ne_open && !open(sw)) return "Cannot delete a bridge from its centre";
                // The walk goes away from the open side. With a way running north and south and
                // plain land to the north, ne is open and only the south is followed.
                toward = ne_open ? sw : ne;
            }
            spans.append(gr);
        }
        // A single refused tile stops the whole removal. Since this walk changes nothing, the
        // bridge is then left complete.
        if (gr->kann_alle_obj_entfernen(player)) return MSG_NOT_FREE;
        if (gr->is_halt()) {
            const halthandle_t halt = gr->get_halt();
            if (halt.is_bound() && halt->get_owner() != player) return MSG_NOT_FREE;
        }
        for (ribi_t::ribi dir : ribi_t::nsew) {
            if (!(toward & dir)) continue;
            grund_t* to = nullptr;
            if (!gr->get_neighbour(to, search_wt, dir) || !to->ist_bruecke() || marker.is_marked(to))
                continue;
            if (power) {
                const bruecke_t* br = static_cast<const bruecke_t*>(to->suche_obj(obj_t::bruecke));
                if (!br || !br->get_desc() || br->get_desc()->get_waytype() != powerline_wt) continue;
            }
            pending.append(to->get_pos());
            marker.mark(to);
        }
    }
    return nullptr;
}

// Runs the same walk that remove starts with and drops the lists. remove has no refusal after that
// walk, so both give the same answer.
const char* bridge_builder_t::check_removal(player_t* player, koord3d pos, waytype_t wegtyp) {
    vector_tpl<grund_t*> ends;
    vector_tpl<grund_t*> spans;
    return collect_for_removal(player, pos, wegtyp, ends, spans);
}

// The spans go first and the land ends afterwards. While the spans are taken away, the ends are
// still bridge grounds and are recognised as part of the bridge, so their ways are not cut as if
// they were outside ones.
const char* bridge_builder_t::remove(player_t* player, koord3d pos_start, waytype_t wegtyp) {
    karte_t* welt = karte_t::world;
    const bool power = wegtyp == powerline_wt;
    vector_tpl<grund_t*> ends;
    vector_tpl<grund_t*> spans;
    if (const char* err = collect_for_removal(player, pos_start, wegtyp, ends, spans)) return err;

    for (uint32 i = 0; i < spans.get_count(); i++) {
        grund_t* gr = spans[i];
        // The square is copied here because gr is deleted before the last uses of k.
        const koord k = gr->get_pos().get_2d();
        if (i == 0 || ends.empty()) {
            const ribi_t::ribi r = gr->get_weg_ribi_unmasked(wegtyp);
            for (ribi_t::ribi dir : ribi_t::nsew) {
                grund_t* to = nullptr;
                if (!(r & dir) || !gr->get_neighbour(to, wegtyp, dir)) continue;
                if (to->ist_bruecke() || ends.is_contained(to)) continue;
                // detach may delete the neighbouring ground, so to is not used after this call.
                if (weg_t* w = to->get_weg(wegtyp)) detach(to, w, wegtyp, ribi_t::backward(dir), player);
            }
        }
        if (obj_t* br = gr->suche_obj(obj_t::bruecke)) {
            br->cleanup(player);
            gr->delete_obj(br);
        }
        gr->remove_everything_from_way(player, wegtyp, ribi_t::none);
        for (int n = 0; n < 2; n++) {
            // Slot 0 is asked in both rounds, because a second way, such as a tram on a road, is
            // expected there once the first has gone.
            if (weg_t* w = gr->get_weg_nr(0))
                gr->remove_everything_from_way(player, w->get_waytype(), ribi_t::none);
        }
        gr->obj_loesche_alle(player);
        gr->mark_image_dirty();
        // The ground leaves its square before it is deleted, so the map never holds a pointer to a
        // freed ground.
        welt->access(k)->boden_entfernen(gr);
        delete gr;
        grund_t* kb = welt->lookup_kartenboden(k);
        // The pillars stand on the land below, one for each level, so the search is repeated until
        // none is found.
        while (obj_t* pillar = kb->suche_obj(obj_t::pillar)) {
            pillar->cleanup(pillar->get_owner());
            kb->delete_obj(pillar);
        }
        reliefkarte_t::get_karte()->calc_map_pixel(k);
    }

    for (grund_t* g : ends) {
        const koord k = g->get_pos().get_2d();
        // The directions are saved before the way is changed; they are needed again when the way
        // is put back on land.
        const ribi_t::ribi b = g->get_weg_ribi_unmasked(wegtyp);
        for (ribi_t::ribi dir : ribi_t::nsew) {
            grund_t* to = nullptr;
            if (!(b & dir) || !g->get_neighbour(to, wegtyp, dir)) continue;
            // With the spans gone, a higher neighbour is one that was joined to the raised side of
            // this end, such as an elevated way. It loses its link, while level and lower
            // neighbours are left alone.
            if (to->get_hoehe() <= g->get_hoehe() || ends.is_contained(to)) continue;
            if (weg_t* w = to->get_weg(wegtyp)) detach(to, w, wegtyp, ribi_t::backward(dir), player);
        }
        if (power) {
            while (obj_t* br = g->suche_obj(obj_t::bruecke)) {
                br->cleanup(player);
                g->delete_obj(br);
            }
            if (leitung_t* lt = static_cast<leitung_t*>(g->get_leitung())) {
                // A fresh line of the old owner, joined to the nets around once it is on land.
                player_t* owner = lt->get_owner();
                // Owner and type are read before the old line is deleted, as the new line is made
                // from them.
                const way_desc_t* line_desc = lt->get_desc();
                lt->cleanup(owner);
                g->delete_obj(lt);
                add_power_line(g, owner, line_desc);
            }
        } else {
            // Example: for a ramp climbing north, the doubled direction is north and south, so
            // kept is east and west.
            const slope_t::type ws = g->get_weg_hang();
            // A ramp keeps the directions across the bridge; a slope piece keeps none.
            const ribi_t::ribi kept = ws != slope_t::flat
                                          ? (ribi_t::ribi)(ribi_t::all & ~ribi_t::doubles(ribi_type(ws)))
                                          : (ribi_t::ribi)ribi_t::none;
            if (obj_t* br = g->suche_obj(obj_t::bruecke)) {
                br->cleanup(player);
                g->delete_obj(br);
            }
            // The stop and the depot go before the ways they stand on.
            if (g->is_halt()) haltestelle_t::remove(player, g->get_pos());
            if (depot_t* depot = g->get_depot()) {
                depot->cleanup(player);
                g->delete_obj(depot);
            }
            if (weg_t* w2 = g->get_weg_nr(1)) g->remove_everything_from_way(player, w2->get_waytype(), kept);
            g->remove_everything_from_way(player, wegtyp, kept);
            if (weg_t* w = g->get_weg(wegtyp)) {
                // build_ramp had set the speed of this way to that of the bridge, so the way is
                // given its own type again before it returns to land.
                w->set_desc(w->get_desc());
                // With b north, south and east on a ramp climbing north, only east is left.
                w->set_ribi(b & kept);
                if (slope_t::max_diff(ws) == 2 && w->get_desc() && !w->get_desc()->has_double_slopes())
                    g->remove_everything_from_way(player, wegtyp, ribi_t::none);
            }
        }
        if (g->is_halt()) {
            // The land cannot take the stop's place; the end stays a bridge ground.
            dbg->error("bridge_builder_t::remove()", "stop at %s could not be removed",
                       g->get_pos().get_str());
            continue;
        }
        grund_t* land = new boden_t(g->get_pos(), g->get_grund_hang());
        // What is left on the end moves over to the new land before that takes the place of the
        // bridge ground, so g must not be used after the swap.
        land->take_obj_from(g);
        welt->access(k)->kartenboden_setzen(land, false);
        if (power) {
            // This has to wait until the land is part of the map, as the line's neighbours are
            // found from its place there.
            if (leitung_t* lt = static_cast<leitung_t*>(land->get_leitung())) lt->calc_neighbourhood();
        }
    }

    welt->set_dirty();
    return nullptr;
}
