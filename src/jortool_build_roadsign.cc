/*
 * Places, turns, replaces and removes signs and signals, on one tile by a click or at a regular
 * spacing along a dragged route. Spacing and the remove and replace options are kept per company
 * in a table; init copies the company's entry to current, which the route work reads and the
 * network command carries. For a drag, mark_tiles plans the work as markers with a parallel list
 * of directions, and do_work runs the same planning and then carries it out marker by marker.
 * Single tiles go through check_pos_intern and place_sign_intern.
 */
#include "jortool_build_roadsign.h"

#include <cstdio>

#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "dataobj/route.h"
#include "dataobj/translator.h"
#include "descriptor/roadsign_desc.h"
#include "descriptor/way_desc.h"
#include "gui/jorwin.h"
#include "gui/signal_spacing.h"
#include "jordebug.h"
#include "jortool_build_way.h"
#include "jortool_tooltip.h"
#include "jortool_wayremover.h"
#include "jorworld.h"
#include "network/memory_rw.h"
#include "obj/roadsign.h"
#include "obj/signal.h"
#include "obj/zeiger.h"
#include "player/jorplay.h"
#include "utils/jorstring.h"

namespace {

const char* const NO_SIGNAL = "Hier kann kein\nSignal aufge-\nstellt werden!\n";
const char* const NOT_OWNER = "Das Feld gehoert\neinem anderen Spieler\n";

constexpr uint16 SIGNAL_MASK = roadsign_desc_t::SIGN_SIGNAL | roadsign_desc_t::SIGN_PRE_SIGNAL |
                               roadsign_desc_t::SIGN_LONGBLOCK_SIGNAL | roadsign_desc_t::SIGN_PRIORITY_SIGNAL;
// Signs with one of these flags face one way along a dragged route; the others take all directions
// of the way.
constexpr uint16 SINGLE_RIBI_MASK = SIGNAL_MASK | roadsign_desc_t::ONE_WAY | roadsign_desc_t::CHOOSE_SIGN;

bool is_signal_type(const roadsign_desc_t* d) {
    return (d->get_flags() & SIGNAL_MASK) != 0;
}

bool many_images(const roadsign_desc_t* d) {
    return d->get_count() > 4;
}

waytype_t way_search_type(const roadsign_desc_t* d) {
    // Tram signs stand on ways stored as track_wt, so looking for a tram_wt way on the tile would
    // miss them.
    return d->get_waytype() == tram_wt ? track_wt : d->get_waytype();
}

// The existing sign of the kind the tool places (signal or other sign) on gr, or null.
roadsign_t* existing_of_kind(const grund_t* gr, bool signal) {
    return static_cast<roadsign_t*>(gr->suche_obj(signal ? obj_t::signal : obj_t::roadsign));
}

// Any signal, else any sign, on gr.
roadsign_t* any_sign(const grund_t* gr) {
    if (obj_t* s = gr->suche_obj(obj_t::signal)) return static_cast<roadsign_t*>(s);
    return static_cast<roadsign_t*>(gr->suche_obj(obj_t::roadsign));
}

// The direction rule for the way's directions: whether a sign of d may stand there.
bool directions_allow(const roadsign_desc_t* d, ribi_t::ribi dir) {
    const uint16 f = d->get_flags();
    // These kinds need a way with exactly two directions. A junction of three is accepted only if
    // the sign has more than four images.
    if (f & (roadsign_desc_t::ONE_WAY | roadsign_desc_t::SIGN_SIGNAL | roadsign_desc_t::SIGN_PRE_SIGNAL |
             roadsign_desc_t::SIGN_PRIORITY_SIGNAL)) {
        return ribi_t::is_twoway(dir) || (ribi_t::is_threeway(dir) && many_images(d));
    }
    // A sign with up to four images may stand on any shape of way, while one with more is made for
    // junctions of three directions.
    return !many_images(d) || ribi_t::is_threeway(dir);
}

// The first of north, south, east, west that dirs has, from index from on; none when none.
ribi_t::ribi first_direction(ribi_t::ribi dirs, int from = 0) {
    // Starting at index 4 or above finds nothing, and the turning code in place_sign_intern relies
    // on that to return to all directions.
    for (int i = from; i < 4; i++) {
        if (dirs & ribi_t::nsew[i]) return ribi_t::nsew[i];
    }
    return ribi_t::none;
}

} // namespace

