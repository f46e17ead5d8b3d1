// Founding a factory: its slots and first stocks, its building, fields and types; removing it
// with its fields; turning it with the map; its name.
#include <algorithm>
#include <string>

#include "bauer/hausbauer.h"
#include "boden/boden.h"
#include "boden/fundament.h"
#include "dataobj/translator.h"
#include "descriptor/factory_desc.h"
#include "gui/fabrik_info.h"
#include "gui/jorwin.h"
#include "jorfab.h"
#include "jorworld.h"
#include "obj/field.h"
#include "obj/gebaeude.h"
#include "obj/leitung2.h"
#include "obj/leitung2_pumpe.h"
#include "obj/leitung2_senke.h"
#include "utils/jorrandom.h"

namespace {

// Caps rather than wraps: 300 slots give 255, where a plain cast would give 44.
uint8 count_u8(uint32 n) {
    return (uint8)std::min<uint32>(n, 255);
}

} // namespace

// Slot i is filled from supplier or product i of the kind. A null entry still gets a slot, without
// a goods type, so later indices stay aligned. Without a kind there are no slots.
fabrik_t::fabrik_t(const factory_desc_t* d) : desc(d) {
    init_stats();
    if (!desc) return;
    input.resize(desc->get_supplier_count());
    for (uint16 i = 0; i < desc->get_supplier_count(); i++) {
        const factory_supplier_desc_t* s = desc->get_supplier(i);
        input[i].set_typ(s ? s->get_input_type() : nullptr);
    }
    output.resize(desc->get_product_count());
    for (uint16 j = 0; j < desc->get_product_count(); j++) {
        const factory_product_desc_t* p = desc->get_product(j);
        output[j].set_typ(p ? p->get_output_type() : nullptr);
    }
}

// The order of the steps matters: the production base comes first because capacities and demands
// are computed from it, then the capacities, because the first stocks are set relative to the slot
// maxima. A negative initial_prod_base asks for a drawn base; zero counts as a given one.
fabrik_t::fabrik_t(koord3d p, player_t* o, const factory_desc_t* d, sint32 initial_prod_base) : fabrik_t(d) {
    const karte_t* welt = karte_t::world;
    pos = p;
    if (welt && welt->is_within_limits(p.get_2d())) pos.z = welt->max_hgt(p.get_2d());
    pos_origin = pos;
    owner = o;
    if (initial_prod_base >= 0) {
        prodbase = initial_prod_base;
    } else if (desc) {
        prodbase = (sint32)(get_desc_productivity() + jorrand(desc->get_range()));
    }
    if (welt) last_sound_ms = welt->get_ticks();
    recalc_storage_capacities();
    init_stocks();
    update_scaled_electric_demand();
    update_scaled_pax_demand();
    update_scaled_mail_demand();
}

// Sets the stocks of a new factory and, in the second scheme, the inactive counters to match, by
// the same tests as rebuild_inactive_cache: an empty input, a full output and a full demand buffer
// count as inactive. The classic scheme leaves the counters at zero.
void fabrik_t::init_stocks() {
    const bool second = karte_t::world && karte_t::world->get_settings().get_just_in_time() >= 2;
    inactive_inputs = inactive_outputs = inactive_demands = 0;
    if (second) {
        if (input.get_count() > 0) {
            for (uint32 j = 0; j < output.get_count(); j++) output[j].menge = 0;
            for (uint32 i = 0; i < input.get_count(); i++) {
                input[i].menge = 0;
                input[i].demand_buffer = input[i].max;
            }
            inactive_inputs = inactive_demands = count_u8(input.get_count());
        } else {
            for (uint32 j = 0; j < output.get_count(); j++) output[j].menge = output[j].max;
            inactive_outputs = count_u8(output.get_count());
        }
    } else {
        for (uint32 i = 0; i < input.get_count(); i++) input[i].menge = 0;
        for (uint32 j = 0; j < output.get_count(); j++) {
            // Only a factory without inputs starts stocked, one slot unit below the maximum: 10240
            // gives 10239. A maximum of 0 gives 0, not a negative stock.
            output[j].menge = input.get_count() == 0 && output[j].max > 0 ? output[j].max - 1 : 0;
        }
    }
}

