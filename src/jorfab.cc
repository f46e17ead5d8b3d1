#include "jorfab.h"

#include "boden/grund.h"
#include "dataobj/powernet.h"
#include "descriptor/factory_desc.h"
#include "gui/fabrik_info.h"
#include "gui/jorwin.h"
#include "jorware.h"
#include "jorworld.h"
#include "obj/gebaeude.h"
#include "obj/leitung2.h"
#include "obj/leitung2_pumpe.h"
#include "obj/leitung2_senke.h"

void fabrik_t::set_area(koord3d origin, koord s) {
    pos = origin;
    pos_origin = origin;
    size = s;
}

fabrik_t* fabrik_t::get_fab(koord k) {
    const karte_t* welt = karte_t::world;
    const grund_t* gr = welt ? welt->lookup_kartenboden(k) : nullptr;
    if (!gr) return nullptr;
    const gebaeude_t* gb = static_cast<const gebaeude_t*>(gr->suche_obj(obj_t::gebaeude));
    return gb ? gb->get_fabrik() : nullptr;
}

uint32 fabrik_t::get_power() const {
    const powernet_t* net = transformer ? transformer->get_net() : nullptr;
    if (!net) return 0;
    if (const pumpe_t* p = dynamic_cast<const pumpe_t*>(transformer)) {
        return (uint32)(((uint64)p->get_power_supply() * (uint64)net->get_normal_demand()) >>
                        leitung_t::FRACTION_PRECISION);
    }
    if (const senke_t* s = dynamic_cast<const senke_t*>(transformer)) {
        return (uint32)(((uint64)s->get_power_demand() * (uint64)net->get_normal_supply()) >>
                        leitung_t::FRACTION_PRECISION);
    }
    return 0;
}

vector_tpl<fabrik_t*> fabrik_t::sind_da_welche(koord min, koord max) {
    vector_tpl<fabrik_t*> found;
    const karte_t* welt = karte_t::world;
    if (!welt) return found;
    for (fabrik_t* fab : welt->get_fab_list()) {
        if (fab->pos_origin == koord3d::invalid) continue;
        const koord o = fab->pos_origin.get_2d();
        if (o.x <= max.x && o.y <= max.y && o.x + fab->size.x - 1 >= min.x &&
            o.y + fab->size.y - 1 >= min.y) {
            found.append(fab);
        }
    }
    return found;
}

void fabrik_t::liefere_an(const goods_desc_t*, uint32 amount) {
    delivered += amount;
}

void fabrik_t::update_transit(const ware_t* ware, bool add) {
    if (!ware || !ware->is_to_factory()) return;
    if (fabrik_t* fab = get_fab(ware->get_zielpos())) fab->add_transit(*ware, add);
}

void fabrik_t::add_transit(const ware_t& ware, bool add) {
    in_transit += add ? (sint64)ware.get_amount() : -(sint64)ware.get_amount();
}

sint32 fabrik_t::vorrat_an(const goods_desc_t* ware) const {
    for (uint32 j = 0; j < output.get_count(); j++) {
        if (output[j].get_typ() == ware) return output[j].menge >> precision_bits;
    }
    return -1;
}

sint32 fabrik_t::input_vorrat_an(const goods_desc_t* ware) const {
    for (uint32 i = 0; i < input.get_count(); i++) {
        if (input[i].get_typ() == ware) return input[i].menge >> precision_bits;
    }
    return -1;
}

void fabrik_t::add_lieferziel(koord k) {
    lieferziele.append_unique(k);
    if (fabrik_t* consumer = get_fab(k)) {
        if (consumer != this) consumer->add_supplier(pos.get_2d());
    }
}

void fabrik_t::open_info_window() {
    const gebaeude_t* building = nullptr;
    if (karte_t::world && pos != koord3d::invalid) {
        if (const grund_t* gr = karte_t::world->lookup_kartenboden(pos.get_2d())) {
            building = static_cast<const gebaeude_t*>(gr->suche_obj(obj_t::gebaeude));
        }
    }
    create_win(new fabrik_info_t(this, building), w_info, (ptrdiff_t)this);
}
