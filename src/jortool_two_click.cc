/*
 * Turns clicks and drags into calls of do_work with a start and an end. first_click_var and start
 * hold the progress: an accepted first click is either carried out at once or stored by start_at,
 * and the second passes both positions on and returns the tool to its initial state through init.
 * In between, move previews the covered tiles through mark_tiles. Markers and preview grounds
 * belong to the tool until cleanup, which runs before a new preview and before an action.
 */
#include "jortool_two_click.h"

#include <cstdio>

#include "boden/grund.h"
#include "descriptor/skin_desc.h"
#include "descriptor/skinverwaltung.h"
#include "display/colors.h"
#include "display/jorgraph.h"
#include "display/text.h"
#include "jordebug.h"
#include "gui/jorwin.h"
#include "jorplan.h"
#include "jorworld.h"
#include "network/memory_rw.h"
#include "obj/zeiger.h"

// Frees the same things as cleanup, but marks no image for redrawing and leaves the tooltip alone.
two_click_tool_t::~two_click_tool_t() {
    delete_start_marker();
    while (!marked.empty()) delete marked.remove_first();
    remove_preview_grounds();
}

// Used for reading and writing alike, so the order and width of the fields form the packet layout.
// The marker is not part of it; start alone carries the place of the first click.
void two_click_tool_t::rdwr_custom_data(memory_rw_t* packet) {
    packet->rdwr_bool(first_click_var);
    packet->rdwr_short(start.x);
    packet->rdwr_short(start.y);
    packet->rdwr_byte(start.z);
}

// Besides preparing the tool, this is the reset after a second click or a refused one, so it must
// leave no start, marker or preview behind.
bool two_click_tool_t::init(player_t*) {
    first_click_var = true;
    start = koord3d::invalid;
    if ((flags & WFL_LOCAL) && karte_t::world) karte_t::world->set_show_distance(koord3d::invalid);
    cleanup(true);
    return true;
}

const char* two_click_tool_t::work(player_t* player, koord3d pos) {
    // The marker's position has to be taken before cleanup deletes the marker. A tool without a
    // marker keeps the start it has.
    if (!first_click_var && start_marker) start = start_marker->get_pos();
    cleanup(true);
    const bool first = first_click_var;
    // A click off the map (a command from another machine may carry any position) or a start
    // that lies there ends the tool: area loops over such corners would run without end.
    karte_t* welt = karte_t::world;
    if (welt &&
        (!welt->is_within_limits(pos.get_2d()) || (!first && !welt->is_within_limits(start.get_2d())))) {
        dbg->warning("two_click_tool_t::work()", "position (%s) or its start lies off the map",
                     pos.get_str());
        flags &= (uint8) ~(WFL_SHIFT | WFL_CTRL);
        init(player);
        return "";
    }
    const char* error = "";
    // In the answer the bit of value 1 allows an action with one click, the bit of value 2 a start
    // or an end; 0 refuses the position.
    const uint8 valid = is_valid_pos(player, pos, error, first ? koord3d::invalid : start);
    if (first && valid != 0) {
        // Neither case resets the tool: the one-click action may be repeated, the start waits.
        if (!one_click && (!(valid & 1) || ((valid & 2) && (flags & WFL_CTRL)))) {
            start_at(pos);
            return error;
        }
        return do_work(player, pos, koord3d::invalid);
    }
    const char* result;
    // A refused first click ends up here as well and resets the tool below.
    if (valid == 0) {
        result = error ? error : "";
    } else if (valid & 2) {
        result = do_work(player, start, pos);
    } else {
        // The position suits a single click only, so as the end of a pair it leads to no action.
        result = error;
    }
    flags &= (uint8) ~(WFL_SHIFT | WFL_CTRL);
    init(player);
    return result;
}

const char* two_click_tool_t::move(player_t* player, uint16 buttonstate, koord3d pos) {
    if (buttonstate == 0) return "";
    if (pos == start) {
        // Dragged back to the start: as if nothing had been clicked.
        reinit_from_move(player);
        return "";
    }
    // Starts as null, unlike in work, because here a non-null error counts as a refusal whatever
    // the answer.
    const char* error = nullptr;
    if (start == koord3d::invalid) {
        cleanup(true);
        const uint8 valid = is_valid_pos(player, pos, error, koord3d::invalid);
        if (error) return error;
        if (valid == 0) return nullptr;
        if (valid & 2) start_at(pos);
    } else {
        // Only the preview of the last position goes; the start marker must stay while the drag
        // lasts.
        cleanup(false);
        if (start_marker) start = start_marker->get_pos();
        const uint8 valid = is_valid_pos(player, pos, error, start);
        if (error) return error;
        if (valid == 0) return nullptr;
        if (valid & 2) {
            display_show_load_pointer(1);
            mark_tiles(player, start, pos);
            display_show_load_pointer(0);
        }
    }
    return "";
}

// For a tool without one_click a first click gives true when it would only store a start or be
// refused: with answers 0 and 2, and with 3 while Ctrl is held. A second click gives false, as it
// may lead to do_work.
bool two_click_tool_t::is_work_here_network_save(player_t* player, koord3d pos) {
    if (one_click && !(flags & WFL_CTRL)) return false;
    if (!first_click_var) return false;
    const char* error = "";
    const uint8 valid = is_valid_pos(player, pos, error, koord3d::invalid);
    if (valid == 0 || !(valid & 1)) return true;
    if (!(valid & 2)) return false;
    return (flags & WFL_CTRL) != 0;
}

