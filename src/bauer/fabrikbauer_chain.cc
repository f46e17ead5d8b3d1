// The factory builder's chain construction: one factory, its place and supply tree, the
// suppliers of one input, and the end consumer of a new chain.
#include "bauer/fabrikbauer.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "bauer/factory_site_searcher.h"
#include "boden/grund.h"
#include "dataobj/translator.h"
#include "descriptor/building_desc.h"
#include "descriptor/goods_desc.h"
#include "gui/reliefkarte.h"
#include "jorcity.h"
#include "jordebug.h"
#include "jorfab.h"
#include "jorhalt.h"
#include "jorintr.h"
#include "jorobj.h"
#include "jorworld.h"
#include "utils/jorrandom.h"

// Builds a factory together with the tree of factories that supplies it. build_link() settles the
// site and rotation of one factory, has build_factory() put it into the world and calls
// build_chain_link() for its inputs. That method links existing producers first and then builds
// new ones through build_link() again, so the two recurse into each other. chain_path holds the
// kinds whose suppliers are being built at the moment and ends the recursion when a kind turns up
// below itself. A call without a parent is the root: it alone turns the map when needed and turns
// it back at the end.
vector_tpl<const factory_desc_t*> factory_builder_t::chain_path;
// Limits the cycle warning to one per outermost chain, however many branches run into the same
// cycle.
bool factory_builder_t::chain_cycle_logged = false;

// Keeps a kind on the supply path while its suppliers are built.
struct chain_path_guard_t {
    explicit chain_path_guard_t(const factory_desc_t* desc) {
        // An empty path means that a new outermost chain starts, so its first cycle may be logged
        // again.
        if (factory_builder_t::chain_path.empty()) factory_builder_t::chain_cycle_logged = false;
        factory_builder_t::chain_path.append(desc);
    }
    // Removes the last entry, whatever it is, so guards must end in the reverse order of their
    // creation. Local variables in nested calls do that by themselves; a copied guard would remove
    // one entry too many.
    ~chain_path_guard_t() { factory_builder_t::chain_path.pop_back(); }
    chain_path_guard_t(const chain_path_guard_t&) = delete;
    chain_path_guard_t& operator=(const chain_path_guard_t&) = delete;
};

namespace {

// Gives the first product entry for the ware. The loop condition tests desc, so a null kind yields
// null instead of a crash.
const factory_product_desc_t* first_product(const factory_desc_t* desc, const goods_desc_t* ware) {
    for (uint16 i = 0; desc && i < desc->get_product_count(); i++) {
        const factory_product_desc_t* product = desc->get_product(i);
        if (product && product->get_output_type() == ware) return product;
    }
    return nullptr;
}

const factory_supplier_desc_t* first_supplier(const factory_desc_t* desc, const goods_desc_t* ware) {
    for (uint16 i = 0; desc && i < desc->get_supplier_count(); i++) {
        const factory_supplier_desc_t* supplier = desc->get_supplier(i);
        if (supplier && supplier->get_input_type() == ware) return supplier;
    }
    return nullptr;
}

// An odd rotation swaps the sides: a 2x3 building covers 3x2 tiles with rotate 1 or 3. A kind
// without a building counts as one tile.
koord footprint(const factory_desc_t* desc, int rotate) {
    const building_desc_t* building = desc->get_building();
    const koord size = building ? building->get_size() : koord(1, 1);
    return rotate & 1 ? koord(size.y, size.x) : size;
}

// A consumer of fully used suppliers, with the number of those suppliers that deliver to it.
// build_chain_link() uses it to link new factories to the same consumer.
struct factories_to_crossconnect_t {
    fabrik_t* fab;
    int count;
};

} // namespace

