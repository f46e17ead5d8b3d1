/*
 * Builds tunnels in two ways: from one surface position, where the tunnel builder finds the far
 * end itself, or as a straight route between two positions. The tunnel is looked up by the default
 * parameter on every use and the way inside it is derived from that. A start position is checked
 * first, then the preview and the build both get their route from calc_route, so they agree. The
 * road settings travel with the tool through rdwr_custom_data and reach the builder in do_work.
 * The preview leaves one mark on the end ground, which is taken back before the next preview, on
 * init and after building.
 */
#include "jortool_build_tunnel.h"

#include <cstdio>
#include <cstring>

#include "bauer/tunnelbauer.h"
#include "bauer/wegbauer.h"
#include "boden/grund.h"
#include "boden/tunnelboden.h"
#include "boden/wege/weg.h"
#include "descriptor/tunnel_desc.h"
#include "descriptor/way_desc.h"
#include "gui/jorwin.h"
#include "gui/overtaking_mode.h"
#include "jordebug.h"
#include "jorplan.h"
#include "jortool_build_way.h"
#include "jortool_tooltip.h"
#include "jorworld.h"
#include "network/memory_rw.h"
#include "obj/zeiger.h"
#include "player/jorplay.h"

namespace {

const char* const NO_GROUND = "No suitable ground!";
// One buffer for all tunnel tools: get_tooltip returns a pointer into it, and the next call
// overwrites the text.
char tunnel_tooltip[1024];

} // namespace

const tunnel_desc_t* tool_build_tunnel_t::get_desc() const {
    // Null when no tunnel has that name; the methods below test for it before they use the result.
    return tunnel_builder_t::get_desc(get_default_param());
}

const way_desc_t* tool_build_tunnel_t::get_way_desc() const {
    const tunnel_desc_t* desc = get_desc();
    if (!desc) return nullptr;
    // A tunnel that brings its own way uses that one. Otherwise a flat way of the same way type is
    // searched for the tunnel's top speed, which may find none, so this can be null although the
    // tunnel exists.
    if (desc->has_way() && desc->get_way_desc()) return desc->get_way_desc();
    return way_builder_t::weg_search(desc->get_waytype(), desc->get_topspeed(), 0, type_flat);
}

const char* tool_build_tunnel_t::check_pos(player_t* player, koord3d pos) {
    // With everything shown underground, any height can be picked, so the base class's test of the
    // position is skipped.
    if (grund_t::underground_mode == grund_t::ugm_all) return nullptr;
    return two_click_tool_t::check_pos(player, pos);
}

void tool_build_tunnel_t::draw_after(scr_coord pos, bool dirty) const {
    const tunnel_desc_t* desc = get_desc();
    if (!desc || desc->get_waytype() != road_wt) {
        tool_t::draw_after(pos, dirty);
        return;
    }
    if (!draw_selected_icon(pos, dirty)) return;
    // Room for the one letter of the mode and its terminating zero.
    char letter[2];
    tool_build_way_t::set_mode_str(letter, overtaking_mode);
    draw_icon_text(pos, letter, tool_build_way_t::get_flag_color(street_flag), false, dirty);
}

waytype_t tool_build_tunnel_t::get_waytype() const {
    const tunnel_desc_t* desc = get_desc();
    return desc ? desc->get_waytype() : invalid_wt;
}

const char* tool_build_tunnel_t::get_tooltip(const player_t*) const {
    const tunnel_desc_t* desc = get_desc();
    if (!desc) return "";
    // The finished text is copied through "%s", so a percent sign in a name is not read as a
    // format. The price is negated because costs are shown as negative amounts.
    std::snprintf(tunnel_tooltip, sizeof(tunnel_tooltip), "%s",
                  tooltip_with_price_maintenance(karte_t::world, desc->get_name(), -(sint64)desc->get_price(),
                                                 desc->get_maintenance()));
    if (desc->get_waytype() != powerline_wt) {
        const size_t n = std::strlen(tunnel_tooltip);
        // Appends behind the text already there and passes only the space left: after 30
        // characters that is 1024 - 30 = 994 bytes, so a long text is cut off rather than written
        // past the end.
        std::snprintf(tunnel_tooltip + n, sizeof(tunnel_tooltip) - n, ", %dkm/h", (int)desc->get_topspeed());
    }
    return tunnel_tooltip;
}

