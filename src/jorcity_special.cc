// Town halls, attractions and monuments: the special buildings a city builds as it grows.
#include <cstdlib>

#include "bauer/hausbauer.h"
#include "bauer/wegbauer.h"
#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "dataobj/translator.h"
#include "descriptor/building_desc.h"
#include "descriptor/building_tile_desc.h"
#include "display/colors.h"
#include "finder/building_place_with_road_finder.h"
#include "finder/monument_placefinder.h"
#include "finder/townhall_placefinder.h"
#include "jorcity.h"
#include "jordebug.h"
#include "jormesg.h"
#include "jorworld.h"
#include "obj/gebaeude.h"
#include "utils/cbuffer.h"
#include "utils/jorrandom.h"
#include "utils/jorstring.h"

namespace {

// The colour of the city's news messages.
constexpr PIXVAL CITY_MESSAGE_COLOUR = 209;

// The building standing on gr behind its ways, or null.
gebaeude_t* building_on(const grund_t* gr) {
    // A null gr gives null, so callers can hand in the result of a tile lookup directly. The type
    // check before the cast is what makes the static_cast valid.
    obj_t* o = gr ? gr->first_obj() : nullptr;
    return o && o->get_typ() == obj_t::gebaeude ? static_cast<gebaeude_t*>(o) : nullptr;
}

// A null building, or one without a tile, answers false. check_bau_townhall relies on this to turn
// whatever stands at pos into either a real hall or null.
bool is_townhall(const gebaeude_t* gb) {
    return gb && gb->get_tile() && gb->get_tile()->get_desc()->is_type(building_desc_t::townhall);
}

// A position with no ground counts as having no road.
bool has_road(const karte_t* welt, koord k) {
    const grund_t* gr = welt->lookup_kartenboden(k);
    return gr && gr->hat_weg(road_wt);
}

// The first tile's picture of the building in that layout, or none.
image_id picture_of(const building_desc_t* desc, int layout) {
    // The adjusted layout is still checked against the number of layouts before it selects a tile.
    // A missing tile gives the empty image, so a message can be sent without a picture.
    const int l = desc->adjust_layout(layout);
    if (l < 0 || l >= desc->get_all_layouts()) return IMG_EMPTY;
    const building_tile_desc_t* tile = desc->get_tile(l, 0, 0);
    return tile ? tile->get_background(0, 0, 0) : IMG_EMPTY;
}

void city_message(karte_t* welt, const char* text, koord at, image_id image) {
    if (message_t* msg = welt->get_message())
        msg->add_message(text, at, message_t::city, color_idx_to_rgb(CITY_MESSAGE_COLOUR), image);
}

// The road a city lays: the world's city road, else a slow plain road of the month.
const way_desc_t* city_road_of(const karte_t* welt, uint16 month) {
    // The month limits the search to ways of that time. The result can be null, so
    // check_bau_townhall tests it before it lays any road.
    const way_desc_t* road = welt->get_city_road();
    return road ? road : way_builder_t::weg_search(road_wt, 50, month, type_flat);
}

} // namespace

// One counter shared by all cities. step_grow_city raises it once for each build() it tries,
// whether or not that call puts up a house.
uint64 stadt_t::growth_attempts = 0;