// Draws an end consumer, that is a kind without products, by its distribution weight. The electric
// flag must match exactly: with false, power plants are left out.
const factory_desc_t* factory_builder_t::get_random_consumer(bool electric, climate_bits cl,
                                                             uint16 timeline) {
    weighted_vector_tpl<const factory_desc_t*> consumer;
    for (const auto& entry : desc_table) {
        const factory_desc_t* desc = entry.value;
        const building_desc_t* building = desc->get_building();
        if (desc->get_product_count() != 0 || !building || (building->get_allowed_climate_bits() & cl) == 0 ||
            desc->is_electricity_producer() != electric || !desc->is_available(timeline)) {
            continue;
        }
        // Ordering by name makes the weighted draw independent of the order in which the table is
        // walked: the same random number then picks the same kind.
        consumer.insert_unique_ordered(desc, desc->get_distribution_weight(),
                                       [](const factory_desc_t* a, const factory_desc_t* b) {
                                           return strcmp(a->get_name(), b->get_name()) < 0;
                                       });
    }
    if (consumer.empty() || consumer.get_sum_weight() == 0) {
        dbg->warning("factory_builder_t::get_random_consumer()", "No suitable consumer found");
        return nullptr;
    }
    const factory_desc_t* desc = pick_any_weighted(consumer);
    dbg->message("factory_builder_t::get_random_consumer()", "consumer %s found.", desc->get_name());
    return desc;
}

// Puts one factory into the world and links it to its surroundings. The position must be final, as
// the occupancy map, the stops and the target towns are all derived from it here. An
// initial_prod_base of -1 stands for no given value.
fabrik_t* factory_builder_t::build_factory(koord3d* parent, const factory_desc_t* info,
                                           sint32 initial_prod_base, int rotate, koord3d pos,
                                           player_t* owner) {
    karte_t* welt = karte_t::world;
    fabrik_t* fab = new fabrik_t(pos, owner, info, initial_prod_base);
    fab->build(rotate, true, initial_prod_base != -1);
    welt->add_fab(fab);
    // Marks the surroundings at once, so that site searches for the suppliers built next already
    // respect this factory.
    add_factory_to_fab_map(welt, fab);
    if (parent) fab->add_lieferziel(parent->get_2d());

    const koord dim = footprint(info, rotate);
    const koord origin = pos.get_2d();
    // A factory on water gets its own stop, owned by the public player. Of the footprint, the stop
    // takes just the water tiles that carry a building and no waterway.
    if (info->get_placement() == factory_desc_t::Water) {
        halthandle_t halt = haltestelle_t::create(origin, welt->get_public_player());
        if (halt.is_bound()) {
            for (sint16 y = 0; y < dim.y; y++) {
                for (sint16 x = 0; x < dim.x; x++) {
                    grund_t* gr = welt->lookup_kartenboden(origin + koord(x, y));
                    if (gr && gr->is_water() && !gr->hat_weg(water_wt) && gr->suche_obj(obj_t::gebaeude)) {
                        halt->add_grund(gr, true);
                    }
                }
            }
            halt->set_name(translator::translate(info->get_name()));
            halt->recalc_station_type();
        }
    } else {
        // Stops that already cover the footprint were set up before this factory existed, so they
        // have to look for their factories again.
        for (sint16 y = 0; y < dim.y; y++) {
            for (sint16 x = 0; x < dim.x; x++) {
                const planquadrat_t* pl = welt->access(origin + koord(x, y));
                if (!pl) continue;
                for (uint8 i = 0; i < pl->get_haltlist_count(); i++) {
                    halthandle_t h = pl->get_haltlist()[i];
                    if (h.is_bound()) h->verbinde_fabriken();
                }
            }
        }
    }

    if (info->get_pax_level() != 0) {
        const settings_t& s = welt->get_settings();
        // The towns by distance, equal distances in the list's order. The towns taken are the
        // nearest ones and never more than the maximum: only that many need sorting.
        const weighted_vector_tpl<stadt_t*>& all = welt->get_cities();
        std::vector<std::pair<uint32, uint32>> by_distance; // distance, index in the list
        by_distance.reserve(all.get_count());
        for (uint32 i = 0; i < all.get_count(); i++)
            by_distance.emplace_back(koord_distance(all[i]->get_pos(), origin), i);
        // The limit serves as an offset into the vector below, so it has to lie between zero and
        // the number of towns. A negative maximum becomes 0, and 8 wanted of 5 towns becomes 5.
        const size_t wanted =
            (size_t)std::clamp<sint64>(s.get_factory_worker_maximum_towns(), 0, (sint64)by_distance.size());
        // partial_sort() is not stable. The index as second member of the pair settles equal
        // distances.
        std::partial_sort(by_distance.begin(), by_distance.begin() + (std::ptrdiff_t)wanted,
                          by_distance.end());
        by_distance.resize(wanted);
        for (const auto& [distance, index] : by_distance) {
            const sint32 have = (sint32)fab->get_target_cities().get_count();
            if (have >= s.get_factory_worker_maximum_towns()) break;
            // Below the minimum the distance does not matter. With a minimum of 2, a radius of 50
            // and towns at 10, 90 and 95, the first two are taken, the second only to reach the
            // minimum, and the third is refused.
            if (have < s.get_factory_worker_minimum_towns() ||
                distance < (uint32)std::max<sint32>(0, s.get_factory_worker_radius())) {
                fab->add_target_city(all[index]);
            }
        }
    }
    return fab;
}

