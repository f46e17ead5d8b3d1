/*
 * Plants one tree per call of work, of the kind named in the parameter or of a random kind suited
 * to the square's climate. move repeats this along a drag, directly or through the server. The
 * icon and init both depend on tree kinds being registered.
 */
#include "jortool_plant_tree.h"

#include <cstring>

#include "dataobj/environment.h"
#include "jorplan.h"
#include "jorworld.h"
#include "jordebug.h"
#include "network/network.h"
#include "network/nwc_tool.h"
#include "obj/baum.h"
#include "player/jorplay.h"
#include "jortool_tooltip.h"

// Shared with the forest tool, so both lose their icon together when there are no tree kinds.
image_id tool_plant_tree_t::tree_icon(image_id icon) {
    return baum_t::get_count() > 0 ? icon : IMG_EMPTY;
}

image_id tool_plant_tree_t::get_icon(player_t*) const {
    return tree_icon(icon);
}

bool tool_plant_tree_t::init(player_t*) {
    return baum_t::get_count() > 0;
}

const char* tool_plant_tree_t::move(player_t* player, uint16 buttons, koord3d pos) {
    // Moving the cursor without a button pressed plants nothing.
    if (buttons == 0) return nullptr;
    karte_t* welt = karte_t::world;
    if (!env_t::networkmode) return work(player, pos);
    network_send_server(
        new nwc_tool_t(player, this, pos, (uint32)welt->get_steps(), welt->get_map_counter(), false));
    return nullptr;
}

const char* tool_plant_tree_t::work(player_t* player, koord3d pos) {
    karte_t* welt = karte_t::world;
    const koord k = pos.get_2d();
    if (!welt || !welt->is_within_limits(k) || !welt->lookup_kartenboden(k)) return nullptr;
    // With trees switched off only the public service may still plant; a call without a player is
    // refused as well.
    if (welt->get_settings().is_no_trees() && !(player && player->is_public_service()))
        return "Trees disabled!";
    const sint64 cost = welt->get_settings().get_cst_remove_tree();
    if (player && !player->can_afford(cost)) return "Insufficient funds!";
    const char* param = get_default_param();
    const tree_desc_t* desc = nullptr;
    bool check_climate = true, random_age = false;
    if (*param) {
        if (baum_t::get_count() == 0) return "";
        // The name starts at the fourth character, so a shorter parameter would be read past its
        // end.
        if (std::strlen(param) < 3) {
            dbg->warning("tool_plant_tree_t", "refused parameter '%s'", param);
            return "";
        }
        desc = baum_t::find_tree(param + 3);
        if (!desc) {
            dbg->warning("tool_plant_tree_t", "no tree named '%s'", param + 3);
            return "";
        }
        // The first character '0' keeps the climate check and the second '1' asks for a random
        // age: "11,oak" plants an oak of random age in any climate.
        check_climate = param[0] == '0';
        random_age = param[1] == '1';
    } else {
        const sint32 id = baum_t::random_tree_for_climate_intern(welt->access(k)->get_climate());
        // A negative number means that no tree kind was found for this climate.
        if (id < 0) return "";
        desc = baum_t::get_desc((uint32)id);
    }
    // The cost is booked only once a tree stands, so a square that takes none is free of charge.
    if (!desc || !baum_t::plant_tree_on_coordinate(k, desc, check_climate, random_age)) return "";
    player_t::book_construction_costs(player, cost, k, ignore_wt);
    return nullptr;
}

const char* tool_plant_tree_t::get_tooltip(const player_t*) const {
    return tool_tooltip::plain("Plant tree");
}
