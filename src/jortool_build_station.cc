/*
 * Builds stops, docks and station extensions from a click, a dragged rectangle or a held mouse
 * button. The default parameter names the building, and get_desc reads it afresh wherever it is
 * needed, so nothing here caches the descriptor. do_work sends one tile or a rectangle through
 * process, which runs check_pos and then picks the builder by building type. For stops on ways,
 * tool_station_aux finishes its checks before it changes the map, using neighbour_layout for the
 * orientation, can_lay for the tiles and suche_nahe_haltestelle for a stop to join. Refusals
 * travel back as strings and null means no refusal; a drag drops them.
 */
#include "jortool_build_station.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bauer/hausbauer.h"
#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "dataobj/environment.h"
#include "dataobj/settings.h"
#include "dataobj/translator.h"
#include "gui/jorwin.h"
#include "gui/station_building_select.h"
#include "descriptor/building_desc.h"
#include "descriptor/skin_desc.h"
#include "descriptor/way_desc.h"
#include "jordebug.h"
#include "jorhalt.h"
#include "jorplan.h"
#include "jortool_build_way.h"
#include "jorworld.h"
#include "network/network.h"
#include "network/nwc_tool.h"
#include "obj/gebaeude.h"
#include "obj/zeiger.h"
#include "player/jorplay.h"
#include "utils/jorstring.h"

namespace {

const char* const NOT_YOURS = "Das Feld gehoert\neinem anderen Spieler\n";

// Accepts a null ground and then gives null. The cast relies on suche_obj being asked for gebaeude
// objects only.
gebaeude_t* building_on(const grund_t* gr) {
    return gr ? static_cast<gebaeude_t*>(gr->suche_obj(obj_t::gebaeude)) : nullptr;
}

// One factor is widened first, so the product and the prices multiplied by it are computed in 64
// bits.
sint64 area_of(const building_desc_t* desc) {
    return (sint64)desc->get_size().x * desc->get_size().y;
}

// The array from create_name belongs to this function, which must release it with delete[] once
// the stop has been named.
void name_new_stop(halthandle_t halt, koord k, const char* type_name) {
    char* name = halt->create_name(k, type_name);
    halt->set_name(name);
    delete[] name;
}

// Shows the stop's catchment when the display is on and the cursor stands on k.
void show_coverage(halthandle_t halt, koord k) {
    const karte_t* welt = karte_t::world;
    if (env_t::station_coverage_show && welt->get_zeiger() && welt->get_zeiger()->get_pos().get_2d() == k) {
        halt->mark_unmark_coverage(true);
    }
}

// A script can set the local flag too, so both flags are needed to tell a person at this machine
// from one.
bool used_locally(uint8 flags) {
    return (flags & tool_t::WFL_LOCAL) && !(flags & tool_t::WFL_SCRIPT);
}

// get_tooltip returns a pointer into this buffer, so its text holds only until the next tooltip of
// a station tool is composed.
char tool_text[1024];

} // namespace

// The parameter is a name, optionally followed by a comma and a rotation: "Pier,2" gives the
// building Pier and rotation 2, while plain "Pier" leaves rotation at -1, meaning none chosen. The
// last comma splits, so a name that contains a comma needs an explicit rotation after it. Null
// stands for a bad rotation as well as an unknown building, and callers must test for it.
const building_desc_t* tool_build_station_t::get_desc(sint8& rotation) const {
    std::string name = get_default_param();
    rotation = -1;
    const size_t comma = name.rfind(',');
    if (comma != std::string::npos) {
        const char* text = name.c_str() + comma + 1;
        char* end = nullptr;
        const long r = std::strtol(text, &end, 10);
        // end == text catches a missing number, as in "Pier,", and *end != 0 catches trailing
        // characters, as in "Pier,2x". The range check comes before the narrowing to sint8.
        if (end == text || *end != 0 || r < -1 || r > 15) {
            dbg->warning("tool_build_station_t::get_desc()", "no rotation -1 to 15 in \"%s\"",
                         get_default_param());
            return nullptr;
        }
        rotation = (sint8)r;
        name.resize(comma);
    }
    const building_tile_desc_t* tile = hausbauer_t::find_tile(name.c_str(), 0);
    return tile ? tile->get_desc() : nullptr;
}