// Turns the map by up to three quarter turns until it can be saved. It returns true without
// turning if the world is saveable already or can_factory_tree_rotate() accepts the kind. When
// turned comes back true, the caller owes a turn_back() with old_rotation on each way out;
// old_rotation is not set if no turn was needed.
bool factory_builder_t::turn_until_saveable(const factory_desc_t* info, koord3d* pos, int rotate,
                                            bool& turned, uint8& old_rotation) {
    karte_t* welt = karte_t::world;
    turned = false;
    if (!welt->is_nosave() || can_factory_tree_rotate(info)) return true;
    old_rotation = welt->get_settings().get_rotation();
    const koord3d given = pos ? *pos : koord3d::invalid;
    const koord size = footprint(info, 0);
    turned = true;
    for (int i = 0; i < 3 && welt->is_nosave(); i++) {
        // pos is turned before the map because it needs the map height from before this turn; on a
        // map that is not square the sides swap.
        if (pos) pos->rotate90((sint16)(welt->get_size().y - (rotate & 1 ? size.x : size.y)));
        welt->rotate90();
    }
    if (welt->is_nosave()) {
        // Still not saveable in any rotation: build nothing rather than a world that cannot be saved.
        dbg->warning("factory_builder_t::build_link()", "world cannot be saved in any rotation; %s not built",
                     info->get_name());
        // No pos is passed here: turn_back() moves a single tile, while the loop above allowed for
        // the footprint. The saved value is put back instead.
        turn_back(nullptr, old_rotation);
        if (pos) *pos = given;
        turned = false;
        return false;
    }
    // The occupancy map follows the turned map.
    init_fab_map(welt);
    return true;
}

// Keeps turning in the same direction until the old rotation comes round again, so one earlier
// turn takes three more. The occupancy map is indexed by tile coordinates and must be rebuilt
// afterwards.
void factory_builder_t::turn_back(koord3d* pos, uint8 old_rotation) {
    karte_t* welt = karte_t::world;
    for (int i = 0; i < 4 && welt->get_settings().get_rotation() != old_rotation; i++) {
        if (pos) pos->rotate90((sint16)(welt->get_size().y - 1));
        welt->rotate90();
    }
    welt->update_map();
    init_fab_map(welt);
}

