#include "jorfab.h"

#include "dataobj/powernet.h"
#include "jorware.h"
#include "jorworld.h"
#include "obj/leitung2.h"
#include "obj/leitung2_pumpe.h"
#include "obj/leitung2_senke.h"

fabrik_t::~fabrik_t() {
    if (!transformer) return;
    if (pumpe_t* p = dynamic_cast<pumpe_t*>(transformer)) p->set_factory(nullptr);
    if (senke_t* s = dynamic_cast<senke_t*>(transformer)) s->set_factory(nullptr);
    transformer = nullptr;
}

void fabrik_t::set_area(koord3d origin, koord s) {
    pos = origin;
    size = s;
}

void fabrik_t::rotate90(sint16 y_size) {
    for (koord& k : fields) k.rotate90(y_size);
    // The covered area turns with the map: its new north-west corner was the south-west one.
    if (pos != koord3d::invalid) {
        pos = koord3d((sint16)(y_size - pos.y - size.y + 1), pos.x, pos.z);
        size = koord(size.y, size.x);
    }
}

fabrik_t* fabrik_t::get_fab(koord k) {
    const karte_t* welt = karte_t::world;
    if (!welt || !welt->is_within_limits(k)) return nullptr;
    for (fabrik_t* fab : welt->get_fab_list()) {
        const koord o = fab->pos.get_2d();
        if (fab->pos != koord3d::invalid && k.x >= o.x && k.y >= o.y && k.x < o.x + fab->size.x &&
            k.y < o.y + fab->size.y) {
            return fab;
        }
    }
    return nullptr;
}

bool fabrik_t::add_field(koord k) {
    if (fields.is_contained(k)) return false;
    fields.append(k);
    return true;
}

void fabrik_t::remove_field_at(koord k) {
    fields.remove(k);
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
        if (fab->pos == koord3d::invalid) continue;
        const koord o = fab->pos.get_2d();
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