// Two independent parts: first an attraction that suits the number of citizens, subject to a
// random draw, then a monument when the citizens reach a multiple of 512. step_grow_city calls
// this after each single new citizen, so no multiple is jumped over. Finding no attraction does
// not end the method, but finding no monument or no place for one does.
void stadt_t::check_bau_spezial(bool new_town) {
    karte_t* welt = karte_t::world;
    if (!welt || !welt->is_within_limits(pos)) return;
    const uint16 month = welt->get_timeline_year_month();
    // A negative count is read as 0, because the plain cast would turn it into a huge number of
    // citizens.
    const uint32 citizens = bev > 0 ? (uint32)bev : 0;
    // Both searches reach half the city's extent beyond its centre, and ten tiles more.
    const sint32 reach = (std::abs((sint32)ur.x - lo.x) + std::abs((sint32)ur.y - lo.y)) / 2 + 10;
    // With lo (10,10) and ur (30,20) the reach is (20 + 10) / 2 + 10 = 25 tiles. The cap keeps the
    // value within 16 bits for very large city limits.
    const sint16 radius = (sint16)(reach < 32766 ? reach : 32766);

    const building_desc_t* desc = hausbauer_t::get_special(citizens, building_desc_t::attraction_city, month,
                                                           new_town, welt->get_climate(pos));
    // The drawn number must lie below the distribution weight, so a heavier attraction is built
    // more often and one of weight 0 not at all.
    if (desc && jorrand(100) < desc->get_distribution_weight()) {
        building_place_with_road_finder finder(welt, radius, buildings.get_count() > 9);
        const koord size = desc->get_size();
        // Goes into the search as whether the building can be turned at all, and is read
        // afterwards as whether the place found needs it turned.
        bool rotated = desc->get_all_layouts() > 1;
        const koord best = finder.find_place(
            pos, size.x, size.y, (climate_bits)(desc->get_allowed_climate_bits() & ALL_CLIMATES), &rotated);
        if (best != koord::invalid) {
            // The masked draw gives 0 or 2 and a turned place adds 1, so an unturned building gets
            // layout 0 or 2 and a turned one 1 or 3. A draw of 7 gives 7 & 2 = 2, and with rotated
            // set the layout is 3. A building with a single layout takes 0.
            const int layout = desc->get_all_layouts() > 1 ? (int)(jorrand(20) & 2) + (rotated ? 1 : 0) : 0;
            gebaeude_t* gb =
                hausbauer_t::build(owner, welt->lookup_kartenboden(best)->get_pos(), layout, desc);
            if (gb && !new_town) {
                cbuffer_t buf;
                buf.printf(
                    translator::translate("To attract more tourists\n%s built\na %s\nwith the aid of\n%i "
                                          "tax payers."),
                    name.c_str(), make_single_line_string(translator::translate(desc->get_name()), 2),
                    (int)get_einwohner());
                city_message(welt, buf, best, picture_of(desc, layout));
            }
        }
    }

    // Lets the monument part run at 512, 1024, 1536 citizens and so on; at 1025 the method ends
    // here.
    if (bev % 512 != 0) return;
    // Draws only among monuments that have not been built yet. The monument's own climates come in
    // with the place search below.
    desc = hausbauer_t::get_random_desc(hausbauer_t::unbuilt_monuments, month, false, MAX_CLIMATES);
    if (!desc) return;
    const koord size = desc->get_size();
    monument_placefinder_t finder(welt, radius);
    // Two tiles more each way leave room for a one-tile border of road: a 2 x 3 monument looks for
    // 4 x 5 tiles. p is the corner of the border, and the monument itself starts at p + (1,1).
    const koord p = finder.find_place(pos, (sint16)(size.x + 2), (sint16)(size.y + 2),
                                      (climate_bits)(desc->get_allowed_climate_bits() & ALL_CLIMATES));
    if (p == koord::invalid) return;
    // The road test below looks one tile outside the border, so that ring must lie on the map too.
    // This also covers p and p + (1,1), whose ground is used further down without a null test.
    if (!welt->is_within_limits(p - koord(1, 1)) || !welt->is_within_limits(p + size + koord(3, 3))) return;
    // Only where a road passes just outside the border can the border's roads join the net.
    bool road = false;
    // Walks the rows just above and below the border, then the columns beside it, and stops at the
    // first road. For a 2 x 2 monument with p at (10,10) the border covers 10 to 13, so rows 9 and
    // 14 and columns 9 and 14 are looked at.
    for (sint16 x = p.x; x <= p.x + size.x + 1 && !road; x++)
        road = has_road(welt, koord(x, (sint16)(p.y - 1))) ||
               has_road(welt, koord(x, (sint16)(p.y + size.y + 2)));
    for (sint16 y = p.y; y <= p.y + size.y + 1 && !road; y++)
        road = has_road(welt, koord((sint16)(p.x + size.x + 2), y)) ||
               has_road(welt, koord((sint16)(p.x - 1), y));
    if (!road) return;
    // The corner's height is the measure for the whole border. Tiles that lie at another height or
    // on a slope get no road, so the border can have gaps.
    const sint8 corner_height = welt->lookup_kartenboden(p)->get_hoehe();
    auto border_road = [&](sint16 x, sint16 y) {
        const grund_t* gr = welt->lookup_kartenboden(koord(x, y));
        if (gr && gr->get_hoehe() == corner_height && gr->get_grund_hang() == slope_t::flat)
            build_road(koord(x, y), nullptr, true);
    };
    // The two columns come first, then the two rows. Both loops include the corners, so build_road
    // can be called twice for a corner tile.
    for (sint16 d = 0; d <= size.y + 1; d++) {
        border_road(p.x, (sint16)(p.y + d));
        border_road((sint16)(p.x + size.x + 1), (sint16)(p.y + d));
    }
    for (sint16 d = 0; d <= size.x + 1; d++) {
        border_road((sint16)(p.x + d), p.y);
        border_road((sint16)(p.x + d), (sint16)(p.y + size.y + 1));
    }
    const koord at = p + koord(1, 1);
    gebaeude_t* gb = hausbauer_t::build(owner, welt->lookup_kartenboden(at)->get_pos(), 0, desc);
    // The list is shared by all cities, so taking the monument off it keeps every city from
    // drawing it again.
    hausbauer_t::unbuilt_monuments.remove(desc);
    add_gebaeude_to_stadt(gb);
    if (gb && !new_town) {
        cbuffer_t buf;
        buf.printf(
            translator::translate("With a big festival\n%s built\na new monument.\n%i citicens rejoiced."),
            name.c_str(), (int)get_einwohner());
        city_message(welt, buf, at, picture_of(desc, 0));
    }
}

