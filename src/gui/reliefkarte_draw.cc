// The minimap on the screen: the cached image, the overlays of the mode bits, the view frame,
// the label under the mouse, and the clicks that move the world view.
#include <algorithm>
#include <cstdlib>

#include "bauer/goods_manager.h"
#include "boden/grund.h"
#include "dataobj/translator.h"
#include "descriptor/building_desc.h"
#include "descriptor/building_tile_desc.h"
#include "descriptor/factory_desc.h"
#include "descriptor/skin_desc.h"
#include "descriptor/skinverwaltung.h"
#include "display/blit.h"
#include "display/shapes.h"
#include "display/stretch.h"
#include "display/text.h"
#include "display/viewport.h"
#include "gui/reliefkarte.h"
#include "jorcity.h"
#include "jordebug.h"
#include "jordepot.h"
#include "jorevent.h"
#include "jorfab.h"
#include "jorhalt.h"
#include "jorobj.h"
#include "jorworld.h"
#include "obj/gebaeude.h"
#include "player/jorplay.h"
#include "utils/jorrandom.h"

namespace {

// draw_stops turns a change in waiting counts into an index and clamps it to 0 to 9, so the table
// needs ten entries. The schedule overlay has a table of the same values; edit both together if
// the overlays are to share one scale.
const uint8 severity_color[10] = {106, 2, 85, 86, 29, 30, 171, 71, 39, 132};

// Depot colours by object type from bahndepot on.
const uint8 depot_typ_to_color[19] = {155, 171, 131, 0, 0, 0, 0, 0, 0, 76, 128, 153, 0, 0, 0, 0, 0, 0, 134};
// Narrow-gauge depots lie past the table; they take the table's last colour.
constexpr uint8 narrowgauge_depot_colour = 134;

PIXVAL idx(PIXVAL i) {
    return color_idx_to_rgb(i);
}

// The division truncates before the logarithm, so the radius grows by one each time n doubles: 64
// gives 1, 128 gives 2 and 256 gives 3.
sint32 number_to_radius(uint32 n) {
    return (sint32)log2(n / 32);
}

const char* const airport_glyph[11] = {"XXXXXXXXXXX", "X....X....X", "X....X....X", "X....X....X",
                                       "X...XXX...X", "X.XXXXXXX.X", "XXXXXXXXXXX", "XX...X...XX",
                                       "X....X....X", "X...XXX...X", "XXXXXXXXXXX"};
const char* const harbor_glyph[11] = {"XXXXXXXXXXX", "X...XXX...X", "X....X....X", "X.XXXXXXX.X",
                                      "X...XXX...X", "X....X....X", "XXX..X..XXX", "XXXX.X.XXXX",
                                      "X.XXXXXXX.X", "X..XXXXX..X", "XXXXXXXXXXX"};

void display_glyph(const char* const rows[11], scr_coord_val x, scr_coord_val y, PIXVAL colour) {
    for (int r = 0; r < 11; r++)
        for (int c = 0; c < 11; c++)
            if (rows[r][c] == 'X')
                display_fillbox_wh_clip_rgb((scr_coord_val)(x + c), (scr_coord_val)(y + r), 1, 1, colour,
                                            true);
}

void display_airport(scr_coord_val x, scr_coord_val y, PIXVAL colour) {
    display_glyph(airport_glyph, x, y, colour);
}

void display_harbor(scr_coord_val x, scr_coord_val y, PIXVAL colour) {
    display_glyph(harbor_glyph, x, y, colour);
}

// A raised name plate text width + 8 wide; returns that width.
scr_coord_val name_plate(scr_coord_val x, scr_coord_val y, PIXVAL box, const char* text) {
    // draw and draw_fab_connections add the same 8 pixels when they work out in advance whether a
    // plate still fits into the map, so the number has to change in all three places.
    const scr_coord_val w = (scr_coord_val)(display_calc_proportional_string_len_width(text, 0x7FFF) + 8);
    display_ddd_proportional_clip(x, y, w, 0, box, idx(215), text, true);
    return w;
}

} // namespace