tool_build_roadsign_t::signal_info& tool_build_roadsign_t::entry(const player_t* player) {
    // Without a player, or with a number beyond the table, the last entry is used, so the index
    // stays in range.
    const int n = player ? player->get_player_nr() : COMPANIES - 1;
    return signal[n < COMPANIES ? n : COMPANIES - 1];
}

void tool_build_roadsign_t::draw_after(scr_coord pos, bool dirty) const {
    if (!draw_selected_icon(pos, dirty)) return;
    const karte_t* welt = karte_t::world;
    // The cast is needed because entry returns a reference that set_values writes through; here it
    // is only read.
    const signal_info& e =
        const_cast<tool_build_roadsign_t*>(this)->entry(welt ? welt->get_active_player() : nullptr);
    char number[8];
    std::snprintf(number, sizeof(number), "%i", (int)e.spacing);
    draw_icon_text(pos, number, 171, false, dirty);
}

waytype_t tool_build_roadsign_t::get_waytype() const {
    // Before init has run desc is still null, and the parameter is looked up instead.
    const roadsign_desc_t* d = desc ? desc : roadsign_t::find_desc(get_default_param());
    return d ? d->get_waytype() : invalid_wt;
}

const char* tool_build_roadsign_t::get_tooltip(const player_t*) const {
    const roadsign_desc_t* d = roadsign_t::find_desc(get_default_param());
    if (!d) return nullptr;
    return tooltip_with_price(d->get_name(), -(sint64)d->get_price());
}

bool tool_build_roadsign_t::init(player_t* player) {
    desc = roadsign_t::find_desc(get_default_param());
    if (!desc) dbg->warning("tool_build_roadsign_t::init()", "no sign named '%s'", get_default_param());
    // The company's saved settings replace whatever an earlier user or a network command left in
    // current.
    current = entry(player);
    if ((flags & WFL_CTRL) && (flags & WFL_LOCAL) && !(flags & WFL_SCRIPT)) {
        // The window is registered under this tool's address, by which exit finds and closes it.
        create_win(new signal_spacing_frame_t(player, this), w_info, (ptrdiff_t)this);
    }
    two_click_tool_t::init(player);
    // The two-click state is reset even when the sign is unknown; only the result tells the caller
    // of the failure.
    return desc != nullptr;
}

bool tool_build_roadsign_t::exit(player_t* player) {
    destroy_win((ptrdiff_t)this);
    // Running init again brings the tool back to its state before the first click.
    return init(player);
}

void tool_build_roadsign_t::set_values(player_t* player, uint8 spacing, bool remove, bool replace) {
    signal_info& e = entry(player);
    // Values outside the range are pulled to the nearer limit before they are stored.
    e.spacing = spacing < MIN_SPACING ? MIN_SPACING : spacing > MAX_SPACING ? MAX_SPACING : spacing;
    e.remove_intermediate = remove;
    e.replace_other = replace;
    // Without this copy a change in the window would have no effect until the next init.
    current = e;
}

void tool_build_roadsign_t::get_values(player_t* player, uint8& spacing, bool& remove, bool& replace) const {
    const signal_info& e = const_cast<tool_build_roadsign_t*>(this)->entry(player);
    spacing = e.spacing;
    remove = e.remove_intermediate;
    replace = e.replace_other;
}

void tool_build_roadsign_t::rdwr_custom_data(memory_rw_t* packet) {
    two_click_tool_t::rdwr_custom_data(packet);
    // The values of current travel, not the table, so the receiving side works with the sender's
    // spacing and options. Reading and writing share these lines, so their order is the packet's
    // layout.
    packet->rdwr_byte(current.spacing);
    packet->rdwr_bool(current.remove_intermediate);
    packet->rdwr_bool(current.replace_other);
    // The spacing from a packet did not pass through set_values, so the same limits are applied
    // here.
    if (current.spacing < MIN_SPACING || current.spacing > MAX_SPACING) {
        dbg->warning("tool_build_roadsign_t::rdwr_custom_data()", "spacing %d clamped", (int)current.spacing);
        current.spacing = current.spacing < MIN_SPACING ? MIN_SPACING : MAX_SPACING;
    }
}

uint8 tool_build_roadsign_t::is_valid_pos(player_t* player, const koord3d& pos, const char*& error,
                                          const koord3d& start_pos) {
    // The second click is accepted wherever it lies; whether a route leads there is found out by
    // calc_route.
    if (start_pos != koord3d::invalid) {
        error = nullptr;
        return 2;
    }
    error = check_pos_intern(player, pos);
    return error ? 0 : 3;
}

