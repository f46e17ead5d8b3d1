/*
 * Draws tunnel portals, joins neighbouring ones into a broad portal, and swaps the upkeep of the
 * way for that of the tunnel. Loading takes two steps: rdwr looks the type up by name, then
 * finish_rd, which needs the ground and its way, fills in a missing type and books the upkeep.
 * cleanup gives the way its speed and upkeep back and charges the removal. calc_image chooses the
 * images from slope, snow and the portals alongside.
 */
#include "obj/tunnel.h"

#include <mutex>

#include "bauer/tunnelbauer.h"
#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "dataobj/loadsave.h"
#include "dataobj/objlist.h"
#include "dataobj/translator.h"
#include "descriptor/tunnel_desc.h"
#include "descriptor/way_desc.h"
#include "jordebug.h"
#include "jorplan.h"
#include "jorworld.h"
#include "obj/leitung2.h"
#include "player/jorplay.h"

namespace {
// Recursive: a portal recomputes its neighbours while holding it.
std::recursive_mutex tunnel_calc_image_mutex;

obj_t* load_tunnel(loadsave_t* file) {
    return new tunnel_t(file);
}

// The portal of the same type on an equally sloped ground at pos, or null.
tunnel_t* matching_portal(koord3d pos, const tunnel_desc_t* desc, slope_t::type slope) {
    const karte_t* w = karte_t::world;
    grund_t* gr = w ? w->lookup(pos) : nullptr;
    // A portal on another slope faces elsewhere and cannot form one front with this one.
    if (!gr || gr->get_grund_hang() != slope) return nullptr;
    tunnel_t* t = static_cast<tunnel_t*>(gr->suche_obj(obj_t::tunnel));
    return t && t->get_desc() == desc ? t : nullptr;
}
} // namespace

void tunnel_t::register_loader() {
    objlist_t::register_loader(obj_t::tunnel, load_tunnel);
}

tunnel_t::tunnel_t(koord3d pos, player_t* owner, const tunnel_desc_t* desc) : obj_no_info_t(pos), desc(desc) {
    if (!desc) dbg->fatal("tunnel_t::tunnel_t()", "desc");
    set_owner(owner);
}

tunnel_t::tunnel_t(loadsave_t* file) : obj_no_info_t() {
    rdwr(file);
    image = foreground_image = IMG_EMPTY;
    // Needs a defined value from the start, because a neighbour's calc_image may read it before
    // this portal has computed its own.
    broad_type = 0;
}

waytype_t tunnel_t::get_waytype() const {
    return desc ? desc->get_waytype() : invalid_wt;
}

void tunnel_t::set_image(image_id i) {
    // The old image is marked before it is overwritten, so that the area it covered is redrawn
    // too.
    mark_image_dirty(image, 0);
    mark_image_dirty(i, 0);
    image = i;
}

void tunnel_t::set_foreground_image(image_id i) {
    mark_image_dirty(foreground_image, 0);
    mark_image_dirty(i, 0);
    foreground_image = i;
}

void tunnel_t::calc_image() {
    // One lock serves all portals, because each reads its neighbours' broad_type and may make them
    // recompute it.
    std::lock_guard<std::recursive_mutex> lock(tunnel_calc_image_mutex);
    grund_t* gr = welt ? welt->lookup(get_pos()) : nullptr;
    if (!gr || !gr->ist_karten_boden() || !desc) {
        set_image(IMG_EMPTY);
        set_foreground_image(IMG_EMPTY);
        return;
    }
    const slope_t::type s = gr->get_grund_hang();
    broad_type = 0;
    if (desc->has_broad_portals()) {
        const ribi_t::ribi d = ribi_type(s);
        if (d == ribi_t::none) {
            dbg->error("tunnel_t::calc_image()", "pos=%s, dir=%i, hang=%i", get_pos().get_str(), 0, (int)s);
        } else {
            // A quarter turn from the slope's direction points along the hillside, so +n and -n
            // are the squares beside the portal.
            const koord n(ribi_t::rotate90(d));
            if (tunnel_t* left = matching_portal(get_pos() + n, desc, s)) {
                broad_type |= 1;
                // Bit 1 is set before the call, which ends the recursion: the left portal finds
                // this one on its right, sets its own bit 2, sees bit 1 here and does not call
                // back. Of two portals the pair ends with 1 and 2, and the middle one of three has
                // 3.
                if (!(left->get_broad_type() & 2)) left->calc_image();
            }
            if (tunnel_t* right = matching_portal(get_pos() - n, desc, s)) {
                broad_type |= 2;
                if (!(right->get_broad_type() & 1)) right->calc_image();
            }
        }
    }
    bool snow = get_pos().z >= welt->get_snowline();
    if (const planquadrat_t* plan = welt->access(get_pos().get_2d())) {
        snow = snow || plan->get_climate() == arctic_climate;
    }
    set_image(desc->get_background_id(s, snow ? 1 : 0, broad_type));
    set_foreground_image(desc->get_foreground_id(s, snow ? 1 : 0, broad_type));
}

