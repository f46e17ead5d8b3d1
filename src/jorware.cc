/*
 * Handles a packet of goods: its amount, its kind as an index into the descriptor table, and where
 * it is going. Loading takes two steps: rdwr reads the record, and finish_rd settles stops and the
 * factory target afterwards, when the map's stops and factories can be looked up. Amounts stay
 * within GOODS_AMOUNT_LIMIT both when goods are added and when they are read. The revenue
 * calculation stands apart and uses no packet.
 */
#include "jorware.h"

#include <cstring>

#include "bauer/goods_manager.h"
#include "dataobj/loadsave.h"
#include "descriptor/goods_desc.h"
#include "jordebug.h"
#include "jorfab.h"
#include "jorhalt.h"
#include "jorworld.h"

// Static storage starts out as null pointers, and the getters below allow for a missing
// descriptor.
const goods_desc_t* ware_t::index_to_desc[256];

ware_t::ware_t(const goods_desc_t* desc) : ware_t() {
    index = desc ? desc->get_index() : 0;
}

const char* ware_t::get_name() const {
    const goods_desc_t* d = get_desc();
    // The same text is written to files, where rdwr recognises it as a real name and not as an
    // unknown ware.
    return d ? d->get_name() : "None";
}

const char* ware_t::get_mass() const {
    const goods_desc_t* d = get_desc();
    const char* m = d ? d->get_mass() : nullptr;
    return m ? m : "";
}

uint8 ware_t::get_catg() const {
    const goods_desc_t* d = get_desc();
    return d ? d->get_catg() : 0;
}

goods_amount_t ware_t::add_goods(goods_amount_t number) {
    // Added in 64 bits so that the sum cannot wrap. The result is the part that did not fit: 10
    // below the limit, adding 15 fills the packet and returns 5.
    const uint64 sum = (uint64)menge + number;
    if (sum > GOODS_AMOUNT_LIMIT) {
        menge = GOODS_AMOUNT_LIMIT;
        return (goods_amount_t)(sum - GOODS_AMOUNT_LIMIT);
    }
    menge = (uint32)sum;
    return 0;
}

goods_amount_t ware_t::remove_goods(goods_amount_t number) {
    // Returns what was missing: taking 50 from 30 empties the packet and returns 20. The test also
    // keeps the unsigned amount from wrapping below zero.
    if (number > menge) {
        const goods_amount_t shortfall = number - menge;
        menge = 0;
        return shortfall;
    }
    menge -= number;
    return 0;
}

namespace {
// A stop field of the record: its handle id in newer files, its base tile in older ones.
void rdwr_stop(loadsave_t* file, halthandle_t& halt) {
    if (file->is_version_atleast(110, 6)) {
        // Id 0 stands for no stop; the older form uses the invalid position for that.
        uint16 id = halt.is_bound() ? halt.get_id() : 0;
        file->rdwr_short(id);
        if (file->is_loading()) halt.set_id(id);
    } else {
        koord k = halt.is_bound() ? halt->get_basis_pos() : koord::invalid;
        k.rdwr(file);
        if (file->is_loading()) halt = haltestelle_t::get_halt_koord_index(k);
    }
}
} // namespace

