/*
 * Gives plain land its name, its picture and its part of the savegame. Loading runs through the
 * constructor into rdwr, which lets the common ground record go first and then handles a list of
 * trees closed by -1. The picture is either the sidewalk of a road, chosen by slope and snow, or
 * the natural ground tile, and the back walls follow from the same displayed height and slope.
 */
#include "boden/boden.h"

#include "boden/wege/weg.h"
#include "dataobj/environment.h"
#include "dataobj/loadsave.h"
#include "descriptor/ground_desc.h"
#include "descriptor/skin_desc.h"
#include "descriptor/skinverwaltung.h"
#include "jorplan.h"
#include "obj/baum.h"
#include "jorworld.h"
#include "jordebug.h"

boden_t::boden_t(koord3d pos, slope_t::type sl) : grund_t(pos) {
    set_grund_hang(sl);
}

boden_t::boden_t(loadsave_t* file, koord pos) : grund_t(koord3d(pos, 0)) {
    rdwr(file);
}

const char* boden_t::get_name() const {
    // A crossing also has a first way, so it has to be asked for before the way's own name.
    if (ist_uebergang()) return "Kreuzung";
    if (const weg_t* w = get_weg_nr(0)) return w->get_name();
    return "Boden";
}

void boden_t::rdwr(loadsave_t* file) {
    grund_t::rdwr(file);
    if (file->is_version_less(110, 1) || file->is_error()) return;
    if (file->is_saving()) {
        // A server's object lists leave the trees out; they travel here as kind and age.
        if (env_t::server != 0 && !hat_wege()) {
            const objlist_t& list = get_objlist();
            for (uint8 i = 0; i < list.get_top(); i++) {
                const baum_t* tree = dynamic_cast<const baum_t*>(list.bei(i));
                // The id is read back as a signed byte, and 255 would end the list early.
                if (!tree || tree->get_tree_id() > 127) continue;
                file->wr_obj_id((sint16)tree->get_tree_id());
                sint32 age = (sint32)tree->get_age();
                file->rdwr_long(age);
            }
        }
        // The end mark is written even when no tree was, because the reader expects it from this
        // version on.
        file->wr_obj_id(-1);
        return;
    }
    for (int n = 0;; n++) {
        const sint16 id = file->rd_obj_id();
        if (id == -1 || file->is_error()) break;
        // A damaged file without an end mark would otherwise keep this loop creating trees.
        if (n >= objlist_t::MAX_OBJECTS) {
            file->set_error("boden_t::boden_t()", "too many trees at %s", get_pos().get_str());
            break;
        }
        // The age is read before the kind is checked, so an unknown tree is skipped without losing
        // the place in the file.
        sint32 age = 0;
        file->rdwr_long(age);
        if (file->is_error()) break;
        if (id >= 0 && (uint32)id < baum_t::get_count() && baum_t::get_desc((uint32)id)) {
            baum_t* tree = new baum_t(get_pos(), (uint8)id, age, get_grund_hang());
            // A tree the full list refuses has no owner but this function.
            if (!obj_add(tree)) delete tree;
        } else {
            dbg->warning("boden_t::boden_t()", "Could not restore tree type %i at (%s)", id,
                         get_pos().get_str());
        }
    }
}

image_id boden_t::sidewalk_image(const skin_desc_t* skin, slope_t::type slope_this) const {
    if (!skin) return IMG_EMPTY;
    // Slopes that are multiples of 8 are looked up by their half, 12 places further on: 72, the
    // northern edge raised by two, uses the index of 36 plus 12.
    const bool plain = slope_this == slope_t::flat || (slope_this & 7) != 0;
    const uint32 index = plain ? light_map_index(slope_this) : (uint32)light_map_index(slope_this >> 1) + 12;
    const sint16 snowline = get_snowline();
    const planquadrat_t* pl = welt ? welt->access(get_pos().get_2d()) : nullptr;
    // The picture after the plain one is for full snow, the one after that for a slope just below
    // the snowline. Where the skin lacks them, the plain picture serves.
    if (get_hoehe() >= snowline || (pl && pl->get_climate() == arctic_climate)) {
        const image_id snowy = skin->get_image_id(index + 1);
        if (snowy != IMG_EMPTY) return snowy;
    } else if (slope_this != slope_t::flat && get_hoehe() == snowline - 1) {
        const image_id partly = skin->get_image_id(index + 2);
        if (partly != IMG_EMPTY) return partly;
    }
    return skin->get_image_id(index);
}

void boden_t::calc_image_internal(bool calc_only_snowline_change) {
    const slope_t::type slope_this = get_disp_slope();
    const weg_t* road = get_weg(road_wt);
    if (road && road->hat_gehweg()) {
        set_image(sidewalk_image(skinverwaltung_t::fussweg, slope_this));
    } else {
        set_image(ground_desc_t::get_ground_tile(koord3d(get_pos().get_2d(), get_disp_height()), slope_this));
    }
    if (!calc_only_snowline_change) calc_back_image(get_disp_height(), slope_this);
}