// Brings the cached image up to date before anything is painted. The order matters: pending offset
// and size are completed first, then a mode change may set needs_redraw, and only then is calc_map
// considered. Passenger destinations come last because they are painted into the finished image.
void reliefkarte_t::prepare_draw() {
    // A negative component is treated as "nothing new asked for". Copying the current value makes
    // the comparison before calc_map find no difference.
    if (new_off.x < 0 || new_off.y < 0) new_off = cur_off;
    if (new_size.w < 0 || new_size.h < 0) new_size = cur_size;
    if (mode != last_mode) {
        const uint32 c = (uint32)last_mode ^ (uint32)mode;
        // A base mode change recomputes; an overlay change alone keeps a pending recompute.
        if (c & ~(uint32)MAP_MODE_FLAGS) needs_redraw = true;
        const uint32 schedule_bits = MAP_PASSENGER | MAP_MAIL | MAP_FREIGHT | MAP_LINES;
        // With the schedule overlay on, update_schedule_cache fills stop_cache, so emptying it is
        // paired with a stale counter that makes the rebuild run. Without the counter, draw_stops
        // would refill it from the whole list of stops instead of those on the schedules shown.
        if (mode & MAP_LINES) {
            if (c & MAP_MODE_HALT_FLAGS) {
                stop_cache.clear();
                last_schedule_counter = stale_schedule_counter();
            } else if ((c & schedule_bits) || stop_cache.empty()) {
                last_schedule_counter = stale_schedule_counter();
            }
        } else {
            stop_cache.clear();
            if (c & schedule_bits) last_schedule_counter = stale_schedule_counter();
        }
        last_mode = mode;
    }
    if (needs_redraw || new_off != cur_off || new_size != cur_size) calc_map();
    const karte_t* welt = karte_t::world;
    if (!relief || !welt || !(mode & MAP_PAX_DEST) || !city) return;
    const uint32 change = city->get_pax_destinations_new_change();
    // A counter lower than last time is taken as a fresh start: old marks must vanish, so the
    // whole image is computed again. A higher one only paints marks over the image, and an equal
    // one leaves it alone.
    if (change < pax_destinations_last_change) {
        calc_map();
    } else if (change > pax_destinations_last_change) {
        const sparse_tpl<uint16>* dest = city->get_pax_destinations_new();
        const sint32 W = welt->get_size().x, H = welt->get_size().y;
        for (sint16 cy = 0; cy < 256; cy++) {
            for (sint16 cx = 0; cx < 256; cx++) {
                const uint16 colour = dest->get(cx, cy);
                if (colour == 0) continue;
                // Each of the 256 by 256 cells is scaled to the world and covers at least one
                // tile. With W = 1024, cell 3 covers x 12 to 15; with W = 128, cells 2 and 3 both
                // land on x 1 and the later one that is not 0 wins.
                const sint32 x0 = cx * W / 256, y0 = cy * H / 256;
                const sint32 x1 = std::max(x0 + 1, (cx + 1) * W / 256);
                const sint32 y1 = std::max(y0 + 1, (cy + 1) * H / 256);
                for (sint32 y = y0; y < y1; y++)
                    for (sint32 x = x0; x < x1; x++) set_relief_farbe(koord((sint16)x, (sint16)y), colour);
            }
        }
    }
    pax_destinations_last_change = change;
}

