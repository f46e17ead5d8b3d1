/*
 * Computes the minimap's image from the world's tiles and converts between tiles, pixels and zoom
 * steps. calc_map sizes the image and runs calc_map_pixel over the tiles; that paints the relief
 * colour first and then lets calc_mode_color paint over it, both through set_relief_farbe. Single
 * tiles changed between two full passes take the same path, so they rely on the offset and image
 * left by the last calc_map. Mode, visibility and running maxima are static, while needs_redraw
 * carries the request for a new pass to the next draw.
 */
#include "gui/reliefkarte.h"

#include <algorithm>

#include "bauer/goods_manager.h"
#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "dataobj/loadsave.h"
#include "dataobj/powernet.h"
#include "descriptor/building_desc.h"
#include "descriptor/building_tile_desc.h"
#include "descriptor/factory_desc.h"
#include "jorcity.h"
#include "jordebug.h"
#include "jorfab.h"
#include "jorhalt.h"
#include "jorobj.h"
#include "jorplan.h"
#include "jorworld.h"
#include "obj/gebaeude.h"
#include "obj/leitung2.h"
#include "player/jorplay.h"
#include "utils/jorrandom.h"

namespace {

// Indexed by calc_hoehe_farbe: places 0 to 4 serve heights at or below the water level, places 5
// to 35 heights above it.
const uint8 map_type_color[36] = {97,  99,  19,  21,  23,  160, 161, 162, 163, 164, 165, 166,
                                  167, 205, 206, 207, 172, 174, 159, 158, 157, 156, 154, 115,
                                  114, 113, 112, 216, 217, 218, 219, 220, 221, 222, 223, 224};

const uint8 severity_color[10] = {106, 2, 85, 86, 29, 30, 171, 71, 39, 132};

constexpr PIXVAL vehicle_colour_idx = 171;

PIXVAL owner_colour(const player_t* owner) {
    return color_idx_to_rgb((PIXVAL)(owner->get_player_color1() + 3));
}

// The linear step in 64 bits, so that large amounts and maxima cannot overflow.
PIXVAL severity_step(sint64 amount, sint64 max_value) {
    if (max_value == 0) return color_idx_to_rgb(severity_color[0]);
    // The + 1 keeps an amount equal to the maximum below step 10: 99 of 99 gives 990 / 100 = 9,
    // and 50 of 99 gives 5. The clamp catches amounts outside the range.
    const sint64 step = std::clamp<sint64>(amount * 10 / (max_value + 1), 0, 9);
    return color_idx_to_rgb(severity_color[step]);
}

// The conversions multiply by one factor and divide by the other, so one of them has to be 1;
// change_zoom_factor and rdwr keep to this.
void check_zoom(sint16 zoom_in, sint16 zoom_out) {
    if (zoom_in != 1 && zoom_out != 1) dbg->fatal("reliefkarte_t", "zoom_in ==1 || zoom_out ==1");
}

} // namespace

reliefkarte_t::MAP_MODES reliefkarte_t::mode = reliefkarte_t::MAP_TOWN;
reliefkarte_t::MAP_MODES reliefkarte_t::last_mode = reliefkarte_t::MAP_TOWN;
bool reliefkarte_t::is_visible = false;
// Zero marks these three maxima as not yet gathered: calc_mode_color raises such a maximum to 1
// and asks for another pass.
sint32 reliefkarte_t::max_cargo = 0;
sint32 reliefkarte_t::max_passed = 0;
sint32 reliefkarte_t::max_building_level = 0;
sint32 reliefkarte_t::max_service = 1;
sint32 reliefkarte_t::max_transfer = 1;
sint32 reliefkarte_t::max_origin = 1;
sint32 reliefkarte_t::max_waiting = 1;
sint32 reliefkarte_t::max_tourist_ziele = 1;
sint32 reliefkarte_t::max_waiting_change = 1;
uint8 reliefkarte_t::colore_idx = 0;

reliefkarte_t::reliefkarte_t() {
    mode = MAP_TOWN;
}

reliefkarte_t::~reliefkarte_t() {
    delete relief;
}

reliefkarte_t* reliefkarte_t::get_karte() {
    static reliefkarte_t single_instance;
    return &single_instance;
}