// Only for a generic_stop is the descriptor's extra value read as a waytype. Extensions stand on
// no particular way and give invalid_wt.
waytype_t tool_build_station_t::get_waytype() const {
    sint8 rotation;
    const building_desc_t* desc = get_desc(rotation);
    if (!desc) return invalid_wt;
    switch (desc->get_type()) {
    case building_desc_t::dock:
    case building_desc_t::flat_dock:
        return water_wt;
    case building_desc_t::generic_stop:
        return (waytype_t)desc->get_extra();
    default:
        return invalid_wt;
    }
}

// Hides the tool where check_pos would refuse it anyway. An allow_underground of 0 means surface
// only and 1 means underground only; other values pass in both views. Airport stops never count as
// underground buildings.
image_id tool_build_station_t::get_icon(player_t*) const {
    sint8 rotation;
    const building_desc_t* desc = get_desc(rotation);
    if (!desc) return IMG_EMPTY;
    const bool stop = desc->get_type() == building_desc_t::generic_stop;
    if (grund_t::underground_mode == grund_t::ugm_all) {
        if (!stop || desc->get_extra() == air_wt || desc->get_allow_underground() == 0) return IMG_EMPTY;
    } else if (grund_t::underground_mode == grund_t::ugm_none) {
        if (stop && desc->get_allow_underground() == 1) return IMG_EMPTY;
    }
    return icon;
}

const char* tool_build_station_t::get_tooltip(const player_t*) const {
    sint8 rotation;
    const building_desc_t* desc = get_desc(rotation);
    if (!desc) return "";
    const uint8 type = desc->get_type();
    if (type != building_desc_t::dock && type != building_desc_t::generic_stop &&
        type != building_desc_t::generic_extension && type != building_desc_t::flat_dock) {
        return "Illegal description";
    }
    const karte_t* welt = karte_t::world;
    const settings_t& s = welt->get_settings();
    // A stop is priced per single tile, anything else for its whole footprint: a dock of 2 by 3
    // tiles shows six times the price, maintenance and capacity of the descriptor.
    const sint64 n = type == building_desc_t::generic_stop ? 1 : area_of(desc);
    const sint64 price = desc->get_price(s) * n;
    const sint64 maint = welt->scale_with_month_length(desc->get_maintenance(s) * n);
    const sint64 capacity = (sint64)desc->get_capacity() * n;
    char money[64];
    char maint_text[64];
    money_to_string(money, (double)price / 100.0);
    money_to_string(maint_text, (double)maint / 100.0);
    int len = snprintf(tool_text, sizeof(tool_text), "%s, %s (%s)", translator::translate(desc->get_name()),
                       money, maint_text);
    // snprintf returns the length the full text would have had, so after a truncation len is at
    // least the buffer size. The test then stops further additions; without it the remaining size
    // would wrap round to a huge unsigned number.
    auto add = [&](const char* fmt, auto... args) {
        if (len >= 0 && (size_t)len < sizeof(tool_text))
            len += snprintf(tool_text + len, sizeof(tool_text) - (size_t)len, fmt, args...);
    };
    // The three low bits are the kinds of load: 1 passengers, 2 mail, 4 freight. A value of 5
    // lists passengers and freight after the capacity.
    if (desc->get_enabled() & 7) {
        add(", %d", (int)capacity);
        if (desc->get_enabled() & 1) add(" %s", translator::translate("Passagiere"));
        if (desc->get_enabled() & 2) add(" %s", translator::translate("Post"));
        // A building that takes none of the three still adds general storage, but only while the
        // settings keep one common capacity for the stop.
        if (desc->get_enabled() & 4) add(" %s", translator::translate("Fracht"));
    } else if (!s.is_separate_halt_capacities()) {
        add(", %s %d", translator::translate("Storage capacity"), (int)capacity);
    }
    return tool_text;
}

