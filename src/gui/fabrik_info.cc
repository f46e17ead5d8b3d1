#include "gui/fabrik_info.h"

#include "boden/grund.h"
#include "dataobj/loadsave.h"
#include "gui/jorwin.h"
#include "jorfab.h"
#include "jorworld.h"
#include "obj/gebaeude.h"

fabrik_info_t::fabrik_info_t(fabrik_t* fab, const gebaeude_t* building)
    : gui_frame_t(fab ? fab->get_name() : "", fab ? fab->get_owner() : nullptr), fab(fab),
      building(building) {}

void fabrik_info_t::update_info() {
    if (fab) set_name(fab->get_name());
    update_count++;
}

uint32 fabrik_info_t::get_rdwr_id() {
    return magic_factory_info;
}

void fabrik_info_t::rdwr(loadsave_t* file) {
    koord3d pos = fab ? fab->get_pos() : koord3d::invalid;
    pos.rdwr(file);
    if (file->is_saving()) return;
    const karte_t* welt = karte_t::world;
    fab = welt && !file->is_error() && welt->is_within_limits(pos.get_2d()) ? fabrik_t::get_fab(pos.get_2d())
                                                                            : nullptr;
    if (!fab) {
        destroy_win(this);
        return;
    }
    const grund_t* gr = welt->lookup(pos);
    building = gr ? static_cast<const gebaeude_t*>(gr->suche_obj(obj_t::gebaeude)) : nullptr;
    set_name(fab->get_name());
    set_owner(fab->get_owner());
    // Opened under the restore kind; the factory finds its window under its own address.
    win_set_magic(this, (ptrdiff_t)fab);
}
