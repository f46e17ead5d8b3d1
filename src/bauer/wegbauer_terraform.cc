// Reshaping two neighbouring tiles so that a way can cross their common edge: the test and new
// slopes, the reshaping itself with its bookings, and its price for the estimate.
#include <cassert>

#include "bauer/wegbauer.h"
#include "boden/grund.h"
#include "dataobj/settings.h"
#include "jorworld.h"
#include "player/jorplay.h"
#include "utils/log.h"

namespace {

// Rounds towards minus infinity, where plain integer division cuts towards zero: -3 gives -2, not
// -1. Heights below zero are thus rounded the same way as those above it.
sint32 floor_half(sint32 v) {
    return v >= 0 ? v / 2 : -((-v + 1) / 2);
}

// The ground height and slope that a new slope value stands for (40 and 80 are one and two
// levels higher and flat; 40 plus a single slope is one level higher with that slope).
void split_new_slope(uint8 value, sint8& raise, slope_t::type& slope) {
    // Slopes are base 3 numbers with sw counting 1, se 3, ne 9 and nw 27, so 40 has all corners at
    // one and 80 all at two. 76 is 40 + 36: the ground goes up one level and keeps slope 36, its
    // two northern corners raised by one. A value that fits no case stays a slope without a raise.
    raise = 0;
    slope = (slope_t::type)value;
    if (value == 80) {
        raise = 2;
        slope = slope_t::flat;
    } else if (value == 40) {
        raise = 1;
        slope = slope_t::flat;
    } else if (value > 40 && value - 40 < 81 && slope_t::is_single((slope_t::type)(value - 40))) {
        raise = 1;
        slope = (slope_t::type)(value - 40);
    }
}

// Applies the new slope to the ground and, for a raise, to the route entry; true when changed.
bool apply_slope(grund_t* gr, uint8 value, koord3d& entry) {
    if (value == (uint8)gr->get_grund_hang()) return false;
    sint8 raise;
    slope_t::type slope;
    split_new_slope(value, raise, slope);
    if (raise) {
        gr->set_hoehe((sint8)(gr->get_hoehe() + raise));
        // do_terraforming looks the tile up again through its route entry, so the entry must rise
        // together with the ground; the next pair of a chain would otherwise miss the shared tile.
        entry.z = (sint8)(entry.z + raise);
    }
    gr->set_grund_hang(slope);
    return true;
}

} // namespace

bool way_builder_t::check_terraforming(const grund_t* from, const grund_t* to, uint8* new_from_slope,
                                       uint8* new_to_slope) const {
    const karte_t* welt = karte_t::world;
    const slope_t::type fs = from->get_weg_hang(), ts = to->get_weg_hang();
    const sint32 fh = from->get_hoehe(), th = to->get_hoehe();
    const koord fk = from->get_pos().get_2d(), tk = to->get_pos().get_2d();
    const bool from_plain = fs == slope_t::flat || fh == welt->get_water_hgt(fk);
    const bool to_plain = ts == slope_t::flat || th == welt->get_water_hgt(tk);
    // Two plain tiles need no reshaping. A tile at the water height of its square counts as plain
    // whatever its slope.
    if (from_plain && to_plain) return false;
    const sint32 diff = fh > th ? fh - th : th - fh;
    if (diff > (desc->has_double_slopes() ? 2 : 1)) return false;
    // Another ground one level above or below either tile forbids the change; with a height
    // difference of 2 the second level is searched too.
    for (sint8 d = 1; d <= (diff == 2 ? 2 : 1); d++) {
        if (welt->lookup(from->get_pos() + koord3d(0, 0, -d)) ||
            welt->lookup(from->get_pos() + koord3d(0, 0, d)) ||
            welt->lookup(to->get_pos() + koord3d(0, 0, -d)) || welt->lookup(to->get_pos() + koord3d(0, 0, d)))
            return false;
    }
    if (!new_from_slope) return true;
    assert(new_to_slope && "new_to_slope");

    const sint32 fsw = slope_t::corner_sw(fs), fse = slope_t::corner_se(fs), fne = slope_t::corner_ne(fs),
                 fnw = slope_t::corner_nw(fs);
    const sint32 tsw = slope_t::corner_sw(ts), tse = slope_t::corner_se(ts), tne = slope_t::corner_ne(ts),
                 tnw = slope_t::corner_nw(ts);
    const ribi_t::ribi dir = ribi_type(tk - fk);
    const bool straight = ribi_t::is_single(dir) && koord_distance(fk, tk) == 1;
    // These are sums of the two corner heights of an edge, hence twice its mean height. far_from
    // is the edge turned away from the neighbour, near_from the common edge as the first tile has
    // it now, far_to the outer edge of the second tile.
    sint32 far_from = 2 * fh, near_from = 2 * fh, far_to = 2 * th;
    if (straight) {
        switch (dir) {
        case ribi_t::north:
            far_from += fsw + fse, near_from += fne + fnw, far_to += tne + tnw;
            break;
        case ribi_t::east:
            far_from += fsw + fnw, near_from += fse + fne, far_to += tse + tne;
            break;
        case ribi_t::south:
            far_from += fne + fnw, near_from += fsw + fse, far_to += tsw + tse;
            break;
        default: // west
            far_from += fse + fne, near_from += fsw + fnw, far_to += tsw + tnw;
            break;
        }
    }
    sint32 target;
    if (far_to == far_from) {
        target = far_to;
    } else if (slope_t::is_way(ts)) {
        target = near_from;
    } else {
        // The common edge goes midway between the outer edges: sums 1 and 4 give floor_half(5) =
        // 2, which halves to level 1 for both of its corners.
        target = floor_half(far_from + far_to);
    }
    sint32 m = floor_half(target);
    // The bounds keep m - fh and m - th within 0 to 2, the range of a corner digit: with heights 3
    // and 4, m can be 4 or 5. A height difference of at most 2 keeps lo from passing hi.
    const sint32 lo = fh > th ? fh : th, hi = (fh < th ? fh : th) + 2;
    if (m < lo) m = lo;
    if (m > hi) m = hi;
    // Tiles that are not side by side pass without new slopes being written. Callers therefore
    // preset both values with the present slopes, which then read as no change.
    if (!straight) return true;
    const sint32 mf = m - fh, mt = m - th;
    sint32 nf, nt;
    switch (dir) {
    case ribi_t::north:
        // The outer corners keep their digits and the two common ones take the new height: 36 is
        // ne plus nw, 4 is sw plus se, 12 is se plus ne, 28 is sw plus nw. With digits up to 2 the
        // sum stays at 80 or less.
        nf = fsw + 3 * fse + 36 * mf, nt = 4 * mt + 9 * tne + 27 * tnw;
        break;
    case ribi_t::east:
        nf = fsw + 27 * fnw + 12 * mf, nt = 3 * tse + 9 * tne + 28 * mt;
        break;
    case ribi_t::south:
        nf = 4 * mf + 9 * fne + 27 * fnw, nt = tsw + 3 * tse + 36 * mt;
        break;
    default: // west
        nf = 3 * fse + 9 * fne + 28 * mf, nt = tsw + 27 * tnw + 12 * mt;
        break;
    }
    *new_from_slope = (uint8)nf;
    *new_to_slope = (uint8)nt;
    return true;
}

