#include "gui/halt_info.h"

#include "boden/grund.h"
#include "dataobj/loadsave.h"
#include "gui/jorwin.h"
#include "jorhalt.h"
#include "jorworld.h"
#include "utils/jorstring.h"

halt_info_t::halt_info_t(halthandle_t h)
    : base_infowin_t("", h.is_bound() ? h->get_owner() : nullptr), halt(h) {
    title[0] = 0;
    update_title();
    update_data();
}

void halt_info_t::update_title() {
    tstrncpy(title, halt.is_bound() ? halt->get_name() : "", sizeof(title));
    set_name(title);
}

void halt_info_t::update_data() {
    buf.clear();
    if (halt.is_bound()) halt->get_short_freight_info(buf);
    recalc_size();
}

void halt_info_t::draw(scr_coord pos, scr_size size) {
    update_data();
    base_infowin_t::draw(pos, size);
}

uint32 halt_info_t::get_rdwr_id() {
    return magic_halt_info;
}

void halt_info_t::rdwr(loadsave_t* file) {
    koord3d pos = halt.is_bound() ? halt->get_basis_pos3d() : koord3d::invalid;
    pos.rdwr(file);
    if (file->is_saving()) return;
    const karte_t* welt = karte_t::world;
    const grund_t* gr = welt && !file->is_error() ? welt->lookup(pos) : nullptr;
    halt = gr ? gr->get_halt() : halthandle_t();
    if (!halt.is_bound()) {
        destroy_win(this);
        return;
    }
    set_owner(halt->get_owner());
    update_title();
    update_data();
    win_set_magic(this, magic_halt_info + halt.get_id());
}