void reliefkarte_t::set_mode(MAP_MODES new_mode) {
    mode = new_mode;
    get_karte()->needs_redraw = true;
}

// The cast wraps, so a counter of 0 gives 255, and the result differs from the current counter in
// every case.
uint8 reliefkarte_t::stale_schedule_counter() {
    const karte_t* welt = karte_t::world;
    return (uint8)((welt ? welt->get_schedule_counter() : 0) - 1);
}

sint16 reliefkarte_t::max_zoom_in() {
    const karte_t* welt = karte_t::world;
    const sint32 size_max = welt ? welt->get_size_max() : 0;
    // Keeps (width + height) * zoom_in, the isometric extent, within 16 bits: a longest side of
    // 4096 gives 32767 / 8192 = 3.
    sint32 limit = size_max > 0 ? 32767 / (2 * size_max) : 16;
    return (sint16)std::clamp<sint32>(limit, 1, 16);
}

scr_size reliefkarte_t::get_max_size() const {
    const karte_t* welt = karte_t::world;
    if (!welt) return scr_size(0, 0);
    const sint32 w = welt->get_size().x, h = welt->get_size().y;
    if (isometric) {
        return scr_size((scr_coord_val)(((w + h) * zoom_in - 1) / zoom_out + 2 * zoom_in),
                        (scr_coord_val)(((w + h) * zoom_in / 2) / zoom_out));
    }
    return scr_size((scr_coord_val)(w * zoom_in / zoom_out), (scr_coord_val)(h * zoom_in / zoom_out));
}

scr_coord reliefkarte_t::karte_to_screen(const koord& k) const {
    check_zoom(zoom_in, zoom_out);
    sint32 x = k.x * zoom_in, y = k.y * zoom_in;
    if (isometric) {
        const sint32 h = karte_t::world ? karte_t::world->get_size().y : 0;
        // Adding the map height keeps the leftmost tile, (0, h - 1), at zoom_in - 1 and so no tile
        // falls below zero. With h = 64 at 1:1, tile (10, 20) goes to x = 10 + 64 - 20 - 1 = 53
        // and y = 30 / 2 = 15.
        const sint32 xi = x + zoom_in * h - y - 1;
        y = (x + y) / 2;
        x = xi;
    }
    return scr_coord((scr_coord_val)(x / zoom_out), (scr_coord_val)(y / zoom_out));
}

koord reliefkarte_t::screen_to_karte(const scr_coord& p) const {
    check_zoom(zoom_in, zoom_out);
    const sint32 x = p.x * zoom_out / zoom_in, y = p.y * zoom_out / zoom_in;
    if (!isometric) return koord((sint16)x, (sint16)y);
    const sint32 h = karte_t::world ? karte_t::world->get_size().y : 0;
    const sint32 kx = (x + 2 * y - h) / 2;
    return koord((sint16)kx, (sint16)(2 * y - kx));
}

bool reliefkarte_t::change_zoom_factor(bool magnify) {
    // Magnifying first brings zoom_out back to 1 and only then raises zoom_in; shrinking goes the
    // opposite way. Thus one factor stays 1, as check_zoom demands.
    if (magnify) {
        if (zoom_out > 1) {
            zoom_out--;
        } else if (zoom_in < max_zoom_in()) {
            zoom_in++;
        } else {
            return false;
        }
    } else {
        if (zoom_in > 1) {
            zoom_in--;
        } else if (zoom_out <= 15) {
            zoom_out++;
        } else {
            return false;
        }
    }
    set_size(get_max_size());
    needs_redraw = true;
    return true;
}

void reliefkarte_t::init() {
    delete relief;
    relief = nullptr;
    needs_redraw = true;
    // With the image gone, tile updates return at once until the next calc_map sets this again.
    is_visible = false;
    calc_map_size();
    max_passed = max_cargo = max_building_level = 0;
    max_service = max_transfer = max_origin = max_waiting = max_tourist_ziele = 1;
    set_current_cnv(convoihandle_t());
}

void reliefkarte_t::calc_map_size() {
    set_size(get_max_size());
    needs_redraw = true;
}

void reliefkarte_t::invalidate_map_lines_cache() {
    needs_redraw = true;
    last_schedule_counter = stale_schedule_counter();
}

