#include "gui/halt_info.h"

#include "jorhalt.h"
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
