/*
 * Chooses the image of a pillar segment from the bridge type, its direction, the ground slope and
 * the snow line. The height is held as a negative y offset, which calc_image reads back;
 * asymmetric must be set from the type before that, because it decides how the slope counts and
 * whether the segment can be hidden. A loaded segment whose type is unknown or has no pillars is
 * discarded by load_pillar.
 */
#include "obj/pillar.h"

#include <cstring>

#include "bauer/brueckenbauer.h"
#include "boden/grund.h"
#include "dataobj/environment.h"
#include "dataobj/loadsave.h"
#include "dataobj/objlist.h"
#include "jordebug.h"
#include "jorplan.h"
#include "jorworld.h"
#include "obj/bruecke.h"

namespace {
obj_t* load_pillar(loadsave_t* file) {
    pillar_t* p = new pillar_t(file);
    if (!p->get_desc() || p->get_desc()->get_pillar() == 0) {
        p->set_flag(obj_t::not_on_map);
        delete p;
        return nullptr;
    }
    return p;
}
} // namespace

void pillar_t::register_loader() {
    objlist_t::register_loader(obj_t::pillar, load_pillar);
}

pillar_t::pillar_t(koord3d pos, player_t* owner, const bridge_desc_t* desc, bridge_desc_t::img_t img,
                   int height)
    : obj_t(pos), desc(desc), dir((uint8)img) {
    // Negative offsets point up. The value is kept in a sint8, so height must not exceed 128.
    set_yoff((sint8)-height);
    set_owner(owner);
    asymmetric = desc && desc->has_pillar_asymmetric();
    calc_image();
}

pillar_t::pillar_t(loadsave_t* file) : obj_t() {
    rdwr(file);
}

void pillar_t::calc_image() {
    const sint8 step = env_t::pak_tile_height_step ? env_t::pak_tile_height_step : 1;
    int h = get_yoff();
    const grund_t* gr = welt ? welt->lookup(get_pos()) : nullptr;
    if (gr) {
        const int s = gr->get_grund_hang();
        // The slope is a base 3 number with one corner height per digit: slope 4 means sw = 1, se
        // = 1, ne = 0.
        const int sw = s % 3, se = (s / 3) % 3, ne = (s / 9) % 3;
        if (asymmetric) {
            // The foot rises by the mean of two corners. With step 16 and sw = se = 1 a NS_Pillar
            // at offset -16 ends at 0 and shows; at offset -8 it ends at 8 and is hidden.
            const int m = dir == bridge_desc_t::NS_Pillar ? se + sw : se + ne;
            h += (step * m) / 2;
            if (h > 0) {
                image = IMG_EMPTY;
                return;
            }
        } else {
            h += (step * (2 * se + ne + sw)) / 4;
        }
    }
    // A negative h adds height: z = 2, h = -32 and step 16 test level 4 against the snow line.
    bool snow = get_pos().z - h / step >= (welt ? welt->get_snowline() : 32767);
    if (welt) {
        const planquadrat_t* plan = welt->access(get_pos().get_2d());
        if (plan && plan->get_climate() == arctic_climate) snow = true;
    }
    image = desc ? desc->get_background((bridge_desc_t::img_t)dir, snow ? 1 : 0) : IMG_EMPTY;
}

void pillar_t::rotate90() {
    obj_t::rotate90();
    switch (dir) {
    case bridge_desc_t::NS_Pillar:
        dir = bridge_desc_t::OW_Pillar;
        break;
    case bridge_desc_t::OW_Pillar:
        dir = bridge_desc_t::NS_Pillar;
        break;
    case bridge_desc_t::NS_Pillar2:
        dir = bridge_desc_t::OW_Pillar2;
        break;
    case bridge_desc_t::OW_Pillar2:
        dir = bridge_desc_t::NS_Pillar2;
        break;
    default:
        break;
    }
}

void pillar_t::rdwr(loadsave_t* file) {
    file->start_tag("pillar_t");
    obj_t::rdwr(file);
    if (file->is_saving()) {
        const char* name = desc ? desc->get_name() : "";
        file->rdwr_str(name);
        file->rdwr_byte(dir);
    } else {
        char name[256] = {};
        file->rdwr_str(name, sizeof(name));
        file->rdwr_byte(dir);
        desc = bridge_builder_t::get_desc(name);
        if (!desc && !file->is_error()) {
            // Leaving out the first letter accepts both Rail and rail. A name with neither
            // fragment leaves desc null, and load_pillar then drops the segment.
            if (strstr(name, "ail")) {
                desc = bridge_builder_t::get_desc("ClassicRail");
                dbg->warning("pillar_t::rdwr()", "Unknown bridge %s replaced by ClassicRail", name);
            } else if (strstr(name, "oad")) {
                desc = bridge_builder_t::get_desc("ClassicRoad");
                dbg->warning("pillar_t::rdwr()", "Unknown bridge %s replaced by ClassicRoad", name);
            }
        }
        // Read after a possible replacement, since the flag must belong to the type finally used.
        asymmetric = desc && desc->has_pillar_asymmetric();
        if (file->is_version_less(112, 7) && env_t::pak_height_conversion_factor == 2) {
            if (dir == bridge_desc_t::NS_Pillar)
                dir = bridge_desc_t::NS_Pillar2;
            else if (dir == bridge_desc_t::OW_Pillar)
                dir = bridge_desc_t::OW_Pillar2;
        }
    }
    file->end_tag("pillar_t");
}

void pillar_t::show_info() {
    const planquadrat_t* plan = welt ? welt->access(get_pos().get_2d()) : nullptr;
    if (!plan) return;
    for (uint8 i = 0; i < plan->get_boden_count(); i++) {
        const grund_t* gr = plan->get_boden_bei(i);
        if (!gr->ist_bruecke()) continue;
        bruecke_t* br = static_cast<bruecke_t*>(gr->suche_obj(obj_t::bruecke));
        if (br && br->get_desc() == desc) br->show_info();
    }
}