// The two corners may come in any order, since the loops run from the smaller to the larger
// coordinate. Positions without ground are skipped.
void tool_build_station_t::mark_tiles(player_t*, const koord3d& start, const koord3d& end) {
    karte_t* welt = karte_t::world;
    cleanup(false);
    for (sint16 x = std::min(start.x, end.x); x <= std::max(start.x, end.x); x++) {
        for (sint16 y = std::min(start.y, end.y); y <= std::max(start.y, end.y); y++) {
            grund_t* gr = welt->lookup_kartenboden(koord(x, y));
            if (!gr) continue;
            // A slope number is a base 3 number with one digit of 0 to 2 per corner, weighted 1,
            // 3, 9 and 27 for south-west, south-east, north-east and north-west. Ground 4 (1 + 3)
            // under a way slope of 36 (9 + 27) gives 40, all four corners raised by one.
            const slope_t::type g = gr->get_grund_hang(), w = gr->get_weg_hang();
            // Every corner at the higher of the ground's and the way's.
            const slope_t::type high =
                (slope_t::type)(std::max(slope_t::corner_sw(g), slope_t::corner_sw(w)) +
                                3 * std::max(slope_t::corner_se(g), slope_t::corner_se(w)) +
                                9 * std::max(slope_t::corner_ne(g), slope_t::corner_ne(w)) +
                                27 * std::max(slope_t::corner_nw(g), slope_t::corner_nw(w)));
            auto* marker = new zeiger_t(gr->get_pos(), nullptr);
            marker->set_foreground_image(grund_t::get_marker_image(g, false));
            marker->set_image(grund_t::get_marker_image(high, true));
            // A marker enters the marked list only after the tile has taken it. A refused one has
            // no other owner and is deleted here.
            if (!gr->obj_add(marker)) {
                delete marker;
                continue;
            }
            marked.append(marker);
        }
    }
}

bool tool_build_station_t::exit(player_t* player) {
    two_click_tool_t::init(player);
    return true;
}

// False means the tool does not become ready: either the building is unknown, or the selection
// window was opened instead so that the player can pick a rotation first.
bool tool_build_station_t::init(player_t* player) {
    two_click_tool_t::init(player);
    // do_work calls init when it starts a drag and clears this flag afterwards, so the default has
    // to be set here and not later.
    one_click = true;
    sint8 rotation;
    const building_desc_t* desc = get_desc(rotation);
    if (!desc) return false;
    const skin_desc_t* skin = desc->get_cursor();
    cursor = skin && skin->get_count() > 0 ? skin->get_image_id(0) : IMG_EMPTY;
    // Window and cursor area concern only the person at this machine. For other callers the tool
    // is ready at this point.
    if (!used_locally(flags)) return true;
    const uint8 type = desc->get_type();
    if ((type == building_desc_t::generic_extension || type == building_desc_t::flat_dock) &&
        desc->get_all_layouts() > 1) {
        if ((flags & WFL_CTRL) && rotation == -1) {
            destroy_win(magic_station_building_select);
            create_win(new station_building_select_t(desc), w_info, magic_station_building_select);
            return false;
        }
        // With a chosen rotation the cursor covers the footprint of the building instead of the
        // catchment area.
        if (rotation >= 0) {
            cursor_area = desc->get_size(rotation);
            cursor_centered = false;
            cursor_offset = koord(0, 0);
            // These two rotations anchor a flat dock at the opposite corner of its area: a
            // footprint of 1 by 3 gets the offset 0,2.
            if (type == building_desc_t::flat_dock && (rotation == 2 || rotation == 3)) {
                cursor_offset = cursor_area - koord(1, 1);
            }
            return true;
        }
    }
    // Reached by everything without a chosen footprint. A coverage of 2 gives a square of 5 by 5
    // tiles, with the cursor's tile in the middle.
    const sint16 c = (sint16)karte_t::world->get_settings().get_station_coverage();
    cursor_area = koord(sint16(2 * c + 1), sint16(2 * c + 1));
    cursor_centered = true;
    cursor_offset = koord(0, 0);
    return true;
}

