/*
 * Resolves a tool parameter to a way descriptor, checks positions and hands start and end to a
 * way_builder_t, either for a preview or for the real build. mark_tiles and do_work both go
 * through calc_route, so preview and build share the same route settings. init fixes desc;
 * is_valid_pos resolves it again while there is no start, which lets commands run on a tool that
 * was never selected. All way tools share the defaults table, and get_desc writes to it only when
 * told to remember. For building and saving, mode, street flags and height offset come through
 * config_tool, which may point to the toolbar's tool.
 */
#include "jortool_build_way.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "bauer/wegbauer.h"
#include "boden/grund.h"
#include "boden/monorailboden.h"
#include "boden/wege/weg.h"
#include "dataobj/environment.h"
#include "dataobj/translator.h"
#include "descriptor/skin_desc.h"
#include "descriptor/way_desc.h"
#include "gui/jorwin.h"
#include "gui/overtaking_mode.h"
#include "gui/simple_number_input.h"
#include "jordebug.h"
#include "jortool_tooltip.h"
#include "jorplan.h"
#include "jorworld.h"
#include "network/memory_rw.h"
#include "obj/zeiger.h"
#include "player/jorplay.h"
#include "utils/jorstring.h"

// Every slot starts null. Until a way is remembered for a type, get_desc falls back to a search or
// to the descriptor of a fresh way object.
const way_desc_t* tool_build_way_t::defaults[tool_build_way_t::DEFAULTS_COUNT] = {};

namespace {

// Shared by all way tools: the pointer get_tooltip returns shows new text after the next call on
// any of them.
char tooltip_text[1024];

// Yields 0 without a world. The callers here treat month 0 as no timeline and skip their
// availability checks.
uint16 timeline_month() {
    return karte_t::world ? karte_t::world->get_timeline_year_month() : 0;
}

// Levels between the ground and the elevated way above it. is_valid_pos and mark_tiles add it to
// go up, start_at and calc_route subtract it to come back down, so all four must use the same
// value.
sint8 clearance() {
    return karte_t::world ? karte_t::world->get_settings().get_way_height_clearance() : 1;
}

// Guards the cast of a received byte to overtaking_mode_t. The valid values are one closed range
// plus the separate invalid_mode, so a value between the two, such as 5, is refused.
bool is_known_mode(sint8 m) {
    return (m >= halt_mode && m <= inverted_mode) || m == invalid_mode;
}

} // namespace

// Leaves wt untouched on failure. An empty or null parameter fails silently, other bad text with a
// warning: "16" and "128" pass, "17" and "-1" do not.
bool tool_parse_waytype(const char* param, waytype_t& wt) {
    if (!param || !*param) return false;
    // strtol does not reset errno on success, so an error left by an earlier call would make a
    // good number look bad.
    errno = 0;
    char* end = nullptr;
    const long n = std::strtol(param, &end, 10);
    // The check of *end refuses trailing text such as "2abc". It also catches text without any
    // digits, because strtol then leaves end at the first character.
    if (errno != 0 || *end != 0 || n < 0 ||
        !((n >= 0 && n < tool_build_way_t::DEFAULTS_COUNT) || n == powerline_wt)) {
        dbg->warning("tool_parse_waytype()", "'%s' is no waytype", param);
        return false;
    }
    wt = (waytype_t)n;
    return true;
}

// ---- choosing the way

