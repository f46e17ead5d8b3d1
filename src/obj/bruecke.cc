/*
 * Draws a bridge piece in two layers: calc_image hands the back picture to the way on the ground,
 * and get_front_image supplies the front. Both go through image_of, which picks by kind and snow.
 * Loading takes two steps: rdwr reads the name and the kind, then finish_rd, which needs the
 * ground and its ways, fills in a type that was not found and books the upkeep. cleanup reverses
 * that upkeep when the piece is removed.
 */
#include "obj/bruecke.h"

#include "bauer/brueckenbauer.h"
#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "dataobj/environment.h"
#include "dataobj/loadsave.h"
#include "dataobj/objlist.h"
#include "dataobj/translator.h"
#include "descriptor/way_desc.h"
#include "jordebug.h"
#include "jorworld.h"
#include "player/jorplay.h"

using img_t = bridge_desc_t::img_t;

// Indexed by kind, so the entries must follow the order of the kinds in the bridge type. Four
// turns lead back to the start: N_Start becomes O_Start, then S_Start, W_Start and N_Start again.
const img_t bruecke_t::rotate90_img[24] = {
    bridge_desc_t::OW_Segment,  bridge_desc_t::NS_Segment,  bridge_desc_t::O_Start,
    bridge_desc_t::W_Start,     bridge_desc_t::S_Start,     bridge_desc_t::N_Start,
    bridge_desc_t::O_Ramp,      bridge_desc_t::W_Ramp,      bridge_desc_t::S_Ramp,
    bridge_desc_t::N_Ramp,      bridge_desc_t::OW_Pillar,   bridge_desc_t::NS_Pillar,
    bridge_desc_t::OW_Segment2, bridge_desc_t::NS_Segment2, bridge_desc_t::O_Start2,
    bridge_desc_t::W_Start2,    bridge_desc_t::S_Start2,    bridge_desc_t::N_Start2,
    bridge_desc_t::O_Ramp2,     bridge_desc_t::W_Ramp2,     bridge_desc_t::S_Ramp2,
    bridge_desc_t::N_Ramp2,     bridge_desc_t::OW_Pillar2,  bridge_desc_t::NS_Pillar2};

// The first twelve kinds map to themselves and the last twelve to their counterparts, for example
// N_Ramp2 to N_Ramp, so a lookup need not check which half a kind is in.
const img_t bruecke_t::single_img[24] = {
    bridge_desc_t::NS_Segment, bridge_desc_t::OW_Segment, bridge_desc_t::N_Start,   bridge_desc_t::S_Start,
    bridge_desc_t::O_Start,    bridge_desc_t::W_Start,    bridge_desc_t::N_Ramp,    bridge_desc_t::S_Ramp,
    bridge_desc_t::O_Ramp,     bridge_desc_t::W_Ramp,     bridge_desc_t::NS_Pillar, bridge_desc_t::OW_Pillar,
    bridge_desc_t::NS_Segment, bridge_desc_t::OW_Segment, bridge_desc_t::N_Start,   bridge_desc_t::S_Start,
    bridge_desc_t::O_Start,    bridge_desc_t::W_Start,    bridge_desc_t::N_Ramp,    bridge_desc_t::S_Ramp,
    bridge_desc_t::O_Ramp,     bridge_desc_t::W_Ramp,     bridge_desc_t::NS_Pillar, bridge_desc_t::OW_Pillar};

namespace {
obj_t* load_bruecke(loadsave_t* file) {
    return new bruecke_t(file);
}
} // namespace

void bruecke_t::register_loader() {
    objlist_t::register_loader(obj_t::bruecke, load_bruecke);
}

bruecke_t::bruecke_t(koord3d pos, player_t* owner, const bridge_desc_t* desc, img_t img)
    : obj_no_info_t(pos), desc(desc), img(img) {
    set_owner(owner);
    if (desc) player_t::book_construction_costs(owner, -desc->get_price(), pos.get_2d(), desc->get_waytype());
}

bruecke_t::bruecke_t(loadsave_t* file) : obj_no_info_t() {
    rdwr(file);
}

waytype_t bruecke_t::get_waytype() const {
    return desc ? desc->get_waytype() : invalid_wt;
}