// Judges only the building and the height of the position; ways, slopes and owners are left to the
// builders. It also refuses an unresolved building, which process relies on when it uses the
// descriptor without a test.
const char* tool_build_station_t::check_pos(player_t*, koord3d pos) {
    const karte_t* welt = karte_t::world;
    const grund_t* gr = welt ? welt->lookup(pos) : nullptr;
    if (!gr) return "Missing ground (fatal!)";
    sint8 rotation;
    const building_desc_t* desc = get_desc(rotation);
    if (!desc) {
        dbg->message("tool_build_station_t::check_pos()",
                     "Cannot resolve building descriptor, default_param=\"%s\".", get_default_param());
        return "ENGINE ERROR: Build station tool cannot resolve a building descriptor.";
    }
    const grund_t* surface = welt->lookup_kartenboden(pos.get_2d());
    const bool stop_for_underground =
        desc->get_type() == building_desc_t::generic_stop && desc->get_extra() != air_wt;
    // Underground means lower than the surface ground of the same map square. At surface level or
    // above, the later test turns away buildings meant for underground only.
    if (surface && gr->get_hoehe() < surface->get_hoehe()) {
        if (!stop_for_underground || desc->get_allow_underground() == 0) {
            return "Cannot built this station/building\nin underground mode here.";
        }
        return nullptr;
    }
    if (desc->get_type() == building_desc_t::generic_stop && desc->get_allow_underground() == 1) {
        return "This station/building\ncan only be built underground.";
    }
    return nullptr;
}

// An invalid end marks a single click. With Ctrl held that click only sets the first corner of a
// rectangle; a valid end then means the drag is complete.
const char* tool_build_station_t::do_work(player_t* player, const koord3d& start, const koord3d& end) {
    karte_t* welt = karte_t::world;
    if (end == koord3d::invalid && (flags & WFL_CTRL)) {
        // The order matters: init sets one_click to true, so it must be cleared afterwards, and
        // start_at comes last, on a freshly reset tool.
        init(player);
        one_click = false;
        start_at(start);
        return nullptr;
    }
    one_click = true;
    if (end == koord3d::invalid) {
        // The refusal goes back to whoever clicked: the player sees why nothing was built and
        // hears the failure, computer players and scripts learn whether the building stands.
        return welt->lookup_kartenboden(start.get_2d()) ? process(player, start) : "";
    }
    // The steps follow the direction of the drag, and the end is tested after the tile is handled,
    // so both corners are included: from x 5 to x 3 the columns are 5, 4 and 3.
    const sint16 dx = end.x >= start.x ? 1 : -1;
    const sint16 dy = end.y >= start.y ? 1 : -1;
    for (sint16 x = start.x;; x = sint16(x + dx)) {
        for (sint16 y = start.y;; y = sint16(y + dy)) {
            if (const grund_t* gr = welt->lookup_kartenboden(koord(x, y))) {
                // The whole rectangle uses the height of its first corner. Where no ground lies at
                // that height, process gives back an empty string and the drag goes on.
                sint8 z = start.z;
                if (gr->get_typ() == grund_t::brueckenboden) {
                    // On bridge ground, slopes 4, 12, 28 and 36 rise by one level and 8, 24, 56
                    // and 72 by two, so the tile is looked up that much lower: a start height of 5
                    // on slope 24 becomes 3.
                    const slope_t::type s = gr->get_grund_hang();
                    if (s == 4 || s == 12 || s == 28 || s == 36) z = sint8(z - 1);
                    if (s == 8 || s == 24 || s == 56 || s == 72) z = sint8(z - 2);
                }
                process(player, koord3d(x, y, z));
            }
            if (y == end.y) break;
        }
        if (x == end.x) break;
    }
    return nullptr;
}

