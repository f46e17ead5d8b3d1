// The minimap's schedule overlay: the cache of segments built from schedules, its rebuild, and
// drawing the segments side by side over the darkened map.
#include <algorithm>
#include <cstdlib>

#include "bauer/goods_manager.h"
#include "dataobj/schedule.h"
#include "descriptor/goods_desc.h"
#include "descriptor/vehicle_desc.h"
#include "display/blend.h"
#include "display/shapes.h"
#include "gui/reliefkarte.h"
#include "jorconvoi.h"
#include "jorevent.h"
#include "jorhalt.h"
#include "jorline.h"
#include "jorworld.h"
#include "player/jorplay.h"
#include "vehicle/vehicle.h"

namespace {

const uint8 severity_color[10] = {106, 2, 85, 86, 29, 30, 171, 71, 39, 132};

bool on_the_road(const convoi_t* cnv) {
    const convoi_t::states s = cnv->get_state();
    return s != convoi_t::INITIAL && s != convoi_t::ENTERING_DEPOT && s != convoi_t::SELF_DESTRUCT;
}

// A line of thickness one-pixel lines; dotted ones draw 5 pixels and skip 3.
void display_thick_line(scr_coord_val x1, scr_coord_val y1, scr_coord_val x2, scr_coord_val y2, PIXVAL colour,
                        bool dotted, short dot_full, short dot_empty, short thickness) {
    const sint32 dx = std::abs(x1 - x2), dy = std::abs(y1 - y2);
    auto line = [&](sint32 ox, sint32 oy) {
        const scr_coord_val ax = (scr_coord_val)(x1 + ox), ay = (scr_coord_val)(y1 + oy);
        const scr_coord_val bx = (scr_coord_val)(x2 + ox), by = (scr_coord_val)(y2 + oy);
        if (dotted) {
            display_direct_line_dotted_rgb(ax, ay, bx, by, dot_full, dot_empty, colour);
        } else {
            display_direct_line_rgb(ax, ay, bx, by, colour);
        }
    };
    if (dx == 0 || dy / dx > 2) {
        for (sint32 i = 0; i < thickness; i++) line(i - thickness / 2, 0);
    } else if (dy == 0 || dx / dy > 2) {
        for (sint32 i = 0; i < thickness; i++) line(0, i - thickness / 2);
    } else {
        const sint32 n = thickness * 7 / 8;
        const sint32 s = (x1 - x2) / (y1 - y2) < 0 ? 1 : -1;
        sint32 oy = -(n * s) / 2;
        for (sint32 i = 0; i < n; i++, oy += s) {
            line(i - n / 2, oy);
            line(i - n / 2 + 1, oy);
        }
    }
}

// One segment bent into an axis-parallel and a 45-degree piece; air lines as a doubled curve.
void line_segment_draw(waytype_t type, scr_coord start, uint8 start_offset, scr_coord end, uint8 end_offset,
                       bool diagonal, PIXVAL colour) {
    if (type == air_wt) {
        draw_bezier_rgb(start.x, start.y, end.x, end.y, 50, 50, 50, 50, colour, 5, 5);
        draw_bezier_rgb((scr_coord_val)(start.x + 1), (scr_coord_val)(start.y + 1),
                        (scr_coord_val)(end.x + 1), (scr_coord_val)(end.y + 1), 50, 50, 50, 50, colour, 5, 5);
        return;
    }
    start.x += (scr_coord_val)(3 * start_offset);
    start.y += (scr_coord_val)(3 * start_offset);
    end.x += (scr_coord_val)(3 * end_offset);
    end.y += (scr_coord_val)(3 * end_offset);
    if (end.x < start.x) {
        std::swap(start, end);
        std::swap(start_offset, end_offset);
        diagonal = !diagonal;
    }
    short thickness = 3;
    bool dotted = true;
    switch (type) {
    case road_wt:
        thickness = 2, dotted = false;
        break;
    case track_wt:
        thickness = 4, dotted = false;
        break;
    case monorail_wt:
    case maglev_wt:
        thickness = 5, dotted = false;
        break;
    case tram_wt:
    case narrowgauge_wt:
        thickness = 3, dotted = false;
        break;
    default:
        break;
    }
    const sint32 sx = start.x, sy = start.y, ex = end.x, ey = end.y;
    if (sx == ex || sy == ey) {
        display_thick_line(start.x, start.y, end.x, end.y, colour, dotted, 5, 3, thickness);
        return;
    }
    const sint32 dx = ex - sx, a = std::abs(ey - sy);
    const bool end_above = ey < sy;
    bool straight_first;
    if (end_above) {
        straight_first = !diagonal;
    } else if (end_offset != 0 && !diagonal) {
        straight_first = start_offset != 0;
    } else if (!diagonal) {
        straight_first = true;
    } else {
        straight_first = start_offset != 0;
    }
    sint32 bx, by;
    if (dx >= a) {
        bx = straight_first ? ex - a : sx + a;
        by = straight_first ? sy : ey;
    } else if (end_above) {
        bx = straight_first ? sx : ex;
        by = straight_first ? ey + dx : sy - dx;
    } else {
        bx = straight_first ? sx : ex;
        by = straight_first ? ey - dx : sy + dx;
    }
    display_thick_line(start.x, start.y, (scr_coord_val)bx, (scr_coord_val)by, colour, dotted, 5, 3,
                       thickness);
    display_thick_line((scr_coord_val)bx, (scr_coord_val)by, end.x, end.y, colour, dotted, 5, 3, thickness);
}

// The company colour of the segment drawn last, kept from draw to draw.
PIXVAL last_company_colour = 0;

} // namespace

