// Goods distribution and delivery: one shipment of an output to the best consumer and stop,
// the goods in transit and demand booked at the consumer, and deliveries into an input.
#include <algorithm>
#include <climits>

#include "bauer/goods_manager.h"
#include "descriptor/goods_desc.h"
#include "jorfab.h"
#include "jorhalt.h"
#include "jorplan.h"
#include "jorworld.h"
#include "utils/log.h"

namespace {

bool second_scheme() {
    const karte_t* welt = karte_t::world;
    return welt && welt->get_settings().get_just_in_time() >= 2;
}

uint8 just_in_time() {
    const karte_t* welt = karte_t::world;
    return welt ? welt->get_settings().get_just_in_time() : 0;
}

// Shared by every factory's distribution, reused so that it allocates only to grow: the ranked
// list, the candidates in the order they were examined, and the ranking as indices into those.
vector_tpl<fabrik_t::distribute_ware_t>& candidates() {
    static vector_tpl<fabrik_t::distribute_ware_t> list(16);
    return list;
}
vector_tpl<fabrik_t::distribute_ware_t>& examined() {
    static vector_tpl<fabrik_t::distribute_ware_t> list(16);
    return list;
}
vector_tpl<uint32>& ranking() {
    static vector_tpl<uint32> list(16);
    return list;
}

// A consumer of the distributed goods: its factory and input slot (null when it has none).
struct consumer_slot_t {
    fabrik_t* fab = nullptr;
    ware_production_t* slot = nullptr;
};
vector_tpl<consumer_slot_t>& consumer_slots() {
    static vector_tpl<consumer_slot_t> list(16);
    return list;
}

// What a stop holds of one goods for each consumer, read in one pass over its store: as the
// stop's own get_ware_fuer_zielpos, the amount of the first non-empty packet of the goods for the
// square.
class waiting_by_consumer_t {
public:
    // Indexes the consumer squares (in examination order) for lookups by position.
    void index(const vector_tpl<koord>& targets) {
        uint32 size = 16;
        while (size < targets.get_count() * 2) size *= 2;
        keys.clear();
        slots.clear();
        for (uint32 i = 0; i < size; i++) {
            keys.append(0);
            slots.append(-1);
        }
        mask = size - 1;
        amounts.clear();
        for (uint32 n = 0; n < targets.get_count(); n++) {
            amounts.append(0);
            const uint32 key = pack(targets[n]);
            uint32 h = hash(key);
            while (slots[h] >= 0 && keys[h] != key) h = (h + 1) & mask;
            if (slots[h] < 0) {
                keys[h] = key;
                slots[h] = (sint32)n;
            }
        }
    }
    // Reads the stop's store of goods.
    void read(halthandle_t halt, const goods_desc_t* goods) {
        for (sint32& a : amounts) a = -1;
        const vector_tpl<ware_t>* store = halt->get_warray(goods->get_catg_index());
        if (store) {
            const uint8 index = goods->get_index();
            for (const ware_t& w : *store) {
                if (w.get_index() != index || w.get_amount() == 0) continue;
                const sint32 n = find(w.get_zielpos());
                if (n >= 0 && amounts[(uint32)n] < 0)
                    amounts[(uint32)n] = fabrik_t::saturate_sint32(w.get_amount());
            }
        }
        for (sint32& a : amounts) a = a < 0 ? 0 : a;
    }
    sint32 get(uint32 n) const { return amounts[n]; }

private:
    static uint32 pack(koord k) { return ((uint32)(uint16)k.x << 16) | (uint16)k.y; }
    uint32 hash(uint32 key) const { return (key * 2654435761u >> 16) & mask; }
    sint32 find(koord k) const {
        const uint32 key = pack(k);
        for (uint32 h = hash(key); slots[h] >= 0; h = (h + 1) & mask) {
            if (keys[h] == key) return slots[h];
        }
        return -1;
    }
    vector_tpl<uint32> keys;
    vector_tpl<sint32> slots;
    vector_tpl<sint32> amounts;
    uint32 mask = 0;
};

waiting_by_consumer_t& waiting_by_consumer() {
    static waiting_by_consumer_t table;
    return table;
}

vector_tpl<koord>& consumer_squares() {
    static vector_tpl<koord> list(16);
    return list;
}

// Ranks the examined candidates into the list: more free room first, then less already waiting,
// and among equals the one examined last first (as if each had been inserted before the first
// candidate it goes before).
void rank_candidates() {
    const vector_tpl<fabrik_t::distribute_ware_t>& in = examined();
    vector_tpl<uint32>& order = ranking();
    order.clear();
    for (uint32 i = 0; i < in.get_count(); i++) order.append(i);
    std::sort(order.begin(), order.end(), [&in](uint32 a, uint32 b) {
        const fabrik_t::distribute_ware_t &x = in[a], &y = in[b];
        if (x.ratio_free_space != y.ratio_free_space) return x.ratio_free_space > y.ratio_free_space;
        if (x.amount_waiting != y.amount_waiting) return x.amount_waiting < y.amount_waiting;
        return a > b;
    });
    vector_tpl<fabrik_t::distribute_ware_t>& out = candidates();
    out.clear();
    for (uint32 i : order) out.append(in[i]);
}

sint32 to_sint32(sint64 v) {
    return fabrik_t::saturate_sint32(v);
}

} // namespace