void reliefkarte_t::set_current_cnv(convoihandle_t cnv) {
    // The caches may hold another convoy's segments or the whole network, so both are emptied
    // before adding. The stale counter below lets a null handle's empty overlay be rebuilt from
    // the network.
    schedule_cache.clear();
    stop_cache.clear();
    colore_idx = 0;
    current_cnv = cnv;
    add_to_schedule_cache(cnv, true);
    last_schedule_counter = stale_schedule_counter();
}

void reliefkarte_t::set_city(const stadt_t* new_city) {
    if (new_city == city) return;
    city = new_city;
    if (city) pax_destinations_last_change = city->get_pax_destinations_new_change();
    calc_map();
}

void reliefkarte_t::calc_map() {
    const scr_size sz = get_size();
    const unsigned w = (unsigned)std::max<sint32>(0, std::min(new_size.w, sz.w));
    const unsigned h = (unsigned)std::max<sint32>(0, std::min(new_size.h, sz.h));
    if (!relief || relief->get_width() != w || relief->get_height() != h) {
        delete relief;
        relief = new array2d_tpl<PIXVAL>(w, h);
    }
    // These assignments come before the loops: set_relief_farbe places tiles by cur_off,
    // calc_map_pixel paints only while is_visible is set, and calc_mode_color may set needs_redraw
    // again, a request that clearing it afterwards would lose.
    cur_off = new_off;
    cur_size = new_size;
    needs_redraw = false;
    is_visible = true;

    const karte_t* welt = karte_t::world;
    // Without a visible pixel no tile needs computing.
    if (!welt || w == 0 || h == 0) return;
    const koord size = welt->get_size();
    if (isometric) {
        // The diamond of the map leaves the image's corners uncovered, so they get a background
        // first. Tiles outside the visible part are clipped when painted.
        relief->init(color_idx_to_rgb(240));
        for (sint16 y = 0; y < size.y; y++) {
            for (sint16 x = 0; x < size.x; x++) calc_map_pixel(koord(x, y));
        }
        return;
    }
    // The + 1 takes in a tile cut by the edge: offset 10 and width 20 at zoom_in 4 give tiles 2 to
    // 7, those that pixels 10 to 29 touch. Zoomed out, only one tile per pixel is computed.
    const sint32 sx = cur_off.x * zoom_out / zoom_in, sy = cur_off.y * zoom_out / zoom_in;
    const sint32 ex = sx + (sint32)w * zoom_out / zoom_in + 1;
    const sint32 ey = sy + (sint32)h * zoom_out / zoom_in + 1;
    for (sint32 y = sy; y < ey; y += zoom_out) {
        for (sint32 x = sx; x < ex; x += zoom_out) calc_map_pixel(koord((sint16)x, (sint16)y));
    }
}

void reliefkarte_t::set_relief_color_clip(sint16 x, sint16 y, PIXVAL colour) {
    if (!relief || x < 0 || y < 0 || (unsigned)x >= relief->get_width() ||
        (unsigned)y >= relief->get_height()) {
        return;
    }
    relief->at(x, y) = colour;
}

