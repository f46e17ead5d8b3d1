// The factory's savegame record: writing and reading by version, matching stored slots to the
// kind by goods, the loading constructor and the completion after the whole world is read.
#include <algorithm>
#include <cstring>

#include "bauer/fabrikbauer.h"
#include "bauer/goods_manager.h"
#include "boden/grund.h"
#include "dataobj/loadsave.h"
#include "dataobj/translator.h"
#include "descriptor/building_desc.h"
#include "descriptor/factory_desc.h"
#include "descriptor/field_class_desc.h"
#include "descriptor/field_group_desc.h"
#include "descriptor/goods_desc.h"
#include "jorcity.h"
#include "jordebug.h"
#include "jorfab.h"
#include "jorworld.h"
#include "obj/gebaeude.h"
#include "player/jorplay.h"

namespace {

const char* const WHO = "fabrik_t::rdwr()";

// Bounds on stored counts: more slots than this no kind has; the others are bounded by the map.
constexpr sint32 MAX_SLOTS = 255;
constexpr sint32 MAX_LIST = 1 << 20;

// The smallest bytes a stored list entry takes in a binary stream.
constexpr uint64 SLOT_BYTES = 2 + 4; // goods name length and stock
constexpr uint64 KOORD_BYTES = 4;
constexpr uint64 CITY_BYTES = 4;

// Whether a stored count can be true: not negative, not above limit, and its entries fit the
// bytes left in the stream.
bool count_fits(loadsave_t* file, sint32 count, sint32 limit, uint64 entry_bytes) {
    if (count < 0 || count > limit) return false;
    return count == 0 || file->holds_at_least((uint64)count * entry_bytes);
}

// Stock of a version that stored it without the factor: s x 256 / f.
sint32 old_stock_to_slot(sint32 s, uint32 f) {
    return fabrik_t::saturate_sint32((sint64)s * 256 / (sint64)std::max<uint32>(f, 1));
}

} // namespace

fabrik_t::fabrik_t(loadsave_t* file) : desc(nullptr) {
    init_stats();
    karte_t* welt = karte_t::world;
    rdwr(file);
    if (!desc) {
        dbg->warning("fabrik_t::fabrik_t()", "No pak-file for factory at (%s) - will not be built!",
                     pos_origin.get_str());
        return;
    }
    if (!welt || !welt->is_within_limits(pos_origin.get_2d())) {
        dbg->warning("fabrik_t::fabrik_t()", "%s is not a valid position! (Will not be built!)",
                     pos_origin.get_str());
        desc = nullptr;
        return;
    }
    build(rotate, false, false);
    // Loaded buildings show finished.
    if (const building_desc_t* building = desc->get_building()) {
        const koord s = building->get_size(rotate);
        for (sint16 y = 0; y < s.y; y++) {
            for (sint16 x = 0; x < s.x; x++) {
                grund_t* gr = welt->lookup_kartenboden(pos_origin.get_2d() + koord(x, y));
                gebaeude_t* gb = gr ? static_cast<gebaeude_t*>(gr->suche_obj(obj_t::gebaeude)) : nullptr;
                if (gb && gb->get_fabrik() == this) gb->add_alter(10000);
            }
        }
    }
    delta_sum = 0;
    delta_menge = 0;
    menge_remainder = 0;
    total_input = total_transit = total_output = 0;
    status = nothing;
    currently_producing = false;
    transformer = nullptr;
    last_sound_ms = welt->get_ticks();
}