void tool_build_tunnel_t::clear_end_mark() {
    if (end_mark == koord3d::invalid) return;
    // The ground may have gone since it was marked; then there is no flag to clear and only the
    // position is forgotten.
    if (grund_t* gr = karte_t::world ? karte_t::world->lookup(end_mark) : nullptr)
        gr->clear_flag(grund_t::marked);
    end_mark = koord3d::invalid;
}

bool tool_build_tunnel_t::init(player_t* player) {
    clear_end_mark();
    two_click_tool_t::init(player);
    const tunnel_desc_t* desc = get_desc();
    if (!desc) {
        dbg->error("tool_build_tunnel_t::init()", "no tunnel named '%s' in this pak set",
                   get_default_param());
        return false;
    }
    const uint16 month = karte_t::world ? karte_t::world->get_timeline_year_month() : 0;
    // A month of 0 switches the date check off. The public service and calls without a player may
    // also use tunnels outside their time.
    if (month != 0 && !desc->is_available(month) && player && !player->is_public_service()) return false;
    // The window for the road settings opens only for the local player's own Ctrl selection, never
    // for a script or a call from elsewhere. It is keyed by this tool, which is how exit finds it
    // to close it.
    if ((flags & WFL_CTRL) && (flags & WFL_LOCAL) && !(flags & WFL_SCRIPT) &&
        desc->get_waytype() == road_wt) {
        create_win(new overtaking_mode_frame_t(player, this), w_info, (ptrdiff_t)this);
    }
    return true;
}

bool tool_build_tunnel_t::exit(player_t* player) {
    destroy_win((ptrdiff_t)this);
    return init(player);
}

void tool_build_tunnel_t::rdwr_custom_data(memory_rw_t* packet) {
    two_click_tool_t::rdwr_custom_data(packet);
    // Both values go through locals, so that data read from a packet is checked before it reaches
    // the tool. Writer and reader must keep the same order, mode first and flag second.
    sint8 mode = (sint8)overtaking_mode;
    uint8 flag = street_flag;
    packet->rdwr_byte(mode);
    packet->rdwr_byte(flag);
    // A packet that is too short, an unknown mode or a flag above 3 is refused as a whole, and the
    // tool keeps the settings it had.
    if (packet->is_loading() &&
        (packet->is_overflow() || !((mode >= halt_mode && mode <= inverted_mode) || mode == invalid_mode) ||
         flag > 3)) {
        dbg->error("tool_build_tunnel_t::rdwr_custom_data()", "refused road settings %d/%d", (int)mode,
                   (int)flag);
        return;
    }
    overtaking_mode = (overtaking_mode_t)mode;
    street_flag = flag;
}

uint8 tool_build_tunnel_t::is_valid_pos(player_t* player, const koord3d& pos, const char*& error,
                                        const koord3d& start_pos) {
    error = nullptr;
    // Only the start is examined here. An end position is always accepted, and the route search
    // deals with what lies between.
    if (start_pos != koord3d::invalid) return 2;
    const tunnel_desc_t* desc = get_desc();
    if (!desc) return 0;
    const grund_t* gr = karte_t::world ? karte_t::world->lookup(pos) : nullptr;
    if (!gr) {
        error = NO_GROUND;
        return 0;
    }
    const weg_t* w = gr->get_weg_nr(0);
    // A tunnel may start on bare ground or on a way of its own type; a road tunnel cannot start on
    // a rail tile.
    if (w && w->get_waytype() != desc->get_waytype()) {
        error = NO_GROUND;
        return 0;
    }
    if (w) {
        // This builder plans nothing; it is created only to ask whether the player may use the
        // way's owner's tile.
        way_builder_t builder(player);
        if (!builder.check_owner(w->get_owner(), player)) {
            error = "Das Feld gehoert\neinem anderen Spieler\n";
            return 0;
        }
    }
    // Ground already inside a tunnel can be the start of a route and answers 2; other ground
    // answers 1.
    return gr->ist_tunnel() ? 2 : 1;
}

