#include "gui/convoi_info.h"

#include "dataobj/loadsave.h"
#include "jorconvoi.h"
#include "jorworld.h"

convoi_info_t::convoi_info_t(convoihandle_t cnv)
    : gui_frame_t(cnv.is_bound() ? cnv->get_name() : "", cnv.is_bound() ? cnv->get_owner() : nullptr),
      cnv(cnv) {}

void convoi_info_t::open_for(convoihandle_t cnv) {
    if (cnv.is_bound()) create_win(new convoi_info_t(cnv), w_info, magic_convoi_info + cnv.get_id());
}

void convoi_info_t::rdwr(loadsave_t* file) {
    const karte_t* welt = karte_t::world;
    sint32 index = -1;
    if (file->is_saving() && welt && cnv.is_bound()) {
        const vector_tpl<convoihandle_t>& all = welt->convoys();
        for (uint32 i = 0; i < all.get_count(); i++) {
            if (all[i] == cnv) index = sint32(i);
        }
    }
    file->rdwr_long(index);
    if (file->is_saving()) return;
    if (welt && index >= 0 && uint32(index) < welt->convoys().get_count() && !file->is_error()) {
        cnv = welt->convoys()[uint32(index)];
        set_name(cnv->get_name());
        set_owner(cnv->get_owner());
        win_set_magic(this, magic_convoi_info + cnv.get_id());
    } else {
        destroy_win(this);
    }
}