// Reads (or writes) the slots of one side; inputs when is_input. Returns false when the stored
// count was refused (the record is then broken).
static bool rdwr_slots(loadsave_t* file, const factory_desc_t* desc, array_tpl<ware_production_t>& slots,
                       bool is_input, koord3d origin, const char* fab_name) {
    const uint32 v = file->get_version_int();
    const bool second = karte_t::world && karte_t::world->get_settings().get_just_in_time() >= 2;
    sint32 count = (sint32)slots.get_count();
    file->rdwr_long(count);
    if (file->is_loading() && !count_fits(file, count, MAX_SLOTS, SLOT_BYTES)) {
        dbg->warning(WHO, "Factory at %s: %s slot count %d refused", origin.get_str(),
                     is_input ? "input" : "output", (int)count);
        slots.resize(0);
        return false;
    }
    const uint32 n = (uint32)count;
    const uint32 pak = desc ? (is_input ? desc->get_supplier_count() : desc->get_product_count()) : 0;
    array_tpl<ware_production_t> stored(file->is_loading() ? n : 0);
    array_tpl<ware_production_t>& work = file->is_loading() ? stored : slots;
    bool repair = false;
    for (uint32 i = 0; i < n && !file->is_error(); i++) {
        ware_production_t& w = work[i];
        char goods_name[256];
        goods_name[0] = 0;
        if (file->is_saving()) {
            const char* t = w.get_typ() ? w.get_typ()->get_name() : "None";
            file->rdwr_str(t);
        } else {
            file->rdwr_str(goods_name, sizeof(goods_name));
        }
        const uint32 f =
            is_input ? (desc && i < pak ? fabrik_t::read_consumption(desc->get_supplier((uint16)i)) : 256)
                     : (desc && i < pak ? fabrik_t::read_factor(desc->get_product((uint16)i)) : 256);
        sint32 stock = w.menge;
        if (file->is_saving() && v <= 120000) stock = fabrik_t::saturate_sint32(((sint64)w.menge * f) >> 8);
        file->rdwr_long(stock);
        if (v <= 110004) {
            sint32 m = w.max;
            file->rdwr_long(m);
            if (!is_input) {
                sint32 now = fabrik_t::saturate_sint32(w.get_stat(0, GOODS_STAT_DELIVERED));
                sint32 last = fabrik_t::saturate_sint32(w.get_stat(1, GOODS_STAT_DELIVERED));
                file->rdwr_long(now);
                file->rdwr_long(last);
            }
        }
        if (is_input && v > 120000 && second) file->rdwr_long(w.demand_buffer);
        w.rdwr(file);
        if (file->is_saving()) continue;

        w.set_typ(goods_manager_t::get_info(goods_name));
        if (is_input && !second) w.max_transit = 0;
        w.menge = 0;
        if (!desc) continue;
        if (i < pak) {
            if (v <= 120000) stock = old_stock_to_slot(stock, f);
            if (stock < 0) stock = 0;
            if (is_input) {
                const sint64 cap = (((sint64)15000 << 18) + f - 1) / f;
                if (stock > cap) stock = (sint32)cap;
            }
            w.menge = stock;
            const goods_desc_t* want = is_input ? desc->get_supplier((uint16)i)->get_input_type()
                                                : desc->get_product((uint16)i)->get_output_type();
            if (want != w.get_typ()) {
                dbg->warning(WHO,
                             is_input ? "Factory at %s: producer[%d] mismatch in savegame=%s/%s, in pak=%s"
                                      : "Factory at %s: consumer[%d] mismatch in savegame=%s/%s, in pak=%s",
                             origin.get_str(), (int)i, goods_name, w.get_typ() ? w.get_typ()->get_name() : "",
                             want ? want->get_name() : "");
                repair = true;
            }
        } else {
            dbg->warning(WHO,
                         is_input ? "Factory at %s requested producer for %s but has none!"
                                  : "Factory at %s requested consumer for %s but has none!",
                         origin.get_str(), goods_name);
        }
    }
    if (file->is_saving()) return true;
    if (desc && n != pak) {
        dbg->warning(WHO,
                     is_input ? "Mismatch of input slot count for factory %s at %s: savegame = %d, pak = %d"
                              : "Mismatch of output slot count for factory %s at %s: savegame = %d, pak = %d",
                     fab_name, origin.get_str(), (int)n, (int)pak);
        repair = true;
    }
    const uint32 final_count = desc ? pak : n;
    slots.resize(final_count);
    for (uint32 j = 0; j < final_count && j < n; j++) slots[j] = stored[j];
    if (desc && repair) {
        // Each kind entry takes the first stored slot of its goods, whole; the slot is used up.
        for (uint32 j = 0; j < final_count; j++) {
            const goods_desc_t* want = is_input ? desc->get_supplier((uint16)j)->get_input_type()
                                                : desc->get_product((uint16)j)->get_output_type();
            bool found = false;
            for (uint32 i = 0; i < n && !found; i++) {
                if (stored[i].get_typ() == want) {
                    slots[j] = stored[i];
                    stored[i].set_typ(nullptr);
                    found = true;
                }
            }
            if (!found) slots[j].set_typ(want);
        }
    }
    return true;
}