void reliefkarte_t::set_relief_farbe(koord k, PIXVAL colour) {
    const karte_t* welt = karte_t::world;
    if (!relief || !welt || !welt->is_within_limits(k)) return;
    const scr_coord s = karte_to_screen(k);
    // The image was computed for cur_off; new_off may already hold a later scroll position and
    // would misplace the tile.
    const sint32 px = s.x - cur_off.x, py = s.y - cur_off.y;
    if (!isometric) {
        // The zoom_in x zoom_in block is cut to the image once, so the loops can write without a
        // test for each pixel.
        const sint32 x0 = std::max<sint32>(px, 0), y0 = std::max<sint32>(py, 0);
        const sint32 x1 = std::min<sint32>(px + zoom_in, (sint32)relief->get_width());
        const sint32 y1 = std::min<sint32>(py + zoom_in, (sint32)relief->get_height());
        for (sint32 y = y0; y < y1; y++) {
            for (sint32 x = x0; x < x1; x++) relief->at(x, y) = colour;
        }
        return;
    }
    if (zoom_out > 1) {
        set_relief_color_clip((sint16)px, (sint16)py, colour);
        return;
    }
    // The tile is a diamond n pixels wide with d rows above and below its middle. zoom_in 8 gives
    // n = 16 and d = 17 / 5 + 16 / 9 = 4, with rows of 16, 12, 8, 4 and 0 pixels from the middle
    // outwards.
    const sint32 n = 2 * zoom_in;
    const sint32 d = (n + 1) / 5 + n / 9;
    if (d == 0) {
        // One row of two pixels, the whole isometric map at 1:1.
        if (py < 0 || py >= (sint32)relief->get_height()) return;
        const sint32 w = (sint32)relief->get_width();
        if (px >= 0 && px < w) relief->at(px, py) = colour;
        if (px + 1 >= 0 && px + 1 < w) relief->at(px + 1, py) = colour;
        return;
    }
    for (sint32 x = px; x < px + n; x++) set_relief_color_clip((sint16)x, (sint16)(py + d), colour);
    for (sint32 r = 1; r <= d; r++) {
        // An odd zoom_in adds one pixel at the right end: zoom_in 3 draws 3 pixels for r = 1
        // instead of 2.
        const sint32 end = px + n - 2 + ((n / 2) % 2) - 2 * (r - 1);
        for (sint32 x = px + 2 * r; x < end; x++) {
            set_relief_color_clip((sint16)x, (sint16)(py + d - r), colour);
            set_relief_color_clip((sint16)x, (sint16)(py + d + r), colour);
        }
    }
}

void reliefkarte_t::calc_map_pixel(koord k) {
    if (!is_visible) return;
    const karte_t* welt = karte_t::world;
    if (!welt) return;
    const planquadrat_t* plan = welt->access(k);
    if (!plan || plan->get_boden_count() == 0) return;
    const grund_t* gr = plan->get_boden_bei((uint8)(plan->get_boden_count() - 1));
    if (!gr) return;
    // The object list is looked at only when there is one: most tiles of a map hold nothing.
    if (mode != MAP_PAX_DEST && gr->get_top() > 0 && gr->get_convoi_vehicle()) {
        set_relief_farbe(k, color_idx_to_rgb(vehicle_colour_idx));
        return;
    }
    // The relief goes first, so that a tile the mode does not colour loses what an earlier mode or
    // vehicle left there.
    set_relief_farbe(k, calc_relief_farbe(gr));
    PIXVAL colour;
    if ((mode & ~(uint32)MAP_MODE_FLAGS) != PLAIN && calc_mode_color(k, gr, colour))
        set_relief_farbe(k, colour);
}