void tool_build_tunnel_t::calc_route(way_builder_t& builder, const koord3d& start_pos,
                                     const koord3d& end_pos) {
    // The tunnel is used without a test for null, so callers must have checked it, and the way
    // too. Without Ctrl, faster ways already there are kept; with Ctrl they may be replaced.
    const tunnel_desc_t* desc = get_desc();
    builder.init_builder((uint32)desc->get_waytype() | (uint32)way_builder_t::tunnel_flag, get_way_desc(),
                         desc, nullptr);
    builder.set_keep_existing_faster_ways(!(flags & WFL_CTRL));
    builder.calc_straight_route(start_pos, end_pos);
}

void tool_build_tunnel_t::mark_tiles(player_t* player, const koord3d& start_pos, const koord3d& end_pos) {
    const tunnel_desc_t* desc = get_desc();
    const way_desc_t* way = get_way_desc();
    karte_t* welt = karte_t::world;
    if (!desc || !way) return;
    way_builder_t builder(player);
    calc_route(builder, start_pos, end_pos);
    // Comes before the early return below, so a route that is too short also removes the mark of
    // the previous preview.
    clear_end_mark();
    const koord3d_vector_t& route = builder.get_route();
    if (route.get_count() <= 1) return;
    show_preview_tooltip(
        tooltip_with_price_length("Building costs estimates", builder.calc_costs(), route.get_count()));
    const waytype_t wt = desc->get_waytype();
    for (uint32 i = 0; i < route.get_count(); i++) {
        grund_t* gr = welt->lookup(route[i]);
        // Where the route runs through solid earth there is no ground to hold a marker, so a
        // temporary flat tunnel ground is added for the preview. If it is not accepted, the tile
        // is left out.
        if (!gr) {
            gr = new tunnelboden_t(route[i], slope_t::flat);
            if (!add_preview_ground(gr)) continue;
        }
        zeiger_t* marker = new zeiger_t(route[i], player);
        const slope_t::type slope = gr->get_weg_hang();
        ribi_t::ribi dirs = route.get_ribi(i);
        // Directions of a way already there are added, so a route running east-west across a
        // north-south tunnel shows all four directions, as the built crossing would.
        if (const weg_t* w = gr->get_weg(wt)) dirs |= w->get_ribi_unmasked();
        image_id img;
        if (slope != slope_t::flat) {
            img = way->get_slope_image_id(slope, false);
        } else if (ribi_t::is_bend(dirs) && wt != powerline_wt && way->has_diagonal_image()) {
            img = way->get_diagonal_image_id(dirs, false);
        } else {
            img = way->get_image_id(dirs, false);
        }
        marker->set_image(img);
        add_marker(marker);
    }
    grund_t* end = welt->lookup(end_pos);
    // Ground that is marked already is left alone and not remembered, because clear_end_mark would
    // otherwise remove a mark set by something else.
    if (end && !end->get_flag(grund_t::marked)) {
        end->set_flag(grund_t::marked);
        end_mark = end_pos;
    }
}

const char* tool_build_tunnel_t::do_work(player_t* player, const koord3d& start_pos, const koord3d& end_pos) {
    const tunnel_desc_t* desc = get_desc();
    karte_t* welt = karte_t::world;
    if (!desc || !welt) return "";
    // Without an end position the tunnel starts from the surface, so a start at any other height
    // is turned down with an empty message.
    if (end_pos == koord3d::invalid) {
        const grund_t* base = welt->lookup_kartenboden(start_pos.get_2d());
        if (!base || base->get_hoehe() != start_pos.z) return "";
        return tunnel_builder_t::build(player, start_pos.get_2d(), desc, !(flags & WFL_CTRL), overtaking_mode,
                                       street_flag);
    }
    if (!get_way_desc()) return "";
    way_builder_t builder(player);
    calc_route(builder, start_pos, end_pos);
    builder.set_overtaking_mode(overtaking_mode);
    builder.set_street_flag(street_flag);
    // Sound is off while the route is built, so that the tiles do not each make a noise, and it is
    // on again afterwards.
    welt->set_sound(false);
    builder.build();
    welt->set_sound(true);
    clear_end_mark();
    return nullptr;
}