void fabrik_t::rdwr(loadsave_t* file) {
    karte_t* welt = karte_t::world;
    // The record holds the sums of every step, put off or not.
    wake();
    const uint32 v = file->get_version_int();
    bool broken = false;
    file->start_tag("fabrik_t");

    if (file->is_saving()) {
        const char* s = desc ? desc->get_name() : "";
        file->rdwr_str(s);
    } else {
        char kind[256];
        kind[0] = 0;
        file->rdwr_str(kind, sizeof(kind));
        dbg->message(WHO, "loading factory '%s'", kind);
        desc = factory_builder_t::get_desc(kind);
        if (!desc) desc = factory_builder_t::get_desc(translator::compatibility_name(kind));
        if (!desc) {
            dbg->warning(WHO, "Pak-file for factory '%s' missing!", kind);
            if (welt) welt->add_missing_paks(kind, karte_t::MISSING_FACTORY);
        }
    }
    pos_origin.rdwr(file);
    file->rdwr_byte(rotate);

    // The name used in the count warnings: the kind's, as the own name is read last.
    const char* fab_name = desc ? desc->get_name() : "";
    if (!rdwr_slots(file, desc, input, true, pos_origin, fab_name)) broken = true;
    if (!broken && !rdwr_slots(file, desc, output, false, pos_origin, fab_name)) broken = true;

    sint32 owner_n = owner ? (sint32)owner->get_player_nr() : -1;
    file->rdwr_long(owner_n);
    if (file->is_loading() && welt) {
        owner =
            owner_n == -1 ? welt->get_public_player() : welt->get_player((uint8)(((owner_n % 16) + 16) % 16));
    }
    file->rdwr_long(prodbase);
    if (v <= 110004) {
        sint32 old_factor = prodfactor_electric / 16 + 16;
        file->rdwr_long(old_factor);
    }
    if (v >= 99017 && v <= 120003) {
        sint32 reserved = 0;
        file->rdwr_long(reserved);
    }
    if (v >= 120001 && v <= 120003) {
        sint32 reserved = 0;
        file->rdwr_long(reserved);
    }
    if (file->is_loading() && v <= 86000) {
        const building_desc_t* b = desc ? desc->get_building() : nullptr;
        const sint32 area = b ? (sint32)b->get_size().x * b->get_size().y : 1;
        prodbase = saturate_sint32((sint64)prodbase * 2 * area);
        dbg->message(WHO, "correction of production by %i", (int)area);
    }

    // Consumers.
    sint32 consumers = (sint32)lieferziele.get_count();
    file->rdwr_long(consumers);
    if (file->is_saving()) {
        for (koord k : lieferziele) k.rdwr(file);
    } else if (!count_fits(file, consumers, MAX_LIST, KOORD_BYTES)) {
        dbg->warning(WHO, "Factory at %s: consumer count %d refused", pos_origin.get_str(), (int)consumers);
        broken = true;
    } else {
        lieferziele.clear();
        for (sint32 i = 0; i < consumers && !file->is_error(); i++) {
            koord k;
            k.rdwr(file);
            lieferziele.append(k);
        }
        if (welt && welt->get_settings().is_crossconnect_factories()) lieferziele.clear();
    }
    if (v > 112001) file->rdwr_long(lieferziele_active_last_month);

    // Fields.
    if (v > 99009) {
        uint16 nf = (uint16)fields.get_count();
        file->rdwr_short(nf);
        if (file->is_saving()) {
            for (field_data_t& f : fields) {
                f.location.rdwr(file);
                if (v > 102002) file->rdwr_short(f.field_class_index);
            }
        } else if (!count_fits(file, nf, MAX_LIST, KOORD_BYTES)) {
            dbg->warning(WHO, "Factory at %s: field count %d refused", pos_origin.get_str(), (int)nf);
            broken = true;
        } else {
            const field_group_desc_t* group = desc ? desc->get_field_group() : nullptr;
            fields.clear();
            for (uint16 i = 0; i < nf && !file->is_error(); i++) {
                koord k;
                k.rdwr(file);
                uint16 cls = 0;
                if (v > 102002) file->rdwr_short(cls);
                if (!group) continue;
                if (cls >= group->get_field_class_count()) cls = 0;
                fields.append(field_data_t(k, cls));
            }
        }
    }

    // Target cities by their index in the world's city list.
    if (v > 99013) {
        sint32 nc = (sint32)target_cities.get_count();
        file->rdwr_long(nc);
        if (file->is_saving()) {
            for (stadt_t* c : target_cities) {
                sint32 idx =
                    welt && welt->get_cities().is_contained(c) ? (sint32)welt->get_cities().index_of(c) : -1;
                file->rdwr_long(idx);
            }
        } else if (!count_fits(file, nc, MAX_LIST, CITY_BYTES)) {
            dbg->warning(WHO, "Factory at %s: target city count %d refused", pos_origin.get_str(), (int)nc);
            broken = true;
        } else {
            target_cities.clear();
            for (sint32 i = 0; i < nc && !file->is_error(); i++) {
                sint32 idx = -1;
                file->rdwr_long(idx);
                const uint32 cities = welt ? welt->get_cities().get_count() : 0;
                if (idx < 0 || (uint32)idx >= cities) {
                    dbg->warning(WHO, "Factory at %s: target city %d not in the city list, dropped",
                                 pos_origin.get_str(), (int)idx);
                    continue;
                }
                target_cities.append_unique(welt->get_cities()[(uint32)idx]);
            }
        }
    }

    if (v > 110004) {
        file->rdwr_short(times_expanded);
        for (int c = 0; c < MAX_FAB_STAT; c++) {
            for (int m = 0; m < MAX_MONTH; m++) file->rdwr_longlong(statistics[m][c]);
        }
        file->rdwr_longlong(weighted_sum_production);
        file->rdwr_longlong(weighted_sum_boost_electric);
        file->rdwr_longlong(weighted_sum_boost_pax);
        file->rdwr_longlong(weighted_sum_boost_mail);
        file->rdwr_longlong(weighted_sum_power);
        file->rdwr_longlong(aggregate_weight);
        file->rdwr_long(delta_slot);
    } else if (file->is_loading()) {
        times_expanded = 0;
        init_stats();
        delta_slot = 0;
    }
    if (v >= 110005) {
        arrival_stats_pax.rdwr(file);
        arrival_stats_mail.rdwr(file);
    } else if (file->is_loading()) {
        arrival_stats_pax.init();
        arrival_stats_mail.init();
    }
    if (v > 110006) {
        file->rdwr_byte(activity_count);
        if (file->is_saving()) {
            const bool own = name.c_str() && *name.c_str();
            plainstring n = !own && desc ? plainstring(desc->get_name()) : name;
            file->rdwr_str(n);
        } else {
            plainstring n;
            file->rdwr_str(n);
            name = desc && n == desc->get_name() ? plainstring() : n;
        }
    } else if (file->is_loading()) {
        activity_count = 0;
    }
    file->end_tag("fabrik_t");

    if (file->is_loading() && broken && desc) {
        dbg->warning(WHO, "Factory at %s: broken record, dropped", pos_origin.get_str());
        desc = nullptr;
    }
    if (file->is_loading() && !desc) {
        // An unbuilt factory keeps nothing that its destructor would take off the map.
        fields.clear();
        target_cities.clear();
    }
}

