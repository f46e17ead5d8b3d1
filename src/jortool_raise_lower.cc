/*
 * Turns clicks, drags and Ctrl areas into calls of process, which checks funds and limits, lets
 * the world change the heights and books the cost. The tool's parameter carries the target height:
 * move and do_work set it around their calls, and process steps by one only if it is empty and no
 * area is being worked. is_dragging and is_area_process select the mode and persist between calls,
 * so the order in which they are set and cleared matters.
 */
#include "jortool_raise_lower.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "boden/grund.h"
#include "dataobj/environment.h"
#include "jordebug.h"
#include "jortool_land_marker.h"
#include "jorworld.h"
#include "network/network.h"
#include "network/nwc_tool.h"
#include "obj/zeiger.h"
#include "player/jorplay.h"

namespace {
// Whether the player may pay for terraforming: always in free play and for the public service.
bool may_pay(const player_t* player) {
    const karte_t* welt = karte_t::world;
    // Without a player, only free play allows the work.
    return welt->get_settings().is_freeplay() || (player && player->is_public_service()) ||
           (player && player->has_money_or_assets());
}
} // namespace

image_id tool_raise_lower_base_t::get_icon(player_t*) const {
    return grund_t::underground_mode == grund_t::ugm_all ? IMG_EMPTY : icon;
}

bool tool_raise_lower_base_t::init(player_t* player) {
    two_click_tool_t::init(player);
    is_dragging = false;
    return true;
}

bool tool_raise_lower_base_t::exit(player_t* player) {
    two_click_tool_t::exit(player);
    is_dragging = false;
    // A Ctrl area may have been left half done with one_click off; the next use must act on the
    // first click again.
    one_click = true;
    return true;
}

sint8 tool_raise_lower_base_t::grid_height(koord k) {
    const karte_t* welt = karte_t::world;
    const grund_t* gr = welt->lookup_kartenboden_gridcoords(k);
    if (!gr) return welt->get_groundwater();
    const slope_t::type s = gr->get_grund_hang();
    int digit;
    // A grid point is a corner of the ground found for it, and the world says which corner. A
    // ground at height 3 whose slope has 1 at that corner gives 4; without a ground the
    // groundwater height stands in.
    switch (welt->get_corner_to_operate(k)) {
    case slope4_t::corner_NW:
        digit = slope_t::corner_nw(s);
        break;
    case slope4_t::corner_NE:
        digit = slope_t::corner_ne(s);
        break;
    case slope4_t::corner_SW:
        digit = slope_t::corner_sw(s);
        break;
    default:
        digit = slope_t::corner_se(s);
        break;
    }
    return (sint8)(gr->get_hoehe() + digit);
}

bool tool_raise_lower_base_t::read_height(sint16& height) const {
    const char* param = get_default_param();
    char* end = nullptr;
    errno = 0;
    const long n = std::strtol(param, &end, 10);
    const karte_t* welt = karte_t::world;
    // Refuses an empty text, trailing characters and numbers out of range. The limits are compared
    // as long, before the value is narrowed to sint16.
    if (end == param || *end || errno == ERANGE || n < welt->get_world_minimum_height() ||
        n > welt->get_world_maximum_height()) {
        dbg->warning("tool_raise_lower_base_t", "refused drag height '%s'", param);
        return false;
    }
    height = (sint16)n;
    return true;
}

bool tool_raise_lower_base_t::check_dragging() {
    // move empties the parameter after every position, so the first call without one after a drag
    // merely ends the drag and changes no land.
    if (is_dragging && default_param.empty()) {
        is_dragging = false;
        return false;
    }
    return true;
}

const char* tool_raise_lower_base_t::drag(player_t* player, koord k, sint16 height, int& count) {
    karte_t* welt = karte_t::world;
    if (!welt->is_within_grid_limits(k)) return "";
    const char* err = nullptr;
    // Raises a point that is too low; the second loop lowers one that is too high, but not below
    // its water height. A call that changes no tile ends its loop, which could otherwise run
    // forever.
    while (welt->lookup_hgt(k) < height && height <= welt->get_world_maximum_height()) {
        const int n = welt->grid_raise(player, k, err);
        if (n == 0) break;
        count += n;
    }
    while (height >= welt->get_water_hgt(k) && height < welt->lookup_hgt(k) &&
           height >= welt->get_world_minimum_height()) {
        const int n = welt->grid_lower(player, k, err);
        if (n == 0) break;
        count += n;
    }
    return err;
}