// Builds one factory and its suppliers and returns how many factories were built, 0 if none. For a
// City kind, pos is just the starting point: the nearest town is searched and the site found is
// written back to it. For other kinds pos must already be a checked site.
int factory_builder_t::build_link(koord3d* parent, const factory_desc_t* info, sint32 initial_prod_base,
                                  int rotate, koord3d* pos, player_t* player, int number_of_chains,
                                  bool ignore_climates) {
    karte_t* welt = karte_t::world;
    if (!info || !welt) return 0;
    if (info->get_placement() == factory_desc_t::City && welt->get_cities().empty()) return 0;

    bool turned = false;
    uint8 old_rotation = 0;
    // Only the root may turn the map. Deeper calls run while their callers hold tile positions in
    // local variables, and a turn would leave those pointing at other tiles.
    if (!parent && !turn_until_saveable(info, pos, rotate, turned, old_rotation)) return 0;

    if (info->get_placement() == factory_desc_t::City) {
        const building_desc_t* building = info->get_building();
        const stadt_t* city = welt->find_nearest_city(pos->get_2d());
        const koord size = building->get_size();
        const int layouts = building->get_all_layouts();
        const climate_bits cl = ignore_climates
                                    ? ALL_CLIMATES
                                    : (climate_bits)(building->get_allowed_climate_bits() & ALL_CLIMATES);
        const bool symmetric = tiles_turn(building);
        const bool is_rotate = layouts > 1 && size.x != size.y && symmetric;
        factory_site_searcher_t searcher(welt, factory_desc_t::City);
        const koord centre = city ? city->get_pos() : pos->get_2d();
        koord k = searcher.find_place(centre, size.x, size.y, cl);
        koord k1 = koord::invalid;
        // The swapped footprint is tried whenever the first search failed, otherwise in half of
        // the cases, so that both orientations occur.
        if (is_rotate && (k == koord::invalid || jorrand(256) < 128)) {
            k1 = searcher.find_place(centre, size.y, size.x, cl);
        }
        const int r = (int)jorrand((uint32)layouts);
        // A swapped site wins over the first one and needs an odd rotation, an unswapped one an
        // even rotation, or the building would not cover the area that was searched. A draw of 2
        // becomes 3 for the swapped site and stays 2 for the other. Square buildings can use the
        // draw as it is.
        if (k1 != koord::invalid) {
            k = k1;
            rotate = r | 1;
        } else {
            rotate = size.x == size.y ? r : (r & 2);
        }
        if ((size.x != size.y && layouts == 1) || !symmetric) rotate = 0;
        const grund_t* gr = k != koord::invalid ? welt->lookup_kartenboden(k) : nullptr;
        if (!gr) {
            if (turned) turn_back(pos, old_rotation);
            return 0;
        }
        *pos = gr->get_pos();
    }

    dbg->message("factory_builder_t::build_link", "Construction of %s at (%i,%i).", info->get_name(), pos->x,
                 pos->y);
    // Must be asked before the guard below adds the kind, or each kind would find itself on the
    // path.
    const bool cycle = chain_path.is_contained(info);
    fabrik_t* our_fab = build_factory(parent, info, initial_prod_base, rotate, *pos, player);
    int n = 1;
    if (cycle) {
        // The kind supplies itself through its own chain: it gets no suppliers, or the chain
        // would not end.
        if (!chain_cycle_logged) {
            dbg->warning("factory_builder_t::build_link()", "factory %s supplies itself through its chain",
                         info->get_name());
            chain_cycle_logged = true;
        }
    } else {
        chain_path_guard_t on_path(info);
        // number_of_chains caps the inputs served now. increase_industry_density() passes 1 and
        // leaves the other inputs to later calls; build_chain_link() passes 10000, which in
        // practice means each input.
        const int chains = std::min<int>(number_of_chains, info->get_supplier_count());
        for (int i = 0; i < chains; i++) {
            n += build_chain_link(our_fab, info, i, player);
            interrupt_check("bauer/fabrikbauer.cc:704");
        }
    }

    if (!parent) {
        dbg->message("factory_builder_t::build_link()", "update karte");
        reliefkarte_t::get_karte()->calc_map_size();
        // pos is turned along with the map, since the caller uses it afterwards to look up the new
        // factory.
        if (turned) turn_back(pos, old_rotation);
    }
    return n;
}