// Derives the types from scheme, slots and kind; stocks play no part. In the second scheme inputs
// with outputs give CL_FACT_MANY and DL_SYNC, inputs alone CL_CONS_MANY and DL_ASYNC.
void fabrik_t::set_types() {
    const bool second = karte_t::world && karte_t::world->get_settings().get_just_in_time() >= 2;
    const bool ins = input.get_count() > 0, outs = output.get_count() > 0;
    const bool elec = desc && desc->is_electricity_producer();
    if (!second) {
        control_type =
            ins ? (outs ? CL_FACT_CLASSIC : CL_CONS_CLASSIC) : (outs ? CL_PROD_CLASSIC : CL_ELEC_CLASSIC);
        demand_type = ins ? DL_OLD : DL_NONE;
        boost_type = BL_CLASSIC;
        return;
    }
    if (ins) {
        control_type = outs ? CL_FACT_MANY : CL_CONS_MANY;
        demand_type = outs ? DL_SYNC : DL_ASYNC;
    } else {
        control_type = outs ? CL_PROD_MANY : (elec ? CL_ELEC_PROD : CL_NONE);
        demand_type = DL_NONE;
    }
    // Power takes precedence: a kind with both an electric and a passenger demand gets BL_POWER.
    if (desc && !elec && desc->get_electric_demand() != 0) {
        boost_type = BL_POWER;
    } else if (desc && (desc->get_pax_demand() != 0 || desc->get_mail_demand() != 0)) {
        boost_type = BL_PAXM;
    } else {
        boost_type = BL_NONE;
    }
}

// Fields already listed are only put back on the ground, without a change to production. New ones
// are drawn only when the list is empty and build_fields is set. The types are set in every case,
// even without a world or a building.
void fabrik_t::build(sint32 r, bool build_fields, bool force_initial_prodbase) {
    karte_t* welt = karte_t::world;
    rotate = (uint8)r;
    const building_desc_t* building = desc ? desc->get_building() : nullptr;
    if (welt && building) {
        if (const grund_t* gr = welt->lookup_kartenboden(pos_origin.get_2d())) pos_origin.z = gr->get_hoehe();
        size = building->get_size(rotate);
        // The position is read back from the finished building. If none was built, pos keeps its
        // value.
        if (gebaeude_t* gb = hausbauer_t::build(owner, pos_origin, rotate, building, this)) {
            pos = gb->get_pos();
            pos_origin.z = pos.z;
        }
    }
    const field_group_desc_t* group = desc && desc->get_fields() ? desc->get_field_group() : nullptr;
    if (!group) {
        fields.clear();
    } else if (!fields.empty()) {
        rebuild_fields();
    } else if (build_fields) {
        const sint32 b = prodbase;
        const uint16 lo = group->get_min_fields(), start = group->get_start_fields();
        // A start count below the minimum means no draw, not a wrapped bound.
        const uint32 target = lo + jorrand(start > lo ? (uint32)(start - lo) : 0u);
        bool added = true;
        while (added && fields.get_count() < target) {
            // A probability of 10000 passes the chance test every time, so false means that no
            // field could be added, and the loop ends instead of trying forever.
            added = add_random_field(10000);
            if (fields.get_count() > lo && prodbase >= 2 * b) break;
        }
        // Takes the starting base out of the sum again, but does not go below it: from a base of
        // 100, fields adding 150 give 250 and then 150, while fields adding 60 give 160 and then
        // 100.
        if (force_initial_prodbase) set_base_production(std::max(prodbase - b, b));
    }
    set_types();
}

// Swaps the ground at k for a foundation and puts a field object on it. The field list and the
// production are left to the callers. Afterwards the old ground is no longer the one at k, so
// callers have to look it up again.
bool fabrik_t::place_field(koord k, uint16 cls) {
    karte_t* welt = karte_t::world;
    const field_group_desc_t* group = desc ? desc->get_field_group() : nullptr;
    const field_class_desc_t* fc = group ? group->get_field_class(cls) : nullptr;
    grund_t* gr = welt ? welt->lookup_kartenboden(k) : nullptr;
    if (!fc || !gr) return false;
    grund_t* foundation = new fundament_t(gr->get_pos(), gr->get_grund_hang());
    welt->access(k)->boden_ersetzen(gr, foundation);
    foundation->obj_add(new field_t(foundation->get_pos(), owner, fc, this));
    return true;
}