bool tunnel_t::check_season(bool calc_only_season_change) {
    if (!calc_only_season_change) calc_image();
    return true;
}

void tunnel_t::rdwr(loadsave_t* file) {
    file->start_tag("tunnel_t");
    obj_t::rdwr(file);
    if (file->is_version_atleast(99, 1)) {
        if (file->is_saving()) {
            const char* name = desc ? desc->get_name() : "";
            file->rdwr_str(name);
        } else {
            char name[256] = {};
            file->rdwr_str(name, sizeof(name));
            desc = tunnel_builder_t::get_desc(name);
            // The name is tried as saved first, and its compatibility name only when that fails.
            // If both fail, desc stays null for finish_rd to replace.
            if (!desc) desc = tunnel_builder_t::get_desc(translator::compatibility_name(name));
            if (!desc && !file->is_error() && welt) welt->add_missing_paks(name, karte_t::MISSING_WAY);
        }
    }
    file->end_tag("tunnel_t");
}

void tunnel_t::finish_rd() {
    grund_t* gr = welt ? welt->lookup(get_pos()) : nullptr;
    if (!gr) return;
    if (!desc) {
        // The substitutes go from the closest to the most general: the way's own way type, then
        // rail. Without a way, a power line is tried first, then road.
        if (const weg_t* weg = gr->get_weg_nr(0)) {
            const waytype_t wt = weg->get_desc() ? weg->get_desc()->get_waytype() : weg->get_waytype();
            desc = tunnel_builder_t::get_tunnel_desc(wt, 450, 0);
            if (!desc) {
                dbg->error("tunnel_t::finish_rd()",
                           "Completely unknown tunnel for this waytype: Lets use a rail tunnel!");
                desc = tunnel_builder_t::get_tunnel_desc(track_wt, 1, 0);
            }
        } else {
            if (gr->get_leitung()) desc = tunnel_builder_t::get_tunnel_desc(powerline_wt, 1, 0);
            if (!desc) desc = tunnel_builder_t::get_tunnel_desc(road_wt, 1, 0);
        }
        if (!desc) {
            // Nothing to stand for the tunnel: it stays without images and costs.
            dbg->error("tunnel_t::finish_rd()", "no tunnel type at all for %s", get_pos().get_str());
            return;
        }
    }
    player_t* owner = get_owner();
    // An unowned tunnel books no upkeep and leaves the way's speed alone. cleanup makes the same
    // test, so the two stay balanced.
    if (get_player_nr() == NO_OWNER) return;
    if (weg_t* weg = gr->get_weg(desc->get_waytype())) {
        weg->set_max_speed(desc->get_topspeed());
        if (const way_desc_t* wd = weg->get_desc()) {
            // The tunnel's upkeep replaces the way's. With 50 for the way and 200 for the tunnel,
            // the owner's total rises by 150 here and falls by 150 in cleanup.
            player_t::add_maintenance(owner, -wd->get_maintenance(), wd->get_finance_waytype());
        }
    }
    // A power line through the tunnel costs nothing of its own; removal does not give it back.
    if (const leitung_t* lt = static_cast<const leitung_t*>(gr->get_leitung())) {
        if (const way_desc_t* ld = lt->get_desc()) {
            player_t::add_maintenance(owner, -ld->get_maintenance(), powerline_wt);
        }
    }
    player_t::add_maintenance(owner, desc->get_maintenance(), desc->get_finance_waytype());
}

void tunnel_t::cleanup(player_t* player) {
    // Without a type finish_rd booked nothing, so there is nothing to give back and no price to
    // charge.
    if (!desc) return;
    grund_t* gr = welt ? welt->lookup(get_pos()) : nullptr;
    if (get_player_nr() != NO_OWNER && gr) {
        player_t* owner = get_owner();
        if (weg_t* weg = gr->get_weg(desc->get_waytype())) {
            if (const way_desc_t* wd = weg->get_desc()) {
                // The way was running at the tunnel's top speed and returns to that of its own
                // type.
                weg->set_max_speed(wd->get_topspeed());
                player_t::add_maintenance(owner, wd->get_maintenance(), wd->get_finance_waytype());
            }
        }
        player_t::add_maintenance(owner, -desc->get_maintenance(), desc->get_finance_waytype());
    }
    // The price goes to the player who removes the tunnel, who need not be its owner, and is
    // charged for unowned tunnels too.
    player_t::book_construction_costs(player, -desc->get_price(), get_pos().get_2d(),
                                      desc->get_finance_waytype());
}

const char* tunnel_t::is_deletable(const player_t* p) {
    // A tunnel of player number 1 gets null whoever p is; obj_t's rule decides for the rest.
    if (get_player_nr() == 1) return nullptr;
    return obj_t::is_deletable(p);
}