// Paints from the bottom up, and the order also carries data: update_schedule_cache must run
// before draw_stops because it fills stop_cache and the counts behind schedules_through.
// lines_drawn then decides the colour of the town names and whether a factory is labelled.
void reliefkarte_t::draw(scr_coord p) {
    prepare_draw();
    const karte_t* welt = karte_t::world;
    if (!relief || !welt) return;
    const scr_coord_val iw = (scr_coord_val)relief->get_width(), ih = (scr_coord_val)relief->get_height();
    const scr_coord img = p + cur_off;
    // The image can be smaller than the area of the map. The strip to its right and the space
    // below are filled so that nothing from an earlier frame stays visible there; clipping cuts
    // the oversized 32767.
    if (cur_size.w > iw)
        display_fillbox_wh_clip_rgb((scr_coord_val)(img.x + iw), img.y, 32767, ih, idx(240), true);
    if (cur_size.h > ih)
        display_fillbox_wh_clip_rgb(img.x, (scr_coord_val)(img.y + ih), 32767, 32767, idx(240), true);
    if (iw > 0 && ih > 0) display_array_wh(img.x, img.y, iw, ih, &relief->at(0, 0));

    update_schedule_cache();
    const bool lines_drawn = draw_schedule_cache(p);

    draw_stops(p);

    if (mode & MAP_TOWN) {
        // draw_schedule_cache darkens the map with colour 215, so names in that colour would be
        // hard to read on it; once schedules are drawn they use 240.
        const PIXVAL colour = idx(lines_drawn ? 240 : 215);
        for (const stadt_t* c : welt->get_cities()) {
            const scr_coord s = karte_to_screen(c->get_pos()) + p;
            display_text_proportional_len_clip_rgb(s.x, s.y, c->get_name(), ALIGN_LEFT | DT_CLIP, colour,
                                                   true, -1);
        }
    }
    if (mode & MAP_CITYLIMIT) {
        for (const stadt_t* c : welt->get_cities()) {
            const koord lo = c->get_linksoben(), ur = c->get_rechtsunten();
            // The outline runs along lo.x and ur.y but one tile beyond lo.y and ur.x. Limits
            // (10,10) and (20,20) give the corners (10,9), (10,20), (21,20) and (21,9), in an
            // order that closes the outline.
            const koord corner[4] = {koord(lo.x, (sint16)(lo.y - 1)), koord(lo.x, ur.y),
                                     koord((sint16)(ur.x + 1), ur.y),
                                     koord((sint16)(ur.x + 1), (sint16)(lo.y - 1))};
            for (int i = 0; i < 4; i++) {
                const scr_coord a = karte_to_screen(corner[i]) + p,
                                b = karte_to_screen(corner[(i + 1) % 4]) + p;
                display_direct_line_dotted_rgb(a.x, a.y, b.x, b.y, 3, 3, idx(155));
            }
        }
    }
    if (mode & MAP_TOURIST) {
        for (const gebaeude_t* gb : welt->get_attractions()) {
            if (!gb) continue;
            const sint32 level = gb->get_passagier_level();
            // The maximum grows while the list is walked and is kept for the next draw, so
            // attractions met before the largest one can be coloured on a smaller scale the first
            // time.
            max_tourist_ziele = std::max(max_tourist_ziele, level);
            const PIXVAL colour = calc_severity_color_log(level, max_tourist_ziele);
            // The zoom scales the logarithm, not the level: level 64 gives 64 * 4 / 32 = 8 and
            // thus 3, drawn as radius 6 at zoom 2 to 1.
            const sint32 r =
                std::max<sint32>(1, (sint32)log2((uint32)std::max(0, level) * 4 / 32) * zoom_in / zoom_out);
            const scr_coord s = karte_to_screen(gb->get_pos().get_2d()) + p;
            display_filled_circle_rgb(s.x, s.y, r, colour);
            display_circle_rgb(s.x, s.y, r, idx(240));
        }
    }
    if (mode & MAP_FACTORIES) {
        for (const fabrik_t* f : welt->get_fab_list()) {
            if (!f || !f->get_desc() || !f->get_desc()->get_building()) continue;
            koord origin = f->get_pos().get_2d();
            // The tile found at the factory's position may lie anywhere within a larger building,
            // so its offset is subtracted to reach the corner from which the box is drawn. If no
            // building is found, the position itself serves as that corner.
            if (const grund_t* gr = welt->lookup(f->get_pos())) {
                const gebaeude_t* gb = static_cast<const gebaeude_t*>(gr->find_building());
                if (gb && gb->get_tile()) origin -= gb->get_tile()->get_offset();
            }
            koord size = f->get_desc()->get_building()->get_size();
            if (f->get_rotate() & 1) size = koord(size.y, size.x);
            const scr_coord_val w = (scr_coord_val)std::max<sint32>(5, zoom_in * size.x);
            const scr_coord_val h = (scr_coord_val)std::max<sint32>(5, zoom_in * size.y);
            const scr_coord s = karte_to_screen(origin) + p;
            display_fillbox_wh_clip_rgb((scr_coord_val)(s.x - 1), (scr_coord_val)(s.y - 1),
                                        (scr_coord_val)(w + 2), (scr_coord_val)(h + 2), idx(240), true);
            display_fillbox_wh_clip_rgb(s.x, s.y, w, h, idx(f->get_desc()->get_color()), true);
        }
    }
    if (mode & MAP_DEPOT) {
        const player_t* active = welt->get_active_player();
        for (const depot_t* d : depot_t::get_depot_list()) {
            if (!d || d->get_owner() != active) continue;
            // Index into the colour table, counted from bahndepot: 9 reads colour 76, for example.
            // Types outside its 19 entries are skipped, apart from narrowgaugedepot.
            const int t = (int)d->get_typ() - (int)obj_t::bahndepot;
            uint8 colour;
            if (t >= 0 && t < 19) {
                colour = depot_typ_to_color[t];
            } else if (d->get_typ() == obj_t::narrowgaugedepot) {
                colour = narrowgauge_depot_colour;
            } else {
                continue;
            }
            const scr_coord s = karte_to_screen(d->get_pos().get_2d()) + p;
            display_filled_circle_rgb(s.x, s.y, 4, idx(colour));
            display_circle_rgb(s.x, s.y, 4, idx(240));
        }
    }

    draw_view_frame(p);

    if (lines_drawn) return;
    // draw_fab_connections paints the links and also returns the factory it found, so that the
    // name goes on top of the lines. With the factory overlay off, only the narrower search of
    // get_fab is used.
    const fabrik_t* fab = (mode & MAP_FACTORIES)
                              ? draw_fab_connections(idx((event_get_last_control_shift() & 1) ? 131 : 215), p)
                              : get_fab(last_world_pos, false);
    if (fab) {
        const char* name = translator::translate(fab->get_name());
        const scr_coord s = karte_to_screen(fab->get_pos().get_2d());
        const sint32 tw = display_calc_proportional_string_len_width(name, 0x7FFF);
        // Starts ten pixels right of the factory, or further left if the plate would pass the
        // map's right edge. In a map 200 wide, a name of 60 pixels starts at 200 - 60 - 8 = 132 at
        // most.
        const sint32 x = p.x + std::min<sint32>(s.x + 10, get_size().w - tw - 8);
        name_plate((scr_coord_val)x, (scr_coord_val)(p.y + s.y), 10, name);
    }
}