bool reliefkarte_t::calc_mode_color(koord k, const grund_t* gr, PIXVAL& colour) {
    // With the overlay bits masked off, a single base bit has to remain; two together match no
    // case and keep the relief.
    switch ((uint32)mode & ~(uint32)MAP_MODE_FLAGS) {
    case MAP_PASSENGER:
    case MAP_MAIL: {
        const uint8 catg = (mode & MAP_MAIL) ? goods_manager_t::INDEX_MAIL : goods_manager_t::INDEX_PAS;
        const planquadrat_t* plan = karte_t::world->access(k);
        if (plan->get_haltlist_count() == 0) return false;
        const halthandle_t halt = plan->get_haltlist()[0];
        if (!halt.is_bound() || !halt->is_enabled(catg) || halt->get_connections(catg).empty()) {
            return false;
        }
        if (!halt->get_owner()) return false;
        colour = owner_colour(halt->get_owner());
        return true;
    }
    case MAP_FREIGHT:
    case MAP_TRAFFIC: {
        const bool freight = (mode & MAP_FREIGHT) != 0;
        sint32& max_value = freight ? max_cargo : max_passed;
        // A zero maximum is raised and the whole image follows at the next draw.
        if (max_value == 0) {
            max_value = 1;
            needs_redraw = true;
            return false;
        }
        const weg_t* w = gr->get_weg_nr(0);
        if (!w) return false;
        const int stat = freight ? weg_t::WAY_STAT_GOODS : weg_t::WAY_STAT_CONVOIS;
        sint32 amount = w->get_statistics(1, stat);
        if (const weg_t* w2 = gr->get_weg_nr(1)) amount += w2->get_statistics(1, stat);
        // The maximum grows during a pass, so tiles painted earlier keep a colour measured against
        // a smaller one until the next recompute.
        max_value = std::max(max_value, amount);
        colour = calc_severity_color_log(amount, max_value);
        return true;
    }
    case MAP_TRACKS: {
        const weg_t* w = gr->get_weg(track_wt);
        if (!w) return false;
        colour = color_idx_to_rgb(w->is_electrified() ? 131 : 215);
        if (w->has_sign() || w->has_signal()) colour = color_idx_to_rgb(171);
        return true;
    }
    case MAX_SPEEDLIMIT: {
        const sint32 speed = gr->get_max_speed();
        if (speed == 0) return false;
        // A fixed top replaces the running maximum: 120 gives 1200 / 451 = step 2, and speeds from
        // 406 on reach step 9.
        colour = calc_severity_color(speed, 450);
        return true;
    }
    case MAP_POWERLINES: {
        const leitung_t* lt = static_cast<const leitung_t*>(gr->get_leitung());
        const powernet_t* net = lt ? lt->get_net() : nullptr;
        if (!net) return false;
        uint64 demand = net->get_demand(), supply = net->get_supply();
        // Both scaled down alike, so that the step's product stays in range.
        while (supply > 0x7FFFFFFFull || demand > 0x7FFFFFFFull) {
            demand >>= 1;
            supply >>= 1;
        }
        colour = severity_step((sint64)demand, (sint64)supply);
        return true;
    }
    case MAP_FOREST: {
        // At least two objects are needed, the last one a tree; a tile with a single object keeps
        // the relief.
        if (gr->get_top() < 2) return false;
        const obj_t* last = gr->obj_bei((uint8)(gr->get_top() - 1));
        if (!last || last->get_typ() != obj_t::baum) return false;
        colour = color_idx_to_rgb(140);
        return true;
    }
    case MAP_OWNER: {
        bool painted = false;
        // A stop comes before the way, which is not tried even when the stop has no owner. An
        // owned building is tested last and overrides both.
        const halthandle_t halt = gr->get_halt();
        if (halt.is_bound()) {
            if (halt->get_owner()) {
                colour = owner_colour(halt->get_owner());
                painted = true;
            }
        } else if (const weg_t* w = gr->get_weg_nr(0)) {
            colour = w->get_owner() ? owner_colour(w->get_owner()) : color_idx_to_rgb(155);
            painted = true;
        }
        if (const gebaeude_t* gb = static_cast<const gebaeude_t*>(gr->find_building())) {
            if (gb->get_owner()) {
                colour = owner_colour(gb->get_owner());
                painted = true;
            }
        }
        return painted;
    }
    case MAP_LEVEL: {
        if (max_building_level == 0) {
            max_building_level = 1;
            needs_redraw = true;
            return false;
        }
        if (gr->get_typ() != grund_t::fundament) return false;
        const gebaeude_t* gb = static_cast<const gebaeude_t*>(gr->find_building());
        if (!gb || !gb->is_city_building() || !gb->get_tile() || !gb->get_tile()->get_desc()) {
            return false;
        }
        const sint32 level = gb->get_tile()->get_desc()->get_level();
        max_building_level = std::max(max_building_level, level);
        colour = calc_severity_color(level, max_building_level);
        return true;
    }
    default:
        return false;
    }
}

void reliefkarte_t::rdwr(loadsave_t* file) {
    file->rdwr_short(zoom_out);
    file->rdwr_short(zoom_in);
    file->rdwr_bool(isometric);
    // Checked on loading because a factor of 0 would divide by zero in the conversions, and two
    // factors above 1 would hit the fatal error in check_zoom.
    if (file->is_loading() &&
        (zoom_out < 1 || zoom_out > 16 || zoom_in < 1 || zoom_in > 16 || (zoom_out > 1 && zoom_in > 1))) {
        dbg->warning("reliefkarte_t::rdwr()", "zoom %i:%i is out of range, reset to 1:1", zoom_in, zoom_out);
        zoom_out = zoom_in = 1;
    }
}

PIXVAL reliefkarte_t::calc_severity_color(sint32 amount, sint32 max_value) {
    if (max_value == 0) return color_idx_to_rgb(106);
    return severity_step(amount, max_value);
}