fabrik_t::distribute_ware_t::distribute_ware_t(const ware_t& w, halthandle_t h, sint32 space, sint32 capacity,
                                               sint32 waiting)
    : ware(w), halt(h), space_left(space), amount_waiting(waiting) {
    ratio_free_space = space > 0 ? to_sint32((sint64)space * 1024 / (capacity > 1 ? capacity : 1)) : 0;
}

ware_production_t* fabrik_t::find_input(const goods_desc_t* goods) {
    for (ware_production_t& in : input) {
        if (in.get_typ() == goods) return &in;
    }
    return nullptr;
}

ware_production_t* fabrik_t::find_input_by_index(uint8 goods_index, uint32* slot) {
    for (uint32 i = 0; i < input.get_count(); i++) {
        const goods_desc_t* t = input[i].get_typ();
        if (t && t->get_index() == goods_index) {
            if (slot) *slot = i;
            return &input[i];
        }
    }
    return nullptr;
}

const vector_tpl<fabrik_t::distribute_ware_t>& fabrik_t::get_distribution_candidates() {
    return candidates();
}

sint8 fabrik_t::is_needed(const goods_desc_t* goods) const {
    for (const ware_production_t& in : input) {
        if (in.get_typ() == goods) return in.placing_orders ? 1 : 0;
    }
    return -1;
}

void fabrik_t::book_demand(ware_production_t& in, uint32 slot, sint64 amount, bool add) {
    // The orders of a period end read the buffer: a rest passing period ends must not miss it.
    wake();
    const sint64 before = in.demand_buffer;
    const sint64 units = real_to_slot(amount, get_input_factor(slot));
    const sint64 after = add ? before + units : before - units;
    in.demand_buffer = to_sint32(after);
    if (before < in.max && in.demand_buffer >= in.max) inactive_demands++;
    if (before >= in.max && in.demand_buffer < in.max) lower_inactive(inactive_demands);
}

