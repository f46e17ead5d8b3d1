// The depot window's vehicle lists: which kinds are offered in which tab, their colour bars
// and counts, and what a click on a list entry or a convoy vehicle sends.
#include <cstring>

#include "bauer/goods_manager.h"
#include "bauer/vehikelbauer.h"
#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "dataobj/repositioning.h"
#include "dataobj/translator.h"
#include "descriptor/goods_desc.h"
#include "descriptor/skin_desc.h"
#include "descriptor/skinverwaltung.h"
#include "descriptor/vehicle_desc.h"
#include "display/colors.h"
#include "gui/depot_frame.h"
#include "jorconvoi.h"
#include "jordepot.h"
#include "jorworld.h"
#include "player/jorplay.h"
#include "utils/log.h"
#include "vehicle/vehicle.h"

namespace {

// The bar colours set further down also decide what a click may do: image_from_storage_list
// ignores an entry with a bar in colour 131, so a change to a colour rule changes behaviour as
// well as looks.
const PIXVAL COL_NONE = 255;

// Bars are both written and compared through this conversion, so a test such as lcolor == bar(131)
// matches exactly what was stored. Comparing with the bare index would not.
PIXVAL bar(uint8 idx) {
    return color_idx_to_rgb(idx);
}

// True when the kind lists allowed leaders and none of them is "nothing".
bool needs_predecessor(const vehicle_desc_t* t) {
    if (t->get_leader_count() == 0) return false;
    for (uint8 i = 0; i < t->get_leader_count(); i++) {
        if (!t->get_leader(i)) return false;
    }
    return true;
}

// Mirror of needs_predecessor for the trailer list: an empty list or a single null entry is enough
// for false.
bool needs_successor(const vehicle_desc_t* t) {
    if (t->get_trailer_count() == 0) return false;
    for (uint8 i = 0; i < t->get_trailer_count(); i++) {
        if (!t->get_trailer(i)) return false;
    }
    return true;
}

// Month 0 means no date check, so everything counts as available. Otherwise retired kinds fail
// just as future ones do.
bool available(const vehicle_desc_t* t, uint16 month) {
    return month == 0 || (!t->is_future(month) && !t->is_retired(month));
}

// Whether t fits the click action next to the reference vehicle v (v may be null).
bool fits(const vehicle_desc_t* t, const vehicle_desc_t* v, uint8 action) {
    // Both sides have to agree: t must accept v in front of it and v must accept t behind it. With
    // no v only t is asked, here whether it can stand at the head.
    if (action == depot_frame_t::va_append) return t->can_follow(v) && (!v || v->can_lead(t));
    if (action == depot_frame_t::va_insert) return t->can_lead(v) && (!v || v->can_follow(t));
    // Selling and the offset actions couple nothing, so no kind is ruled out for them.
    return true;
}

} // namespace

// Gives the vehicle a new one would be coupled to, or null when no convoy is selected or it is
// empty. The null is passed on to fits, which then tests t against an open end.
const vehicle_desc_t* depot_frame_t::reference_vehicle() const {
    const convoihandle_t cnv = selected_convoy();
    if (!cnv.is_bound() || cnv->get_vehicle_count() == 0) return nullptr;
    // Inserting happens at the front, so vehicle 0 counts; for other actions it is the last one. A
    // convoy of 4 gives index 0 or 3. The count is above zero here, so the subtraction cannot
    // wrap.
    const unsigned i = veh_action == va_insert ? 0 : cnv->get_vehicle_count() - 1u;
    return cnv->get_vehikel((uint16)i)->get_desc();
}

bool depot_frame_t::is_in_vehicle_list(const vehicle_desc_t* info) const {
    for (const vehicle_t* v : depot->get_vehicle_list()) {
        if (v->get_desc() == info) return true;
    }
    return false;
}