// Repeats the tool while the pointer moves with button state 1. The funds test comes first and so
// answers even when no button is held.
const char* tool_build_station_t::move(player_t* player, uint16 buttons, koord3d pos) {
    karte_t* welt = karte_t::world;
    if (!welt->get_settings().is_freeplay() && player && !player->is_public_service() &&
        !player->has_money_or_assets()) {
        return "Out of funds";
    }
    if (buttons != 1) return nullptr;
    const grund_t* gr = welt->lookup(pos);
    if (!gr) return "";
    if (gr->is_halt() && !player_t::check_owner(player, gr->get_halt()->get_owner())) return "";
    // In a network game nothing is built here; the request goes to the server together with the
    // current sync step and map counter.
    if (!env_t::networkmode) {
        work(player, pos);
    } else {
        network_send_server(
            new nwc_tool_t(player, this, pos, welt->get_sync_steps(), welt->get_map_counter(), false));
    }
    return nullptr;
}

// Ownership is tested before anything else about the site. The descriptor can be used unchecked in
// the switch because check_pos has already returned a message if it is null.
const char* tool_build_station_t::process(player_t* player, koord3d pos) {
    karte_t* welt = karte_t::world;
    const grund_t* gr = welt ? welt->lookup(pos) : nullptr;
    if (!gr) return "";
    if (gr->is_halt()) {
        const halthandle_t halt = gr->get_halt();
        if (halt.is_bound() && !player_t::check_owner(player, halt->get_owner())) return NOT_YOURS;
    }
    if (const char* msg = check_pos(player, pos)) return msg;
    sint8 rotation;
    const building_desc_t* desc = get_desc(rotation);
    switch (desc->get_type()) {
    case building_desc_t::dock:
        return tool_station_dock_aux(player, pos, desc);
    case building_desc_t::generic_stop: {
        const waytype_t wt = (waytype_t)desc->get_extra();
        switch (wt) {
        case road_wt:
            return tool_station_aux(player, pos, desc, wt, "H");
        case track_wt:
        case monorail_wt:
        case maglev_wt:
        case tram_wt:
        case narrowgauge_wt:
            return tool_station_aux(player, pos, desc, wt, "BF");
        case water_wt:
            return tool_station_aux(player, pos, desc, wt, "Dock");
        case air_wt:
            return tool_station_aux(player, pos, desc, wt, "Airport");
        default:
            return nullptr;
        }
    }
    case building_desc_t::generic_extension:
        // A null from the first attempt ends the work. Only a refusal leads to the second attempt,
        // with true as the argument, and its answer is the one reported.
        if (tool_station_building_aux(player, false, pos, desc, rotation)) {
            return tool_station_building_aux(player, true, pos, desc, rotation);
        }
        return nullptr;
    case building_desc_t::flat_dock:
        return tool_station_flat_dock_aux(player, pos, desc, rotation);
    default:
        dbg->warning("tool_build_station_t::work()", "tool called for illegal desc \"%s\"",
                     get_default_param());
        return "Illegal station tool";
    }
}