reliefkarte_t::line_segment_t::line_segment_t(koord s, uint8 so, koord e, uint8 eo, schedule_t* sched,
                                              player_t* p, uint8 colour, bool diagonal)
    : schedule(sched), player(p), waytype(sched ? sched->get_waytype() : invalid_wt), colorcount(colour),
      start_diagonal(diagonal) {
    if (s.x < e.x || (s.x == e.x && s.y <= e.y)) {
        start = s, end = e, start_offset = so, end_offset = eo;
    } else {
        start = e, end = s, start_offset = eo, end_offset = so;
    }
}

bool reliefkarte_t::line_segment_t::operator==(const line_segment_t& o) const {
    if (start != o.start || end != o.end || player != o.player) return false;
    if (schedule == o.schedule) return true;
    return schedule && o.schedule && schedule->similar(o.schedule, player);
}

bool reliefkarte_t::is_matching_freight_catg(const minivec_tpl<uint8>& list) const {
    if (list.empty()) return false;
    auto above_two = [&]() {
        for (uint8 c : list)
            if (c > 2) return true;
        return false;
    };
    const goods_desc_t* g = freight_type_group_index_showed_on_map;
    if (g) {
        if (g == goods_manager_t::passengers) return list.is_contained(0);
        if (g == goods_manager_t::mail) return list.is_contained(1);
        if (g == goods_manager_t::none) return above_two();
        return list.is_contained(g->get_catg_index());
    }
    if (mode & MAP_PASSENGER) return list.is_contained(0);
    if (mode & MAP_MAIL) return list.is_contained(1);
    if (mode & MAP_FREIGHT) return above_two();
    return true;
}

uint32 reliefkarte_t::schedules_through(koord k) const {
    const karte_t* welt = karte_t::world;
    if (!welt) return 0;
    const vector_tpl<schedule_t*>* l = waypoint_hash.access(k.x + k.y * welt->get_size().x);
    return l ? l->get_count() : 0;
}