// An arctic tile is snowy whatever its height. Otherwise the top counts: height 3 on a slope
// rising by 1 gives 4, which is snowy with a snow line of 4.
bool bruecke_t::is_snowy(const grund_t* gr) const {
    const karte_t* w = welt;
    if (!w) return false;
    const planquadrat_t* plan = w->access(get_pos().get_2d());
    if (plan && plan->get_climate() == arctic_climate) return true;
    const int top = get_pos().z + (gr ? slope_t::max_diff(gr->get_grund_hang()) : 0);
    return top >= w->get_snowline();
}

image_id bruecke_t::image_of(bool foreground, bool snow) const {
    if (!desc) return IMG_EMPTY;
    const uint8 season = snow ? 1 : 0;
    const image_id back = desc->get_background(img, season);
    const image_id front = desc->get_foreground(img, season);
    // Both layers must be empty for the fallback, because a kind drawn in just one layer must keep
    // its other layer empty.
    if (back == IMG_EMPTY && front == IMG_EMPTY) {
        const img_t single = single_img[img];
        return foreground ? desc->get_foreground(single, season) : desc->get_background(single, season);
    }
    return foreground ? front : back;
}

void bruecke_t::calc_image() {
    grund_t* gr = welt ? welt->lookup(get_pos()) : nullptr;
    if (!gr) return;
    const sint8 way_yoff = (sint8)-gr->get_weg_yoff();
    if (weg_t* weg0 = gr->get_weg_nr(0)) {
        const bool snow = is_snowy(gr);
        // The lock spans the whole update, so another thread that takes it does not meet the new
        // picture with the old offset.
        weg_t::lock_mutex();
        weg0->set_image(image_of(false, snow));
        weg0->set_yoff(way_yoff);
        // The piece draws the front itself; a front picture left on the way would show as well.
        weg0->set_foreground_image(IMG_EMPTY);
        weg0->set_flag(obj_t::dirty);
        if (weg_t* weg1 = gr->get_weg_nr(1)) weg1->set_yoff(way_yoff);
        weg_t::unlock_mutex();
    }
    set_yoff(way_yoff);
}

image_id bruecke_t::get_front_image() const {
    const grund_t* gr = welt ? welt->lookup(get_pos()) : nullptr;
    return image_of(true, is_snowy(gr));
}

bool bruecke_t::check_season(bool calc_only_season_change) {
    if (!calc_only_season_change) calc_image();
    return true;
}

void bruecke_t::rotate90() {
    set_yoff(0);
    obj_t::rotate90();
    // The lookup needs a kind from 0 to 23; rdwr and finish_rd keep img in that range.
    img = rotate90_img[img];
}

void bruecke_t::rdwr(loadsave_t* file) {
    file->start_tag("bruecke_t");
    obj_t::rdwr(file);
    if (file->is_saving()) {
        const char* name = desc ? desc->get_name() : "";
        file->rdwr_str(name);
        sint32 kind = img;
        file->rdwr_long(kind);
    } else {
        char name[256] = {};
        file->rdwr_str(name, sizeof(name));
        sint32 kind = 0;
        file->rdwr_long(kind);
        if (kind < 0 || kind >= 24) {
            // The table lookups below index by kind; an unknown kind shows as a straight span.
            dbg->error("bruecke_t::rdwr()", "image kind %i at %s out of range, taken as a segment", (int)kind,
                       get_pos().get_str());
            kind = bridge_desc_t::NS_Segment;
        }
        img = (img_t)kind;
        desc = bridge_builder_t::get_desc(name);
        // If this fails too, the type stays null until finish_rd chooses a substitute.
        if (!desc) desc = bridge_builder_t::get_desc(translator::compatibility_name(name));
        if (!desc && !file->is_error()) {
            dbg->warning("bruecke_t::rdwr()",
                         "unknown bridge \"%s\" at (%i,%i) will be replaced with best match!", name,
                         get_pos().x, get_pos().y);
            if (welt) welt->add_missing_paks(name, karte_t::MISSING_BRIDGE);
        }
        // Moves a kind of the first half to its counterpart in the second: 2 becomes 14. The test
        // for less than 12 keeps the sum within the 24 table entries.
        if (file->is_version_less(112, 7) && env_t::pak_height_conversion_factor == 2 && img < 12) {
            img = (img_t)(img + 12);
        }
    }
    file->end_tag("bruecke_t");
}