void fabrik_t::rebuild_fields() {
    karte_t* welt = karte_t::world;
    // The index advances only when the field was placed; after a removal the next entry has moved
    // into slot i.
    for (uint32 i = 0; i < fields.get_count();) {
        const field_data_t f = fields[i];
        const grund_t* gr = welt ? welt->lookup_kartenboden(f.location) : nullptr;
        if (gr && gr->ist_natur() && place_field(f.location, f.field_class_index)) {
            i++;
        } else {
            fields.remove_at(i);
        }
    }
}

bool fabrik_t::add_field(koord k, uint16 cls) {
    if (fields.is_contained(field_data_t(k))) return false;
    fields.append(field_data_t(k, cls));
    return true;
}

// Tries to add one field on the nearest ring around the building with usable ground. The
// probability counts in ten-thousandths: 2500 is a chance of one in four.
bool fabrik_t::add_random_field(uint16 probability) {
    karte_t* welt = karte_t::world;
    const field_group_desc_t* group = desc && desc->get_fields() ? desc->get_field_group() : nullptr;
    const building_desc_t* building = desc ? desc->get_building() : nullptr;
    if (!welt || !group || !building || group->get_field_class_count() == 0) return false;
    if (fields.get_count() >= group->get_max_fields()) return false;
    if (jorrand(10000) >= probability) return false;
    const koord s = building->get_size(rotate);
    const koord o = pos.get_2d();
    vector_tpl<koord> candidates;
    // Ring l lies l tiles outside the footprint, and the search stops after the first ring with a
    // candidate. For a 2x2 building ring 1 runs from -1 to 2 both ways and has 12 tiles, since the
    // test below skips all but the border.
    for (sint16 l = 1; l <= 9 && candidates.empty(); l++) {
        for (sint16 dx = (sint16)-l; dx <= s.x + l - 1; dx++) {
            for (sint16 dy = (sint16)-l; dy <= s.y + l - 1; dy++) {
                if (dx != -l && dx != s.x + l - 1 && dy != -l && dy != s.y + l - 1) continue;
                const koord k = o + koord(dx, dy);
                const grund_t* gr = welt->lookup_kartenboden(k);
                if (!gr || gr->get_typ() != grund_t::boden || gr->get_grund_hang() != slope_t::flat) continue;
                if (!building->is_allowed_climate(welt->get_climate(k)) || !gr->ist_natur()) continue;
                if (gr->get_leitung() || gr->kann_alle_obj_entfernen(nullptr) == nullptr)
                    candidates.append(k);
            }
        }
    }
    if (candidates.empty()) return false;
    const koord k = candidates[jorrand(candidates.get_count())];
    grund_t* gr = welt->lookup_kartenboden(k);
    leitung_t* line = static_cast<leitung_t*>(gr->get_leitung());
    // The line is taken off before the tile is emptied, so that it survives the clearing and can
    // go onto the new ground below.
    if (line) gr->obj_remove(line);
    gr->obj_loesche_alle(nullptr);
    const weighted_vector_tpl<uint16>& classes = group->get_field_class_indices();
    const uint16 cls =
        classes.get_sum_weight() > 0 ? classes.at_weight(jorrand(classes.get_sum_weight())) : 0;
    // The entry must be listed before the production is set, because set_base_production
    // recalculates the capacities from the field list.
    fields.append(field_data_t(k, cls));
    place_field(k, cls);
    const field_class_desc_t* fc = group->get_field_class(cls);
    set_base_production(prodbase + (fc ? fc->get_field_production() : 0));
    grund_t* now = welt->lookup_kartenboden(k);
    if (line) now->obj_add(line);
    now->calc_image();
    return true;
}

// The class is read before the entry goes, and the entry goes before the production is lowered, so
// the new capacities no longer count its storage. The field object and its ground are not touched
// here; an unlisted position changes nothing.
void fabrik_t::remove_field_at(koord k) {
    const field_data_t key(k);
    for (uint32 i = 0; i < fields.get_count(); i++) {
        if (fields[i] == key) {
            const uint16 cls = fields[i].field_class_index;
            fields.remove_at(i);
            const field_group_desc_t* group = desc ? desc->get_field_group() : nullptr;
            const field_class_desc_t* fc = group ? group->get_field_class(cls) : nullptr;
            if (fc) set_base_production(prodbase - fc->get_field_production());
            return;
        }
    }
}