// Fills stop_cache if a stop overlay is on and the cache is empty, then draws whatever the cache
// holds. The cache may instead come from update_schedule_cache, which applies no origin or
// transfer filter, so the drawing loop cannot rely on the filter here.
void reliefkarte_t::draw_stops(scr_coord p) {
    const bool ctrl = event_get_last_control_shift() == 2;
    if ((mode & MAP_MODE_HALT_FLAGS) && stop_cache.empty()) {
        for (halthandle_t h : haltestelle_t::alle_haltestellen) {
            if (!h.is_bound()) continue;
            if (mode & MAP_ORIGIN) {
                if (h->is_enabled(goods_manager_t::INDEX_PAS) || h->is_enabled(goods_manager_t::INDEX_MAIL))
                    stop_cache.append(h);
            } else if (mode & MAP_TRANSFER) {
                if (h->is_transfer(0) || h->is_transfer(1)) stop_cache.append(h);
            } else {
                stop_cache.append(h);
            }
        }
    }
    sint32 largest_change = 0;
    halthandle_t label;
    scr_coord label_at;
    for (halthandle_t h : stop_cache) {
        if (!h.is_bound()) continue;
        const koord base = h->get_basis_pos();
        const scr_coord s = karte_to_screen(base) + p;
        const scr_coord_val x = s.x, y = s.y;
        const PIXVAL owner =
            h->get_owner() ? idx((PIXVAL)(h->get_owner()->get_player_color1() + 3)) : idx(215);
        auto hist = [&](int month, int type) { return h->get_finance_history(month, type); };
        PIXVAL colour;
        sint32 r = 0, d = 0;
        // The tests form an order of precedence: if several bits are set, the first in this chain
        // decides colour and radius. The last branch is reached when none of them is set.
        if (mode & MAP_STATUS) {
            colour = idx(h->get_status_color());
            r = number_to_radius(h->get_capacity(0));
        } else if (mode & MAP_SERVICE) {
            const sint32 v = (sint32)hist(1, haltestelle_t::HALT_STAT_CONVOYS);
            max_service = std::max(max_service, v);
            colour = calc_severity_color_log(v, max_service);
            // Scaled to the busiest stop, so the size shows a share: the maximum itself gives 128,
            // then 128 / 32 = 4 and radius 2.
            r = number_to_radius((uint32)((sint64)std::max(0, v) * 128 / std::max(1, max_service)));
        } else if (mode & MAP_WAITING) {
            const sint32 v = (sint32)hist(0, haltestelle_t::HALT_STAT_WAITING);
            max_waiting = std::max(max_waiting, v);
            colour = calc_severity_color_log(v, max_waiting);
            r = number_to_radius((uint32)std::max(0, v));
        } else if (mode & MAP_WAITCHANGE) {
            const sint32 v = (sint32)(hist(0, haltestelle_t::HALT_STAT_WAITING) -
                                      hist(1, haltestelle_t::HALT_STAT_WAITING));
            largest_change = std::max(largest_change, std::abs(v));
            // The scale is symmetric around "no change" and uses the previous draw's maximum as
            // well as the largest change met so far. With m = 20, a change of -20 gives index 0,
            // no change gives 200 / 41 = 4 and +20 gives 400 / 41 = 9.
            const sint32 m = std::max({max_waiting_change, largest_change, (sint32)1});
            colour = idx(severity_color[std::clamp<sint64>((sint64)(v + m) * 10 / (2 * m + 1), 0, 9)]);
            r = number_to_radius((uint32)std::abs(v));
        } else if (mode & MAP_ORIGIN) {
            if (!h->is_enabled(goods_manager_t::INDEX_PAS) && !h->is_enabled(goods_manager_t::INDEX_MAIL))
                continue;
            const sint32 v =
                (sint32)(hist(1, haltestelle_t::HALT_STAT_HAPPY) + hist(1, haltestelle_t::HALT_STAT_UNHAPPY) +
                         hist(1, haltestelle_t::HALT_STAT_NO_ROUTE));
            max_origin = std::max(max_origin, v);
            colour = calc_severity_color_log(v, max_origin);
            r = number_to_radius((uint32)std::max(0, v));
        } else if (mode & MAP_TRANSFER) {
            const sint32 v = (sint32)(hist(1, haltestelle_t::HALT_STAT_ARRIVED) +
                                      hist(1, haltestelle_t::HALT_STAT_DEPARTED));
            max_transfer = std::max(max_transfer, v);
            colour = calc_severity_color_log(v, max_transfer);
            r = number_to_radius((uint32)std::max(0, v));
        } else {
            colour = owner;
            const uint16 type = h->get_station_type();
            const uint16 small = haltestelle_t::loadingbay | haltestelle_t::busstop | haltestelle_t::tramstop;
            r = type == 0 ? 0 : (type & ~small) == 0 ? 1 : 3;
            // The mark is stretched along the diagonal to span schedules drawn 3 pixels apart.
            // Three schedules have offsets 0, 3 and 6 and give d = 5; none or one gives -1, which
            // leaves a plain circle.
            if (!ctrl) {
                const sint32 n = (sint32)schedules_through(base);
                d = n == 0 ? -1 : 3 * n - 4;
            }
            const skin_desc_t* marks = skinverwaltung_t::station_type;
            if (marks) {
                // k counts the images drawn, not the bits, so the marks fill a grid two high
                // without gaps: first (0,0), then (0,12), then (12,0).
                int k = 0;
                for (uint32 bit = 0; bit < 9; bit++) {
                    if (!(type & (1u << bit)) || bit >= marks->get_count()) continue;
                    const image_id img = marks->get_image_id(bit);
                    if (img == IMG_EMPTY) continue;
                    display_color_img(img, (scr_coord_val)(x + d + 4 + 12 * (k / 2)),
                                      (scr_coord_val)(y + d + 4 + 12 * (k % 2)),
                                      (sint8)(h->get_owner() ? h->get_owner()->get_player_nr() : 0), false,
                                      true);
                    k++;
                }
            } else {
                if (type & haltestelle_t::airstop)
                    display_airport((scr_coord_val)(x + d + 5), (scr_coord_val)std::max(y + d - 11, 0),
                                    colour);
                if (type & haltestelle_t::dock)
                    display_harbor((scr_coord_val)(x + d + 5), (scr_coord_val)std::max(y + d + 2, 0), colour);
            }
        }
        if (r < 0) r = 0;
        if (zoom_in > 1) r++;
        display_filled_circle_rgb(x, y, r, colour);
        display_circle_rgb(x, y, std::max<sint32>(r, 1), idx(240));
        if (d > 0) {
            for (sint32 i = 1; i <= d; i++)
                display_filled_circle_rgb((scr_coord_val)(x + i), (scr_coord_val)(y + i), r, colour);
            display_circle_rgb((scr_coord_val)(x + d), (scr_coord_val)(y + d), std::max<sint32>(r, 1),
                               idx(240));
            // Distance on each axis from the diagonal to the two lines that close the sides of the
            // stretched mark; r = 4 gives sqrt(9) = 3.
            const sint32 q = (sint32)sqrt_i32((uint32)(2 * std::max<sint32>(r, 1) + 1));
            display_direct_line_rgb((scr_coord_val)(x + q), (scr_coord_val)(y - q),
                                    (scr_coord_val)(x + q + d), (scr_coord_val)(y - q + d), idx(240));
            display_direct_line_rgb((scr_coord_val)(x - q), (scr_coord_val)(y + q),
                                    (scr_coord_val)(x - q + d), (scr_coord_val)(y + q + d), idx(240));
        }
        // Two tiles at most, counted along the axes. The last match wins, and its plate is drawn
        // after the loop so that later stops do not cover it.
        if (std::abs(base.x - last_world_pos.x) + std::abs(base.y - last_world_pos.y) <= 2) {
            label = h;
            label_at = s;
        }
    }
    // Replaced rather than raised, so unlike the other maxima here this one can shrink from draw
    // to draw.
    max_waiting_change = std::max<sint32>(largest_change, 1);
    if (label.is_bound()) {
        const PIXVAL box =
            label->get_owner() ? idx((PIXVAL)(label->get_owner()->get_player_color1() + 3)) : idx(215);
        name_plate((scr_coord_val)(label_at.x + 10), (scr_coord_val)(label_at.y + 7), box, label->get_name());
    }
}