void bruecke_t::finish_rd() {
    grund_t* gr = welt ? welt->lookup(get_pos()) : nullptr;
    if (!gr) return;
    const uint16 month = welt->get_timeline_year_month();
    weg_t* weg = gr->get_weg_nr(0);
    // The substitute must suit the way already on the ground, so its way type and speed drive the
    // search, first with the current month, then with 0. Without a way the piece is taken to carry
    // a power line. The code below dereferences desc, so this block must not end without a type.
    if (!desc) {
        if (weg) {
            desc = bridge_builder_t::find_bridge(weg->get_waytype(), weg->get_max_speed(), month);
            if (!desc) desc = bridge_builder_t::find_bridge(weg->get_waytype(), weg->get_max_speed(), 0);
            if (!desc) {
                dbg->fatal("bruecke_t::finish_rd()", "Unknown bridge for type %x at (%i,%i)",
                           (unsigned)weg->get_waytype(), get_pos().x, get_pos().y);
            }
        } else {
            desc = bridge_builder_t::find_bridge(powerline_wt, 0, month);
            if (!desc) desc = bridge_builder_t::find_bridge(powerline_wt, 0, 0);
            if (!desc) {
                dbg->fatal("bruecke_t::finish_rd()", "No powerbridge to built bridge type at (%i,%i)",
                           get_pos().x, get_pos().y);
            }
        }
    }
    const waytype_t wt = desc->get_waytype();
    player_t* owner = get_owner();
    if (wt != powerline_wt) {
        weg = gr->get_weg(wt);
        if (!weg) {
            dbg->error("bruecke_t::finish_rd()", "Bridge without way at(%s)!", gr->get_pos().get_str());
            weg = weg_t::alloc(wt);
            if (weg) {
                weg->set_pos(gr->get_pos());
                gr->neuen_weg_bauen(weg, ribi_t::none, welt->get_public_player());
            }
        }
        if (weg) {
            // The bridge's speed limit and upkeep replace the way's own. The way's maintenance has
            // to come off its present owner before set_player_nr gives the way to the owner of the
            // bridge.
            weg->set_max_speed(desc->get_topspeed());
            if (const way_desc_t* wd = weg->get_desc()) {
                player_t::add_maintenance(weg->get_owner(), -wd->get_maintenance(), wt);
            }
            weg->set_player_nr(get_player_nr());
        }
    }
    player_t::add_maintenance(owner, desc->get_maintenance(), wt);
    // On sloped map ground the kind follows the slope instead of the saved value. A result outside
    // 0 to 23 is ignored, so img stays valid for the tables.
    if (gr->ist_karten_boden() && gr->get_grund_hang() != slope_t::flat) {
        const img_t start = desc->get_start(gr->get_grund_hang());
        if (start >= 0 && start < 24) img = start;
    }
}

// Gives the way back its speed, upkeep and zero offset. The bridge's upkeep comes off its owner,
// while the removal is charged to the given player, who may be someone else.
void bruecke_t::cleanup(player_t* player) {
    if (!desc) return;
    const waytype_t wt = desc->get_waytype();
    player_t* owner = get_owner();
    if (grund_t* gr = welt ? welt->lookup(get_pos()) : nullptr) {
        if (weg_t* weg = gr->get_weg(wt)) {
            if (const way_desc_t* wd = weg->get_desc()) {
                weg->set_max_speed(wd->get_topspeed());
                player_t::add_maintenance(owner, wd->get_maintenance(), wd->get_finance_waytype());
            }
            weg->set_yoff(0);
            if (weg_t* weg1 = gr->get_weg_nr(1)) weg1->set_yoff(0);
        }
    }
    player_t::add_maintenance(owner, -desc->get_maintenance(), wt);
    player_t::book_construction_costs(player, -desc->get_price(), get_pos().get_2d(), wt);
}

const char* bruecke_t::is_deletable(const player_t* p) {
    if (get_player_nr() == 1) return nullptr;
    return obj_t::is_deletable(p);
}