// Creates the entry for one kind, files it in exactly one of the four lists and registers it in
// vehicle_map. The filter returns before the allocation, so a rejected kind leaves neither an
// entry nor a map key, and callers must expect a later lookup to give null.
void depot_frame_t::add_to_vehicle_list(const vehicle_desc_t* info) {
    const goods_desc_t* freight = info->get_freight_type();
    // Kinds without capacity pass whatever filter is chosen, so engines stay on offer while wagons
    // are narrowed down by goods.
    if (depot->selected_filter > 0 && info->get_capacity() > 0 && welt) {
        const vector_tpl<const goods_desc_t*>& goods = welt->get_goods_list();
        const uint8 catg = freight ? freight->get_catg_index() : 0;
        // Filter 1 asks only that the world has a good of this category. Categories 0 to 2 pass
        // unchecked.
        if (depot->selected_filter == 1) {
            if (catg >= 3) {
                bool found = false;
                for (const goods_desc_t* g : goods) found |= g && g->get_catg_index() == catg;
                if (!found) return;
            }
        } else {
            // Filters from 2 up pick one good by position: filter 5 compares with goods[3]. A
            // position past the end or a null good rejects nothing.
            const uint32 i = (uint32)(depot->selected_filter - 2);
            if (i < goods.get_count() && goods[i] && goods[i]->get_catg_index() != catg) return;
        }
    }
    image_data_t* entry = new image_data_t();
    entry->text = info->get_name();
    entry->image = info->get_base_image();
    const bool pax_or_mail =
        freight && (freight == goods_manager_t::passengers || freight == goods_manager_t::mail);
    // The order of the tests decides the list. Electric goes first only together with passengers
    // or mail, so an electric freight engine falls through to loks_vec, and an unpowered wagon
    // with capacity for other freight ends up in waggons_vec.
    if (info->get_engine_type() == vehicle_desc_t::electric && pax_or_mail) {
        electrics_vec.append(entry);
    } else if (pax_or_mail) {
        pas_vec.append(entry);
    } else if (info->get_power() > 0 || info->get_capacity() == 0) {
        loks_vec.append(entry);
    } else {
        waggons_vec.append(entry);
    }
    // The map and the list share one entry object, so colours and counts set through the map show
    // up in the list.
    vehicle_map.set(info, entry);
}

void depot_frame_t::build_vehicle_lists() {
    // With no kinds in the first list, only the display is refreshed; the entries and the map stay
    // as they are.
    if (depot->get_vehicle_type(0).empty()) {
        update_data();
        update_tabs();
        return;
    }
    const uint16 month = month_now();
    clear_entries(pas_vec);
    clear_entries(electrics_vec);
    clear_entries(loks_vec);
    clear_entries(waggons_vec);
    // The map points at the same entries as the four lists, so it has to be emptied together with
    // them.
    vehicle_map.clear();

    // A tram depot looks for the track it stands on.
    const waytype_t wt = depot->get_waytype() == tram_wt ? track_wt : depot->get_waytype();
    const grund_t* gr = welt ? welt->lookup(depot->get_pos()) : nullptr;
    const weg_t* way = gr ? gr->get_weg(wt) : nullptr;
    const bool electrified = way && way->is_electrified();
    const skin_desc_t* bolt = skinverwaltung_t::electricity;
    img_bolt.set_image(electrified && bolt ? bolt->get_image_id(0) : IMG_EMPTY, true);

    // Selling without show_all offers just what stands in the depot. The map lookup keeps a kind
    // with several vehicles to one entry, and the name filter is not applied here.
    if (!show_all && veh_action == va_sell) {
        for (const vehicle_t* v : depot->get_vehicle_list()) {
            if (!vehicle_map.get(v->get_desc())) add_to_vehicle_list(v->get_desc());
        }
    } else {
        const vehicle_desc_t* ref = reference_vehicle();
        for (const vehicle_desc_t* t : depot->get_vehicle_type((uint8)depot->selected_sort_by)) {
            // A kind with a vehicle in the depot skips the electrification and date tests, so
            // stock stays reachable after the kind has retired or on a way without current.
            if (!is_in_vehicle_list(t)) {
                if (!electrified && t->get_engine_type() == vehicle_desc_t::electric) continue;
                // The option for retired vehicles lifts just the retirement test; future kinds
                // stay hidden. Month 0 turns both off.
                if (month != 0 && (t->is_future(month) || (!show_retired_vehicles && t->is_retired(month))))
                    continue;
            }
            if (!show_all && !fits(t, ref, veh_action)) continue;
            // A match in either the internal or the translated name is enough. strstr respects
            // case, and an empty filter skips the test.
            if (name_filter_value[0] && !strstr(t->get_name(), name_filter_value) &&
                !strstr(translator::translate(t->get_name()), name_filter_value)) {
                continue;
            }
            add_to_vehicle_list(t);
        }
    }
    dbg->message("depot_frame_t::build_vehicle_lists()",
                 "finally %i passenger vehicle, %i  engines, %i good wagons", (int)pas_vec.get_count(),
                 (int)loks_vec.get_count(), (int)waggons_vec.get_count());
    update_data();
    // The tabs depend on which lists are empty, so they can be rebuilt only once the lists are
    // filled.
    update_tabs();
}

