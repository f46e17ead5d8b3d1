/*
 * Keeps the factory kinds in a table keyed by name and answers the questions the rest of the
 * builder asks about supply chains. Kinds are entered with register_desc while the paks are read.
 * Once the table is complete, successfully_loaded checks it as a whole and stores the checksums.
 * Producer searches and the rotation test scan the table on each call and cache nothing, so they
 * follow later registrations.
 */
#include "bauer/fabrikbauer.h"

#include <cstring>

#include "dataobj/translator.h"
#include "descriptor/factory_desc.h"
#include "descriptor/goods_desc.h"
#include "jordebug.h"
#include "network/checksum.h"
#include "network/pakset_info.h"

plainstringhashtable_tpl<factory_desc_t*> factory_builder_t::desc_table;
vector_tpl<factory_desc_t*> factory_builder_t::retired;

namespace {

// Goods are matched by pointer, not by name, and empty product slots are skipped.
bool makes(const factory_desc_t* desc, const goods_desc_t* ware) {
    for (uint16 i = 0; i < desc->get_product_count(); i++) {
        const factory_product_desc_t* product = desc->get_product(i);
        if (product && product->get_output_type() == ware) return true;
    }
    return false;
}

// The empty string for a null good keeps the %s of the log calls valid.
const char* goods_name(const goods_desc_t* ware) {
    return ware ? translator::translate(ware->get_name()) : "";
}

// A missing tile counts as an invisible one, so the two compare equal in tiles_turn.
bool tile_visible(const building_tile_desc_t* tile) {
    return tile && (tile->get_background(0, 0, 0) != IMG_EMPTY || tile->get_foreground(0, 0) != IMG_EMPTY);
}

// A building can turn when its rotated layout shows the same tiles as layout 0.
bool can_rotate(const building_desc_t* building) {
    // Has to come before tiles_turn, which uses the building without a null check.
    if (!building || building->get_all_layouts() == 0) return false;
    const koord size = building->get_size();
    if (size.x != size.y && building->get_all_layouts() == 1) return false;
    return factory_builder_t::tiles_turn(building);
}

// path holds the kinds from the tested one down to desc's consumer: meeting one again is a
// supply cycle, which fails the test.
bool tree_rotates(const plainstringhashtable_tpl<factory_desc_t*>& table, const factory_desc_t* desc,
                  vector_tpl<const factory_desc_t*>& path, bool& logged) {
    // The path holds the current branch only. A kind reached through two separate branches is
    // therefore tested twice and is not taken for a cycle.
    if (path.is_contained(desc)) {
        if (!logged) {
            dbg->warning("factory_builder_t::can_factory_tree_rotate()",
                         "factory %s supplies itself through its chain", desc->get_name());
            logged = true;
        }
        return false;
    }
    // Tested before the append, so this early return leaves the path as the caller had it.
    if (!can_rotate(desc->get_building())) return false;
    path.append(desc);
    bool ok = true;
    for (uint16 i = 0; ok && i < desc->get_supplier_count(); i++) {
        const factory_supplier_desc_t* supplier = desc->get_supplier(i);
        if (!supplier) continue;
        for (const auto& entry : table) {
            const factory_desc_t* producer = entry.value;
            // One producer that cannot turn is enough to fail: with two mines for the same input,
            // both must rotate. Introduction dates are ignored here, but kinds with weight 0 are
            // left out, as in find_producer.
            if (producer->get_distribution_weight() > 0 && makes(producer, supplier->get_input_type()) &&
                !tree_rotates(table, producer, path, logged)) {
                ok = false;
                break;
            }
        }
    }
    // Reached after a failure too, because the loops break instead of returning.
    path.pop_back();
    return ok;
}

} // namespace

bool factory_builder_t::tiles_turn(const building_desc_t* building) {
    const koord size = building->get_size();
    // A long building with one layout has no turned layout to compare.
    if (building->get_all_layouts() < 2 && size.x != size.y) return false;
    for (int x = 0; x < size.x; x++) {
        for (int y = 0; y < size.y; y++) {
            // Compares only whether something is drawn, not which image. In a building of 3 by 2,
            // tile (2, 0) of layout 0 is matched with tile (1, 2) of layout 1, whose sides are
            // swapped.
            if (tile_visible(building->get_tile(0, x, y)) !=
                tile_visible(building->get_tile(1, size.y - 1 - y, x)))
                return false;
        }
    }
    return true;
}

bool factory_builder_t::can_factory_tree_rotate(const factory_desc_t* desc) {
    vector_tpl<const factory_desc_t*> path;
    bool logged = false;
    return tree_rotates(desc_table, desc, path, logged);
}