void way_builder_t::do_terraforming() {
    karte_t* welt = karte_t::world;
    // A pair whose grounds have gone since the search is refused before anything changes.
    for (uint32 idx : terraform_index) {
        if (idx + 1 >= route.get_count() || !welt->lookup(route[idx]) || !welt->lookup(route[idx + 1])) {
            dbg->error("way_builder_t::do_terraforming()", "the ground to reshape at %s has vanished",
                       idx < route.get_count() ? route[idx].get_str() : "?");
            route.clear();
            terraform_index.clear();
            return;
        }
    }
    const sint64 price = welt->get_settings().get_cst_set_slope();
    // The route index of the tile last booked as the second of a pair. With pairs 4 and 5, tile 5
    // may change in both but is paid once.
    uint32 last = 0xFFFFFFFFu;
    for (uint32 idx : terraform_index) {
        grund_t* first = welt->lookup(route[idx]);
        grund_t* second = welt->lookup(route[idx + 1]);
        if (!first || !second) continue; // an earlier pair raised it away
        uint8 nf = (uint8)first->get_grund_hang(), nt = (uint8)second->get_grund_hang();
        check_terraforming(first, second, &nf, &nt);
        const bool changed_first = apply_slope(first, nf, route[idx]);
        if (changed_first && idx != last)
            player_t::book_construction_costs(player_builder, price, first->get_pos().get_2d(), ignore_wt);
        const bool changed_second = apply_slope(second, nt, route[idx + 1]);
        if (changed_second) {
            player_t::book_construction_costs(player_builder, price, second->get_pos().get_2d(), ignore_wt);
            last = idx + 1;
        }
        if (!changed_first && !changed_second) continue;
        for (const grund_t* g : {first, second}) {
            // Back walls depend on the grounds behind them, so the squares to the south, east and
            // south-east are redrawn along with the reshaped one.
            for (const koord off : {koord(0, 0), koord(0, 1), koord(1, 0), koord(1, 1)}) {
                if (grund_t* gr = welt->lookup_kartenboden(g->get_pos().get_2d() + off)) gr->calc_image();
            }
        }
    }
}

sint64 way_builder_t::calc_terraforming_costs() const {
    const karte_t* welt = karte_t::world;
    const sint64 price = -welt->get_settings().get_cst_set_slope();
    sint64 costs = 0;
    uint32 last = 0xFFFFFFFFu;
    for (uint32 idx : terraform_index) {
        if (idx + 1 >= route.get_count()) continue;
        const grund_t* first = welt->lookup(route[idx]);
        const grund_t* second = welt->lookup(route[idx + 1]);
        if (!first || !second) continue;
        uint8 nf = (uint8)first->get_grund_hang(), nt = (uint8)second->get_grund_hang();
        // Nothing is applied here, so the second pair of a chain is measured on the present
        // slopes, while do_terraforming measures it after the first pair has been reshaped.
        check_terraforming(first, second, &nf, &nt);
        if (nf != (uint8)first->get_grund_hang() && idx != last) costs += price;
        if (nt != (uint8)second->get_grund_hang()) {
            costs += price;
            last = idx + 1;
        }
    }
    return costs;
}
