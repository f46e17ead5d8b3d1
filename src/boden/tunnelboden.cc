#include "boden/tunnelboden.h"

#include <cstdlib>

#include "dataobj/environment.h"
#include "dataobj/loadsave.h"
#include "descriptor/skin_desc.h"
#include "descriptor/skinverwaltung.h"
#include "jorworld.h"

tunnelboden_t::tunnelboden_t(koord3d pos, slope_t::type sl) : boden_t(pos) {
    set_grund_hang(sl);
}

tunnelboden_t::tunnelboden_t(loadsave_t* file, koord pos) : boden_t(koord3d(pos, 0)) {
    set_grund_hang(slope_t::flat);
    rdwr(file);
}

void tunnelboden_t::rdwr(loadsave_t* file) {
    file->start_tag("tunnelboden_t");
    grund_t::rdwr(file);
    if (file->is_version_less(88, 9)) {
        uint32 sl = get_grund_hang();
        file->rdwr_long(sl);
        // Bits 3 and up are the north-west corner.
        if (file->is_loading()) set_grund_hang(slope_from_corner_mask((sl & 7) | (sl >> 3 ? 8 : 0)));
    }
    if (file->is_version_equal(99, 3)) {
        char name[256] = {};
        file->rdwr_str(name, sizeof(name));
    }
    file->end_tag("tunnelboden_t");
}

void tunnelboden_t::calc_image_internal(bool calc_only_snowline_change) {
    const skin_desc_t* texture = skinverwaltung_t::tunnel_texture;
    if (!ist_karten_boden()) {
        if (calc_only_snowline_change) return;
        clear_back_image();
        set_image(sidewalk_image(texture, get_disp_slope()));
        return;
    }
    if (underground_mode == ugm_all) {
        clear_back_image();
        set_image(texture ? texture->get_image_id(0) : IMG_EMPTY);
        clear_flag(draw_as_obj);
        return;
    }
    boden_t::calc_image_internal(calc_only_snowline_change);
    if (underground_mode == ugm_level && get_hoehe() == underground_level) {
        set_image(texture ? texture->get_image_id(0) : IMG_EMPTY);
        clear_flag(draw_as_obj);
        return;
    }
    set_flag(draw_as_obj);
    if (underground_mode != ugm_none) return;
    const ribi_t::ribi rising = ribi_type(get_grund_hang());
    if ((rising == ribi_t::east && std::abs((int)get_back_imageid()) > 11) ||
        (rising == ribi_t::south && get_back_image(0) != IMG_EMPTY)) {
        if (grund_t* gr =
                welt ? welt->lookup_kartenboden(get_pos().get_2d() + koord(get_grund_hang())) : nullptr)
            gr->set_flag(draw_as_obj);
    }
}