void reliefkarte_t::insert_segment(const line_segment_t& seg) {
    if (collecting_segments) {
        schedule_cache.append(seg);
        return;
    }
    // The ordering key is not unique: every segment of the same key is compared, so that an
    // equal one is found wherever the halving would have probed.
    uint32 lo = 0, hi = schedule_cache.get_count();
    while (lo < hi) {
        const uint32 mid = (lo + hi) / 2;
        if (LineSegmentOrdering(schedule_cache[mid], seg)) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    uint32 pos = lo;
    while (pos < schedule_cache.get_count() && !LineSegmentOrdering(seg, schedule_cache[pos])) {
        if (schedule_cache[pos] == seg) return;
        pos++;
    }
    schedule_cache.insert_at(pos, seg);
}

void reliefkarte_t::add_to_schedule_cache(convoihandle_t cnv, bool with_waypoints) {
    if (!cnv.is_bound()) return;
    const karte_t* welt = karte_t::world;
    schedule_t* schedule = cnv->get_schedule();
    if (!welt || !schedule) return;

    if (show_network_load_factor) {
        sint64 load = 0, capacity = 0;
        auto sum = [&](const convoi_t* c) {
            for (uint16 i = 0; i < c->get_vehicle_count(); i++) {
                const vehicle_t* v = c->get_vehikel(i);
                load += v->total_freight;
                capacity += v->get_desc() ? v->get_desc()->get_capacity() : 0;
            }
        };
        const linehandle_t line = cnv->get_line();
        if (line.is_bound()) {
            for (convoihandle_t c : line->get_convoys())
                if (c.is_bound() && c->get_state() != convoi_t::INITIAL) sum(c.get_rep());
        } else {
            sum(cnv.get_rep());
        }
        colore_idx =
            capacity == 0 ? 132 : severity_color[std::clamp<sint64>(10 - load * 10 / capacity, 0, 9)];
    } else {
        const uint32 next = colore_idx + 8u;
        colore_idx = (uint8)(next > 207 ? (next & 7) + 1 : next);
        if (colore_idx == 7) colore_idx = 0;
    }

    const waytype_t wt = schedule->get_waytype();
    player_t* owner = cnv->get_owner();
    const sint32 width = welt->get_size().x;
    uint32 used = 0;
    koord first, previous;
    uint8 first_offset = 0, previous_offset = 0;
    bool diagonal = false;
    for (const schedule_entry_t& entry : schedule->get_entries()) {
        const halthandle_t halt = haltestelle_t::get_halt(entry.pos, owner);
        koord k;
        if (halt.is_bound()) {
            if (collecting_segments) {
                // The whole network meets many stops: a mark per stop instead of a search.
                const uint16 id = halt.get_id();
                if (id >= collected_stops.size()) collected_stops.resize(id + 1u, 0);
                if (!collected_stops[id]) {
                    collected_stops[id] = 1;
                    stop_cache.append(halt);
                }
            } else {
                stop_cache.append_unique(halt);
            }
            k = halt->get_basis_pos();
        } else if (with_waypoints) {
            k = entry.pos.get_2d();
        } else {
            continue;
        }
        used++;
        const int key = k.x + k.y * width;
        vector_tpl<schedule_t*>* through = waypoint_hash.access(key);
        if (!through) {
            waypoint_hash.put(key);
            through = waypoint_hash.access(key);
        }
        uint8 offset = 0;
        if (wt != air_wt) {
            const uint32 n = through->get_count();
            uint32 at = n;
            for (uint32 i = 0; i < n; i++)
                if ((*through)[i] == schedule) {
                    at = i;
                    break;
                }
            offset = (uint8)std::min<uint32>(at, 255);
        }
        if (used == 1) {
            first = previous = k;
            first_offset = previous_offset = offset;
            continue;
        }
        diagonal = (k.x != previous.x && k.y != previous.y) ? !diagonal : false;
        insert_segment(
            line_segment_t(k, offset, previous, previous_offset, schedule, owner, colore_idx, diagonal));
        if (wt != air_wt) {
            through->append_unique(schedule);
            if (used == 2) {
                vector_tpl<schedule_t*>* at_first = waypoint_hash.access(first.x + first.y * width);
                if (at_first) at_first->append_unique(schedule);
            }
        }
        previous = k;
        previous_offset = offset;
    }
    if (used > 2) {
        insert_segment(line_segment_t(first, first_offset, previous, previous_offset, schedule, owner,
                                      colore_idx, !diagonal));
    }
}

void reliefkarte_t::update_schedule_cache() {
    const karte_t* welt = karte_t::world;
    if (!(mode & MAP_LINES)) {
        schedule_cache.clear();
        colore_idx = 0;
        last_schedule_counter = stale_schedule_counter();
        return;
    }
    if (current_cnv.is_bound() || !welt || last_schedule_counter == welt->get_schedule_counter()) return;
    last_schedule_counter = welt->get_schedule_counter();
    schedule_cache.clear();
    stop_cache.clear();
    waypoint_hash.clear();
    colore_idx = 0;

    // The whole network is collected first and ordered once: inserting each segment in place
    // moves the rest of the cache every time.
    collecting_segments = true;
    collected_stops.assign(collected_stops.size(), 0);
    vector_tpl<linehandle_t> lines;
    for (uint8 n = 0; n < 16; n++) {
        player_t* p = welt->get_player(n);
        if (!p || (player_showed_on_map != -1 && player_showed_on_map != n)) continue;
        lines.clear();
        p->jorlinemgmt.get_lines(0, &lines);
        for (linehandle_t line : lines) {
            if (!line.is_bound()) continue;
            if (transport_type_showed_on_map != 0 && line->get_linetype() != transport_type_showed_on_map)
                continue;
            if (!is_matching_freight_catg(line->get_goods_catg_index())) continue;
            for (convoihandle_t c : line->get_convoys()) {
                if (c.is_bound() && on_the_road(c.get_rep())) {
                    add_to_schedule_cache(c, false);
                    break;
                }
            }
        }
    }
    const player_t* chosen = player_showed_on_map >= 0 && player_showed_on_map < 16
                                 ? welt->get_player((uint8)player_showed_on_map)
                                 : nullptr;
    for (convoihandle_t c : welt->convoys()) {
        if (!c.is_bound() || c->get_line().is_bound()) continue;
        if (player_showed_on_map != -1 && c->get_owner() != chosen) continue;
        if (transport_type_showed_on_map != 0) {
            if (c->get_vehicle_count() == 0 || !c->get_vehikel(0)->get_desc()) continue;
            const waytype_t wt = c->get_vehikel(0)->get_desc()->get_waytype();
            if (jorline_t::waytype_to_linetype(wt) != transport_type_showed_on_map) continue;
        }
        if (on_the_road(c.get_rep()) && is_matching_freight_catg(c->get_goods_catg_index())) {
            add_to_schedule_cache(c, false);
        }
    }
    collecting_segments = false;
    order_collected_segments();
}

void reliefkarte_t::order_collected_segments() {
    // In insertion order within each ordering key, as inserting one by one leaves them, and
    // without a segment equal to an earlier one of its key.
    std::stable_sort(schedule_cache.begin(), schedule_cache.end(), LineSegmentOrdering);
    uint32 kept = 0, run = 0;
    for (uint32 i = 0; i < schedule_cache.get_count(); i++) {
        const line_segment_t seg = schedule_cache[i];
        if (kept > run && LineSegmentOrdering(schedule_cache[run], seg)) run = kept;
        bool equal = false;
        for (uint32 j = run; j < kept && !equal; j++) equal = schedule_cache[j] == seg;
        if (!equal) schedule_cache[kept++] = seg;
    }
    while (schedule_cache.get_count() > kept) schedule_cache.pop_back();
}

bool reliefkarte_t::draw_schedule_cache(scr_coord pos) {
    if (!(mode & MAP_LINES) || schedule_cache.empty() || !relief) return false;
    const karte_t* welt = karte_t::world;
    if (!welt) return false;
    const PIXVAL dark = color_idx_to_rgb(215);
    if (!isometric) {
        display_blend_wh_rgb((scr_coord_val)(pos.x + cur_off.x), (scr_coord_val)(pos.y + cur_off.y),
                             (scr_coord_val)relief->get_width(), (scr_coord_val)relief->get_height(), dark,
                             75);
    } else {
        const sint32 h = zoom_in * welt->get_size().y, w = zoom_in * welt->get_size().x;
        const sint32 top = (h - 1) / zoom_out, right = (w - 1) / zoom_out;
        const sint32 t = (h + w) / 2 / zoom_out;
        const sint32 n = std::min(h / 2 / zoom_out, w / 2 / zoom_out);
        auto row = [&](sint32 x, sint32 y, sint32 width) {
            display_blend_wh_rgb((scr_coord_val)(pos.x + x), (scr_coord_val)(pos.y + y), (scr_coord_val)width,
                                 1, dark, 75);
        };
        for (sint32 i = 0; i < n; i++) {
            row(top - 2 * i, i, 4 + 4 * i);
            row(right - 2 * i, t - 1 - i, 4 + 4 * i);
        }
        const bool from_top = top < right;
        for (sint32 r = n; r < t - n; r++) row(2 * (r - n), from_top ? r : t - 1 - r, 4 * n + 4);
    }

    const bool company_colours = event_get_last_control_shift() == 2 || current_cnv.is_bound();
    int multiplier = 1;
    koord last_start = koord::invalid, last_end = koord::invalid;
    scr_coord s, e;
    bool diagonal = false;
    for (const line_segment_t& seg : schedule_cache) {
        if (seg.start != last_start || seg.end != last_end) {
            s = karte_to_screen(seg.start) + pos;
            e = karte_to_screen(seg.end) + pos;
            diagonal = seg.start_diagonal;
            last_start = seg.start;
            last_end = seg.end;
        }
        PIXVAL colour = color_idx_to_rgb(seg.colorcount);
        if (company_colours && seg.player) {
            colour = color_idx_to_rgb((PIXVAL)(seg.player->get_player_color1() + 1));
            if (colour == last_company_colour) multiplier = 0;
            last_company_colour = colour;
        }
        line_segment_draw(seg.waytype, s, (uint8)(multiplier * seg.start_offset), e,
                          (uint8)(multiplier * seg.end_offset), diagonal, colour);
    }
    return true;
}