const char* tool_build_roadsign_t::check_pos_intern(player_t* player, koord3d pos) {
    // The check can run before init has found the sign, so it is looked up here when needed.
    if (!desc) desc = roadsign_t::find_desc(get_default_param());
    if (!desc) return NO_SIGNAL;
    const grund_t* gr = tool_intern_koord_to_weg_grund(player, karte_t::world, pos, desc->get_waytype());
    if (!gr) return NO_SIGNAL;
    const bool signal = is_signal_type(desc);
    if (const auto* s = static_cast<const roadsign_t*>(gr->suche_obj(obj_t::signal))) {
        // A signal of the same kind passes, since clicking it again turns it.
        if (s->get_desc() != desc) return NO_SIGNAL;
    }
    if ((desc->get_flags() & roadsign_desc_t::SIGN_SIGNAL) && gr->suche_obj(obj_t::roadsign))
        return NO_SIGNAL;
    const weg_t* way = gr->get_weg(way_search_type(desc));
    if (!way) return NO_SIGNAL;
    if (way->get_waytype() == air_wt && way->get_desc() && way->get_desc()->get_styp() == type_runway)
        return NO_SIGNAL;
    const ribi_t::ribi dir = way->get_ribi_unmasked();
    // Signals are refused at junctions of three directions, even those with enough images to pass
    // directions_allow.
    if (signal && ribi_t::is_threeway(dir)) return NO_SIGNAL;
    if ((desc->get_flags() & roadsign_desc_t::PRIVATE_ROAD) && !ribi_t::is_straight(dir)) return NO_SIGNAL;
    if (!directions_allow(desc, dir)) return NO_SIGNAL;
    if (const roadsign_t* existing = existing_of_kind(gr, signal)) {
        // An existing sign of the same sort may be changed only by a player whom check_owner
        // accepts.
        if (!player_t::check_owner(existing->get_owner(), player)) return NOT_OWNER;
    }
    return nullptr;
}

bool tool_build_roadsign_t::calc_route(route_t& route, player_t* player, const koord3d& start_pos,
                                       const koord3d& end_pos) {
    if (!desc) return false;
    const bool found = tool_route_for_waytype(route, player, desc->get_waytype(), start_pos, end_pos, this);
    if (!found && start_pos != end_pos) return false;
    // For a single tile the search result does not matter, only that the route holds a tile.
    if (start_pos == end_pos) return route.get_count() > 0;
    const koord d = start_pos.get_2d() - end_pos.get_2d();
    // Neighbouring tiles need a route of two tiles, so a longer one is a detour. From (5,5) to
    // (5,6) a route of 8 tiles would put signs all round the loop.
    if (std::abs(d.x) + std::abs(d.y) == 1 && route.get_count() > 2) {
        const grund_t* from = karte_t::world->lookup(start_pos);
        grund_t* to = nullptr;
        if (from && from->get_neighbour(to, way_search_type(desc), ribi_type(start_pos, end_pos)) && to &&
            to->get_pos() == end_pos) {
            // The detour is refused only if the way links both tiles directly; without such a link
            // the long route is the real one.
            return false;
        }
    }
    return true;
}