void fabrik_t::verteile_waren(uint32 product) {
    if (lieferziele.empty() || product >= output.get_count()) return;
    karte_t* welt = karte_t::world;
    const planquadrat_t* plan = welt ? welt->access(pos.get_2d()) : nullptr;
    if (!plan) {
        // Cannot happen for a factory on the map; keep the game going without shipping.
        if (!distribution_square_missing) {
            dbg->error("fabrik_t::verteile_waren", "%s has not distribution target", get_name());
            distribution_square_missing = true;
        }
        return;
    }
    const uint32 halt_count = plan->get_haltlist_count();
    if (halt_count == 0) return;
    const halthandle_t* halts = plan->get_haltlist();

    vector_tpl<distribute_ware_t>& list = candidates();
    list.clear();
    examined().clear();
    ware_production_t& out = output[product];
    out.index_offset++;
    const goods_desc_t* goods = out.get_typ();
    const uint32 f = get_output_factor(product);
    const sint64 shipment = slot_to_real(out.min_shipment, f);
    const uint8 jit = just_in_time();
    const uint32 consumer_count = lieferziele.get_count();

    // The consumers in the order every stop examines them, looked up once.
    vector_tpl<consumer_slot_t>& consumers = consumer_slots();
    vector_tpl<koord>& squares = consumer_squares();
    consumers.clear();
    squares.clear();
    for (uint32 n = 0; n < consumer_count; n++) {
        consumer_slot_t c;
        squares.append(lieferziele[(n + out.index_offset) % consumer_count]);
        c.fab = get_fab(squares[n]);
        c.slot = c.fab ? c.fab->find_input(goods) : nullptr;
        consumers.append(c);
    }
    waiting_by_consumer_t& waiting_at = waiting_by_consumer();
    waiting_at.index(squares);
    for (uint32 i = 0; i < halt_count; i++) {
        const halthandle_t halt = halts[(i + out.index_offset) % halt_count];
        if (!halt.is_bound() || !(halt->get_enables() & haltestelle_t::WARE)) continue;
        // The stop's room for the goods, the same for every consumer.
        const sint64 stop_capacity = halt->get_capacity(2);
        const sint64 stop_space = jit == 0 ? 0 : stop_capacity - (sint64)halt->get_ware_summe(goods);
        waiting_at.read(halt, goods);
        for (uint32 n = 0; n < consumer_count; n++) {
            const koord target = squares[n];
            ware_production_t* w = consumers[n].slot;
            if (!w) continue;
            ware_t ware(goods);
            ware.set_amount((goods_amount_t)(shipment < 0 ? 0 : shipment));
            ware.set_zielpos(target);
            ware.set_to_factory(true);
            sint64 space, capacity;
            if (jit == 0) {
                space = (sint64)w->max - w->menge;
                capacity = w->max;
            } else {
                if (!w->placing_orders) continue;
                capacity = stop_capacity;
                space = stop_space;
            }
            const sint32 waiting = waiting_at.get(n);
            examined().append(distribute_ware_t(ware, halt, to_sint32(space), to_sint32(capacity), waiting));
        }
    }
    if (examined().empty()) return;
    rank_candidates();

    const bool no_overcrowding = welt->get_settings().is_no_routing_over_overcrowding();
    distribute_ware_t* best = nullptr;
    for (distribute_ware_t& c : list) {
        const haltestelle_t::routing_result_flags r =
            haltestelle_t::search_route(&c.halt, 1, no_overcrowding, c.ware);
        if (r == haltestelle_t::ROUTE_OK || r == haltestelle_t::ROUTE_WALK) {
            best = &c;
            break;
        }
    }
    if (!best) return;
    halthandle_t halt = best->halt;

    const sint64 free =
        jit == 0 ? (sint64)halt->get_capacity(2) - halt->get_ware_summe(goods) : best->space_left;
    sint64 amount = free + 9 < shipment ? free + 9 : shipment;
    if (amount < 0) amount = 0;
    ware_t packet = best->ware;
    packet.set_amount((goods_amount_t)amount);

    if (free < 0) {
        // Overcrowded: the stop gives back part of the largest amount waiting for one consumer.
        ware_t most(goods);
        sint64 largest = 0;
        for (koord target : lieferziele) {
            const sint64 waiting = halt->get_ware_fuer_zielpos(goods, target);
            if (waiting > largest) {
                largest = waiting;
                most.set_zielpos(target);
            }
        }
        if (best->amount_waiting != 0 || largest == 0) return;
        most.set_amount((goods_amount_t)largest);
        most.set_to_factory(true);
        const sint64 limit = largest / 2 < 1 - free ? largest / 2 : 1 - free;
        if (!halt->recall_ware(most, (uint32)limit) || most.get_amount() == 0) return;
        packet.set_amount(packet.get_amount() + most.get_amount());
        if (second_scheme()) {
            // The given-back goods no longer use up their consumer's demand.
            fabrik_t* owner_of_recalled = get_fab(most.get_zielpos());
            uint32 slot = 0;
            ware_production_t* in =
                owner_of_recalled ? owner_of_recalled->find_input_by_index(most.get_index(), &slot) : nullptr;
            if (in) owner_of_recalled->book_demand(*in, slot, most.get_amount(), true);
        }
    }

    const sint64 taken = real_to_slot(amount, f);
    if (out.menge == out.max && taken > 0) lower_inactive(inactive_outputs);
    out.menge = to_sint32((sint64)out.menge - taken);

    // Booked before the handover: a walked packet reaches its consumer inside it, and that
    // delivery takes the amount back out of transit.
    apply_transit(&packet);
    halt->starte_mit_route(packet);
    halt->recalc_status();

    const uint32 index = lieferziele.index_of(packet.get_zielpos());
    lieferziele_active_last_month |= 1u << (index % 32);
    out.book_stat(packet.get_amount(), GOODS_STAT_DELIVERED);
}