PIXVAL reliefkarte_t::calc_severity_color_log(sint32 amount, sint32 max_value) {
    if (max_value <= 1) return color_idx_to_rgb(106);
    // amount * 1024 leaves 32 bits from 2^22 on.
    const sint64 q = std::clamp<sint64>((sint64)amount * 1024 / ((sint64)max_value + 1), 0, 0xFFFFFFFFll);
    // Each halving of the amount costs about one step: with a maximum of 1023, an amount of 1023
    // gives step 9, 511 step 8 and 255 step 7, so small amounts stay distinguishable.
    const uint32 step = std::min<uint32>(log2((uint32)q), 9);
    return color_idx_to_rgb(severity_color[step]);
}

PIXVAL reliefkarte_t::calc_hoehe_farbe(sint16 height, sint16 water_level) {
    const karte_t* welt = karte_t::world;
    sint32 max_h = welt ? welt->get_settings().get_world_maximum_height() : 32;
    if (max_h <= 0) max_h = 1;
    sint32 step;
    if (height > water_level) {
        const sint32 d = (height - water_level) * 31;
        // Rounded up, so that land just above the water gets at least step 1. With max_h 32 and 10
        // levels above the water, 310 / 32 is 9 with a remainder, hence step 10 and place 14.
        step = d / max_h + (d % max_h ? 1 : 0);
    } else {
        step = height - water_level;
    }
    // The + 4 puts the water level itself at place 4; each level deeper goes one place down,
    // ending at place 0.
    return color_idx_to_rgb(map_type_color[std::clamp<sint32>(step + 4, 0, 35)]);
}

PIXVAL reliefkarte_t::calc_relief_farbe(const grund_t* gr) {
    const karte_t* welt = karte_t::world;
    if (!gr || !welt) return color_idx_to_rgb(map_type_color[0]);
    // The order of the tests sets the priority: a stop hides the ground type, the special ground
    // types hide ways, a way hides a power line, and height colours what is left.
    if (gr->is_halt() && gr->get_halt().is_bound()) return color_idx_to_rgb(131);
    switch (gr->get_typ()) {
    case grund_t::brueckenboden:
        return color_idx_to_rgb(232);
    case grund_t::tunnelboden:
        return color_idx_to_rgb(189);
    case grund_t::monorailboden:
        return color_idx_to_rgb(155);
    case grund_t::fundament: {
        const gebaeude_t* gb = static_cast<const gebaeude_t*>(gr->find_building());
        const fabrik_t* fab = gb ? gb->get_fabrik() : nullptr;
        if (fab && fab->get_desc()) return color_idx_to_rgb(fab->get_desc()->get_color());
        return color_idx_to_rgb(212);
    }
    case grund_t::wasser: {
        const gebaeude_t* gb = static_cast<const gebaeude_t*>(gr->find_building());
        const fabrik_t* fab = gb ? gb->get_fabrik() : nullptr;
        if (fab && fab->get_desc()) return color_idx_to_rgb(fab->get_desc()->get_color());
        const koord k = gr->get_pos().get_2d();
        // Depth is measured from this tile's own water height, not from the groundwater level used
        // for land below.
        return calc_hoehe_farbe((sint16)(welt->lookup_hgt(k) + gr->get_grund_hang() % 3),
                                welt->get_water_hgt(k));
    }
    default:
        break;
    }
    if (const weg_t* w = gr->hat_wege() ? gr->get_weg_nr(0) : nullptr) {
        switch (w->get_waytype()) {
        case road_wt:
            return color_idx_to_rgb(208);
        case track_wt:
        case tram_wt:
            return color_idx_to_rgb(185);
        case water_wt:
            return color_idx_to_rgb(147);
        case air_wt:
            return color_idx_to_rgb(28);
        default:
            return color_idx_to_rgb(135);
        }
    }
    if (gr->get_top() > 0 && gr->get_leitung()) return color_idx_to_rgb(55);
    const sint16 h = (sint16)(gr->get_hoehe() + gr->get_grund_hang() % 3);
    const sint16 gw = welt->get_groundwater();
    // Land at or below the groundwater would get a water colour, so it is measured against a level
    // one below itself: the difference is then 1, place 5 at a maximum height of 32.
    return gr->get_hoehe() > gw ? calc_hoehe_farbe(h, gw) : calc_hoehe_farbe(h, (sint16)(h - 1));
}