const way_desc_t* tool_build_way_t::get_desc(uint16 month, bool remember) const {
    const char* param = tool_t::get_default_param();
    if (!param || !*param) return nullptr;
    // A name is tried before a number. The month is not applied to a named way, so init and
    // get_icon test its availability themselves.
    const way_desc_t* candidate = way_builder_t::get_desc(param, 0);
    if (!candidate) {
        waytype_t wt;
        if (!tool_parse_waytype(param, wt)) {
            dbg->warning("tool_build_way_t::get_desc()", "no way named '%s'", param);
            return nullptr;
        }
        // The mask brings 128 down to 0 and leaves 0 to 16 as they are, so whatever
        // tool_parse_waytype accepts stays inside the table.
        candidate = defaults[wt & 63];
        // A remembered way that the month no longer offers is passed over, so a numbered tool
        // moves on to another way. With month 0 any remembered way is kept.
        if (!candidate || (month != 0 && !candidate->is_available(month))) {
            if (wt == tram_wt || wt == powerline_wt) {
                candidate = way_builder_t::weg_search(wt, -1, month, type_flat);
            } else {
                // The way object is made only to read the descriptor it starts with and is deleted
                // at once. When alloc gives null, the tool has no way.
                weg_t* probe = weg_t::alloc(wt);
                candidate = probe ? probe->get_desc() : nullptr;
                delete probe;
            }
        }
    }
    if (candidate && remember) {
        // Tram ways report track_wt as their waytype, so they are filed by style; otherwise
        // choosing a tram track would replace the remembered railway.
        const int index = candidate->get_styp() == type_tram ? (int)tram_wt : (candidate->get_waytype() & 63);
        if (index < DEFAULTS_COUNT) defaults[index] = candidate;
    }
    return candidate;
}

// Prefers the way fixed by init, then resolves the parameter with month 0. It does so without
// remembering, so asking for the name leaves defaults unchanged.
const char* tool_build_way_t::get_default_param(player_t* player) const {
    if (!player) return tool_t::get_default_param();
    if (desc) return desc->get_name();
    const char* param = tool_t::get_default_param();
    if (param && *param) {
        if (const way_desc_t* d = get_desc(0, false)) return d->get_name();
    }
    return param;
}

waytype_t tool_build_way_t::get_waytype() const {
    // The finance waytype keeps trams apart from railways, which the plain waytype does not.
    const way_desc_t* d = get_desc(timeline_month(), false);
    return d ? d->get_finance_waytype() : invalid_wt;
}

image_id tool_build_way_t::get_icon(player_t*) const {
    // Only a name is looked up here. A tool whose parameter is a waytype number finds no
    // descriptor this way and shows its own icon, or none in the full underground view.
    const way_desc_t* d = way_builder_t::get_desc(tool_t::get_default_param(), 0);
    const bool all_underground = grund_t::underground_mode == grund_t::ugm_all;
    if (!d) return all_underground ? IMG_EMPTY : icon;
    image_id img = icon;
    if (img == IMG_EMPTY && d->get_cursor()) img = d->get_cursor()->get_image_id(1);
    const uint16 month = timeline_month();
    if (month != 0 && !d->is_available(month)) return IMG_EMPTY;
    // Trams stay visible in the full underground view because is_valid_pos lets them be laid on
    // roads inside tunnels.
    if (all_underground && d->get_finance_waytype() != tram_wt) return IMG_EMPTY;
    return img;
}

const char* tool_build_way_t::get_tooltip(const player_t*) const {
    const way_desc_t* d = get_desc(timeline_month(), false);
    if (!d) return "";
    std::snprintf(tooltip_text, sizeof(tooltip_text), "%s",
                  tooltip_with_price_maintenance(karte_t::world, d->get_name(), -(sint64)d->get_price(),
                                                 d->get_maintenance()));
    // snprintf has cut the text to at most 1023 characters, so at least one byte remains and the
    // appended speed is shortened rather than written past the end.
    const size_t n = std::strlen(tooltip_text);
    std::snprintf(tooltip_text + n, sizeof(tooltip_text) - n, ", %dkm/h", (int)d->get_topspeed());
    return tooltip_text;
}

// ---- selection

