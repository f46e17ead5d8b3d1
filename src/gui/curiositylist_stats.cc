/*
 * Builds one row for an attraction: a position button, a service indicator, an optional image and
 * a label with name and passenger level. The label is written once at construction, while the
 * indicator's colour is worked out from the stops around the building at each draw. Each row
 * remembers the position and descriptor it was built with, and is_valid compares them with the
 * world before a click opens the building's info. The static sort settings are shared by all rows
 * and steer compare.
 */
#include "gui/curiositylist_stats.h"

#include <strings.h>

#include "boden/grund.h"
#include "dataobj/translator.h"
#include "descriptor/building_desc.h"
#include "descriptor/skin_desc.h"
#include "descriptor/skinverwaltung.h"
#include "display/colors.h"
#include "gui/components/gui_button.h"
#include "gui/components/gui_empty.h"
#include "gui/components/gui_image.h"
#include "gui/gui_theme.h"
#include "jorevent.h"
#include "jorhalt.h"
#include "jorplan.h"
#include "jorworld.h"
#include "obj/gebaeude.h"
#include "utils/jorstring.h"

curiositylist::sort_mode_t curiositylist_stats_t::sortby = curiositylist::by_name;
bool curiositylist_stats_t::sortreverse = false;

namespace {

const char* building_name(const gebaeude_t* gb) {
    const building_tile_desc_t* tile = gb->get_tile();
    return translator::translate(tile && tile->get_desc() ? tile->get_desc()->get_name() : "");
}

} // namespace

// Drops leading blanks, shrinks runs of spaces to one and stops at a control character, after ten
// spaces or after 255 bytes read: "  Old   Town" becomes "Old Town". The result lies in a static
// buffer that the next call overwrites, so use or copy it at once.
const char* curiositylist_stats_t::short_name(const char* name) {
    static char buf[256];
    const char* s = ltrim(name ? name : "");
    size_t n = 0;
    int blanks = 0;
    for (size_t i = 0; s[i] && i < 255 && blanks < 10; i++) {
        const unsigned char c = (unsigned char)s[i];
        if (c < 32) break;
        if (c == ' ') {
            blanks++;
            if (n > 0 && buf[n - 1] != ' ') buf[n++] = ' ';
        } else {
            buf[n++] = (char)c;
        }
    }
    buf[n] = 0;
    return buf;
}

// Crowding outranks the kind of service. A stop is crowded above 40 unhappy in the current entry,
// so 40 itself is not. One passenger stop with 41 gives 131; adding a mail stop with 10 gives 155,
// as not all are crowded. Without crowding the colour tells passengers and mail (53), passengers
// only (136), mail only (147) or neither (171).
uint8 curiositylist_stats_t::service_color(koord k) {
    bool pax = false, mail = false, crowded = false, all_crowded = true;
    const karte_t* welt = karte_t::world;
    const planquadrat_t* plan = welt ? welt->access(k) : nullptr;
    if (plan) {
        const halthandle_t* halts = plan->get_haltlist();
        // The search ends once both passengers and mail are found, so later stops in the list no
        // longer affect the crowding result.
        for (uint8 i = 0; i < plan->get_haltlist_count() && !(pax && mail); i++) {
            const halthandle_t h = halts[i];
            if (!h.is_bound()) continue;
            const bool takes_pax = (h->get_enables() & haltestelle_t::PAX) != 0;
            const bool takes_mail = (h->get_enables() & haltestelle_t::POST) != 0;
            const bool full = h->get_finance_history(0, haltestelle_t::HALT_STAT_UNHAPPY) > 40;
            for (bool counts : {takes_pax, takes_mail}) {
                if (!counts) continue;
                if (full) {
                    crowded = true;
                } else {
                    all_crowded = false;
                }
            }
            pax |= takes_pax;
            mail |= takes_mail;
        }
    }
    if (crowded) return all_crowded ? 131 : 155;
    return pax && mail ? 53 : pax ? 136 : mail ? 147 : 171;
}

curiositylist_stats_t::curiositylist_stats_t(gebaeude_t* gb)
    : attraction(gb), pos(gb->get_pos()), desc(gb->get_tile() ? gb->get_tile()->get_desc() : nullptr) {
    set_table_layout(4, 1);
    button_t* p = new_component<button_t>();
    p->init(button_t::posbutton_automatic, nullptr);
    p->set_targetpos(pos.get_2d());
    indicator.set_max_size(gui_theme_t::gui_indicator_size);
    add_component(&indicator);
    if (desc && desc->get_extra() != 0) {
        const skin_desc_t* skin = skinverwaltung_t::intown;
        new_component<gui_image_t>(skin ? skin->get_image_id(0) : IMG_EMPTY, 0, gui_image_t::ALIGN_NONE,
                                   true);
    } else {
        // The placeholder fills the image's cell, so the label stays in the fourth column.
        new_component<gui_empty_t>();
    }
    label.init(gui_theme_t::gui_color_text, gui_label_t::left);
    label.buf().printf("%s (%d)", get_text(), attraction->get_passagier_level());
    label.update();
    add_component(&label);
}

const char* curiositylist_stats_t::get_text() const {
    return short_name(building_name(attraction));
}

bool curiositylist_stats_t::is_valid() const {
    const karte_t* welt = karte_t::world;
    // The pointer is only looked up in the world's list here and not followed, since the building
    // may be gone. The position and descriptor tests then catch another building that has come to
    // stand at the same address.
    if (!welt || !welt->get_attractions().is_contained(attraction)) return false;
    return attraction->get_pos() == pos && attraction->get_tile() &&
           attraction->get_tile()->get_desc() == desc;
}

bool curiositylist_stats_t::infowin_event(const event_t* ev) {
    // The row's own components get the event first; a left release none of them took opens the
    // building's info.
    const bool taken = gui_aligned_container_t::infowin_event(ev);
    if (!taken && ev->ev_class == EV_RELEASE && ev->ev_code == BUTTON_LEFT && is_valid()) {
        attraction->show_info();
        return true;
    }
    return taken;
}

void curiositylist_stats_t::draw(scr_coord offset) {
    indicator.set_color(color_idx_to_rgb(service_color(pos.get_2d())));
    gui_aligned_container_t::draw(offset);
}

// Levels 10 and 20 sort as 10, 20, and reversed as 20, 10. Equal rows give false in both
// directions, which a sort needs; negating the result for the reversed order would break that.
// Names compare in full, without regard to case, not in the shortened form shown.
bool curiositylist_stats_t::compare(const gui_component_t* aa, const gui_component_t* bb) {
    const auto* a = dynamic_cast<const curiositylist_stats_t*>(aa);
    const auto* b = dynamic_cast<const curiositylist_stats_t*>(bb);
    if (!a || !b) return false;
    int c = 0;
    if (sortby == curiositylist::by_paxlevel) {
        const int la = a->attraction->get_passagier_level(), lb = b->attraction->get_passagier_level();
        c = la < lb ? -1 : la > lb ? 1 : 0;
    } else {
        c = strcasecmp(building_name(a->attraction), building_name(b->attraction));
    }
    return sortreverse ? c > 0 : c < 0;
}