void fabrik_t::finish_rd() {
    karte_t* welt = karte_t::world;
    if (!welt || !desc) return;
    const settings_t& s = welt->get_settings();

    sint32 p = 1;
    if (const field_group_desc_t* group = desc->get_field_group()) {
        for (const field_data_t& f : fields) {
            if (const field_class_desc_t* fc = group->get_field_class(f.field_class_index))
                p += fc->get_field_production();
        }
    }
    set_base_production(std::max(prodbase, p));

    if (s.is_crossconnect_factories()) {
        for (fabrik_t* fab : welt->get_fab_list()) {
            if (fab == this || !fab->desc) continue;
            for (uint16 i = 0; i < fab->desc->get_supplier_count(); i++) {
                const factory_supplier_desc_t* sup = fab->desc->get_supplier(i);
                const goods_desc_t* g = sup ? sup->get_input_type() : nullptr;
                bool makes = false;
                for (const ware_production_t& out : output) makes |= out.get_typ() == g;
                if (g && makes) {
                    add_lieferziel(fab->get_pos().get_2d());
                    break;
                }
            }
        }
    } else {
        for (uint32 i = 0; i < lieferziele.get_count();) {
            fabrik_t* fab = get_fab(lieferziele[i]);
            if (fab) {
                fab->add_supplier(pos.get_2d());
                lieferziele[i] = fab->get_pos().get_2d();
                i++;
            } else {
                dbg->warning("fabrik_t::finish_rd()", "No factory at expected position %s!",
                             lieferziele[i].get_str());
                lieferziele.remove_at(i);
            }
        }
    }

    if (s.get_just_in_time() >= 2) {
        const uint16 pct = s.get_factory_maximum_intransit_percentage();
        for (ware_production_t& in : input) {
            if (in.menge > in.max) in.menge = in.max;
            in.placing_orders = in.demand_buffer > 0;
            if (pct != 0) {
                const sint32 limit = saturate_sint32((sint64)pct * in.max / 100);
                if (in.demand_buffer < -limit) {
                    in.demand_buffer = -limit;
                } else if ((sint64)in.demand_buffer > (sint64)in.max + limit) {
                    in.demand_buffer = in.max;
                }
            }
        }
        for (ware_production_t& out : output) {
            if (out.menge > out.max) out.menge = out.max;
        }
        rebuild_inactive_cache();
    } else {
        for (ware_production_t& in : input) {
            in.placing_orders =
                in.menge < in.max && (in.max_transit == 0 || in.get_in_transit() < in.max_transit);
        }
    }
    if (boost_type == BL_POWER) prodfactor_electric = get_jit2_power_boost();
}