// Chooses bit 8 of the layout, the bit that tells apart the two variants of a platform, from the
// buildings on the four adjacent tiles; the lower bits stay as given. Without a suitable neighbour
// the layout comes back unchanged.
int tool_build_station_t::neighbour_layout(const grund_t* gr, ribi_t::ribi r, int layout) {
    const karte_t* welt = karte_t::world;
    const sint8 step = env_t::pak_tile_height_step;
    const koord k = gr->get_pos().get_2d();
    ribi_t::ribi found = ribi_t::none;
    int found_layout[16] = {};
    for (int i = 0; i < 4; i++) {
        const planquadrat_t* pl = welt->access(k + koord::nsew[i]);
        if (!pl) continue;
        // Neighbours are compared at the height of the way, not of the ground: a way raised by one
        // step on ground at height 4 is looked for at 5.
        const sint16 h = sint16(gr->get_hoehe() + (step ? gr->get_weg_yoff() / step : 0));
        const grund_t* n = pl->get_boden_in_hoehe(h);
        // The neighbour's own way may be raised too. Ground one or two levels lower counts only if
        // its way is lifted by exactly that many steps.
        for (sint16 down = 1; !n && down <= 2; down++) {
            const grund_t* lower = pl->get_boden_in_hoehe(sint16(h - down));
            if (lower && step && lower->get_weg_yoff() / step == down) n = lower;
        }
        if (!n || !n->is_halt()) continue;
        const gebaeude_t* gb = building_on(n);
        const building_tile_desc_t* tile = gb ? gb->get_tile() : nullptr;
        // Buildings with four layouts or fewer have no bit 8 to copy, so they must not influence
        // the choice.
        if (!tile || tile->get_desc()->get_all_layouts() <= 4 ||
            tile->get_desc()->get_type() <= building_desc_t::dock)
            continue;
        found |= ribi_t::nsew[i];
        found_layout[ribi_t::nsew[i]] = tile->get_layout();
    }
    if (found == ribi_t::none) return layout;
    // A way that ends on this tile has one direction only; doubles completes it to the full line,
    // so the far side can be examined as open_end.
    const ribi_t::ribi line = ribi_t::doubles(r);
    // The north or west member of a set of directions, else its south or east one.
    auto first_of = [](ribi_t::ribi set) { return (ribi_t::ribi)(set & (ribi_t::north | ribi_t::west)); };
    auto second_of = [](ribi_t::ribi set) { return (ribi_t::ribi)(set & (ribi_t::south | ribi_t::east)); };
    // With layout 1 and a neighbour in layout 9, the result is 9. For a neighbour beside the line
    // the caller passes the inverted value, so a neighbour in layout 1 also gives 9 and the two
    // platforms take opposite variants.
    auto take = [&](int from) { return (layout & ~8) | (from & 8); };
    const ribi_t::ribi along = (ribi_t::ribi)(r & found);
    const ribi_t::ribi open_end = (ribi_t::ribi)(~r & line & found);
    // Inverting promotes to int and sets the high bits, hence the mask with 15. Only the two
    // directions across the line can remain, so first_of and second_of each yield at most one bit,
    // a valid index.
    const ribi_t::ribi beside = (ribi_t::ribi)(~line & found & 15);
    // The order is the priority: a neighbour along the way, then one beyond its end, then one
    // alongside. With two neighbours along the way the north or west one decides.
    if (ribi_t::is_single(along)) return take(found_layout[along]);
    if (along == line && line != ribi_t::none) return take(found_layout[first_of(along)]);
    if (ribi_t::is_single(open_end)) return take(found_layout[open_end]);
    if (first_of(beside)) return take(~found_layout[first_of(beside)]);
    if (second_of(beside)) return take(~found_layout[second_of(beside)]);
    return layout;
}