void fabrik_t::apply_transit(const ware_t* ware) {
    if (!ware || ware->get_index() <= goods_manager_t::INDEX_NONE) return;
    fabrik_t* fab = get_fab(ware->get_zielpos());
    if (!fab || fab->input.empty()) return;
    uint32 slot = 0;
    ware_production_t* in = fab->find_input_by_index(ware->get_index(), &slot);
    if (!in) return;
    // The goods in transit feed the orders and the status of a period end.
    fab->wake();
    in->book_stat(ware->get_amount(), GOODS_STAT_TRANSIT);
    if (second_scheme()) fab->book_demand(*in, slot, ware->get_amount(), false);
}

void fabrik_t::update_transit(const ware_t* ware, bool add) {
    if (!ware || ware->get_index() <= goods_manager_t::INDEX_NONE) return;
    if (fabrik_t* fab = get_fab(ware->get_zielpos())) fab->update_transit_intern(ware, add);
}

void fabrik_t::update_transit_intern(const ware_t* ware, bool add) {
    if (ware_production_t* in = find_input_by_index(ware->get_index(), nullptr)) {
        wake();
        in->book_stat(add ? (sint64)ware->get_amount() : -(sint64)ware->get_amount(), GOODS_STAT_TRANSIT);
    }
}

sint32 fabrik_t::liefere_an(const goods_desc_t* goods, sint32 menge) {
    wake();
    if (goods && goods->get_index() == goods_manager_t::INDEX_PAS) {
        book_stat(menge, FACTORY_STAT_PAX_ARRIVED);
        arrival_stats_pax.book_arrival((uint16)(menge < 0 ? 0 : menge > 65535 ? 65535 : menge));
        update_prodfactor_pax();
        return menge;
    }
    if (goods && goods->get_index() == goods_manager_t::INDEX_MAIL) {
        book_stat(menge, FACTORY_STAT_MAIL_ARRIVED);
        arrival_stats_mail.book_arrival((uint16)(menge < 0 ? 0 : menge > 65535 ? 65535 : menge));
        update_prodfactor_mail();
        return menge;
    }
    uint32 slot = 0;
    ware_production_t* in = nullptr;
    for (uint32 i = 0; i < input.get_count() && !in; i++) {
        if (input[i].get_typ() == goods) {
            in = &input[i];
            slot = i;
        }
    }
    if (!in || menge < 0) return in ? 0 : -1;

    in->book_stat(-(sint64)menge, GOODS_STAT_TRANSIT);
    if (in->menge <= 0) lower_inactive(inactive_inputs);
    const uint32 consumption = get_input_factor(slot);
    const sint64 d = real_to_slot(menge, consumption);
    sint64 stock = (sint64)in->menge + d;
    sint64 accepted = menge;
    if (!second_scheme()) {
        // Classic inputs take up to 15000 units whatever their capacity.
        sint64 cap = real_to_slot(15000, consumption);
        if (cap > INT32_MAX) cap = INT32_MAX;
        if (stock >= cap) {
            const sint64 excess = stock - cap;
            accepted = d > 0 ? menge - (excess * menge + d / 2) / d : 0;
            stock = cap - 1;
        }
    } else if (stock > in->max) {
        const sint64 excess = stock - in->max;
        stock = in->max;
        const sint64 before = in->demand_buffer;
        in->demand_buffer = to_sint32(before - excess);
        if (before >= in->max && in->demand_buffer < in->max) lower_inactive(inactive_demands);
        accepted = menge - ((excess * consumption + (1 << 17)) >> 18);
    }
    if (accepted < 0) accepted = 0;
    in->menge = to_sint32(stock);
    in->book_stat(accepted, GOODS_STAT_ARRIVED);
    return to_sint32(accepted);
}