// Supplies one input of a factory in three steps: link existing producers, build new ones while
// need remains, then cross-connect. The result counts new factories only, so 0 can also mean that
// existing producers were linked.
int factory_builder_t::build_chain_link(const fabrik_t* our_fab, const factory_desc_t* info, int supplier_nr,
                                        player_t* player) {
    karte_t* welt = karte_t::world;
    if (!our_fab || !info || supplier_nr < 0 || supplier_nr >= info->get_supplier_count()) return 0;
    const factory_supplier_desc_t* supplier = info->get_supplier((uint16)supplier_nr);
    if (!supplier) return 0;
    const goods_desc_t* ware = supplier->get_input_type();
    const uint16 timeline = welt->get_timeline_year_month();
    if (count_producers(ware, timeline) == 0) {
        dbg->error("factory_builder_t::build_chain_link()", "No producer for %s found, chain incomplete!",
                   ware ? ware->get_name() : "");
        return 0;
    }
    // increase_industry_density() calls this method directly, so the kind has to enter the path
    // here too. Coming from build_link() it is listed twice, which does no harm: each guard
    // removes one entry.
    chain_path_guard_t on_path(info);
    const koord our_pos = our_fab->get_pos().get_2d();
    sint64 consumption = (sint64)our_fab->get_base_production() * supplier->get_consumption();
    // Zero means no fixed number of suppliers: linking and building then go on until the
    // consumption is covered.
    const int lcount = supplier->get_supplier_count();
    int lfound = 0;
    dbg->message("factory_builder_t::build_chain_link", "supplier_count %i, lcount %i (need %i of %s)",
                 (int)info->get_supplier_count(), lcount, (int)consumption, ware ? ware->get_name() : "");

    vector_tpl<fabrik_t*> crossconnected_supplier;
    vector_tpl<factories_to_crossconnect_t> factories_to_correct;
    vector_tpl<fabrik_t*> new_factories;
    const sint16 crossconnect_factor = welt->get_settings().get_crossconnect_factor();

    for (fabrik_t* fab : welt->get_fab_list()) {
        // With lcount 2 the search ends after two suppliers, whatever is still needed. With lcount
        // 0 it ends only when the consumption is covered.
        if (lfound >= lcount && (consumption <= 0 || lcount != 0)) break;
        if (fab->vorrat_an(ware) < 0 || koord_distance(fab->get_pos(), our_fab->get_pos()) <= 6) continue;
        const factory_product_desc_t* product = first_product(fab->get_desc(), ware);
        if (!product || fab->get_lieferziele().get_count() > 9) continue;
        // What remains of the output after the full need of each present consumer. An output of
        // 20000 with consumers needing 12000 and 5000 leaves 3000, so this producer is linked and
        // our open consumption drops by 3000.
        sint64 production_left = (sint64)fab->get_base_production() * product->get_factor();
        for (koord c : fab->get_lieferziele()) {
            if (production_left <= 0) break;
            const fabrik_t* consumer = fabrik_t::get_fab(c);
            const factory_supplier_desc_t* need =
                consumer ? first_supplier(consumer->get_desc(), ware) : nullptr;
            if (need) production_left -= (sint64)consumer->get_base_production() * need->get_consumption();
        }
        if (production_left > 0) {
            consumption -= production_left;
            fab->add_lieferziel(our_pos);
            dbg->message("factory_builder_t::build_chain_link",
                         "supplier %s can supply approx %i of %s to us", fab->get_desc()->get_name(),
                         (int)production_left, ware ? ware->get_name() : "");
            lfound++;
        } else if ((sint32)jorrand(100) < crossconnect_factor) {
            // The producer has nothing left, but still takes one of the lcount places, and the
            // open consumption stays as it is. Its link to us waits until the building is done, so
            // nested calls still see its old list of consumers.
            crossconnected_supplier.append(fab);
            for (koord c : fab->get_lieferziele()) {
                fabrik_t* consumer = fabrik_t::get_fab(c);
                if (!consumer) continue;
                bool found = false;
                for (factories_to_crossconnect_t& e : factories_to_correct) {
                    if (e.fab == consumer) {
                        e.count++;
                        found = true;
                    }
                }
                if (!found) factories_to_correct.append({consumer, 1});
            }
            lfound++;
        }
    }

    weighted_vector_tpl<const factory_desc_t*> producer;
    find_producer(producer, ware, timeline);
    int n = 0;
    int retry = 25;
    bool ignore_climates = false;
    // Ends when the number of suppliers is reached or the need is covered, whichever comes first;
    // lcount 0 leaves only the need. retry counts sites where no factory stood afterwards, not
    // failed searches.
    while ((lfound < lcount || lcount == 0) && consumption > 0 && retry > 0 && !producer.empty()) {
        const factory_desc_t* producer_d = pick_any_weighted(producer);
        const building_desc_t* building = producer_d->get_building();
        const int layouts = building ? building->get_all_layouts() : 1;
        const int rotate = (int)jorrand((uint32)(layouts - 1));
        koord3d k =
            find_random_construction_site(our_pos, DISTANCE, footprint(producer_d, rotate),
                                          producer_d->get_placement(), building, ignore_climates, 20000);
        interrupt_check("bauer/fabrikbauer.cc:833");
        // A kind without a site is dropped. When the list runs empty for the first time it is
        // refilled and climates are ignored from then on; the second time the search ends.
        if (k == koord3d::invalid) {
            producer.remove(producer_d);
            if (!producer.empty()) continue;
            if (ignore_climates) break;
            find_producer(producer, ware, timeline);
            ignore_climates = true;
            continue;
        }
        dbg->message("factory_builder_t::build_chain_link",
                     "Try to built supplier %s at (%i,%i) r=%i for %s.", producer_d->get_name(), k.x, k.y,
                     rotate, info->get_name());
        koord3d parent_pos = our_fab->get_pos();
        n += build_link(&parent_pos, producer_d, -1, rotate, &k, player, 10000, ignore_climates);
        lfound++;
        interrupt_check("bauer/fabrikbauer.cc:861");
        // build_link() may have moved k to another site for a City kind, so the lookup has to use
        // k as it is after the call.
        if (fabrik_t* fab = fabrik_t::get_fab(k.get_2d())) {
            new_factories.append_unique(fab);
            if (const factory_product_desc_t* product = first_product(fab->get_desc(), ware)) {
                const sint64 supply = (sint64)fab->get_base_production() * product->get_factor();
                consumption -= supply;
                dbg->message("factory_builder_t::build_chain_link",
                             "new supplier %s can supply approx %i of %s to us", fab->get_desc()->get_name(),
                             (int)supply, ware ? ware->get_name() : "");
            }
        } else {
            dbg->message("factory_builder_t::build_chain_link", "Failed to build at %s", k.get_str());
            retry--;
        }
    }

    for (fabrik_t* fab : crossconnected_supplier) fab->add_lieferziel(our_pos);
    interrupt_check("bauer/fabrikbauer.cc:878");
    for (fabrik_t* fab : new_factories) {
        // Links each new factory to the consumers of the exhausted producers. The count is tested
        // after linking: a consumer with count 1 goes to 0 with the first new factory and to -1
        // with the second, and is then removed, so it gets at most two. After a removal i stays,
        // as another entry has moved into its place.
        for (uint32 i = 0; i < factories_to_correct.get_count();) {
            factories_to_crossconnect_t& e = factories_to_correct[i];
            e.count--;
            fab->add_lieferziel(e.fab->get_pos().get_2d());
            e.fab->add_supplier(fab->get_pos().get_2d());
            if (e.count < 0) {
                factories_to_correct.remove_at(i);
            } else {
                i++;
            }
        }
    }
    interrupt_check("bauer/fabrikbauer.cc:884");
    return n;
}