// Builds a stop on a way, or replaces the one standing there. Every refusal must stay above the
// removal of the old building, since nothing is restored after that.
const char* tool_build_station_t::tool_station_aux(player_t* player, koord3d pos, const building_desc_t* desc,
                                                   waytype_t wt, const char* type_name) {
    karte_t* welt = karte_t::world;
    dbg->message("tool_station_aux()", "building %s on square %d,%d for waytype %x", desc->get_name(), pos.x,
                 pos.y, (unsigned)wt);
    const uint8 layouts = desc->get_all_layouts();
    const char* wrong_shape = layouts == 4 ? "No terminal station here!" : "No through station here!";
    grund_t* gr = tool_intern_koord_to_weg_grund(player, welt, pos, wt);
    // The last condition rejects tunnel mouths, which are tunnel tiles at surface level; tiles
    // inside a tunnel pass.
    if (!gr || gr->get_weg_hang() != slope_t::flat || (gr->ist_tunnel() && gr->ist_karten_boden())) {
        return "No suitable way on the ground!";
    }
    if (gr->get_depot()) return "No suitable ground!";
    if (const weg_t* air = gr->get_weg(air_wt)) {
        if (air->get_desc() && air->get_desc()->get_styp() != 0)
            return "Flugzeughalt muss auf\nRunway liegen!\n";
    }
    int layout = 0;
    if (layouts == 2 || layouts == 8 || layouts == 16) {
        // Both ways on the tile are combined, so a crossing or a bend formed by the two together
        // is refused as not straight.
        ribi_t::ribi r = ribi_t::none;
        for (int i = 0; i < 2; i++) {
            if (const weg_t* w = gr->get_weg_nr(i)) r |= w->get_ribi_unmasked();
        }
        if (!ribi_t::is_straight(r)) return wrong_shape;
        layout = (r & ribi_t::northsouth) != 0 ? 0 : 1;
        // The mask drops what the building lacks: layout 9 stays 9 with 16 layouts but becomes 1
        // with 8.
        if (layouts > 2) layout = neighbour_layout(gr, r, layout) & (layouts - 1);
    } else if (layouts == 4) {
        // A terminal needs a way with exactly one direction, which picks the layout directly. Tram
        // stops look for the track way; a missing way counts as no direction and is refused.
        const weg_t* w = gr->get_weg(wt == tram_wt ? track_wt : wt);
        switch (w ? w->get_ribi_unmasked() : (ribi_t::ribi)ribi_t::none) {
        case ribi_t::south:
            layout = 0;
            break;
        case ribi_t::east:
            layout = 1;
            break;
        case ribi_t::north:
            layout = 2;
            break;
        case ribi_t::west:
            layout = 3;
            break;
        default:
            return wrong_shape;
        }
    } else {
        // A broken pak set refuses this building, it does not stop the game.
        dbg->error("tool_station_t::tool_station_aux", "%s has wrong number of layouts (must be 2,4,8,16!)",
                   desc->get_name());
        return "Illegal station tool";
    }

    halthandle_t halt;
    gebaeude_t* old = nullptr;
    const building_desc_t* old_desc = nullptr;
    if (gr->is_halt()) {
        old = building_on(gr);
        old_desc = old && old->get_tile() ? old->get_tile()->get_desc() : nullptr;
        // The same building again is no refusal and costs nothing, so dragging across finished
        // stops is harmless to the budget.
        if (old_desc == desc) return nullptr;
        // An equal capacity is refused as well. Holding Ctrl allows the downgrade.
        if (old_desc && old_desc->get_capacity() >= desc->get_capacity() && !(flags & WFL_CTRL)) {
            return "Upgrade must have\na higher level";
        }
        halt = gr->get_halt();
    } else {
        // On a tile without a stop, the player's own stop on or next to it is extended; only if
        // there is none is a new one created below.
        halt = suche_nahe_haltestelle(player, welt, gr->get_pos(), 1, 1);
    }
    if (!halt.is_bound() && gr->is_halt()) return NOT_YOURS;
    // Land of the water climate takes only stops serving ships, or the ground would refuse the
    // stop and leave it without tiles.
    if (needs_dock(gr) && wt != water_wt &&
        !(halt.is_bound() && (halt->get_station_type() & haltestelle_t::dock))) {
        return "No suitable ground!";
    }

    // The last check: the building must have a tile for the layout, or the stop stays empty.
    if (!can_lay(desc, layout)) return "No suitable ground!";

    sint64 old_cost = 0;
    bool enables_changed = false;
    // The price and load kinds of the old building are noted while it is being replaced, because
    // the booking and the schedule update come after the new one stands.
    if (old_desc) {
        old_cost = old_desc->get_price(welt->get_settings()) * area_of(old_desc);
        enables_changed = old_desc->get_enabled() != desc->get_enabled();
        gr->obj_remove(old);
        old->set_flag(obj_t::not_on_map);
        old->cleanup(nullptr);
        delete old;
    }
    // Remembered separately, because the handle is bound from the next line on and could no longer
    // tell a new stop from an extended one.
    const bool new_stop = !halt.is_bound();
    if (new_stop) halt = haltestelle_t::create(pos.get_2d(), player);
    // The building goes to the owner of the stop, who need not be the player using the tool.
    hausbauer_t::build_station_extension_depot(halt->get_owner(), gr->get_pos(), layout, desc, &halt);
    halt->recalc_station_type();
    if (new_stop) {
        name_new_stop(halt, pos.get_2d(), type_name);
    } else {
        halt->recalc_basis_pos();
    }
    // Negative amounts are expenses. Half of the old price is credited: replacing a building worth
    // 600 by one worth 1000 books 300 - 1000 = -700.
    sint64 cost = old_cost / 2 - desc->get_price(welt->get_settings()) * area_of(desc);
    // Whoever builds at another owner's stop pays 60 times the maintenance on top, except the
    // public service. A null player does not count as public service.
    if (player != halt->get_owner() && !(player && player->is_public_service())) {
        cost -= desc->get_maintenance(welt->get_settings()) * area_of(desc) * 60;
    }
    player_t::book_construction_costs(player, cost, pos.get_2d(), wt);
    show_coverage(halt, pos.get_2d());
    if (enables_changed) welt->set_schedule_counter();
    return nullptr;
}

