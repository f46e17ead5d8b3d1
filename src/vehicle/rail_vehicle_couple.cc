// How a train finds the train it is to couple with: along its route, or as the target of a
// platform search, and where exactly it has to stop behind it.
#include <algorithm>

#include "boden/grund.h"
#include "boden/wege/schiene.h"
#include "dataobj/route.h"
#include "descriptor/vehicle_desc.h"
#include "jorconvoi.h"
#include "jorworld.h"
#include "vehicle/rail_vehicle.h"

namespace {

// Steps from the start of its tile to v's rear end; negative when the rear reaches back into
// the tile behind.
sint16 rear_offset(const vehicle_t* v) {
    const int len = v->get_desc() ? v->get_desc()->get_length() : 0;
    return (sint16)((int)v->steps - 16 * len);
}

} // namespace

bool rail_vehicle_t::find_coupling_partner(const grund_t* gr, const vehicle_t*& out) const {
    out = nullptr;
    if (!cnv) return false;
    // The vehicles of this kind only; each kind couples on its own ways.
    const typ own = get_typ();
    for (uint8 i = 1; i < gr->get_top(); i++) {
        const obj_t* o = gr->obj_bei(i);
        if (!o || o->get_typ() != own) continue;
        const vehicle_t* v = dynamic_cast<const vehicle_t*>(o);
        if (!v) continue;
        convoi_t* c = v->get_convoi();
        if (!c || !cnv->can_start_coupling(c) || !c->is_loading()) return false;
        if (!v->is_last() && !v->is_leading()) continue;
        out = v;
        return true;
    }
    return true;
}

bool rail_vehicle_t::can_couple(const route_t* route, uint16 start_index, uint16& coupling_index,
                                uint8& coupling_steps) {
    const schedule_t* s = cnv ? cnv->get_schedule() : nullptr;
    if (!route || !s || s->get_current_entry().coupling_point != 2 || start_index >= route->get_count()) {
        return false;
    }
    coupling_index = convoi_t::INVALID_INDEX;
    karte_t* w = karte_t::world;
    if (!w) return false;
    const uint32 count = route->get_count();
    const convoihandle_t self = cnv->get_handle();
    for (uint32 i = start_index; i < count; i++) {
        const grund_t* gr = w->lookup(route->at((uint16)i));
        if (!gr) return false;
        const vehicle_t* partner = nullptr;
        if (!find_coupling_partner(gr, partner)) return false;
        if (partner) {
            for (uint32 j = start_index; j < i; j++) {
                const grund_t* g = w->lookup(route->at((uint16)j));
                schiene_t* sch = g ? dynamic_cast<schiene_t*>(g->get_weg(get_waytype())) : nullptr;
                if (!sch) continue;
                const koord3d& from = route->at((uint16)(std::max<uint32>(j, 1) - 1));
                const koord3d& to = route->at((uint16)std::min(count - 1, j + 1));
                // A tile taken meanwhile is left to the entry test of that tile.
                sch->reserve(self, ribi_type(from, to));
            }
            const sint16 o = rear_offset(partner);
            if (o < 0) i = std::max<uint32>(i, 1) - 1;
            coupling_index = (uint16)i;
            coupling_steps = (uint8)o;
            return true;
        }
        const weg_t* way = gr->get_weg(get_waytype());
        if (!way || way->has_signal()) return false;
        const schiene_t* sch = dynamic_cast<const schiene_t*>(way);
        if (sch && sch->is_reserved() && sch->get_reserved_convoi() != self) return false;
    }
    return false;
}

bool rail_vehicle_t::is_coupling_target(const grund_t* gr, const grund_t* prev_gr, sint16& coupling_steps) {
    if (!cnv || !prev_gr || !target_halt.is_bound() || !gr->hat_weg(get_waytype())) return false;
    if (gr->get_halt() != target_halt) return false;
    const ribi_t::ribi dir = ribi_type(prev_gr->get_pos(), gr->get_pos());
    const vehicle_t* partner = nullptr;
    if (!find_coupling_partner(gr, partner) || !partner) return false;
    coupling_steps = rear_offset(partner);
    // What of this chain's length in steps finds no room behind the partner on gr; each tile
    // further back gives 256. A partner reaching back into the tile behind leaves 256 +
    // coupling_steps there, which the first step back counts: no further tile is taken off.
    // 32 bits: a long chain's length in steps does not fit 16.
    sint32 remaining = 16 * (sint32)cnv->get_entire_convoy_length() - coupling_steps;
    const grund_t* cur = gr;
    while (remaining > 0) {
        const weg_t* way = cur->get_weg(get_waytype());
        if (!way || (way->get_ribi_maske() & dir)) return false;
        grund_t* next = nullptr;
        if (!cur->get_neighbour(next, get_waytype(), ribi_t::backward(dir))) return false;
        if (next->get_halt() != target_halt) return false;
        cur = next;
        remaining -= 256;
    }
    return true;
}