const char* tool_raise_lower_base_t::process(player_t* player, koord3d pos) {
    if (!check_dragging()) return nullptr;
    karte_t* welt = karte_t::world;
    if (!may_pay(player)) return "Out of funds";
    const koord k = pos.get_2d();
    if (!welt->is_within_grid_limits(k)) return "Zu nah am Kartenrand";
    // Applies to drags and areas too, so a point at the limit of the tool's own direction is
    // refused whatever the target height.
    if (const char* refusal = check_limit(k)) return refusal;
    int n = 0;
    const char* err = nullptr;
    if (!default_param.empty()) {
        sint16 height;
        if (!read_height(height)) return "";
        err = drag(player, k, height, n);
    } else if (is_area_process) {
        if (start != koord3d::invalid) err = drag(player, k, grid_height(start.get_2d()), n);
    } else {
        n = step(player, k, err);
    }
    // Booked before the error is looked at: tiles changed by earlier steps are paid for even if a
    // later step failed. Four changed tiles cost four times the price.
    if (n > 0) {
        player_t::book_construction_costs(player, n * welt->get_settings().get_cst_alter_land(), k,
                                          ignore_wt);
    }
    if (err) return *err ? err : "Tile not empty.";
    return n > 0 ? nullptr : "";
}

const char* tool_raise_lower_base_t::move(player_t* player, uint16 buttons, koord3d pos) {
    if (!may_pay(player)) return "Out of funds";
    if (flags & WFL_CTRL) {
        is_area_process = true;
        return two_click_tool_t::move(player, buttons, pos);
    }
    if (buttons != 1) return "";
    // Fixed at the first position of a drag, so later positions are brought to the same height
    // instead of each moving by its own step.
    if (!is_dragging && !is_area_process) drag_height = get_drag_height(pos.get_2d());
    is_dragging = true;
    is_area_process = false;
    // Must be set before the position is sent or worked, as process reads its target from it, and
    // emptied afterwards so that a later click is a single step.
    set_default_param(std::to_string(drag_height).c_str());
    karte_t* welt = karte_t::world;
    if (env_t::networkmode) {
        network_send_server(
            new nwc_tool_t(player, this, pos, (uint32)welt->get_steps(), welt->get_map_counter(), false));
    } else {
        work(player, pos);
    }
    set_default_param(nullptr);
    return nullptr;
}

const char* tool_raise_lower_base_t::do_work(player_t* player, const koord3d& start_pos, const koord3d& end) {
    // The first Ctrl click just fixes the corner. init comes first because it clears is_dragging,
    // and one_click goes off so that a second click is awaited.
    if (end == koord3d::invalid && is_first_click() && (flags & WFL_CTRL)) {
        init(player);
        one_click = false;
        start_at(start_pos);
        is_area_process = true;
        return nullptr;
    }
    one_click = true;
    if (end == koord3d::invalid) {
        if (!(flags & WFL_CTRL)) is_area_process = false;
        process(player, start_pos);
        return nullptr;
    }
    karte_t* welt = karte_t::world;
    // Walks from the start corner in either direction with both ends included: from x 5 to 3 it
    // visits 5, 4, 3. The start corner is thus handled first.
    const sint16 dx = end.x >= start_pos.x ? 1 : -1, dy = end.y >= start_pos.y ? 1 : -1;
    auto each = [&](auto&& f) {
        for (sint16 y = start_pos.y;; y += dy) {
            for (sint16 x = start_pos.x;; x += dx) {
                if (const grund_t* gr = welt->lookup_kartenboden(koord(x, y))) f(gr);
                if (x == end.x) break;
            }
            if (y == end.y) break;
        }
    };
    if (!is_dragging) {
        bool flat_and_empty = true;
        each([&](const grund_t* gr) {
            flat_and_empty &= gr->get_top() == 0 && gr->get_hoehe() == start_pos.z;
        });
        // A flat, empty area has nothing to level, so its target becomes one step from the start.
        // The parameter stays set for the loop below, which brings the other points to that
        // height.
        if (flat_and_empty) {
            is_area_process = false;
            drag_height = get_drag_height(start_pos.get_2d());
            set_default_param(std::to_string(drag_height).c_str());
            process(player, start_pos);
            start_at(koord3d(start_pos.get_2d(), grid_height(start_pos.get_2d())));
        }
    }
    is_area_process = true;
    each([&](const grund_t* gr) { process(player, gr->get_pos()); });
    if (!is_dragging) set_default_param(nullptr);
    return nullptr;
}

void tool_raise_lower_base_t::mark_tiles(player_t*, const koord3d& from, const koord3d& to) {
    cleanup(false);
    if (!(flags & WFL_CTRL)) return;
    karte_t* welt = karte_t::world;
    // A grid point touches the tiles before it as well, so the marks begin one tile earlier:
    // points 4 to 6 mark tiles 3 to 6.
    for (sint16 y = std::min(from.y, to.y) - 1; y <= std::max(from.y, to.y); y++) {
        for (sint16 x = std::min(from.x, to.x) - 1; x <= std::max(from.x, to.x); x++) {
            if (grund_t* gr = welt->lookup_kartenboden(koord(x, y))) land_marker::mark(gr, marked);
        }
    }
}