// Outlines the part of the world seen in the main view. The corners are first estimated for flat
// ground, then replaced wherever the viewport finds the tile at that corner of the screen; a
// failed lookup keeps the estimate, so the frame still closes.
void reliefkarte_t::draw_view_frame(scr_coord p) const {
    const karte_t* welt = karte_t::world;
    const viewport_t* vp = welt ? welt->get_viewport() : nullptr;
    if (!vp) return;
    const sint32 t = std::max<sint32>(1, get_tile_raster_width());
    const sint32 sw = display_get_width(), sh = display_get_height();
    const koord v = vp->get_world_position();
    const sint32 h = sh / t, w = sw / (2 * t);
    // The order is upper right, upper left, lower left, lower right, as in screen below. With a
    // 1280 by 640 display and t = 64, h and w are both 10 and the corners lie at (0,-20), (-20,0),
    // (0,20) and (20,0) from v.
    koord corner[4] = {koord((sint16)(v.x + w - h), (sint16)(v.y - h - w)),
                       koord((sint16)(v.x - h - w), (sint16)(v.y + w - h)),
                       koord((sint16)(v.x + h - w), (sint16)(v.y + h + w)),
                       koord((sint16)(v.x + h + w), (sint16)(v.y + h - w))};
    const scr_coord screen[4] = {scr_coord((scr_coord_val)sw, 0), scr_coord(0, 0),
                                 scr_coord(0, (scr_coord_val)sh),
                                 scr_coord((scr_coord_val)sw, (scr_coord_val)sh)};
    for (int i = 0; i < 4; i++) {
        sint32 fi, fj;
        if (vp->get_ground_on_screen_coordinate(screen[i], fi, fj)) corner[i] = koord((sint16)fi, (sint16)fj);
    }
    for (int i = 0; i < 4; i++) {
        const scr_coord a = karte_to_screen(corner[i]) + p, b = karte_to_screen(corner[(i + 1) % 4]) + p;
        display_direct_line_rgb(a.x, a.y, b.x, b.y, idx(171));
    }
}