// Rebuilds the convoy pictures, then recolours each entry in vehicle_map, then counts the stock.
// The counting must come last, because the loop before it resets the counts and, when selling,
// marks everything as refused.
void depot_frame_t::update_bars_and_counts() {
    const uint16 month = month_now();
    clear_entries(convoi_pics);
    const convoihandle_t cnv = selected_convoy();
    if (cnv.is_bound() && cnv->get_vehicle_count() > 0) {
        const unsigned n = cnv->get_vehicle_count();
        for (unsigned i = 0; i < n; i++) {
            const vehicle_desc_t* t = cnv->get_vehikel((uint16)i)->get_desc();
            // The convoy may hold kinds that build_vehicle_lists left out, such as retired ones.
            // They get an entry here unless the goods filter rejects them.
            if (!vehicle_map.get(t)) add_to_vehicle_list(t);
            image_data_t* pic = new image_data_t();
            pic->text = t->get_name();
            pic->image = t->get_base_image();
            convoi_pics.append(pic);
        }
        const vehicle_desc_t* first = cnv->get_vehikel(0)->get_desc();
        // The two outer ends are tested against null, meaning nothing is coupled there. An end
        // that needs a partner gets 171 instead of 140.
        convoi_pics[0]->lcolor = bar(first->can_follow(nullptr) ? 140 : 171);
        // Each coupling colours two bars, one per side, each from that vehicle's own rule. With 3
        // vehicles the couplings are 0-1 and 1-2, so one side can show 140 while the other shows
        // 131.
        for (unsigned i = 1; i < n; i++) {
            const vehicle_desc_t* a = cnv->get_vehikel((uint16)(i - 1))->get_desc();
            const vehicle_desc_t* b = cnv->get_vehikel((uint16)i)->get_desc();
            convoi_pics[i - 1]->rcolor = bar(a->can_lead(b) ? 140 : 131);
            convoi_pics[i]->lcolor = bar(b->can_follow(a) ? 140 : 131);
        }
        const vehicle_desc_t* last = cnv->get_vehikel((uint16)(n - 1))->get_desc();
        convoi_pics[n - 1]->rcolor = bar(last->can_lead(nullptr) ? 140 : 171);
        if (month != 0) {
            for (unsigned i = 0; i < n; i++) {
                if (available(cnv->get_vehikel((uint16)i)->get_desc(), month)) continue;
                image_data_t* pic = convoi_pics[i];
                // Only bars still at 140 change for the date, so a coupling problem stays visible
                // on an outdated vehicle.
                if (pic->lcolor == bar(140)) pic->lcolor = bar(147);
                if (pic->rcolor == bar(140)) pic->rcolor = bar(147);
            }
        }
    }

    const vehicle_desc_t* ref = reference_vehicle();
    for (auto& node : vehicle_map) {
        const vehicle_desc_t* t = node.key;
        image_data_t* e = node.value;
        e->lcolor = e->rcolor = bar(available(t, month) ? 140 : 147);
        e->count = 0;
        switch (veh_action) {
        case va_append:
            // A refusal overrides the date colour on both bars. A kind that fits but still needs
            // something behind it has only its right bar changed; inserting mirrors this on the
            // left.
            if (!fits(t, ref, va_append)) {
                e->lcolor = e->rcolor = bar(131);
            } else if (needs_successor(t)) {
                e->rcolor = bar(171);
            }
            break;
        case va_insert:
            if (!fits(t, ref, va_insert)) {
                e->lcolor = e->rcolor = bar(131);
            } else if (needs_predecessor(t)) {
                e->lcolor = bar(171);
            }
            break;
        case va_sell:
            // All entries start as refused; the stock loop at the end sets those with a vehicle in
            // the depot back to 140.
            e->lcolor = e->rcolor = bar(131);
            break;
        case va_set_offset: {
            const koord off = repositioning_t::get_offset(t->get_name());
            // An entry already at the default offset is refused, since setting it again would
            // change nothing. One with another non-zero offset gets 171 and stays clickable.
            if (off == repositioning_t::get_default_offset()) {
                e->lcolor = e->rcolor = bar(131);
            } else if (off != koord(0, 0)) {
                e->lcolor = e->rcolor = bar(171);
            }
            break;
        }
        case va_cancel_offset:
            if (repositioning_t::get_offset(t->get_name()) == koord(0, 0)) e->lcolor = e->rcolor = bar(131);
            break;
        }
    }
    // Three vehicles of one kind raise its entry's count to 3. Kinds dropped by the filter have no
    // entry and are skipped.
    for (const vehicle_t* v : depot->get_vehicle_list()) {
        if (image_data_t* e = vehicle_map.get(v->get_desc())) {
            e->count++;
            if (veh_action == va_sell) e->lcolor = e->rcolor = bar(140);
        }
    }
}

