// Factory links: consumers and suppliers kept by distance, in-transit limits, target cities and
// the demand announced to them, the stops of the main map square and the lookups by position.
#include <climits>

#include "descriptor/factory_desc.h"
#include "jorcity.h"
#include "jorfab.h"
#include "jorplan.h"
#include "jorworld.h"

namespace {

uint32 link_distance(koord from, koord k) {
    return koord_distance(from, k);
}

// Place of k in a list sorted by distance from origin: behind every entry of equal distance.
// With unique set, -1 when an equal position turns up at one of the probed places.
sint32 ordered_place(const vector_tpl<koord>& list, koord origin, koord k, bool unique) {
    const uint32 d = link_distance(origin, k);
    sint32 low = -1, high = (sint32)list.get_count();
    while (high - low > 1) {
        const sint32 mid = (low + high) / 2;
        const koord probe = list[(uint32)mid];
        if (unique && probe == k) return -1;
        if (d < link_distance(origin, probe)) {
            high = mid;
        } else {
            low = mid;
        }
    }
    return high;
}

// Without a world the classic rules apply, matching how init_stocks and set_types choose.
bool classic_scheme() {
    const karte_t* welt = karte_t::world;
    return !welt || welt->get_settings().get_just_in_time() < 2;
}

uint16 intransit_percentage() {
    const karte_t* welt = karte_t::world;
    return welt ? welt->get_settings().get_factory_maximum_intransit_percentage() : 0;
}

bool enforce_demand() {
    const karte_t* welt = karte_t::world;
    return welt && welt->get_settings().is_factory_enforce_demand();
}

// Compares goods by descriptor pointer. A factory without a kind makes nothing.
bool makes(const fabrik_t* fab, const goods_desc_t* goods) {
    const factory_desc_t* d = fab->get_desc();
    if (!d || !goods) return false;
    for (uint16 j = 0; j < d->get_product_count(); j++) {
        const factory_product_desc_t* p = d->get_product(j);
        if (p && p->get_output_type() == goods) return true;
    }
    return false;
}

} // namespace

// Enters the link on both sides: the consumer found at k records this factory as a supplier. If no
// factory stands at k, the position is still kept here. A known position returns early, so the
// consumer is not told twice.
void fabrik_t::add_lieferziel(koord k) {
    if (lieferziele.is_contained(k)) return;
    const sint32 at = ordered_place(lieferziele, pos.get_2d(), k, false);
    lieferziele.insert_at((uint32)at, k);
    if (fabrik_t* consumer = get_fab(k)) consumer->add_supplier(pos.get_2d());
}

// Removes this side only; the consumer's supplier list is not changed.
void fabrik_t::rem_lieferziel(koord k) {
    lieferziele.remove(k);
}

// Raises the limit of each input that the supplier at k can fill, by a percentage of the
// supplier's output capacity plus one. With pct 150 and a capacity of 10240 that is 1500 / 100 + 1
// = 16, so even a tiny capacity adds 1. The sum is formed in 64 bits and held at INT32_MAX.
void fabrik_t::raise_transit_limits(koord k, uint16 pct) {
    const fabrik_t* supplier = get_fab(k);
    if (!supplier) return;
    // The orders of a period end read the limits.
    wake();
    for (const ware_production_t& o : supplier->get_output()) {
        for (ware_production_t& in : input) {
            if (in.get_typ() != o.get_typ()) continue;
            const sint64 grown = (sint64)in.max_transit + (((sint64)pct * o.max) >> 10) / 100 + 1;
            in.max_transit = grown > INT32_MAX ? INT32_MAX : (sint32)grown;
            break;
        }
    }
}

void fabrik_t::add_supplier(koord k) {
    const uint16 pct = intransit_percentage();
    // Tested before the insertion below, because afterwards k would count as known and its share
    // would not be added.
    if (pct != 0 && !suppliers.is_contained(k) && classic_scheme()) raise_transit_limits(k, pct);
    const sint32 at = ordered_place(suppliers, pos.get_2d(), k, true);
    if (at >= 0) suppliers.insert_at((uint32)at, k);
}

void fabrik_t::rem_supplier(koord k) {
    suppliers.remove(k);
    const uint16 pct = intransit_percentage();
    if (pct == 0 || !classic_scheme()) return;
    wake();
    // The limits are rebuilt from the remaining suppliers instead of subtracting a share, so this
    // works even if the removed factory can no longer be looked up at k.
    for (ware_production_t& in : input) in.max_transit = 0;
    for (koord s : suppliers) raise_transit_limits(s, pct);
}

// The link is entered from the supplier's side, and add_lieferziel then calls back to record the
// supplier here. One matching input is enough, and true is also returned if the link existed
// before.
bool fabrik_t::add_supplier(fabrik_t* fab) {
    if (!fab || fab == this || !desc) return false;
    for (uint16 i = 0; i < desc->get_supplier_count(); i++) {
        const factory_supplier_desc_t* s = desc->get_supplier(i);
        if (s && makes(fab, s->get_input_type())) {
            fab->add_lieferziel(pos.get_2d());
            return true;
        }
    }
    return false;
}

void fabrik_t::add_all_suppliers() {
    const karte_t* welt = karte_t::world;
    if (!desc || !welt) return;
    const koord here = pos.get_2d();
    for (uint16 i = 0; i < desc->get_supplier_count(); i++) {
        const factory_supplier_desc_t* s = desc->get_supplier(i);
        if (!s) continue;
        for (fabrik_t* fab : welt->get_fab_list()) {
            // The list check passes over linked factories, so one that makes goods for two inputs
            // is linked only once.
            if (fab != this && makes(fab, s->get_input_type()) && !fab->lieferziele.is_contained(here))
                fab->add_lieferziel(here);
        }
    }
}