bool tool_build_way_t::is_selected() const {
    const karte_t* welt = karte_t::world;
    if (!welt) return false;
    const tool_t* selected = welt->get_tool(welt->get_active_player_nr());
    if (!selected || selected->get_id() != get_id()) return false;
    const auto* way_tool = dynamic_cast<const tool_build_way_t*>(selected);
    if (!way_tool) return false;
    const uint16 month = timeline_month();
    // Compares the resolved descriptors, not the tools. A button holding a name and one holding a
    // waytype number both appear selected while they lead to the same way.
    return way_tool->get_desc(month, false) == get_desc(month, false);
}

void tool_build_way_t::draw_after(scr_coord pos, bool dirty) const {
    const bool road = desc && desc->get_waytype() == road_wt;
    const bool elevated = desc && desc->get_styp() == type_elevated;
    if (!road && !elevated) {
        tool_t::draw_after(pos, dirty);
        return;
    }
    if (!draw_selected_icon(pos, dirty)) return;
    if (road) {
        char letter[2];
        set_mode_str(letter, overtaking_mode);
        draw_icon_text(pos, letter, get_flag_color(street_flag), false, dirty);
    }
    // An offset of 0 draws no number, so an elevated tool without extra height shows its plain
    // icon.
    if (elevated && height_offset > 0) {
        char number[8];
        std::snprintf(number, sizeof(number), "%d", (int)height_offset);
        draw_icon_text(pos, number, 171, true, dirty);
    }
}

bool tool_build_way_t::init(player_t* player, bool called_from_move) {
    two_click_tool_t::init(player);
    if (ok_sound == -1) ok_sound = 15;
    // Only a selection made by the local user is remembered. Network commands and scripts must not
    // change what the numbered tools of this machine build next.
    desc = get_desc(timeline_month(), (flags & WFL_LOCAL) && !(flags & WFL_SCRIPT));
    if (!desc) return false;
    if (desc->get_cursor() && desc->get_cursor()->get_count() > 0)
        cursor = desc->get_cursor()->get_image_id(0);
    const uint16 month = timeline_month();
    // desc and cursor are already set at this point, so they hold the refused way even though init
    // returns false. A null player passes this test.
    if (month != 0 && !desc->is_available(month) && player && !player->is_public_service()) return false;
    // Opens a settings dialog only for a Ctrl selection by the local user. The tool's address
    // serves as the window's id, by which exit closes it again.
    if (!called_from_move && (flags & WFL_CTRL) && (flags & WFL_LOCAL) && !(flags & WFL_SCRIPT)) {
        if (desc->get_waytype() == road_wt) {
            create_win(new overtaking_mode_frame_t(player, this, desc->get_styp() == type_flat), w_info,
                       (ptrdiff_t)this);
        } else if (is_elevated()) {
            create_win(new height_offset_frame_t(player, this), w_info, (ptrdiff_t)this);
        }
    }
    return true;
}

bool tool_build_way_t::exit(player_t* player) {
    // The dialog was given a pointer to this tool, so it is closed before the state is set up
    // afresh by init.
    destroy_win((ptrdiff_t)this);
    return init(player);
}

bool tool_build_way_t::is_elevated() const {
    return desc && desc->get_styp() == type_elevated && desc->get_waytype() != air_wt;
}

bool tool_build_way_t::remove_preview_necessary() const {
    return !first_click_var && is_elevated();
}

tool_build_way_t* tool_build_way_t::get_build_way_tool_from_toolbar(const way_desc_t* d) {
    if (!d) return nullptr;
    // The builder tool is used only when d is in the current list for its waytype and style. The
    // cast gives null when that builder is another kind of tool.
    for (const way_desc_t* w : way_builder_t::get_way_list(d->get_waytype(), d->get_styp())) {
        if (w == d) return d->get_builder() ? dynamic_cast<tool_build_way_t*>(d->get_builder()) : nullptr;
    }
    return nullptr;
}

const tool_build_way_t* tool_build_way_t::config_tool() const {
    if (look_toolbar) {
        if (const tool_build_way_t* t = get_build_way_tool_from_toolbar(desc)) return t;
    }
    return this;
}