image_id two_click_tool_t::get_marker_image() const {
    const skin_desc_t* skin = skinverwaltung_t::bauigelsymbol;
    return skin ? skin->get_image_id(0) : IMG_EMPTY;
}

void two_click_tool_t::start_at(const koord3d& pos) {
    // Set before the return below, so that a tool without WFL_LOCAL also remembers the start,
    // merely without a marker.
    first_click_var = false;
    start = pos;
    karte_t* welt = karte_t::world;
    if (!(flags & WFL_LOCAL) || !welt) return;
    welt->set_show_distance(pos);
    delete_start_marker();
    start_marker = new zeiger_t(pos, nullptr);
    start_marker->set_image(get_marker_image());
    grund_t* gr = welt->lookup(pos);
    if (!gr && is_grid_tool()) gr = welt->lookup_kartenboden(pos.get_2d());
    // Off the map the marker is not shown, but it is the tool's all the same.
    if (gr) gr->obj_add(start_marker);
}

void two_click_tool_t::add_marker(zeiger_t* marker) {
    grund_t* gr = karte_t::world ? karte_t::world->lookup(marker->get_pos()) : nullptr;
    // A marker that found no place on the map is flagged and still listed, so cleanup frees it
    // too.
    if (!gr || !gr->obj_add(marker)) marker->set_flag(obj_t::not_on_map);
    marked.append(marker);
}

bool two_click_tool_t::draw_selected_icon(scr_coord pos, bool dirty) const {
    if (icon == IMG_EMPTY || !is_selected()) return false;
    tool_t::draw_after(pos, dirty);
    return true;
}

void two_click_tool_t::draw_icon_text(scr_coord pos, const char* text, uint8 colour, bool right_aligned,
                                      bool dirty) {
    const control_alignment_t align = right_aligned ? ALIGN_RIGHT : ALIGN_LEFT;
    // The x offset is the anchor of the text: 28 where it ends when right-aligned, 4 where it
    // begins otherwise.
    display_text_proportional_len_clip_rgb(
        (scr_coord_val)(pos.x + (right_aligned ? 28 : 4)), (scr_coord_val)(pos.y + 4), text,
        (control_alignment_t)(align | DT_CLIP), color_idx_to_rgb(colour), dirty, -1);
}

void two_click_tool_t::delete_start_marker() {
    if (!start_marker) return;
    // A grid tool's marker may stand on the square's surface ground at another height than its
    // own position, where its destructor would not look.
    if (karte_t* welt = karte_t::world) {
        const koord3d at = start_marker->get_pos();
        grund_t* gr = welt->lookup(at);
        if (!gr || !gr->obj_remove(start_marker)) {
            if (grund_t* base = welt->lookup_kartenboden(at.get_2d())) base->obj_remove(start_marker);
        }
    }
    // The ground has been dealt with above; the flag tells the destructor that runs next not to
    // look for the marker on the map.
    start_marker->set_flag(obj_t::not_on_map);
    delete start_marker;
    start_marker = nullptr;
}

void two_click_tool_t::cleanup(bool delete_start) {
    if (delete_start && start_marker) {
        // The redraw has to be requested while the marker still exists.
        start_marker->mark_image_dirty(start_marker->get_image(), 0);
        delete_start_marker();
    }
    while (!marked.empty()) {
        zeiger_t* marker = marked.remove_first();
        marker->mark_image_dirty(marker->get_image(), 0);
        marker->mark_image_dirty(marker->get_front_image(), 0);
        delete marker;
    }
    // Comes after the markers, since a marker may stand on a preview ground.
    remove_preview_grounds();
    win_set_static_tooltip(nullptr);
}

void two_click_tool_t::show_preview_tooltip(const char* text) {
    static char shown[1024];
    // The text is cut at 1023 characters, and null becomes an empty text. Thanks to the static
    // copy the caller's string need not outlive the call.
    snprintf(shown, sizeof(shown), "%s", text ? text : "");
    win_set_static_tooltip(shown);
}

// Takes over gr in both cases: on failure it is deleted and the caller must not touch it again, on
// success it stays on the map and is noted for remove_preview_grounds.
bool two_click_tool_t::add_preview_ground(grund_t* gr) {
    karte_t* welt = karte_t::world;
    planquadrat_t* plan = welt ? welt->access(gr->get_pos().get_2d()) : nullptr;
    if (!plan || !plan->boden_hinzufuegen(gr)) {
        delete gr;
        return false;
    }
    preview_grounds.append({gr->get_pos(), gr});
    return true;
}

void two_click_tool_t::remove_preview_grounds() {
    karte_t* welt = karte_t::world;
    for (const preview_ground_t& made : preview_grounds) {
        // Looked up anew by position, since made.gr may have been deleted meanwhile; the stored
        // pointer is compared but not followed. Without a world or a ground there, gr is null,
        // which differs from the stored pointer and skips the entry.
        grund_t* gr = welt ? welt->lookup(made.pos) : nullptr;
        // Another command may have built on it, or taken it away and put another ground there.
        if (gr != made.gr || gr->ist_karten_boden() || gr->hat_wege() || gr->get_leitung()) continue;
        if (planquadrat_t* plan = welt->access(made.pos.get_2d())) {
            // Taken off its square before it is deleted, so that the map keeps no pointer to freed
            // memory.
            plan->boden_entfernen(gr);
            delete gr;
        }
    }
    // Grounds passed over above stay on the map and are no longer the tool's to remove.
    preview_grounds.clear();
}