bool fabrik_t::is_active_lieferziel(koord k) const {
    if (!lieferziele.is_contained(k)) return false;
    // The activity bits are addressed by list index modulo 32, so entries 3 and 35 read the same
    // bit.
    return (lieferziele_active_last_month >> (lieferziele.index_of(k) % 32)) & 1;
}

void fabrik_t::add_target_city(stadt_t* city) {
    if (!city) return;
    target_cities.append_unique(city);
    recalc_demands_at_target_cities();
}

// The city must drop this factory itself, because the recalculation afterwards reaches only the
// cities still listed. It then spreads the demand over those.
void fabrik_t::remove_target_city(stadt_t* city) {
    if (!target_cities.is_contained(city)) return;
    target_cities.remove(city);
    city->get_target_factories_for_pax().remove_factory(this);
    city->get_target_factories_for_mail().remove_factory(this);
    recalc_demands_at_target_cities();
}

void fabrik_t::clear_target_cities() {
    for (stadt_t* city : target_cities) {
        city->get_target_factories_for_pax().remove_factory(this);
        city->get_target_factories_for_mail().remove_factory(this);
    }
    target_cities.clear();
}

void fabrik_t::recalc_demands_at_target_cities() {
    if (target_cities.empty()) return;
    // The cities take the demand with 4 fraction bits.
    const sint64 pax = (sint64)scaled_pax_demand * 16;
    const sint64 mail = (sint64)scaled_mail_demand * 16;
    // Without enforced demand every city is told the full demand; with it the cities share the
    // amount. A single city gets everything either way, so no weights are needed.
    if (!enforce_demand() || target_cities.get_count() == 1) {
        for (stadt_t* city : target_cities) {
            city->get_target_factories_for_pax().update_factory(this, saturate_sint32(pax));
            city->get_target_factories_for_mail().update_factory(this, saturate_sint32(mail));
        }
        return;
    }
    // Kept between calls to reuse its memory, hence the clear. Entry i belongs to
    // target_cities[i], so both loops must walk the list in the same order.
    static vector_tpl<sint64> weights;
    weights.clear();
    sint64 total = 0;
    for (const stadt_t* city : target_cities) {
        const sint32 p = city->get_einwohner();
        const sint64 w = weight_by_distance(p, shortest_distance(pos.get_2d(), city->get_center()));
        weights.append(w);
        total += w;
    }
    // No target city has inhabitants: they share the demand equally.
    if (total == 0) {
        for (sint64& w : weights) w = 1;
        total = (sint64)weights.get_count();
    }
    for (uint32 i = 0; i < target_cities.get_count(); i++) {
        stadt_t* city = target_cities[i];
        const sint64 w = weights[i];
        city->get_target_factories_for_pax().update_factory(this,
                                                            saturate_sint32((pax * w + total / 2) / total));
        city->get_target_factories_for_mail().update_factory(this,
                                                             saturate_sint32((mail * w + total / 2) / total));
    }
}

void fabrik_t::link_halt(halthandle_t halt) {
    karte_t* welt = karte_t::world;
    if (planquadrat_t* plan = welt ? welt->access(pos.get_2d()) : nullptr) plan->add_to_haltlist(halt);
}

void fabrik_t::unlink_halt(halthandle_t halt) {
    karte_t* welt = karte_t::world;
    if (planquadrat_t* plan = welt ? welt->access(pos.get_2d()) : nullptr) plan->remove_from_haltlist(halt);
}

// The caller owns the returned vector and has to delete it. It has one entry per output slot, in
// slot order.
vector_tpl<const goods_desc_t*>* fabrik_t::get_produced_goods() const {
    vector_tpl<const goods_desc_t*>* goods = new vector_tpl<const goods_desc_t*>(output.get_count());
    for (const ware_production_t& o : output) goods->append(o.get_typ());
    return goods;
}

// Both corners are included. The result is a static list that the next call overwrites, so copy
// what must last. A factory covering several tiles is listed once.
const vector_tpl<fabrik_t*>& fabrik_t::sind_da_welche(koord min, koord max) {
    static vector_tpl<fabrik_t*> found(16);
    found.clear();
    // The counters are wider than the coordinates, so a maximum of 32767 cannot wrap and loop
    // forever.
    for (sint32 y = min.y; y <= max.y; y++) {
        for (sint32 x = min.x; x <= max.x; x++) {
            if (fabrik_t* fab = get_fab(koord((sint16)x, (sint16)y))) found.append_unique(fab);
        }
    }
    return found;
}

void fabrik_t::get_tile_list(vector_tpl<koord>& list) const {
    list.clear();
    const building_desc_t* building = desc ? desc->get_building() : nullptr;
    if (!building) return;
    koord extent = building->get_size();
    if (rotate & 1) extent = koord(extent.y, extent.x);
    const koord origin = pos.get_2d();
    for (sint16 x = 0; x < extent.x; x++) {
        for (sint16 y = 0; y < extent.y; y++) {
            const koord k = origin + koord(x, y);
            // Keeps only tiles on which the lookup finds this very factory, so parts of the
            // rectangle that are not its own are left out.
            if (get_fab(k) == this) list.append(k);
        }
    }
}