void tool_build_way_t::rdwr_custom_data(memory_rw_t* packet) {
    two_click_tool_t::rdwr_custom_data(packet);
    // When saving, the toolbar's values are written if look_toolbar is set, so the receiver works
    // with the settings that applied at the sender.
    const tool_build_way_t* cfg = packet->is_saving() ? config_tool() : this;
    sint8 mode = (sint8)cfg->overtaking_mode;
    uint8 flag = cfg->street_flag;
    uint8 offset = cfg->height_offset;
    packet->rdwr_byte(mode);
    packet->rdwr_byte(flag);
    packet->rdwr_byte(offset);
    if (packet->is_loading()) {
        // The bytes were read into locals, so a refused packet leaves the three settings as they
        // were. The base class has already taken its own data by then.
        if (packet->is_overflow() || !is_known_mode(mode) || flag > 3 || offset > MAX_HEIGHT_OFFSET) {
            dbg->error("tool_build_way_t::rdwr_custom_data()", "refused road settings %d/%d/%d", (int)mode,
                       (int)flag, (int)offset);
            return;
        }
    }
    // Saving reaches this point too, so this tool then also holds the values taken from the
    // toolbar's tool.
    overtaking_mode = (overtaking_mode_t)mode;
    street_flag = flag;
    height_offset = offset;
}

void tool_build_way_t::set_mode_str(char* str, overtaking_mode_t mode) {
    const char* letter = "X";
    switch (mode) {
    case oneway_mode:
        letter = "O";
        break;
    case twoway_mode:
        letter = "T";
        break;
    case loading_only_mode:
        letter = "L";
        break;
    case prohibited_mode:
        letter = "P";
        break;
    case inverted_mode:
        letter = "I";
        break;
    case halt_mode:
        letter = "H";
        break;
    default:
        break;
    }
    // str needs room for two characters, the letter and the terminator.
    str[0] = letter[0];
    str[1] = 0;
}

uint8 tool_build_way_t::get_flag_color(uint8 flag) {
    switch (flag) {
    case 1:
        return 140;
    case 2:
        return 63;
    case 3:
        return 155;
    default:
        return 171;
    }
}

// ---- clicks

void tool_build_way_t::start_at(const koord3d& at) {
    koord3d pos = at;
    // With Shift the click is on the elevated way itself, while the route is planned along the
    // base below. With a clearance of 1, a click at height 5 starts at height 4. calc_route lowers
    // the end in the same way.
    if ((flags & WFL_SHIFT) && is_elevated()) {
        const grund_t* gr = karte_t::world->lookup(pos);
        if (gr && gr->hat_weg(desc->get_waytype())) pos.z -= clearance();
    }
    two_click_tool_t::start_at(pos);
}

void tool_build_way_t::calc_route(way_builder_t& builder, const koord3d& start_pos, const koord3d& end_pos) {
    uint32 kind = desc->get_waytype();
    if (desc->get_waytype() == track_wt && desc->get_styp() == type_tram) {
        kind = way_builder_t::schiene_tram;
    } else if (is_elevated()) {
        // The flag is combined with the waytype in one number, so the builder still sees which
        // type of way is to be elevated.
        kind |= way_builder_t::elevated_flag;
        builder.set_height_offset(config_tool()->height_offset);
    }
    builder.init_builder(kind, desc, nullptr, nullptr);
    // Ctrl has two effects: existing ways may be replaced here, and the route is forced straight
    // further down. Without it, faster ways already on the route are kept.
    if (flags & WFL_CTRL) {
        builder.set_keep_existing_ways(false);
    } else {
        builder.set_keep_existing_faster_ways(true);
    }
    koord3d end = end_pos;
    if ((flags & WFL_SHIFT) && is_elevated()) {
        const grund_t* gr = karte_t::world->lookup(end);
        if (gr && (desc->get_waytype() == any_wt ? gr->hat_wege() : gr->hat_weg(desc->get_waytype()))) {
            end.z -= clearance();
        }
    }
    // The straight-way setting belongs to the local machine, so it is ignored in network games and
    // for scripts. Otherwise the same two clicks could give different routes.
    if ((flags & WFL_CTRL) ||
        (env_t::straight_way_without_control && !env_t::networkmode && !(flags & WFL_SCRIPT))) {
        dbg->message("tool_build_way_t::calc_route()", "try straight route");
        builder.calc_straight_route(start_pos, end);
    } else {
        builder.calc_route(start_pos, end);
    }
    dbg->message("tool_build_way_t::calc_route()", "builder found route with %d squares length.",
                 (int)builder.get_count());
}