// Chooses the hall for the present number of citizens and stops if the standing one has the same
// level. Otherwise the new hall replaces the old one on its own plot if it fits there. If it
// doesn't, the old hall is removed, its plot is filled with city buildings and a new place is
// searched, with a road in front and a link to the old road. A city without a hall goes straight
// to the search.
void stadt_t::check_bau_townhall(bool new_town) {
    karte_t* welt = karte_t::world;
    if (!welt || !welt->is_within_limits(pos)) return;
    const uint16 month = welt->get_timeline_year_month();
    // Kept in a local because has_townhall is cleared while an old hall is removed, and the code
    // at the end must still know whether this is the city's first hall.
    const bool had_townhall = has_townhall;
    const uint32 citizens = bev > 0 ? (uint32)bev : 0;
    // A new town takes the smallest town hall even when the timeline has retired it.
    const building_desc_t* desc =
        hausbauer_t::get_special(had_townhall ? citizens : 0, building_desc_t::townhall, month,
                                 bev == 0 || !had_townhall, welt->get_climate(pos));
    if (!desc) return;

    // If something other than a town hall stands at pos, nothing is removed and the search runs.
    // had_townhall stays true in that case, so the city limits are not reset at the end.
    gebaeude_t* old = had_townhall ? building_on(welt->lookup_kartenboden(pos)) : nullptr;
    if (!is_townhall(old)) old = nullptr;
    // Where a moved town hall's road was: joined to the new one's.
    koord old_road = koord::invalid;
    bool moved = false;
    if (old) {
        dbg->message("check_bau_townhall()", "bev=%d, new=%d name=%s", (int)bev, 0, name.c_str());
        const building_desc_t* old_desc = old->get_tile()->get_desc();
        // Levels are compared, not the buildings themselves, so another hall of the same level
        // does not cause a rebuild.
        if (old_desc->get_level() == desc->get_level()) {
            dbg->message("check_bau_townhall()", "town hall already ok.");
            return;
        }
        int old_layout = old->get_tile()->get_layout();
        // pos may be any tile of the hall, so the tile's offset is taken off: pos (20,30) with
        // offset (0,1) gives the origin (20,29).
        koord old_origin = pos - old->get_tile()->get_offset();
        const koord s = old_desc->get_size();
        if (s.x != s.y && old_desc->get_all_layouts() == 1) {
            // A single-layout hall turned with the map: its far corner tells the turn.
            const koord corners[4] = {pos + koord((sint16)(s.x - 1), (sint16)(s.y - 1)),
                                      pos + koord((sint16)(1 - s.y), (sint16)(s.x - 1)),
                                      pos + koord((sint16)(1 - s.x), (sint16)(1 - s.y)),
                                      pos + koord((sint16)(s.y - 1), (sint16)(1 - s.x))};
            // For a 3 x 2 hall with pos (10,10) the far corner is (12,11) unturned, (9,12) after
            // one turn, (8,9) after two and (11,8) after three. The matching origins are (10,10),
            // (9,10), (8,9) and (10,8).
            const koord origins[4] = {pos, pos + koord((sint16)(1 - s.y), 0),
                                      pos + koord((sint16)(1 - s.x), (sint16)(1 - s.y)),
                                      pos + koord(0, (sint16)(1 - s.x))};
            // The first corner that holds the same building of this same city decides, so a
            // neighbouring city's hall cannot mislead it. Without a match, the layout and origin
            // read from the tile stay in force.
            for (int i = 0; i < 4; i++) {
                const gebaeude_t* gb = building_on(welt->lookup_kartenboden(corners[i]));
                if (gb && gb->get_tile() && gb->get_tile()->get_desc() == old_desc &&
                    gb->get_stadt() == this) {
                    old_layout = i;
                    old_origin = origins[i];
                    break;
                }
            }
        }
        const koord old_size = old_desc->get_size(old_layout);
        const koord new_size = desc->get_size(old_layout);
        // Read now because old must not be used once the hall has been removed.
        const sint8 old_height = old->get_pos().z;
        // Both sizes are taken in the old layout, and the new hall may be larger in neither
        // direction. A 2 x 2 hall fits on a 3 x 2 plot, a 2 x 3 hall does not.
        bool fits =
            old_layout <= desc->get_all_layouts() && new_size.x <= old_size.x && new_size.y <= old_size.y;
        // The old tiles must all still stand: only an intact hall is replaced where it is.
        const int tile_layout = old_desc->adjust_layout(old_layout);
        const koord tile_size = old_desc->get_size(tile_layout);
        if (tile_layout < 0 || tile_layout >= old_desc->get_all_layouts() || tile_size != old_size)
            fits = false;
        // The test on fits in both loops ends the check at the first tile that is gone or belongs
        // to something else.
        for (sint16 y = 0; y < old_size.y && fits; y++) {
            for (sint16 x = 0; x < old_size.x && fits; x++) {
                const gebaeude_t* gb = building_on(welt->lookup_kartenboden(old_origin + koord(x, y)));
                fits = gb && gb->get_tile() == old_desc->get_tile(tile_layout, x, y);
            }
        }
        if (fits) {
            koord origin = old_origin;
            // The new hall keeps touching the road side.
            if (old_layout == 0) origin.y = (sint16)(origin.y + old_size.y - new_size.y);
            // With layout 0 the lower edges stay in line: an old depth of 3 and a new one of 2
            // move the origin down by one. Layout 1 does the same in x for the right edge, and
            // layouts 2 and 3 keep the old origin.
            if (old_layout == 1) origin.x = (sint16)(origin.x + old_size.x - new_size.x);
            dbg->message("stadt_t::check_bau_townhall()", "delete townhall at (%s)", old_origin.get_str());
            hausbauer_t::remove(nullptr, old);
            // Set again only when the new hall stands.
            has_townhall = false;
            // Natural ground that slopes or lies at another height is brought to the old hall's
            // height, so that the new hall gets a level plot.
            for (sint16 y = 0; y < new_size.y; y++) {
                for (sint16 x = 0; x < new_size.x; x++) {
                    const koord k = origin + koord(x, y);
                    const grund_t* gr = welt->lookup_kartenboden(k);
                    if (gr && gr->ist_natur() &&
                        (gr->get_grund_hang() != slope_t::flat || gr->get_hoehe() != old_height))
                        welt->flatten_tile(nullptr, k, old_height);
                }
            }
            // Brings the layout into the new hall's range: layout 3 becomes 1 with two layouts and
            // 0 with one.
            const int layout = old_layout % desc->get_all_layouts();
            if (place_townhall(desc, layout, origin, origin, new_town)) move_name_to(origin);
            return;
        }
        // Moving: note the old road first.
        const koord offset = old_layout != 0 ? koord(old_size.x, 0) : koord(0, old_size.y);
        // The remembered road tile comes first, if it still carries a road, then the tile one
        // hall's depth to either side of pos. If none has a road, old_road stays invalid and no
        // link is built later.
        if (townhall_road != koord::invalid && has_road(welt, townhall_road)) {
            old_road = townhall_road;
        } else if (has_road(welt, pos + offset)) {
            old_road = pos + offset;
        } else if (has_road(welt, pos - offset)) {
            old_road = pos - offset;
        }
        dbg->message("stadt_t::check_bau_townhall()", "delete townhall at (%s)", old_origin.get_str());
        hausbauer_t::remove(nullptr, old);
        has_townhall = false;
        for (sint16 y = 0; y < old_size.y; y++) {
            for (sint16 x = 0; x < old_size.x; x++) {
                const koord k = old_origin + koord(x, y);
                const grund_t* gr = welt->lookup_kartenboden(k);
                // Leaves alone tiles that are not natural ground and tiles holding something that
                // can't be cleared.
                if (!gr || !gr->ist_natur() || gr->kann_alle_obj_entfernen(nullptr)) continue;
                const planquadrat_t* plan = welt->access(k);
                if (gr->get_grund_hang() != slope_t::flat && plan->get_boden_in_hoehe(welt->max_hgt(k)))
                    continue;
                dbg->message("stadt_t::check_bau_townhall()", "fill empty spot at (%s)", k.get_str());
                // The freed plot is built over before the search for a new place, so the finder
                // already meets these buildings.
                build_city_building(k);
            }
        }
        moved = true;
    }

    if (!had_townhall)
        dbg->message("check_bau_townhall()", "bev=%d, new=%d name=%s", (int)bev, 1, name.c_str());
    // The layout is drawn at random and decides the side on which the road will lie. The mask
    // keeps the index within the four directions of the table.
    const int layout = (int)jorrand(desc->get_all_layouts());
    const ribi_t::ribi dir = ribi_t::layout_to_ribi[layout & 3];
    const koord size = desc->get_size(layout);
    const bool across = dir == ribi_t::east || dir == ribi_t::west;
    townhall_placefinder_t finder(welt, dir);
    // The area is one tile deeper on the road side: a hall covering 3 x 2 tiles asks for 3 x 3
    // when it faces north or south and 4 x 2 when it faces east or west.
    const koord corner =
        finder.find_place(pos, (sint16)(size.x + (across ? 1 : 0)), (sint16)(size.y + (across ? 0 : 1)),
                          (climate_bits)(desc->get_allowed_climate_bits() & ALL_CLIMATES));
    // During a move the old hall is already gone here and has_townhall is false, so the next call
    // chooses as for a city without a hall.
    if (corner == koord::invalid) {
        dbg->error("stadt_t::check_bau_townhall", "no better position found!");
        return;
    }
    koord origin = corner;
    koord road_from = corner;
    koord road_to = corner;
    // Splits the area found into hall and road strip. With corner (10,10) and size 3 x 2, south
    // puts the road on (10,12) to (12,12) and leaves the hall at the corner. North puts the road
    // on (10,10) to (12,10) and moves the hall to (10,11).
    switch (dir) {
    case ribi_t::south:
        road_from = corner + koord(0, size.y);
        road_to = corner + koord((sint16)(size.x - 1), size.y);
        break;
    case ribi_t::east:
        road_from = corner + koord(size.x, 0);
        road_to = corner + koord(size.x, (sint16)(size.y - 1));
        break;
    case ribi_t::north:
        origin = corner + koord(0, 1);
        road_to = corner + koord((sint16)(size.x - 1), 0);
        break;
    default:
        origin = corner + koord(1, 0);
        road_to = corner + koord(0, (sint16)(size.y - 1));
        break;
    }
    if (!place_townhall(desc, layout, origin, corner, new_town)) return;

    // The road in front of it, and for a moved hall the way from its old road.
    const way_desc_t* road = city_road_of(welt, month);
    if (road) {
        // A hall one tile wide has the same start and end for its road, so there is no stretch to
        // route and the single tile goes through build_road.
        if (road_from != road_to) {
            way_builder_t builder(nullptr);
            builder.init_builder(way_builder_t::strasse, road);
            builder.set_build_sidewalk(true);
            builder.set_overtaking_mode(twoway_mode);
            builder.calc_straight_route(welt->lookup_kartenboden(road_from)->get_pos(),
                                        welt->lookup_kartenboden(road_to)->get_pos());
            builder.build();
        } else {
            build_road(road_from, nullptr, true);
        }
    }
    // Set even if no road could be laid, which is why a later move checks that a road is really
    // there before it uses this tile.
    townhall_road = road_from;
    // Unlike the straight piece in front of the hall, this link is a searched route and may
    // reshape the ground on its way.
    if (road && moved && old_road != koord::invalid) {
        way_builder_t builder(nullptr);
        builder.init_builder(way_builder_t::strasse | way_builder_t::terraform_flag, road);
        builder.calc_route(welt->lookup_kartenboden(old_road)->get_pos(),
                           welt->lookup_kartenboden(townhall_road)->get_pos());
        builder.build();
    }
    // The first hall sets the city limits two tiles around itself: an origin of (20,20) and a size
    // of 2 x 2 give lo (18,18) and ur (24,24). A later hall leaves the limits as they are.
    if (!had_townhall) {
        lo = origin - koord(2, 2);
        ur = origin + size + koord(2, 2);
        clip_area();
    }
    move_name_to(origin);
}