void ware_t::rdwr(loadsave_t* file) {
    sint32 amount = (sint32)menge;
    file->rdwr_long(amount);
    if (file->is_loading()) {
        // A broken record must not wrap into a small amount: cut it to what a packet holds.
        if (amount < 0) {
            dbg->warning("ware_t::rdwr()", "negative amount %d read as 0", amount);
            amount = 0;
        } else if ((uint32)amount > GOODS_AMOUNT_LIMIT) {
            dbg->warning("ware_t::rdwr()", "amount %d cut to %u", amount, (unsigned)GOODS_AMOUNT_LIMIT);
            amount = (sint32)GOODS_AMOUNT_LIMIT;
        }
        menge = (uint32)amount;
    }
    if (file->is_version_less(99, 8)) {
        // Old records hold one more number here; it is read only to keep the following fields in
        // step.
        sint32 old_max = 0;
        file->rdwr_long(old_max);
    }
    if (file->is_version_atleast(110, 5)) {
        uint8 factory_going = to_factory;
        file->rdwr_byte(factory_going);
        to_factory = factory_going ? 1 : 0;
    } else if (file->is_loading()) {
        // Such files lack the flag; it is worked out at the end, once zielpos has been read.
        to_factory = 0;
    }
    uint8 catg = 0;
    if (file->is_version_atleast(88, 5)) file->rdwr_byte(catg);

    if (file->is_saving()) {
        const char* name = get_name();
        file->rdwr_str(name);
    } else {
        char name[256];
        file->rdwr_str(name, sizeof(name));
        const goods_desc_t* desc = goods_manager_t::get_count() ? goods_manager_t::get_info(name) : nullptr;
        // An unknown name can come back as the none descriptor, which counts as found only if the
        // file really says "None".
        const bool known = desc && (desc != goods_manager_t::none || strcmp(name, "None") == 0);
        if (!known) {
            dbg->warning("ware_t::rdwr()", "unknown ware of catg %d!", catg);
            desc = goods_manager_t::get_count() ? goods_manager_t::get_info_catg(catg) : nullptr;
            // The packet keeps a kind of the same category where there is one, but carries
            // nothing, so no goods turn into others.
            menge = 0;
        }
        index = desc ? desc->get_index() : (uint8)goods_manager_t::INDEX_NONE;
    }
    rdwr_stop(file, ziel);
    rdwr_stop(file, zwischenziel);
    zielpos.rdwr(file);
    if (file->is_loading() && file->is_version_less(110, 5)) {
        to_factory = fabrik_t::get_fab(zielpos) ? 1 : 0;
    }
}

void ware_t::finish_rd(karte_t* welt) {
    if (welt && welt->get_load_version() <= 111005) {
        // Old files name stops by their tiles; follow stops that were joined while loading.
        for (halthandle_t* h : {&ziel, &zwischenziel}) {
            if (h->is_bound()) *h = haltestelle_t::get_halt_koord_index((*h)->get_init_pos());
        }
    }
    // Needed for files of any age, as the target is stored as a bare position.
    update_factory_target();
}

void ware_t::rotate90(sint16 y_size) {
    zielpos.rotate90(y_size);
    // The turn can leave the target on another tile of the factory, so it is set to the factory's
    // own position again.
    update_factory_target();
}

void ware_t::update_factory_target() {
    if (!to_factory) return;
    if (const fabrik_t* fab = fabrik_t::get_fab(zielpos)) zielpos = fab->get_pos().get_2d();
}

sint64 ware_t::calc_revenue(const goods_desc_t* desc, waytype_t wt, sint32 speed_kmh) {
    const karte_t* welt = karte_t::world;
    // Way types 1 to 8 map to 0 to 7. Air is 16 and would give 7, the index of narrow gauge, so it
    // gets 3 instead.
    const int idx = wt == air_wt ? 3 : (((int)wt - 1) & 7);
    const sint32 avg = welt ? welt->get_average_speed(idx) : 0;
    // 64 bits: a fast vehicle over a low average times a large bonus leaves 32 bits.
    sint64 factor = 1000;
    // In thousandths, with 1000 at average speed. At 120 km/h over an average of 80 with a bonus
    // of 10, it is (150 - 100) * 10 + 1000 = 1500; at 60 km/h it is 750.
    if (avg > 0) factor = ((sint64)speed_kmh * 100 / avg - 100) * (sint64)desc->get_speed_bonus() + 1000;
    const sint64 base = welt ? welt->get_settings().get_bonus_basefactor() : 125;
    // Slow transport still earns a minimum: at 8 km/h the same goods would get 100, which a base
    // of 125 lifts to 125.
    if (factor < base) factor = base;
    return factor * (sint64)desc->get_value();
}