// The climate belongs to the map square, so it is consulted only for its surface ground; bridges
// and tunnels there are judged by water and waterway alone.
bool tool_build_station_t::needs_dock(const grund_t* gr) {
    if (gr->is_water() || gr->get_weg_ribi(water_wt) != 0) return true;
    const planquadrat_t* pl =
        gr->ist_karten_boden() ? karte_t::world->access(gr->get_pos().get_2d()) : nullptr;
    return pl && pl->get_climate() == water_climate;
}

// Confirms that each tile of the footprint exists in the layout, since a gap would leave part of
// the building out.
bool tool_build_station_t::can_lay(const building_desc_t* desc, int layout) {
    const uint8 layouts = desc->get_all_layouts();
    if (layouts == 0) return false;
    // Wraps only buildings with more than four layouts: 9 of 8 becomes 1. For smaller ones a
    // layout out of range is refused below.
    if (layouts > 4) layout %= layouts;
    const int l = desc->adjust_layout(layout);
    if (l < 0 || l >= layouts) return false;
    const koord dims = desc->get_size(l);
    for (sint16 y = 0; y < dims.y; y++) {
        for (sint16 x = 0; x < dims.x; x++) {
            // Tiles are numbered row by row, layout after layout: with 2 by 3 tiles, layout 1
            // starts at 2 * (0 + 3 * 1) = 6 and its tile 1,2 is number 11.
            if (!desc->get_tile(uint32(x + dims.x * (y + dims.y * l)))) return false;
        }
    }
    return true;
}

// Finds a stop of this player for an area of b by h tiles with its first corner at pos. The first
// match wins: the tile itself, then neighbours joined by its way, then the surrounding ring. An
// unbound handle means none.
halthandle_t suche_nahe_haltestelle(player_t* player, karte_t* welt, koord3d pos, sint16 b, sint16 h) {
    const koord k = pos.get_2d();
    const planquadrat_t* here = welt ? welt->access(k) : nullptr;
    if (!here) return halthandle_t();
    // Positions off the map yield an unbound handle, so the searches need no bounds checks. The
    // owner is compared again because only stops of exactly this player may be joined.
    auto own = [&](koord at) {
        const planquadrat_t* pl = welt->access(at);
        if (!pl) return halthandle_t();
        const halthandle_t halt = pl->get_halt(player);
        return halt.is_bound() && halt->get_owner() == player ? halt : halthandle_t();
    };
    if (halthandle_t halt = own(k); halt.is_bound()) return halt;
    if (const grund_t* gr = welt->lookup(pos)) {
        // Connected neighbours go first, so that a platform joins the stop its way leads to rather
        // than one that merely lies beside it. Only the first way of the tile is followed.
        if (const weg_t* w = gr->get_weg_nr(0)) {
            const ribi_t::ribi r = w->get_ribi_unmasked();
            for (int i = 0; i < 4; i++) {
                if (!(r & ribi_t::nsew[i])) continue;
                if (halthandle_t halt = own(k + koord::nsew[i]); halt.is_bound()) return halt;
            }
        }
    }
    for (sint16 y = -1; y <= h; y++) {
        const bool edge = y == -1 || y == h;
        // The rows above and below the area are walked tile by tile; the rows between jump from x
        // = -1 straight to x = b. For 1 by 1 that visits the eight surrounding tiles.
        for (sint16 x = -1; x <= b; x += (edge ? 1 : (sint16)(b + 1))) {
            if (halthandle_t halt = own(k + koord(x, y)); halt.is_bound()) return halt;
        }
    }
    return halthandle_t();
}