const char* tool_build_roadsign_t::place_sign_intern(player_t* player, grund_t* gr,
                                                     const roadsign_desc_t* d) {
    if (!d) d = desc;
    if (!gr || !d) return NO_SIGNAL;
    weg_t* way = gr->get_weg(way_search_type(d));
    if (!way) return NO_SIGNAL;
    const bool signal = is_signal_type(d);
    roadsign_t* existing = any_sign(gr);
    // A sign of another kind is not replaced here; do_work removes it first and calls again.
    if (existing && existing->get_desc() != d) return NO_SIGNAL;
    const ribi_t::ribi dirs = way->get_ribi_unmasked();
    if (!directions_allow(d, dirs)) return NO_SIGNAL;
    const koord3d pos = gr->get_pos();
    roadsign_t* sign;
    if (signal) {
        if (existing) {
            if (!player_t::check_owner(existing->get_owner(), player)) return NOT_OWNER;
            // Both directions, then each single direction the way has, then both again.
            const ribi_t::ribi now = existing->get_dir();
            ribi_t::ribi next;
            if (now == dirs) {
                // The signal faces all directions of the way, so the turn begins with the first
                // single one.
                next = first_direction(dirs);
            } else {
                // On a north-south way the clicks give north, south, then both again: north has
                // index 0, so the search from 1 finds south, and from 2 it finds nothing and falls
                // back to dirs. A direction that is not single ends the loop at 4 and also leads
                // back to dirs.
                int i = 0;
                while (i < 4 && ribi_t::nsew[i] != now) i++;
                next = first_direction(dirs, i + 1);
                if (next == ribi_t::none) next = dirs;
            }
            existing->set_dir(next);
            return nullptr;
        }
        sign = new signal_t(player, pos, dirs, d);
        dbg->message("tool_build_roadsign_t::place_sign_intern()", "new signal, dir is %i", (int)dirs);
    } else {
        if (existing) {
            if (!player_t::check_owner(existing->get_owner(), player)) return NOT_OWNER;
            if (d->get_flags() & (roadsign_desc_t::ONE_WAY | roadsign_desc_t::CHOOSE_SIGN)) {
                // Taking the present direction out of the way's directions leaves the opposite
                // one: north and south without north gives south.
                const ribi_t::ribi reversed = (ribi_t::ribi)(dirs & ~existing->get_dir());
                dbg->message("tool_build_roadsign_t::place_sign_intern()", "reverse ribi %i", (int)reversed);
                existing->set_dir(reversed);
            }
            return nullptr;
        }
        // One-way and choose signs start with a single direction, and a further click reverses
        // them.
        const ribi_t::ribi dir = (d->get_flags() & (roadsign_desc_t::ONE_WAY | roadsign_desc_t::CHOOSE_SIGN))
                                     ? first_direction(dirs)
                                     : dirs;
        sign = new roadsign_t(player, pos, dir, d);
        dbg->message("tool_build_roadsign_t::place_sign_intern()", "new roadsign, dir is %i", (int)dir);
    }
    // The sign has to be on the tile before the way counts its signs. The price is booked only on
    // this path, so turning an existing sign costs nothing.
    gr->obj_add(sign);
    sign->finish_rd();
    way->count_sign();
    player_t::book_construction_costs(player, -(sint64)d->get_price(), pos.get_2d(), way->get_waytype());
    return nullptr;
}

void tool_build_roadsign_t::mark_tiles(player_t* player, const koord3d& start_pos, const koord3d& end_pos) {
    route_t route;
    if (!desc || !calc_route(route, player, start_pos, end_pos)) return;
    // Directions are matched to markers by position, so leftovers of an earlier plan would shift
    // them all.
    directions.clear();
    karte_t* welt = karte_t::world;
    // 16 bits, so that no spacing can wrap the count; bends count half.
    uint16 next_signal = (uint16)(2 * current.spacing + 1);
    // Spacing 2 gives a density of 4. The count starts at 5 and reaches 7 on the first tile, which
    // thus gets a sign; from 0 it then goes 2, 4, so on a straight way the next sign stands two
    // tiles on.
    const uint16 signal_density = (uint16)(2 * current.spacing);
    const bool signal = is_signal_type(desc);
    // The sample is never added to a tile. It is moved along the route only to supply the images
    // for the markers, and is deleted at the end.
    roadsign_t* sample = signal ? new signal_t(player, koord3d::invalid, 0, desc, true)
                                : new roadsign_t(player, koord3d::invalid, 0, desc, true);
    sample->set_flag(obj_t::not_on_map);
    const bool single_ribi = (desc->get_flags() & SINGLE_RIBI_MASK) != 0;
    const waytype_t wt = way_search_type(desc);
    const koord3d_vector_t& tiles = route.get_route();
    const uint32 n = tiles.get_count();
    sint64 cost = 0;
    for (uint32 i = 0; i < n; i++) {
        grund_t* gr = welt->lookup(tiles[i]);
        const weg_t* way = gr ? gr->get_weg(wt) : nullptr;
        if (!way) continue;
        ribi_t::ribi dir;
        if (single_ribi) {
            // The sign faces back to where the route came from: on a route going east it gets
            // west. The first tile has no predecessor, so it takes the way's directions without
            // the one leading on; an east-west way again gives west.
            dir =
                i > 0
                    ? ribi_type(tiles[i], tiles[i - 1])
                    : (ribi_t::ribi)(way->get_ribi_unmasked() & ~(n > 1 ? ribi_type(tiles[0], tiles[1]) : 0));
        } else {
            dir = way->get_ribi_unmasked();
        }
        roadsign_t* existing = any_sign(gr);
        // A sign belonging to another way type, as on a crossing, is left alone, and its tile does
        // not count towards the spacing.
        if (existing && existing->get_waytype() != desc->get_waytype()) continue;
        // The end tiles lack a neighbour on one side and count as straight; the test order also
        // keeps the index inside the route.
        const bool straight =
            i == 0 || i + 1 == n || ribi_t::is_straight(ribi_type(tiles[i - 1], tiles[i + 1]));
        next_signal = (uint16)(next_signal + (straight ? 2 : 1));
        if (next_signal >= signal_density) {
            // A tile that fails the check still qualifies if the old sign may be replaced, because
            // do_work clears it first.
            const bool ok = check_pos_intern(player, tiles[i]) == nullptr ||
                            (current.replace_other && existing && existing->is_deletable(player) == nullptr);
            // The count is not reset here, so an unsuitable tile pushes the sign on to the next
            // suitable one.
            if (!ok) continue;
            zeiger_t* marker = new zeiger_t(tiles[i], player);
            sample->set_pos(tiles[i]);
            sample->set_dir(dir);
            marker->set_image(sample->get_image());
            marker->set_foreground_image(sample->get_front_image());
            add_marker(marker);
            // One direction is appended per marker, here and in the removal branch, which keeps
            // both lists in step.
            directions.append(dir);
            if (!existing) {
                // A new sign costs its price, and replacing another kind adds the old one's price:
                // 100 over a sign of 40 makes 140. A sign of the same kind is only turned and adds
                // nothing.
                cost += desc->get_price();
            } else if (existing->get_desc() != desc) {
                cost += desc->get_price() + existing->get_desc()->get_price();
            }
            next_signal = 0;
        } else if (existing && current.remove_intermediate && existing->is_deletable(player) == nullptr) {
            zeiger_t* marker = new zeiger_t(tiles[i], player);
            // The marker for a removal borrows the cursor of the remover tool, or stays without an
            // image if the tool table has none.
            const tool_t* remover = tool_t::general_tool.get_count() > (uint32)TOOL_REMOVER
                                        ? tool_t::general_tool[(uint32)TOOL_REMOVER]
                                        : nullptr;
            marker->set_image(remover ? remover->cursor : IMG_EMPTY);
            add_marker(marker);
            // Direction 0 tells do_work to remove the sign on this tile.
            directions.append(0);
            cost += existing->get_desc()->get_price();
        }
    }
    delete sample;
    show_preview_tooltip(tooltip_with_price_length("Building costs estimates", cost, n));
}