fabrik_t::~fabrik_t() {
    karte_t* welt = karte_t::world;
    // A building that outlives its factory must not point at it.
    for (sint16 y = 0; welt && y < size.y; y++) {
        for (sint16 x = 0; x < size.x; x++) {
            grund_t* gr = welt->lookup_kartenboden(pos.get_2d() + koord(x, y));
            gebaeude_t* gb = gr ? static_cast<gebaeude_t*>(gr->suche_obj(obj_t::gebaeude)) : nullptr;
            if (gb && gb->get_fabrik() == this) gb->set_fab(nullptr);
        }
    }
    while (!fields.empty()) {
        const field_data_t f = fields.back();
        grund_t* gr = welt ? welt->lookup_kartenboden(f.location) : nullptr;
        obj_t* field = gr ? gr->suche_obj(obj_t::field) : nullptr;
        if (field) {
            const uint32 before = fields.get_count();
            delete field;
            // Deleting the object may already have taken the entry off the list. Comparing the
            // counts avoids dropping a second entry and still shortens the list in each round.
            if (fields.get_count() == before) fields.pop_back();
            boden_t* plain = new boden_t(gr->get_pos(), slope_t::flat);
            welt->access(f.location)->boden_ersetzen(gr, plain);
            plain->calc_image();
        } else {
            fields.pop_back();
        }
    }
    // The window may outlive this call on the kill list: it must not read the factory again.
    if (fabrik_info_t* win = dynamic_cast<fabrik_info_t*>(win_get_magic((ptrdiff_t)this)))
        win->forget_fabrik();
    destroy_win((ptrdiff_t)this);
    if (!transformer) return;
    if (pumpe_t* p = dynamic_cast<pumpe_t*>(transformer)) p->set_factory(nullptr);
    if (senke_t* s = dynamic_cast<senke_t*>(transformer)) s->set_factory(nullptr);
    transformer = nullptr;
}

void fabrik_t::rotate90(sint16 y_size) {
    const building_desc_t* building = desc ? desc->get_building() : nullptr;
    const uint8 layouts = building && building->get_all_layouts() > 0 ? building->get_all_layouts() : 4;
    // Adding 3 steps one layout back: 0 becomes 3 with four layouts and 1 with two.
    rotate = (uint8)((rotate + 3) % layouts);
    // The new origin corner lies the old footprint's height left of the turned old one.
    const sint16 width = building ? ((rotate & 1) ? building->get_size().y : building->get_size().x) : size.y;
    if (pos_origin != koord3d::invalid) {
        pos_origin.rotate90(y_size);
        // Example with y_size 10: a 3x2 footprint at (2,4) has its corner turned to (6,2). The new
        // width is 2, so the origin moves to x = 6 + 1 - 2 = 5, and the footprint covers x 5 to 6.
        pos_origin.x = (sint16)(pos_origin.x + 1 - width);
    }
    // Without a kind the factory is only its area: its position is the origin corner.
    if (!building) {
        pos = pos_origin;
    } else if (pos != koord3d::invalid) {
        pos.rotate90(y_size);
    }
    size = koord(size.y, size.x);
    for (koord& k : lieferziele) k.rotate90(y_size);
    for (koord& k : suppliers) k.rotate90(y_size);
    for (field_data_t& f : fields) {
        if (f.location.x >= 0 && f.location.y >= 0) {
            f.location = koord((sint16)(y_size - f.location.y), f.location.x);
        }
    }
}

// An own name wins unless it is empty; otherwise the kind's name is translated. The result can
// point into the name member, so it holds only until the name changes.
const char* fabrik_t::get_name() const {
    if (name.c_str() && *name.c_str()) return name.c_str();
    if (!desc) return "";
    const int lang = karte_t::world ? karte_t::world->get_settings().get_name_language_id() : -1;
    return lang >= 0 ? translator::translate(desc->get_name(), lang)
                     : translator::translate(desc->get_name());
}

void fabrik_t::set_name(const char* n) {
    // n may be this factory's own name text: copy it before the name changes.
    const std::string wanted = n ? n : "";
    // With the name cleared, get_name() returns the translated default. A text equal to that
    // default is therefore not stored, and the factory keeps following the language setting.
    name = nullptr;
    if (n && wanted != get_name()) name = wanted.c_str();
    if (fabrik_info_t* win = dynamic_cast<fabrik_info_t*>(win_get_magic((ptrdiff_t)this))) win->update_info();
}