// Returns 0 to refuse a position and 2 to accept it. error is filled only when an object or way
// objects to the change; refusals for terrain leave it null.
uint8 tool_build_way_t::is_valid_pos(player_t* player, const koord3d& pos, const char*& error,
                                     const koord3d& start_pos) {
    error = nullptr;
    karte_t* welt = karte_t::world;
    // Computer players and network commands work without selecting the tool first.
    if (!desc || start_pos == koord3d::invalid) desc = get_desc(timeline_month(), false);
    if (!desc || !welt) return 0;
    const grund_t* gr = welt->lookup(pos);
    if (!gr) return 0;
    if (!slope_t::is_way(gr->get_weg_hang())) return 0;
    // Ways inside a tunnel belong to the tunnel; the one exception is a tram track laid on a
    // tunnel road.
    if (gr->ist_im_tunnel() && !(desc->is_tram() && gr->hat_weg(road_wt))) return 0;
    const waytype_t wt = desc->get_waytype();
    if (is_elevated()) {
        // Elevated ways may cross shallow water only. Ground at -2 under a water level of -1 is
        // refused, ground at the water level itself passes.
        if (wt != water_wt && gr->is_water() &&
            welt->lookup_hgt(pos.get_2d()) < welt->get_water_hgt(pos.get_2d())) {
            return 0;
        }
        // No ground above means the space is free. If there is some, it must be elevated-way
        // ground, and the checks below then look at that tile instead of the one clicked.
        const grund_t* above = welt->lookup(pos + koord3d(0, 0, clearance()));
        if (!above) return 2;
        if (above->get_typ() != grund_t::monorailboden) return 0;
        gr = above;
    } else if (wt != water_wt && gr->is_water()) {
        return 0;
    }
    if (weg_t* w = gr->get_weg(wt)) {
        // An existing road or waterway is accepted whoever owns it. For other types the player
        // must be allowed to change the way already there.
        if (wt == road_wt || wt == water_wt) return 2;
        error = w->is_deletable(player);
        return error ? 0 : 2;
    }
    if (player) {
        const int ways = gr->has_two_ways() ? 2 : gr->hat_wege() ? 1 : 0;
        const int count = (int)gr->get_top() - ways;
        for (int i = 0; i < count; i++) {
            obj_t* obj = gr->obj_bei((uint8)i);
            // Moving objects and labels do not block building. The first other object the player
            // may not delete refuses the tile with its own message.
            if (!obj || obj->is_moving() || obj->get_typ() == obj_t::label) continue;
            if (const char* text = obj->is_deletable(player)) {
                error = text;
                return 0;
            }
        }
    }
    return 2;
}