void depot_frame_t::update_tabs() {
    // The active tab must be read before clear. It is found again by its component, because its
    // index shifts when a tab before it appears or vanishes.
    gui_component_t* old = tabs.get_aktives_tab();
    tabs.clear();
    bool any = false;
    if (!pas_vec.empty()) {
        tabs.add_tab(&scrolly_pas, translator::translate(depot->get_passenger_name()));
        any = true;
    }
    if (!electrics_vec.empty()) {
        tabs.add_tab(&scrolly_electrics, translator::translate(depot->get_electrics_name()));
        any = true;
    }
    // Wagons alone also bring up this tab, which is why the wagon branch below need not set any.
    if (!loks_vec.empty() || !waggons_vec.empty()) {
        tabs.add_tab(&scrolly_loks, translator::translate(depot->get_zieher_name()));
        any = true;
    }
    if (!waggons_vec.empty())
        tabs.add_tab(&scrolly_waggons, translator::translate(depot->get_haenger_name()));
    if (!any) tabs.add_tab(&scrolly_pas, translator::translate(depot->get_passenger_name()));
    for (int i = 0; i < tabs.get_count(); i++) {
        if (tabs.get_tab((uint8)i) == old) tabs.set_active_tab_index(i);
    }
}

// Acts on the colours last set by update_bars_and_counts, so those must be current for veh_action
// before a click is handled.
void depot_frame_t::image_from_storage_list(image_data_t* entry) {
    if (!entry || entry->lcolor == bar(131) || entry->rcolor == bar(131)) return;
    switch (veh_action) {
    case va_set_offset:
        repositioning_t::set_offset(entry->text);
        if (welt) welt->set_dirty();
        return;
    case va_cancel_offset:
        repositioning_t::cancel_offset(entry->text);
        if (welt) welt->set_dirty();
        return;
    case va_sell:
        depot->call_depot_tool('s', convoihandle_t(), entry->text);
        return;
    default: {
        const convoihandle_t cnv = selected_convoy();
        // Without a convoy the command is marked as pending before the tool is called, but only
        // for an owner that exists and is not locked.
        if (!cnv.is_bound() && depot->get_owner() && !depot->get_owner()->is_locked()) {
            depot->set_command_pending();
        }
        depot->call_depot_tool(veh_action == va_insert ? 'i' : 'a', cnv, entry->text);
    }
    }
}

// Sends the index as text, with 'R' to remove up to the end and 'r' otherwise. If vehicles 1 and 2
// each allow one trailer and vehicle 0 allows four, a click on 3 walks back to 1 and sends "1".
void depot_frame_t::image_from_convoi_list(unsigned nr, bool to_end) {
    const convoihandle_t cnv = selected_convoy();
    if (!cnv.is_bound() || nr >= cnv->get_vehicle_count()) return;
    // A fixed set (each part allows exactly one trailer) is taken apart from its first part.
    unsigned start = nr;
    while (start > 0 && cnv->get_vehikel((uint16)(start - 1))->get_desc()->get_trailer_count() == 1) start--;
    char buf[16];
    snprintf(buf, sizeof(buf), "%u", start);
    depot->call_depot_tool(to_end ? 'R' : 'r', cnv, buf);
}

// Adds up the sale value of all vehicles of this kind in the depot, compared by descriptor
// pointer; the result is 0 when there is none.
sint64 depot_frame_t::calc_restwert(const vehicle_desc_t* type) const {
    sint64 sum = 0;
    for (const vehicle_t* v : depot->get_vehicle_list()) {
        if (v->get_desc() == type) sum += v->calc_sale_value();
    }
    return sum;
}