// Shared by the replacement on the old plot and the move to a new one. It returns false before
// touching the city or sending a message if nothing was built, and the callers then leave pos and
// the name where they were.
bool stadt_t::place_townhall(const building_desc_t* desc, int layout, koord origin, koord corner,
                             bool new_town) {
    karte_t* welt = karte_t::world;
    gebaeude_t* gb = hausbauer_t::build(owner, welt->lookup_kartenboden(origin)->get_pos(), layout, desc);
    if (!gb) return false;
    dbg->message("new townhall", "use layout=%i", layout);
    add_gebaeude_to_stadt(gb);
    dbg->message("add townhall", "bev=%i, ptr=%p", (int)buildings.get_sum_weight(),
                 (void*)building_on(welt->lookup_kartenboden(corner)));
    // A new town gets its name on the hall's tile at once, because move_name_to does nothing when
    // origin already equals pos. Otherwise the news message is sent.
    if (new_town) {
        welt->lookup_kartenboden(origin)->set_text(name.c_str());
    } else {
        cbuffer_t buf;
        buf.printf(translator::translate("%s wasted\nyour money with a\nnew townhall\nwhen it reached\n%i "
                                         "inhabitants."),
                   name.c_str(), (int)get_einwohner());
        city_message(welt, buf, corner, picture_of(desc, layout));
    }
    return true;
}

// The text must come off the old tile before pos is overwritten, as pos is the only record of
// where it stands.
void stadt_t::move_name_to(koord origin) {
    if (origin == pos) return;
    karte_t* welt = karte_t::world;
    if (grund_t* gr = welt->lookup_kartenboden(pos)) gr->set_text(nullptr);
    pos = origin;
    if (grund_t* gr = welt->lookup_kartenboden(pos)) gr->set_text(name.c_str());
}
