#include "jorfab.h"

#include "bauer/hausbauer.h"
#include "dataobj/powernet.h"
#include "dataobj/translator.h"
#include "descriptor/factory_desc.h"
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
    for (koord& k : lieferziele) k.rotate90(y_size);
    for (koord& k : suppliers) k.rotate90(y_size);
    rotate = (uint8)((rotate + 1) & 3);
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

fabrik_t::fabrik_t(koord3d p, player_t* o, const factory_desc_t* d, sint32 initial_prod_base)
    : desc(d), pos(p), owner(o) {
    if (initial_prod_base >= 0) {
        prodbase = initial_prod_base;
    } else if (d) {
        prodbase = (sint32)d->get_productivity();
    }
    if (d) scaled_electric_demand = (uint32)d->get_electric_demand() << 10;
}

void fabrik_t::build(sint32 r, bool, bool) {
    rotate = (uint8)(r & 3);
    const building_desc_t* building = desc ? desc->get_building() : nullptr;
    if (!building) return;
    koord s = building->get_size();
    if (rotate & 1) s = koord(s.y, s.x);
    set_area(pos, s);
    hausbauer_t::build(owner, pos, rotate, building, this);
}

const char* fabrik_t::get_name() const {
    if (!name.empty() || !desc) return name.c_str();
    return translator::translate(desc->get_name());
}

sint32 fabrik_t::vorrat_an(const goods_desc_t* ware) const {
    if (!desc) return -1;
    for (uint16 i = 0; i < desc->get_product_count(); i++) {
        const factory_product_desc_t* product = desc->get_product(i);
        if (product && product->get_output_type() == ware) return 0;
    }
    return -1;
}

void fabrik_t::add_lieferziel(koord k) {
    lieferziele.append_unique(k);
    if (fabrik_t* consumer = get_fab(k)) {
        if (consumer != this) consumer->add_supplier(pos.get_2d());
    }
}