void factory_builder_t::register_desc(factory_desc_t* desc) {
    // The top bit marks production given per tile. For 0x8005 and a building of 2 by 3, p is 5, n
    // is 6 and 30 is stored without the mark.
    if (desc->get_productivity() & 0x8000) {
        const uint16 p = desc->get_productivity() & 0x7FFF;
        const building_desc_t* building = desc->get_building();
        const int n = building ? building->get_size().x * building->get_size().y : 1;
        desc->set_productivity(uint16(uint32(p) * uint32(n)));
        dbg->message("factory_builder_t::register_desc()",
                     "Correction for old factory: Increase production from %i by %i", p, n);
    }
    // The kind registered last wins; the old pointer is taken out first so that it can be kept.
    if (factory_desc_t* old = desc_table.remove(desc->get_name())) {
        dbg->doubled("factory", desc->get_name());
        // A parent node may still hold the old one: it stays allocated.
        retired.append(old);
    }
    desc_table.put(desc->get_name(), desc);
}

// Needs all kinds registered, since each input is checked against the whole table. Problems end in
// a fatal message, never in a false result.
bool factory_builder_t::successfully_loaded() {
    for (auto& entry : desc_table) {
        factory_desc_t* desc = entry.value;
        if (const field_group_desc_t* group = desc->get_field_group()) {
            const_cast<field_group_desc_t*>(group)->init_field_class_indices();
        }
        for (uint16 i = 0; i < desc->get_supplier_count(); i++) {
            const factory_supplier_desc_t* supplier = desc->get_supplier(i);
            if (!supplier) continue;
            weighted_vector_tpl<const factory_desc_t*> producer;
            // Month 0 makes the check independent of dates. Only direct self-supply is caught, and
            // an input nobody makes gets logged as an error by the search itself.
            find_producer(producer, supplier->get_input_type(), 0);
            if (producer.is_contained(desc)) {
                dbg->fatal("factory_builder_t::successfully_loaded()",
                           "Factory %s output %s cannot be its own input!", desc->get_name(),
                           goods_name(supplier->get_input_type()));
            }
        }
        checksum_t* chk = new checksum_t();
        desc->calc_checksum(chk);
        pakset_info_t::append(desc->get_name(), obj_factory, chk);
    }
    return true;
}

const factory_desc_t* factory_builder_t::get_desc(const char* name) {
    return name ? desc_table.get(name) : nullptr;
}

void factory_builder_t::find_producer(weighted_vector_tpl<const factory_desc_t*>& producer,
                                      const goods_desc_t* ware, uint16 timeline) {
    producer.clear();
    for (const auto& entry : desc_table) {
        const factory_desc_t* desc = entry.value;
        if (desc->get_distribution_weight() == 0 || !desc->is_available(timeline) || !makes(desc, ware))
            continue;
        // Sorting by name removes the hash table's order from the result, so the same random
        // number picks the same kind wherever the same kinds are loaded.
        producer.insert_unique_ordered(desc, desc->get_distribution_weight(),
                                       [](const factory_desc_t* a, const factory_desc_t* b) {
                                           return strcmp(a->get_name(), b->get_name()) < 0;
                                       });
    }
    // Only logged: the caller gets an empty vector and has to cope with it.
    if (producer.empty()) {
        dbg->error("factory_builder_t::find_producer()", "no producer for good '%s' was found.",
                   goods_name(ware));
    }
    dbg->message("factory_builder_t::find_producer()", "%i producer for good '%s' found.",
                 int(producer.get_count()), goods_name(ware));
}

int factory_builder_t::count_producers(const goods_desc_t* ware, uint16 timeline) {
    int count = 0;
    for (const auto& entry : desc_table) {
        const factory_desc_t* desc = entry.value;
        if (desc->get_distribution_weight() == 0 || !desc->is_available(timeline)) continue;
        for (uint16 i = 0; i < desc->get_product_count(); i++) {
            const factory_product_desc_t* product = desc->get_product(i);
            // Counts products, not kinds: a factory listing the good twice adds 2 here but appears
            // once in find_producer.
            if (product && product->get_output_type() == ware) count++;
        }
    }
    dbg->message("factory_builder_t::count_producers()", "%i producer for good '%s' found.", count,
                 goods_name(ware));
    return count;
}

// Until kinds are registered again, get_desc gives null and producer searches find nothing.
void factory_builder_t::clear_descs() {
    // Forgets only: the descriptors, replaced ones too, are freed by the pak loader's unload
    // (children may be shared between objects of broken files).
    retired.clear();
    desc_table.clear();
}