void tool_build_way_t::mark_tiles(player_t* player, const koord3d& start_pos, const koord3d& end_pos) {
    if (!desc) return;
    karte_t* welt = karte_t::world;
    way_builder_t builder(player);
    calc_route(builder, start_pos, end_pos);
    // The route lies on the base, the markers at way level. With offset 2 and clearance 1, a route
    // tile at height 3 is marked at height 6.
    const sint8 height = is_elevated() ? (sint8)(config_tool()->height_offset + clearance()) : (sint8)0;
    const koord3d_vector_t& route = builder.get_route();
    if (route.get_count() < 2) return;
    show_preview_tooltip(
        tooltip_with_price_length("Building costs estimates", builder.calc_costs(), route.get_count()));
    const waytype_t wt = desc->get_waytype();
    for (uint32 i = 0; i < route.get_count(); i++) {
        const koord3d pos = route[i] + koord3d(0, 0, height);
        grund_t* gr = welt->lookup(pos);
        if (!gr) {
            const grund_t* below = welt->lookup(route[i]);
            // Where nothing exists at that height, a temporary elevated ground takes the slope of
            // the tile below, so the marker gets the matching slope image. If adding it is
            // refused, the tile is skipped.
            gr = new monorailboden_t(pos, below ? below->get_grund_hang() : (slope_t::type)slope_t::flat);
            if (!add_preview_ground(gr)) continue;
        }
        if (gr->is_water()) continue;
        zeiger_t* marker = new zeiger_t(pos, player);
        const slope_t::type slope = gr->get_weg_hang();
        image_id img;
        if (slope != slope_t::flat) {
            img = desc->get_slope_image_id(slope, false);
        } else {
            ribi_t::ribi dirs = route.get_ribi(i);
            // Joins the route's directions with those of a way already there, so crossings appear
            // as they will be built: 10 (east-west) over 5 (north-south) gives 15.
            if (const weg_t* w = gr->get_weg(wt)) dirs |= w->get_ribi_unmasked();
            if (ribi_t::is_bend(dirs) && wt != powerline_wt && desc->has_diagonal_image()) {
                img = desc->get_diagonal_image_id(dirs, false);
            } else {
                img = desc->get_image_id(dirs, false);
            }
        }
        marker->set_image(img);
        marker->set_yoff((sint8)-gr->get_weg_yoff());
        add_marker(marker);
    }
}

const char* tool_build_way_t::do_work(player_t* player, const koord3d& start_pos, const koord3d& end_pos) {
    if (!desc) return "";
    karte_t* welt = karte_t::world;
    way_builder_t builder(player);
    // Without an end position the start serves as both. A route of fewer than two tiles then
    // returns the empty text and builds nothing.
    calc_route(builder, start_pos, end_pos == koord3d::invalid ? start_pos : end_pos);
    const tool_build_way_t* cfg = config_tool();
    // These settings are applied after the route is found but before build, which lays the ways.
    builder.set_overtaking_mode(cfg->overtaking_mode);
    builder.set_street_flag(cfg->street_flag);
    if (builder.get_count() < 2) return "";
    welt->set_sound(false);
    builder.build();
    welt->set_sound(true);
    return nullptr;
}

// ---- the ground a way tool works on

grund_t* tool_intern_koord_to_weg_grund(const player_t* player, const karte_t* welt, koord3d pos,
                                        waytype_t wt) {
    grund_t* gr = welt ? welt->lookup(pos) : nullptr;
    if (!gr) return nullptr;
    if (wt == tram_wt) {
        // Tram tracks are stored as track_wt and recognised by their descriptor. is_deletable
        // returns an objection text, so null means the player may change the way.
        weg_t* w = gr->get_weg(track_wt);
        return w && w->get_desc() && w->get_desc()->is_tram() && !w->is_deletable(player) ? gr : nullptr;
    }
    if (wt == powerline_wt) {
        // A power line is found as an object rather than a way. Without one, the lookup below
        // still runs for a way of that type.
        if (obj_t* line = gr->get_leitung()) return line->is_deletable(player) ? nullptr : gr;
    }
    // any_wt looks at the first way only, so on a tile with two ways the second does not count.
    weg_t* w = wt == any_wt ? gr->get_weg_nr(0) : gr->get_weg(wt);
    return w && !w->is_deletable(player) ? gr : nullptr;
}