// Tests the tile at last_world_pos, then its neighbours in the four main directions, and with
// enlarge also the tiles two steps away. Nearer tiles win, diagonal neighbours are not tested, and
// null means that nothing was found.
const fabrik_t* reliefkarte_t::get_fab(koord, bool enlarge) const {
    if (const fabrik_t* f = fabrik_t::get_fab(last_world_pos)) return f;
    for (int step = 1; step <= (enlarge ? 2 : 1); step++) {
        for (const koord& d : koord::nsew) {
            const koord k((sint16)(last_world_pos.x + step * d.x), (sint16)(last_world_pos.y + step * d.y));
            if (const fabrik_t* f = fabrik_t::get_fab(k)) return f;
        }
    }
    return nullptr;
}

const fabrik_t* reliefkarte_t::draw_fab_connections(PIXVAL colour, scr_coord p) const {
    const fabrik_t* fab = get_fab(last_world_pos, true);
    const karte_t* welt = karte_t::world;
    if (!fab || !welt) return fab;
    const scr_coord from = karte_to_screen(fab->get_pos().get_2d()) + p;
    const vector_tpl<koord>& targets =
        (event_get_last_control_shift() & 1) ? fab->get_suppliers() : fab->get_lieferziele();
    // Bit 10 of the tick count flips every 1024 ticks, which makes the target markers blink.
    const PIXVAL box = idx((welt->get_ticks() >> 10) & 1 ? 131 : 215);
    for (const koord& k : targets) {
        const fabrik_t* target = fabrik_t::get_fab(k);
        if (!target) continue;
        const scr_coord to = karte_to_screen(k) + p;
        display_direct_line_rgb(from.x, from.y, to.x, to.y, colour);
        display_fillbox_wh_clip_rgb((scr_coord_val)(to.x - 1), (scr_coord_val)(to.y - 1), 3, 3, box, true);
        const char* name = translator::translate(target->get_name());
        const sint32 bw = display_calc_proportional_string_len_width(name, 0x7FFF) + 8;
        sint32 x = p.x;
        if (to.x + 10 > p.x) x = std::min<sint32>(to.x + 10, p.x + get_size().w - bw);
        name_plate((scr_coord_val)x, to.y, 5, name);
    }
    return fab;
}

// Each event, a mere mouse move included, stores the tile under the mouse for the labels of the
// next draw. Only a left press or drag moves the view; those events return true even without a
// viewport, all others false.
bool reliefkarte_t::infowin_event(const event_t* ev) {
    last_world_pos = screen_to_karte(scr_coord((scr_coord_val)ev->mx, (scr_coord_val)ev->my));
    const bool left = (ev->ev_class == EV_PRESS || ev->ev_class == EV_DRAG) && ev->ev_code == BUTTON_LEFT;
    if (!left) return false;
    karte_t* welt = karte_t::world;
    viewport_t* vp = welt ? welt->get_viewport() : nullptr;
    if (!vp) return true;
    vp->set_follow_convoi(convoihandle_t());
    // The height is looked up only for tiles inside the world; a click beyond its edge uses 0.
    const sint8 z = welt->is_within_limits(last_world_pos) ? welt->min_hgt(last_world_pos) : 0;
    vp->change_world_position(koord3d(last_world_pos, z));
    return true;
}