const char* tool_build_roadsign_t::do_work(player_t* player, const koord3d& start_pos,
                                           const koord3d& end_pos) {
    desc = roadsign_t::find_desc(get_default_param());
    karte_t* welt = karte_t::world;
    // A click on one tile, or a drag ending where it began, places or turns a single sign without
    // any spacing.
    if (end_pos == koord3d::invalid || end_pos == start_pos)
        return place_sign_intern(player, welt->lookup(start_pos));
    // Planning again at this point fills the markers and directions from the values in current, so
    // the work follows the same rules as the preview.
    mark_tiles(player, start_pos, end_pos);
    const char* error = nullptr;
    uint32 i = 0;
    for (zeiger_t* marker : marked) {
        const koord3d pos = marker->get_pos();
        const uint8 dir = i < directions.get_count() ? directions[i] : 0;
        i++;
        grund_t* gr = welt->lookup(pos);
        if (!gr) continue;
        weg_t* way = desc ? gr->get_weg(way_search_type(desc)) : nullptr;
        if (dir != 0) {
            const char* err = place_sign_intern(player, gr);
            if (err) {
                roadsign_t* old = any_sign(gr);
                // Replacing needs both the option and an old sign that may be deleted;
                // is_deletable returns a message when it may not.
                if (!current.replace_other || !old || old->is_deletable(player)) {
                    error = err;
                    // The first tile that fails ends the work. Signs placed before it stay, and
                    // the cleanup after the loop still runs.
                    break;
                }
                old->cleanup(player);
                gr->delete_obj(old);
                // With the old sign gone the same call is tried once more; a second failure has
                // another cause and is reported.
                err = place_sign_intern(player, gr);
                if (err) {
                    error = err;
                    break;
                }
            }
            // A new sign starts with a default direction and an existing one has just been turned
            // a step, so the planned direction is set last.
            if (roadsign_t* placed = any_sign(gr)) placed->set_dir(dir);
        } else if (roadsign_t* old = any_sign(gr)) {
            // A sign that may not be deleted stays, and no error is reported for it.
            if (!old->is_deletable(player)) {
                old->cleanup(player);
                gr->delete_obj(old);
            }
        }
        // Removal does not update the way's signs by itself, so they are counted again after both
        // branches.
        if (way) way->count_sign();
        gr->calc_image();
    }
    cleanup(true);
    directions.clear();
    return error;
}
