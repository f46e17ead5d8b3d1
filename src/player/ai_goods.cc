/*
 * Runs a freight company as a state machine that handles one state in each due step() call. A
 * planning round picks an end consumer whose supply tree has missing links, then one missing link
 * in that tree, then weighs rail against road for it and reserves the sites. The building states
 * then lay the way and buy the vehicles, with a ship leg first where the supplier stands on water.
 * The plan lives in members such as plan_state, root, start, ziel, freight and the site positions,
 * which carry it from step to step and through savegames. A refused link goes into
 * forbidden_connections, which later searches pass over. Rounds end in CHECK_CONVOI, which may
 * retire one convoy, sets the next wait and starts over.
 */
#include "player/ai_goods.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "bauer/goods_manager.h"
#include "bauer/vehikelbauer.h"
#include "bauer/wegbauer.h"
#include "boden/grund.h"
#include "dataobj/environment.h"
#include "dataobj/loadsave.h"
#include "dataobj/schedule.h"
#include "dataobj/translator.h"
#include "descriptor/factory_desc.h"
#include "descriptor/factory_product_desc.h"
#include "descriptor/factory_supplier_desc.h"
#include "descriptor/goods_desc.h"
#include "descriptor/vehicle_desc.h"
#include "descriptor/way_desc.h"
#include "descriptor/way_obj_desc.h"
#include "jorconvoi.h"
#include "jordebug.h"
#include "jorfab.h"
#include "jorhalt.h"
#include "jorintr.h"
#include "jorline.h"
#include "jormesg.h"
#include "jortool.h"
#include "jorworld.h"
#include "obj/wayobj.h"
#include "player/finance.h"
#include "tpl/weighted_vector_tpl.h"
#include "utils/cbuffer.h"
#include "utils/jorrandom.h"
#include "vehicle/vehicle.h"

namespace {

// Bytes a stored forbidden link takes at least: two positions and a text's length.
constexpr uint64 FORBIDDEN_ENTRY_BYTES = 5 + 5 + 2;

// One above the highest guess: guess_road_cars() stops at 254 and guess_rail_cars() at 23. A count
// of at most 254 therefore means the transport is possible, and the smaller of two counts equals
// NO_COUNT only when neither is.
const sint32 NO_COUNT = 255;

// A null factory becomes the invalid position, which fab_at() turns back into null, so an unset
// pointer survives saving and loading.
koord3d fab_pos(const fabrik_t* fab) {
    return fab ? fab->get_pos() : koord3d::invalid;
}

// The factory at a stored position; null for the invalid position and off the map.
fabrik_t* fab_at(const koord3d& pos) {
    return pos == koord3d::invalid ? nullptr : fabrik_t::get_fab(pos.get_2d());
}

// The result is at least 1, even for two equal positions, because callers divide by distances.
// From (3,4) to (6,2) it is 3 + 2 = 5.
sint32 manhattan(koord a, koord b) {
    return std::max<sint32>(1, std::abs((sint32)a.x - b.x) + std::abs((sint32)a.y - b.y));
}

// Index of the output of goods at fab, or -1.
sint32 output_index(const fabrik_t* fab, const goods_desc_t* goods) {
    // The index is used for the output list and, by planned_amount() and step_water(), also for
    // the product list of the factory's kind, so both lists have to keep the same order.
    const auto& out = fab->get_output();
    for (uint32 i = 0; i < out.get_count(); i++) {
        if (out[i].get_typ() == goods) return (sint32)i;
    }
    return -1;
}

// Whether fab's kind produces goods.
bool produces(const fabrik_t* fab, const goods_desc_t* goods) {
    const factory_desc_t* d = fab->get_desc();
    if (!d) return false;
    for (uint16 i = 0; i < d->get_product_count(); i++) {
        const factory_product_desc_t* p = d->get_product(i);
        if (p && p->get_output_type() == goods) return true;
    }
    return false;
}

// A vehicle that cannot carry or cannot move is no choice.
const vehicle_desc_t* usable(const vehicle_desc_t* v) {
    return v && v->get_capacity() > 0 && v->get_topspeed() > 0 ? v : nullptr;
}

// The goods of a stored name; null for none and for names the registry does not know.
const goods_desc_t* goods_by_name(const char* name) {
    if (!name || !*name) return nullptr;
    const goods_desc_t* g = goods_manager_t::get_info(name);
    return g == goods_manager_t::none ? nullptr : g;
}

// The amount a link of output oi from `from` to `to` is planned for: the consumer's base
// production, at most what the supplier makes of that output beyond last month's deliveries.
uint32 planned_amount(const fabrik_t* from, const fabrik_t* to, sint32 oi) {
    const ware_production_t& out = from->get_output()[(uint32)oi];
    const factory_product_desc_t* pd = from->get_desc()->get_product((uint16)oi);
    // The factor counts in 256ths, so 256 stands for one and also serves when the product is
    // unknown. With base production 100, factor 512 and 50 delivered last month, 100 * 512 / 256 -
    // 50 = 150 remain; a consumer with base production 120 then limits the plan to 120.
    const uint32 factor = pd ? pd->get_factor() : 256;
    const uint32 made =
        (uint32)from->get_base_production() * factor / 256u - (uint32)out.get_stat(1, GOODS_STAT_DELIVERED);
    return std::min<uint32>((uint32)to->get_base_production(), made);
}

// Saving writes name_out and leaves in alone; loading ignores name_out and fills in. The caller
// must turn the name into a descriptor itself, and only while loading.
void rdwr_desc_name(loadsave_t* file, const char* name_out, plainstring& in) {
    if (file->is_saving()) {
        const char* s = name_out;
        file->rdwr_str(s);
    } else {
        file->rdwr_str(in);
    }
}

} // namespace

// Company 7 starts without road and companies 0 to 2 without rail, so 3 to 6 have both. The first
// plan waits 50 steps from now, or from step 0 when there is no world yet.
ai_goods_t::ai_goods_t(uint8 nr) : ai_t(nr) {
    road_transport = nr != 7;
    rail_transport = nr > 2;
    ship_transport = true;
    air_transport = false;
    const karte_t* welt = karte_t::world;
    next_construction_steps = (welt ? welt->get_steps() : 0) + 50;
}

// The list owns its entries, which add_forbidden() allocates, so every place that takes one out
// must delete it.
ai_goods_t::~ai_goods_t() {
    while (!forbidden_connections.empty()) delete forbidden_connections.remove_first();
}

// Switching off drops the link being planned but keeps root. When the company is switched on
// again, step_init() finds root set and goes on with the same supply tree instead of drawing a new
// one.
void ai_goods_t::set_active(bool on) {
    if (on == active) return;
    active = on;
    if (!on) {
        plan_state = NR_INIT;
        start = nullptr;
        ziel = nullptr;
    }
}

// Up to three of the oldest entries are forgotten each year, since add_forbidden() appends at the
// end and this takes from the front. Links that were refused once thus get another chance after
// money, vehicles or terrain have changed.
void ai_goods_t::new_year() {
    for (int i = 0; i < 3 && !forbidden_connections.empty(); i++) delete forbidden_connections.remove_first();
}

void ai_goods_t::rotate90(sint16 y_size) {
    player_t::rotate90(y_size);
    // A position with both coordinates negative is unset and stays as it is. Others turn with the
    // map: with y_size 63, (10,20) becomes (63 - 20, 10) = (43,10).
    auto pos = [y_size](koord& k) {
        if (k.x < 0 && k.y < 0) return;
        k = koord((sint16)(y_size - k.y), k.x);
    };
    // Sizes are spans, not places, so they turn without the map offset: (3,0) becomes (0,3), and
    // (0,3) becomes (-3,0). A span may therefore be negative, and code that uses size1 or size2
    // has to accept that.
    auto ext = [](koord& k) {
        if (k.x < 0 && k.y < 0) return;
        k = koord((sint16)-k.y, k.x);
    };
    pos(platz1);
    pos(platz2);
    pos(harbour);
    ext(size1);
    ext(size2);
}

// The plan and the forbidden list hold plain factory pointers, so everything that names fab must
// be dropped before the factory is gone.
void ai_goods_t::notify_factory(notification_factory_t flag, const fabrik_t* fab) {
    if (flag != notify_delete || !fab) return;
    if (fab == start || fab == ziel || fab == root) {
        // All three are cleared even if only one matches, as they describe a single plan. The
        // states that run later test for null before they use them.
        start = ziel = root = nullptr;
        switch (plan_state) {
        // Before the building states there is nothing to take down, so planning starts over. A
        // plan that was building goes through clean-up, which unmarks the sites and, with start
        // null, forbids nothing. After a success the line stands, and only its news is skipped.
        case NR_SAMMLE_ROUTEN:
        case NR_BAUE_ROUTE1:
            plan_state = NR_INIT;
            break;
        case NR_BAUE_SIMPLE_SCHIENEN_ROUTE:
        case NR_BAUE_STRASSEN_ROUTE:
        case NR_BAUE_WATER_ROUTE:
            plan_state = NR_BAUE_CLEAN_UP;
            break;
        case NR_RAIL_SUCCESS:
        case NR_ROAD_SUCCESS:
        case NR_WATER_SUCCESS:
            plan_state = CHECK_CONVOI;
            break;
        default:
            break;
        }
    }
    // This runs for any deleted factory, also one outside the current plan. erase() hands back the
    // following entry, so the iterator moves on only in the other branch.
    for (auto it = forbidden_connections.begin(); it != forbidden_connections.end();) {
        if ((*it)->fab1 == fab || (*it)->fab2 == fab) {
            delete *it;
            it = forbidden_connections.erase(it);
        } else {
            ++it;
        }
    }
}

bool ai_goods_t::is_forbidden(const fabrik_t* fab1, const fabrik_t* fab2, const goods_desc_t* ware) const {
    const fabconnection_t c{fab1, fab2, ware};
    for (const fabconnection_t* f : forbidden_connections) {
        if (*f == c) return true;
    }
    return false;
}

// Duplicates are not filtered out. A link entered twice stays forbidden until new_year() or
// notify_factory() has removed both entries.
void ai_goods_t::add_forbidden(const fabrik_t* fab1, const fabrik_t* fab2, const goods_desc_t* ware) {
    forbidden_connections.append(new fabconnection_t{fab1, fab2, ware});
}

// Remembers the answers of is_connected(), because the walks through the supply tree ask about the
// same pair many times. step() empties the list before and after each state, so an answer cannot
// outlive the building done in a later step. Code that connects two places and asks again within
// the same step would still get the old answer.
bool ai_goods_t::connected(koord from, koord to, const goods_desc_t* goods) {
    for (const connection_answer_t& a : connection_answers) {
        if (a.from == from && a.to == to && a.goods == goods) return a.yes;
    }
    const bool yes = is_connected(from, to, goods);
    connection_answers.append(connection_answer_t{from, to, goods, yes});
    return yes;
}

// Called between pieces of a long search. A step() entered from here finds stepping set and
// returns right after player_t::step(), so the half-finished state is not run a second time.
void ai_goods_t::searches_interrupt_check(const char* caller) {
    if (env_t::networkmode) return;
    // The step guard keeps a frame run from here out of this player.
    interrupt_check(caller);
}

// ---- supply trees

sint32 ai_goods_t::get_factory_tree_missing_count(const fabrik_t* fab) {
    // The path starts empty and belongs to this call; missing_count() takes off again whatever it
    // adds.
    vector_tpl<const fabrik_t*> path;
    return missing_count(fab, path);
}

// Counts the links still to be built for every input below fab to be served: 0 when all are
// connected, -1 when the tree cannot be completed. All usable suppliers of an input count, not
// just one. With two raw material suppliers for a single input, one of them connected, the result
// is 0 + 1 = 1.
sint32 ai_goods_t::missing_count(const fabrik_t* fab, vector_tpl<const fabrik_t*>& path) {
    const factory_desc_t* d = fab ? fab->get_desc() : nullptr;
    // A factory without inputs is a leaf and needs nothing, so it is complete by itself. It is
    // tested before the loop check and does not enter the path.
    if (!d || d->get_supplier_count() == 0) return 0;
    // A factory met again on the walk closes a loop: that tree cannot be completed this way.
    if (path.is_contained(fab)) return -1;
    // The path holds only the factories above the current one. The error cases below leave the
    // loop with break instead of returning, so that pop_back() is reached; a factory left behind
    // would look like a loop to the next branch that meets it.
    path.append(fab);
    sint32 numbers = 0;
    const koord here = fab->get_pos().get_2d();
    for (uint16 i = 0; i < d->get_supplier_count(); i++) {
        const factory_supplier_desc_t* slot = d->get_supplier(i);
        const goods_desc_t* ware = slot ? slot->get_input_type() : nullptr;
        // An input whose goods are unknown, or a factory with no suppliers at all, makes the whole
        // tree impossible, whatever the earlier inputs added up to.
        if (fab->get_suppliers().empty() || !ware) {
            numbers = -1;
            break;
        }
        bool served = false;
        for (koord q : fab->get_suppliers()) {
            const fabrik_t* qfab = fabrik_t::get_fab(q);
            if (!qfab) {
                dbg->error("ai_goods_t::get_factory_tree_missing_count()",
                           "fab %s at %s does not find supplier at %s.", fab->get_name(), here.get_str(),
                           q.get_str());
                continue;
            }
            if (is_forbidden(qfab, fab, ware) || !produces(qfab, ware)) continue;
            // A supplier whose own tree cannot be completed is passed over. The input fails only
            // if no other supplier serves it, which is what served keeps track of.
            const sint32 n = missing_count(qfab, path);
            if (n >= 0) {
                numbers += n + (connected(q, here, ware) ? 0 : 1);
                served = true;
            }
        }
        if (!served) {
            numbers = -1;
            break;
        }
    }
    path.pop_back();
    return numbers;
}

bool ai_goods_t::get_factory_tree_lowest_missing(const fabrik_t* fab) {
    vector_tpl<const fabrik_t*> path;
    return lowest_missing(fab, path);
}

// Searches downward for the next link to build and, on true, leaves it in start, ziel and freight;
// on false those members are untouched. The deepest needy link wins, so a chain is built from the
// raw material up.
bool ai_goods_t::lowest_missing(const fabrik_t* fab, vector_tpl<const fabrik_t*>& path) {
    const factory_desc_t* d = fab ? fab->get_desc() : nullptr;
    if (!d || path.is_contained(fab)) return false;
    path.append(fab);
    const koord here = fab->get_pos().get_2d();
    bool found = false;
    for (uint16 i = 0; i < d->get_supplier_count() && !found; i++) {
        const factory_supplier_desc_t* slot = d->get_supplier(i);
        const goods_desc_t* ware = slot ? slot->get_input_type() : nullptr;
        if (!ware) continue;
        const ware_production_t* in = nullptr;
        for (const ware_production_t& w : fab->get_input()) {
            if (w.get_typ() == ware) {
                in = &w;
                break;
            }
        }
        // Only an input whose store is at most a quarter full needs a link: with a maximum of 400,
        // a stock of 100 qualifies and 101 does not.
        if (!in || in->menge > in->max / 4) continue;
        for (koord q : fab->get_suppliers()) {
            fabrik_t* qfab = fabrik_t::get_fab(q);
            if (!qfab || !produces(qfab, ware)) continue;
            if (is_forbidden(qfab, fab, ware) || connected(q, here, ware)) continue;
            // A manufacturer whose chain cannot be completed is left alone: its input lines
            // would fill a store nothing empties, and its output line would wait for goods.
            const factory_desc_t* qd = qfab->get_desc();
            if (qd && qd->get_supplier_count() > 0 && !chain_can_complete(qfab, fab, ware)) continue;
            const sint32 oi = output_index(qfab, ware);
            if (oi >= 0) {
                const ware_production_t& out = qfab->get_output()[(uint32)oi];
                // When the supplier's output store is at most an eighth full, its own inputs are
                // looked at first, as a link from it would have little to carry. If nothing is
                // missing below, the link from the supplier itself is taken.
                if (out.menge <= out.max / 8 && !qfab->get_suppliers().empty() &&
                    lowest_missing(qfab, path)) {
                    found = true;
                    break;
                }
            }
            // The break leaves the supplier loop and found ends the loop over the inputs, so the
            // first link found stays.
            start = qfab;
            ziel = const_cast<fabrik_t*>(fab);
            freight = ware;
            found = true;
            break;
        }
    }
    path.pop_back();
    return found;
}

// Tells whether each input of fab is in stock, already connected or open to a new link, and adds
// the distance of the nearest candidate for each input to tiles. It looks one level down only; the
// suppliers' own inputs are not examined. After false, tiles may hold a partial sum and must not
// be used.
bool ai_goods_t::inputs_can_come(const fabrik_t* fab, sint64* tiles) {
    const factory_desc_t* d = fab ? fab->get_desc() : nullptr;
    if (!d) return false;
    const koord here = fab->get_pos().get_2d();
    for (uint16 i = 0; i < d->get_supplier_count(); i++) {
        const factory_supplier_desc_t* slot = d->get_supplier(i);
        const goods_desc_t* ware = slot ? slot->get_input_type() : nullptr;
        if (!ware) continue;
        bool stocked = false;
        for (const ware_production_t& w : fab->get_input()) {
            if (w.get_typ() == ware && w.menge > 0) stocked = true;
        }
        // Goods in the store count as supplied and add no distance.
        if (stocked) continue;
        sint32 nearest = -1;
        for (koord q : fab->get_suppliers()) {
            const fabrik_t* qfab = fabrik_t::get_fab(q);
            if (!qfab || !produces(qfab, ware)) continue;
            // An existing connection is tested before the forbidden list, so it counts even for a
            // link that was refused earlier, and it costs no tiles.
            if (connected(q, here, ware)) {
                nearest = 0;
                break;
            }
            if (is_forbidden(qfab, fab, ware) || road_link_loses(qfab, fab, ware)) continue;
            const sint32 dist = manhattan(q, here);
            if (nearest < 0 || dist < nearest) nearest = dist;
        }
        if (nearest < 0) return false;
        if (tiles) *tiles += nearest;
    }
    return true;
}

// Checks a manufacturer before its output link is planned, adding up the tiles of that link and of
// its nearest missing inputs. With 40 tiles to the consumer and inputs at 30 and 0 tiles, 70 tiles
// at 500 each need a way budget of at least 35000. inputs_can_come() must run first, since the sum
// is used only after it returned true.
bool ai_goods_t::chain_can_complete(const fabrik_t* fab, const fabrik_t* consumer,
                                    const goods_desc_t* goods) {
    sint64 tiles = manhattan(fab->get_pos().get_2d(), consumer->get_pos().get_2d());
    if (!inputs_can_come(fab, &tiles) || road_link_loses(fab, consumer, goods)) return false;
    // Half a chain is worse than none: its links stand while the rest is refused for money.
    return tiles * rough_road_tile_cost(goods) <= way_budget();
}

// Gives 0 when no road can be chosen, which makes the money test in chain_can_complete() pass for
// any budget that is not negative.
sint64 ai_goods_t::rough_road_tile_cost(const goods_desc_t* goods) const {
    const vehicle_desc_t* truck = nullptr;
    const way_desc_t* road = nullptr;
    const karte_t* welt = karte_t::world;
    if (!welt || !road_kind(goods, truck, road)) return 0;
    // The tree setting counts only when it is negative, as a cost, and taking it away adds it to
    // the price: a road at 200 with a tree setting of -50 gives 250 a tile. Every tile is counted
    // as if it had a tree.
    return road->get_price() - std::min<sint64>(0, welt->get_settings().get_cst_remove_tree());
}

// Picks the truck first and then a road for that truck's own top speed. truck may be filled in
// even when the result is false, so callers must go by the return value.
bool ai_goods_t::road_kind(const goods_desc_t* goods, const vehicle_desc_t*& truck,
                           const way_desc_t*& road) const {
    const karte_t* welt = karte_t::world;
    if (!road_transport || !welt || !goods) return false;
    // The target speed grows with the speed bonus up to 130: a bonus of 10 asks for 110, and one
    // of 14 or more for 130. step_estimate() uses the same formula, so both judge a link by the
    // same kind of truck; change them together.
    const sint32 speed0 = std::min<sint32>(60 + 5 * (sint32)goods->get_speed_bonus(), 130);
    truck = usable(vehikel_search(road_wt, 10, speed0, goods, false));
    if (!truck) return false;
    road =
        way_builder_t::weg_search(road_wt, truck->get_topspeed(), welt->get_timeline_year_month(), type_flat);
    return road && road->get_topspeed() > 0;
}

// Works out the figures step_estimate() would get for trucks on this link, so that links it would
// refuse are weeded out before anything is built. A link that cannot be judged, for want of a
// truck, a road or an output, counts as not losing.
bool ai_goods_t::road_link_loses(const fabrik_t* fab1, const fabrik_t* fab2,
                                 const goods_desc_t* goods) const {
    const vehicle_desc_t* truck = nullptr;
    const way_desc_t* road = nullptr;
    if (!fab1 || !fab2 || !road_kind(goods, truck, road)) return false;
    const sint32 oi = output_index(fab1, goods);
    if (oi < 0) return false;
    const uint32 speed = (uint32)std::min<sint32>(truck->get_topspeed(), road->get_topspeed());
    const uint32 dist = (uint32)manhattan(fab1->get_pos().get_2d(), fab2->get_pos().get_2d());
    const sint32 trucks = guess_road_cars(planned_amount(fab1, fab2, oi), dist, truck->get_capacity(), speed);
    if (trucks > 254) return false;
    // Cost minus income, so zero or more means no profit; breaking even counts as losing, as it
    // does in step_estimate().
    return road_net_cost(trucks, dist, goods->get_value(), goods->get_speed_bonus(), speed,
                         truck->get_capacity(), truck->get_running_cost(), road->get_maintenance()) >= 0;
}

// ---- estimate figures

sint32 ai_goods_t::guess_rail_cars(uint32 prod, uint32 dist, uint32 capacity, uint32 speed, uint32 power,
                                   uint32 gear) {
    // Zero capacity or speed would divide by zero below, so such a pair gets no guess. Otherwise a
    // production of 100 over 60 tiles with cars of capacity 20 at speed 50 gives 3 * 100 * 60 /
    // (20 * 50 * 2) = 9 cars, with 22 as the limit.
    if (capacity == 0 || speed == 0) return NO_COUNT;
    // 64 bits, so that a large production cannot wrap the guess.
    sint32 n = (sint32)std::min<uint64>(22, 3ull * prod * dist / ((uint64)capacity * speed * 2));
    // Each car takes 5120 of the product of power and gear, and the train is cut to what the
    // engine can pull: power 1000 with gear 64 gives 64000, enough for 12 cars.
    const uint64 pull = (uint64)power * gear;
    if ((uint64)n * 5120 > pull) n = (sint32)(pull / 5120);
    // Rounds up to an even number and adds one, so the result is odd: 0 becomes 1, 5 and 6 both
    // become 7, and 22 becomes 23.
    return ((n + 1) & 0xFE) + 1;
}

// Returns cost minus income, so a negative result is a profit and the smaller of two results is
// the better choice. The income alone goes to income_out if that is given.
sint64 ai_goods_t::rail_net_cost(sint32 cars, uint32 dist, uint32 value, uint32 bonus, uint32 speed,
                                 uint32 capacity, uint32 car_cost, uint32 engine_cost, sint64 maintenance,
                                 sint64* income_out) {
    dist = std::max<uint32>(1, dist);
    const sint64 freight_price = (sint64)value * capacity * cars / 24 * speed_factor((sint32)speed, bonus);
    cars = std::max<sint32>(3, cars);
    const sint64 divisor = (sint64)cars + 2 * (sint64)dist;
    const sint64 income = freight_price * speed / divisor;
    // With 5 cars over 50 tiles the divisor is 5 + 100 = 105. The first part is (5 + 1) / 2 * 300
    // / 50 = 18; with maintenance 10, car cost 10, engine cost 55 and speed 50 the vehicles add
    // 105 * 50 / 105 = 50, so the cost is 78.
    const sint64 cost = ((sint64)cars + 1) / 2 * 300 / dist + maintenance +
                        ((sint64)cars * car_cost + engine_cost) * speed / divisor;
    if (income_out) *income_out = income;
    return cost - income;
}

// A production of 100 over 60 tiles with trucks of capacity 20 at speed 50 gives 6000 / 2000 + 2 =
// 5. The second limit keeps short roads from filling up: over 5 tiles at speed 50, 15 * 5 / 50 = 1
// is raised to 2, so at most two trucks run. The result lies between 2 and 254, which keeps it
// apart from NO_COUNT.
sint32 ai_goods_t::guess_road_cars(uint32 prod, uint32 dist, uint32 capacity, uint32 speed) {
    if (capacity == 0 || speed == 0) return NO_COUNT;
    dist = std::max<uint32>(1, dist);
    const sint32 n = (sint32)std::min<uint64>(254, (uint64)prod * dist / ((uint64)capacity * speed * 2) + 2);
    return std::min<sint32>(n, std::max<sint32>(2, (sint32)std::min<uint64>(254, 15ull * dist / speed)));
}

// The road counterpart of rail_net_cost(), with the same sign, so step_estimate() can compare the
// two results directly.
sint64 ai_goods_t::road_net_cost(sint32 trucks, uint32 dist, uint32 value, uint32 bonus, uint32 speed,
                                 uint32 capacity, uint32 truck_cost, sint64 maintenance, sint64* income_out) {
    dist = std::max<uint32>(1, dist);
    const sint64 divisor = 2 * (sint64)dist + 5;
    // With 4 trucks at cost 21 and speed 50 over 50 tiles and maintenance 10, this is 300 / 50 +
    // 10 + 21 * 50 * 4 / 105 = 56. The first part falls to 0 beyond 300 tiles.
    const sint64 cost = 300 / (sint64)dist + maintenance + (sint64)truck_cost * speed * trucks / divisor;
    const sint64 freight_price = (sint64)value * capacity * trucks / 24 * speed_factor((sint32)speed, bonus);
    const sint64 income = freight_price * speed / divisor;
    if (income_out) *income_out = income;
    return cost - income;
}

// ---- the step

void ai_goods_t::step() {
    player_t::step();
    // player_t::step() above runs in every call, but planning does not nest: a frame run by
    // searches_interrupt_check() can get here again while a state is still at work.
    if (stepping) return;
    karte_t* welt = karte_t::world;
    if (!active || !welt || welt->get_steps() < next_construction_steps) return;
    stepping = true;
    // Answers are good for one step only, as ways and lines may have changed since the last one.
    connection_answers.clear();
    // Without cash above the floor no way can be paid: a plan would only run its searches for a
    // road it is then refused.
    if (get_finance()->get_netwealth() < get_finance()->get_starting_money() / 8 || way_budget() <= 0)
        plan_state = CHECK_CONVOI;
    // One state is handled in each step, and its handler sets the state for the next. A plan is
    // therefore spread over several steps, and everything it needs later has to be kept in
    // members.
    switch (plan_state) {
    case NR_INIT:
        step_init();
        break;
    case NR_SAMMLE_ROUTEN:
        step_collect();
        break;
    case NR_BAUE_ROUTE1:
        step_estimate();
        break;
    case NR_BAUE_SIMPLE_SCHIENEN_ROUTE:
        step_rail();
        break;
    case NR_BAUE_STRASSEN_ROUTE:
        step_road();
        break;
    case NR_BAUE_WATER_ROUTE:
        step_water();
        break;
    case NR_BAUE_CLEAN_UP:
        step_clean_up();
        break;
    case NR_RAIL_SUCCESS:
        step_success(true);
        break;
    case NR_ROAD_SUCCESS:
        step_success(false);
        break;
    case CHECK_CONVOI:
        step_check_convoi();
        break;
    default:
        dbg->warning("ai_goods_t::step()", "Illegal state!");
        plan_state = NR_INIT;
        break;
    }
    connection_answers.clear();
    // Handlers must come back to this point. A return between setting the flag and clearing it
    // would stop the company's planning for good.
    stepping = false;
}

// The next state is set up front and replaced at the end if no root is found, so the searches in
// between must not rely on plan_state.
void ai_goods_t::step_init() {
    karte_t* welt = karte_t::world;
    plan_state = NR_SAMMLE_ROUTEN;
    count = 0;
    built_update_headquarter();
    // A root left from an earlier round is kept, so the links of one supply tree are built one
    // after the other until step_collect() finds no more.
    if (!root) {
        weighted_vector_tpl<fabrik_t*> candidates(20);
        for (fabrik_t* fab : welt->get_fab_list()) {
            const factory_desc_t* d = fab->get_desc();
            // Only end consumers, which make no product themselves, can be the root of a tree;
            // those in bad status are left out.
            if (!d || d->get_product_count() != 0 || fab->get_status() == fabrik_t::bad) continue;
            const sint32 missing = get_factory_tree_missing_count(fab);
            // Trees that are complete (0) or impossible (-1) are left out. The fewer links are
            // missing, the likelier the pick: one missing link weighs 100 / 2 + 1 = 51, four weigh
            // 21. The added 1 keeps trees with a hundred or more missing links from a weight of
            // zero.
            if (missing > 0) candidates.append(fab, (uint32)(100 / (missing + 1) + 1));
            searches_interrupt_check("ai_goods_t::step_init()");
        }
        if (!candidates.empty()) root = pick_any_weighted(candidates);
    }
    if (!root) plan_state = CHECK_CONVOI;
}

void ai_goods_t::step_collect() {
    const bool found = root && get_factory_tree_lowest_missing(root);
    searches_interrupt_check("ai_goods_t::step_collect()");
    if (!found) {
        // This tree offers nothing to build at the moment. Clearing root lets the next step_init()
        // draw another one.
        root = nullptr;
        plan_state = CHECK_CONVOI;
        return;
    }
    // From a supplier on water the goods have to leave by ship. Without a usable ship the link is
    // forbidden at once, before any figures are worked out.
    const bool on_water = start->get_desc()->get_placement() == factory_desc_t::Water;
    if (!on_water || usable(vehikel_search(water_wt, 0, 10, freight, false))) {
        const koord s = start->get_pos().get_2d(), z = ziel->get_pos().get_2d();
        dbg->message("ai_goods_t::step()", "Consider route from %s (%i,%i) to %s (%i,%i)", start->get_name(),
                     s.x, s.y, ziel->get_name(), z.x, z.y);
        plan_state = NR_BAUE_ROUTE1;
    } else {
        add_forbidden(start, ziel, freight);
        plan_state = CHECK_CONVOI;
    }
}

void ai_goods_t::step_estimate() {
    karte_t* welt = karte_t::world;
    if (!start || !ziel || !freight) {
        plan_state = NR_BAUE_CLEAN_UP;
        return;
    }
    const uint16 month = welt->get_timeline_year_month();
    const uint32 dist = (uint32)manhattan(start->get_pos().get_2d(), ziel->get_pos().get_2d());
    const uint32 bonus = freight->get_speed_bonus();
    const sint32 best_road_speed0 = std::min<sint32>(60 + 5 * (sint32)bonus, 130);
    if (rail_transport) rail_vehicle = usable(vehikel_search(track_wt, 0, 80, freight, true));
    rail_engine = nullptr;
    rail_weg = nullptr;
    dbg->message("ai_goods_t::step()", "rail vehicle %p", (const void*)rail_vehicle);
    if (road_transport) road_vehicle = usable(vehikel_search(road_wt, 10, best_road_speed0, freight, false));
    road_weg = nullptr;
    dbg->message("ai_goods_t::step()", "road vehicle %p", (const void*)road_vehicle);
    // From here on ship_vehicle also serves as the sign that the link begins on water. The later
    // states test it to decide on a ship leg and on taking down a dock.
    ship_vehicle = nullptr;
    if (start->get_desc()->get_placement() == factory_desc_t::Water)
        ship_vehicle = usable(vehikel_search(water_wt, 0, 20, freight, false));

    const sint32 oi = output_index(start, freight);
    if (oi < 0) {
        plan_state = NR_BAUE_CLEAN_UP;
        return;
    }
    const uint32 prod = planned_amount(start, ziel, oi);

    estimate_t e;
    sint32 best_rail_speed = 80;
    dbg->message("ai_goods_t::step()", "check railway");
    if (rail_vehicle) {
        best_rail_speed = std::min<sint32>(51, rail_vehicle->get_topspeed());
        // A first rough train length, needed only to find an engine strong enough. The real count
        // comes from guess_rail_cars() once engine and track are known.
        sint32 first =
            (sint32)(prod * dist / ((uint32)rail_vehicle->get_capacity() * (uint32)best_rail_speed) + 1u);
        // The load for the engine search: 10 cars of capacity 20 with 1000 per unit and 10000 of
        // their own weight give 10 * 30000 / 1000 = 300.
        const uint32 load = (uint32)first *
                            ((uint32)freight->get_weight_per_unit() * rail_vehicle->get_capacity() +
                             rail_vehicle->get_weight()) /
                            1000u;
        // Electric engines are considered only if there is an overhead line to build for them.
        const bool electric = wayobj_t::default_oberleitung != nullptr;
        rail_engine = vehikel_search(track_wt, load, best_rail_speed, nullptr, electric);
        if (rail_engine && rail_engine->get_topspeed() > 0) {
            // The train runs at the speed of its slowest part, so the limit is lowered first by
            // car and engine and then by the track. The track has to be chosen in between, as its
            // search needs the speed of the train.
            best_rail_speed = std::min<sint32>(rail_engine->get_topspeed(), rail_vehicle->get_topspeed());
            rail_weg = way_builder_t::weg_search(track_wt, best_rail_speed, month, type_flat);
        }
        if (rail_engine && rail_weg && rail_weg->get_topspeed() > 0) {
            best_rail_speed = std::min<sint32>(best_rail_speed, rail_weg->get_topspeed());
            e.count_rail = guess_rail_cars(prod, dist, rail_vehicle->get_capacity(), (uint32)best_rail_speed,
                                           rail_engine->get_power(), rail_engine->get_gear());
            dbg->message("ai_goods_t::step()", "Engine %s guess to need %d rail cars %s for route (%s)",
                         rail_engine->get_name(), (int)e.count_rail, rail_vehicle->get_name(),
                         rail_weg->get_name());
        } else {
            dbg->message("ai_goods_t::step()", "No railway possible.");
            // All three are cleared together, because step_water() takes rail_vehicle, along with
            // the count, as a sign that a railway can be built.
            rail_vehicle = nullptr;
            rail_engine = nullptr;
            rail_weg = nullptr;
        }
    }
    sint32 best_road_speed = best_road_speed0;
    if (road_vehicle) {
        best_road_speed = road_vehicle->get_topspeed();
        road_weg = way_builder_t::weg_search(road_wt, best_road_speed, month, type_flat);
        if (road_weg && road_weg->get_topspeed() > 0) {
            best_road_speed = std::min<sint32>(best_road_speed, road_weg->get_topspeed());
            e.count_road = guess_road_cars(prod, dist, road_vehicle->get_capacity(), (uint32)best_road_speed);
            dbg->message("ai_goods_t::step()", "guess to need %d road cars %s for route %s",
                         (int)e.count_road, road_vehicle->get_name(), road_weg->get_name());
        } else {
            road_weg = nullptr;
            dbg->message("ai_goods_t::step()", "No roadway possible.");
        }
    }
    // A guess is written only where car, engine and track were all found, which the pointers used
    // below depend on.
    if (e.count_rail <= 254) {
        sint64 income = 0;
        e.cost_rail = rail_net_cost(e.count_rail, dist, freight->get_value(), bonus, (uint32)best_rail_speed,
                                    rail_vehicle->get_capacity(), rail_vehicle->get_running_cost(),
                                    rail_engine->get_running_cost(), rail_weg->get_maintenance(), &income);
        // Brings the planned train up to the minimum of three cars that rail_net_cost() already
        // charged for.
        e.count_rail = std::max<sint32>(3, e.count_rail);
        dbg->message("ai_goods_t::step()", "Netto credits per day for rail transport %.2f (income %.2f)",
                     (double)(e.cost_rail + income) / 100.0, (double)income / 100.0);
    }
    if (e.count_road <= 254) {
        sint64 income = 0;
        e.cost_road = road_net_cost(e.count_road, dist, freight->get_value(), bonus, (uint32)best_road_speed,
                                    road_vehicle->get_capacity(), road_vehicle->get_running_cost(),
                                    road_weg->get_maintenance(), &income);
        dbg->message("ai_goods_t::step()",
                     "Netto credits per day and km for road transport %.2f (income %.2f)",
                     (double)(e.cost_road + income) / 100.0, (double)income / 100.0);
    }
    // The figures in e end with this step, while the counts are kept in members for the building
    // states and the savegame.
    count_rail = e.count_rail;
    count_road = e.count_road;
    // Trucks whose own figures lose money are no choice: such a line would run at a loss for as
    // long as it stands, and at the genre's distances its road alone can take most of the
    // company's money. Rail keeps its figures, which only choose it where it beats road.
    if (count_road != NO_COUNT && e.cost_road >= 0) {
        count_road = NO_COUNT;
        dbg->message("ai_goods_t::step()", "road link from %s to %s refused: its figures lose %.2f a day",
                     start->get_name(), ziel->get_name(), (double)e.cost_road / 100.0);
    }
    searches_interrupt_check("ai_goods_t::step_estimate()");

    if (std::min(count_rail, count_road) != NO_COUNT) {
        // The station length depends on the train, so the strip for rail is worked out before
        // sites are searched. Road stops are asked for with 0 tiles.
        const sint32 tiles = station_tiles(count_rail, rail_vehicle ? rail_vehicle->get_length() : 0,
                                           rail_engine ? rail_engine->get_length() : 0);
        // The site search comes last because it is the expensive test and fills in the two sites.
        // If rail wins on cost but finds no room for its stations, the road below still gets its
        // chance.
        if (e.cost_rail < e.cost_road && count_rail != NO_COUNT && suche_platz1_platz2(start, ziel, tiles)) {
            plan_state = ship_vehicle ? NR_BAUE_WATER_ROUTE : NR_BAUE_SIMPLE_SCHIENEN_ROUTE;
            next_construction_steps += 10;
            return;
        }
        if (count_road != NO_COUNT && suche_platz1_platz2(start, ziel, 0)) {
            // Besides recording the choice, this tells step_water() to go on with a road after the
            // ship leg, since it reads a count of at most 254 as rail.
            count_rail = NO_COUNT;
            plan_state = ship_vehicle ? NR_BAUE_WATER_ROUTE : NR_BAUE_STRASSEN_ROUTE;
            next_construction_steps += 10;
            return;
        }
    }
    // Neither transport pays or fits, so the link is passed over from now on. root stays, and the
    // next round looks for another link in the same tree.
    add_forbidden(start, ziel, freight);
    ziel = nullptr;
    plan_state = CHECK_CONVOI;
}

// The fallback once rail has failed. Sites are searched again, because those found earlier were
// meant for station strips, and count_road still holds the guess from step_estimate().
void ai_goods_t::road_or_clean_up() {
    plan_state = count_road != NO_COUNT && start && ziel && suche_platz1_platz2(start, ziel, 0)
                     ? NR_BAUE_STRASSEN_ROUTE
                     : NR_BAUE_CLEAN_UP;
}

void ai_goods_t::step_rail() {
    if (!start || !ziel || !rail_vehicle || !rail_engine || !rail_weg) {
        plan_state = NR_BAUE_CLEAN_UP;
        return;
    }
    // Several steps may have passed since the link was chosen, so it may be connected by now. With
    // a ship leg the plan goes through clean-up, which takes care of the dock.
    if (connected(start->get_pos().get_2d(), ziel->get_pos().get_2d(), freight)) {
        plan_state = ship_vehicle ? NR_BAUE_CLEAN_UP : CHECK_CONVOI;
        return;
    }
    if (!create_simple_rail_transport()) {
        road_or_clean_up();
        return;
    }
    const sint32 planned = count_rail;
    // The second station is asked for only as many cars as the first one allowed, so the final
    // count suits both ends. A result of 2 or less counts as failure.
    count_rail = baue_bahnhof(&platz1, count_rail);
    if (count_rail > 2) count_rail = baue_bahnhof(&platz2, count_rail);
    if (count_rail > 2) {
        // Short stations mean a lighter train, for which a weaker engine may do. It replaces the
        // planned one only if it is cheaper to run.
        if (count_rail < planned) {
            const sint32 speed = std::min<sint32>(51, rail_vehicle->get_topspeed());
            // With 5 cars of 30000 each at speed 51 this is (30 * 5 + 100) * (2601 / 2500 + 1) =
            // 250 * 2.0404, so the search asks for a power of 510.
            const double power =
                ((double)((uint32)freight->get_weight_per_unit() * rail_vehicle->get_capacity() +
                          rail_vehicle->get_weight()) *
                     0.001 * count_rail +
                 100.0) *
                ((double)speed * speed / 2500.0 + 1.0);
            const vehicle_desc_t* v = vehikel_search(track_wt, (uint32)power, speed, nullptr, false);
            if (v && v->get_running_cost() < rail_engine->get_running_cost()) rail_engine = v;
        }
        create_rail_transport_vehikel(platz1, platz2, count_rail, 100);
        plan_state = NR_RAIL_SUCCESS;
        return;
    }
    dbg->message("ai_goods_t::step()", "remove already constructed rail between %i,%i and %i,%i and try road",
                 platz1.x, platz1.y, platz2.x, platz2.y);
    // The track was laid before the stations failed, so it has to go before the road sites are
    // searched.
    remove_way(track_wt, platz1, platz2);
    road_or_clean_up();
}

void ai_goods_t::step_road() {
    if (!start || !ziel || !road_vehicle || !road_weg) {
        plan_state = NR_BAUE_CLEAN_UP;
        return;
    }
    if (connected(start->get_pos().get_2d(), ziel->get_pos().get_2d(), freight)) {
        plan_state = ship_vehicle ? NR_BAUE_CLEAN_UP : CHECK_CONVOI;
        return;
    }
    // The road joins the sites suche_platz1_platz2() left in platz1 and platz2; the trucks are
    // bought only once it stands.
    if (create_simple_road_transport(platz1, size1, platz2, size2, road_weg)) {
        create_road_transport_vehikel(start, count_road);
        plan_state = NR_ROAD_SUCCESS;
    } else {
        plan_state = NR_BAUE_CLEAN_UP;
    }
}

void ai_goods_t::step_water() {
    karte_t* welt = karte_t::world;
    if (!start || !ziel || !ship_vehicle) {
        plan_state = NR_BAUE_CLEAN_UP;
        return;
    }
    if (connected(start->get_pos().get_2d(), ziel->get_pos().get_2d(), freight)) {
        plan_state = CHECK_CONVOI;
        return;
    }
    const sint32 oi = output_index(start, freight);
    if (oi < 0) {
        plan_state = NR_BAUE_CLEAN_UP;
        return;
    }
    const factory_product_desc_t* pd = start->get_desc()->get_product((uint16)oi);
    const sint64 made = (sint64)start->get_base_production() * (pd ? pd->get_factor() : 256) -
                        start->get_output()[(uint32)oi].get_stat(1, GOODS_STAT_DELIVERED);
    const sint64 prod = std::min<sint64>(ziel->get_base_production(), made);
    if (prod < 0) {
        plan_state = CHECK_CONVOI;
        return;
    }
    // Kept apart from platz1, because step_clean_up() finds the dock again through harbour, even
    // after the sites have changed.
    harbour = platz1;
    // The lower limits of 20 for speed and 1 for capacity keep the division below away from zero.
    const uint32 ship_speed = (uint32)std::max<sint32>(20, ship_vehicle->get_topspeed());
    const uint32 cap = std::max<uint32>(1, ship_vehicle->get_capacity());
    // An amount of 100 over 30 tiles with ships of capacity 50 at speed 20 gives 3000 / 1000 + 1 =
    // 4. At least one ship is bought, even for an amount of 0.
    const uint32 ships = (uint32)((uint64)prod * (uint32)manhattan(harbour, start->get_pos().get_2d()) /
                                      ((uint64)cap * ship_speed) +
                                  1);
    if (!create_ship_transport_vehikel(start, (int)std::min<uint32>(ships, 254))) {
        // With ship_vehicle cleared, step_clean_up() does not look for a dock or a ship line to
        // remove.
        ship_vehicle = nullptr;
        plan_state = NR_BAUE_CLEAN_UP;
        return;
    }
    // If a stop at the harbour already covers the consumer, the ships alone complete the link.
    // Each ground level of the tile is examined, as the stop need not be on the lowest.
    bool serves = false;
    if (const planquadrat_t* pl = welt->access(harbour)) {
        for (uint8 i = 0; i < pl->get_boden_count() && !serves; i++) {
            const halthandle_t h = haltestelle_t::get_halt(pl->get_boden_bei(i)->get_pos(), this);
            serves = h.is_bound() && h->get_fab_list().is_contained(ziel);
        }
    }
    const bool rail = rail_vehicle && count_rail <= 254;
    if (serves) {
        // No land leg follows, so nothing else would take the marker off the second site.
        clean_marker(platz2, size2);
        plan_state = rail ? NR_RAIL_SUCCESS : NR_ROAD_SUCCESS;
    } else {
        plan_state = rail ? NR_BAUE_SIMPLE_SCHIENEN_ROUTE : NR_BAUE_STRASSEN_ROUTE;
    }
}

// Destroys the line's convoys one by one and then deletes the empty line. The first convoy is
// fetched anew in each round because the list shrinks; line must not be used afterwards.
void ai_goods_t::remove_line(linehandle_t line) {
    if (!line.is_bound()) return;
    while (line->count_convoys() > 0) {
        convoihandle_t cnv = line->get_convoy(0);
        cnv->self_destruct();
        if (cnv.is_bound()) cnv->step();
        // A convoy that would not go must not hold the loop.
        if (cnv.is_bound() && line->count_convoys() > 0 && line->get_convoy(0) == cnv) cnv->unset_line();
    }
    jorlinemgmt.delete_line(line);
}

// Takes back what an abandoned plan has left behind and forbids its link. Several states come here
// with parts missing, so each item is tested before it is used.
void ai_goods_t::step_clean_up() {
    if (start && ziel) add_forbidden(start, ziel, freight);
    if (ship_vehicle) {
        const halthandle_t dock = get_halt(harbour);
        if (dock.is_bound() && (dock->get_station_type() & haltestelle_t::dock)) {
            vector_tpl<linehandle_t> lines;
            // Only the last ship line is considered, and it is removed only if its first stop is
            // this very dock. That has to happen before the dock is pulled down, while the stop
            // can still be compared.
            jorlinemgmt.get_lines(jorline_t::shipline, &lines);
            if (!lines.empty()) {
                linehandle_t line = lines.back();
                const schedule_t* s = line->get_schedule();
                if (s && s->get_count() > 1 && haltestelle_t::get_halt(s->get_entry(0).pos, this) == dock)
                    remove_line(line);
            }
            call_general_tool(tool_t::TOOL_REMOVER, harbour, nullptr);
        }
    }
    ziel = nullptr;
    // Forgotten so that the clean-up of a later plan does not remove a dock that is not its own.
    harbour = koord::invalid;
    clean_marker(platz1, size1);
    clean_marker(platz2, size2);
    plan_state = CHECK_CONVOI;
}

// Only announces the finished link. If a factory has vanished in the meantime, the news is left
// out and the round simply goes on.
void ai_goods_t::step_success(bool rail) {
    karte_t* welt = karte_t::world;
    if (start && ziel) {
        const koord s = start->get_pos().get_2d(), z = ziel->get_pos().get_2d();
        cbuffer_t buf;
        if (rail) {
            buf.printf(
                translator::translate("%s\nopened a new railway\nbetween %s\nat (%i,%i) and\n%s at (%i,%i)."),
                get_name(), translator::translate(start->get_name()), s.x, s.y,
                translator::translate(ziel->get_name()), z.x, z.y);
        } else {
            buf.printf(translator::translate(
                           "%s\nnow operates\n%i trucks between\n%s at (%i,%i)\nand %s at (%i,%i)."),
                       get_name(), (int)count_road, translator::translate(start->get_name()), s.x, s.y,
                       translator::translate(ziel->get_name()), z.x, z.y);
        }
        const vehicle_desc_t* v = rail ? rail_engine : road_vehicle;
        if (message_t* msg = welt->get_message()) {
            msg->add_message(buf, s, message_t::ai, message_t::PLAYER_FLAG | player_nr,
                             v ? v->get_base_image() : IMG_EMPTY);
        }
    }
    // The dock now belongs to a working line; with harbour unset, a later clean-up cannot reach
    // it.
    harbour = koord::invalid;
    plan_state = CHECK_CONVOI;
}

// The remover takes its two ends in two calls, with the way type as a number in param. init() runs
// before the first and after the second, so the pair is entered as one operation. The result is
// that of the second call, which does the removing.
bool ai_goods_t::remove_way(waytype_t wt, koord from, koord to) {
    if ((uint32)tool_t::TOOL_WAYREMOVER >= tool_t::general_tool.get_count()) return false;
    tool_t* tool = tool_t::general_tool[(uint32)tool_t::TOOL_WAYREMOVER];
    if (!tool) return false;
    char param[16];
    snprintf(param, sizeof(param), "%i", (int)wt);
    tool->init(this);
    call_general_tool(tool_t::TOOL_WAYREMOVER, from, param);
    const bool ok = call_general_tool(tool_t::TOOL_WAYREMOVER, to, param);
    tool->init(this);
    return ok;
}

void ai_goods_t::step_check_convoi() {
    karte_t* welt = karte_t::world;
    const sint32 overdrawn = get_finance()->get_account_overdrawn();
    // The range is at least 1, whatever construction speed is set.
    const uint32 r = jorrand((uint32)std::max<sint32>(1, construction_speed));
    // With a construction speed of 8000 and r = 1200 the next plan waits 1225 steps; when
    // overdrawn is negative it waits just 25.
    next_construction_steps = welt->get_steps() + (overdrawn >= 0 ? (sint32)r : 0) + 25;
    const vector_tpl<convoihandle_t>& all = welt->convoys();
    // Walks backwards, since retiring takes a convoy off the list. The loop also stops after the
    // first one retired, so a round removes at most one by this test.
    for (uint32 i = all.get_count(); i-- > 0;) {
        const convoihandle_t cnv = all[i];
        if (!cnv.is_bound() || cnv->get_owner() != this) continue;
        const vehicle_t* v = cnv->front();
        // Ships are not judged on their own; retire() takes their lines down along with the land
        // leg they feed.
        if (!v || v->get_waytype() == water_wt) continue;
        sint64 profit = 0, recent_profit = 0, carried = 0;
        for (int m = 0; m < 12; m++) profit += cnv->get_finance_history(m, convoi_t::CONVOI_PROFIT);
        for (int m = 0; m < 6; m++) {
            recent_profit += cnv->get_finance_history(m, convoi_t::CONVOI_PROFIT);
            carried += cnv->get_finance_history(m, convoi_t::CONVOI_TRANSPORTED_GOODS);
        }
        // While the account is overdrawn, a convoy goes if its loss over twelve months exceeds its
        // remaining value: worth 1000, it is retired at -1200 but kept at -900.
        const bool losing = overdrawn > 0 && profit < -cnv->calc_restwert();
        // A convoy whose consumer no longer orders its goods is judged on the months it stood:
        // its earlier loads would otherwise keep it waiting out the year for goods that come no
        // more. Any other convoy may just be slow to fill.
        const bool idle = (sint64)welt->get_current_month() - v->get_purchase_time() > 6 && carried == 0 &&
                          (profit <= 0 || (recent_profit <= 0 && consumer_full(cnv)));
        if (losing || idle) {
            retire(cnv);
            break;
        }
    }
    plan_state = NR_INIT;
}

// One factory at any stop of the schedule that takes the goods but has stopped ordering is enough
// for true, even if another still orders. The goods are those of the front vehicle; without goods
// or a schedule the answer is false.
bool ai_goods_t::consumer_full(convoihandle_t cnv) const {
    const schedule_t* s = cnv->get_schedule();
    const vehicle_t* v = cnv->front();
    const goods_desc_t* goods = v ? v->get_desc()->get_freight_type() : nullptr;
    if (!s || !goods) return false;
    for (uint8 i = 0; i < s->get_count(); i++) {
        const halthandle_t h = haltestelle_t::get_halt(s->get_entry(i).pos, this);
        if (!h.is_bound()) continue;
        for (const fabrik_t* f : h->get_fab_list()) {
            for (const ware_production_t& w : f->get_input()) {
                if (w.get_typ() == goods && !w.placing_orders) return true;
            }
        }
    }
    return false;
}

void ai_goods_t::retire(convoihandle_t cnv) {
    dbg->message("ai_goods_t::step()", "%s retires convoi %s!", get_name(), cnv->get_name());
    // Line, way type and the first two stops are read before the convoy is destroyed, because they
    // cannot be asked from it afterwards.
    const linehandle_t line = cnv->get_line();
    const waytype_t wt = cnv->front()->get_waytype();
    koord3d from(0, 0, 0), to(0, 0, 0);
    if (const schedule_t* s = cnv->get_schedule(); s && s->get_count() > 1) {
        from = s->get_entry(0).pos;
        to = s->get_entry(1).pos;
    }
    cnv->self_destruct();
    if (cnv.is_bound()) cnv->step();
    // The dock and its ship lines go only when no other convoy of the line is left to carry the
    // goods on.
    if (!line.is_bound() || line->count_convoys() == 0) {
        const halthandle_t h = haltestelle_t::get_halt(from, this);
        if (h.is_bound() && (h->get_station_type() & haltestelle_t::dock)) {
            koord half = koord::invalid;
            vector_tpl<linehandle_t> lines;
            jorlinemgmt.get_lines(jorline_t::shipline, &lines);
            // lines is a list of its own, filled beforehand, so remove_line() can delete lines
            // while this loop runs.
            for (linehandle_t l : lines) {
                const schedule_t* s = l->get_schedule();
                if (!s || s->get_count() <= 1 || haltestelle_t::get_halt(s->get_entry(0).pos, this) != h)
                    continue;
                const koord3d e = s->get_entry(0).pos;
                half = koord((sint16)(((sint32)e.x + from.x) / 2), (sint16)(((sint32)e.y + from.y) / 2));
                remove_line(l);
            }
            call_general_tool(tool_t::TOOL_REMOVER, half, nullptr);
        }
    }
    if (wt == track_wt) {
        remove_way(track_wt, from.get_2d(), to.get_2d());
    } else if (line.is_bound() && line->count_convoys() == 0) {
        jorlinemgmt.delete_line(line);
        // If the way cannot be removed from end to end, at least the two end tiles are cleared,
        // each given as both start and end.
        if (!remove_way(wt, from.get_2d(), to.get_2d())) {
            remove_way(wt, from.get_2d(), from.get_2d());
            remove_way(wt, to.get_2d(), to.get_2d());
        }
    }
    plan_state = NR_INIT;
}

// ---- savegame record

void ai_goods_t::rdwr(loadsave_t* file) {
    karte_t* welt = karte_t::world;
    // Records before 102.2 hold only the plain company part, so nothing of the plan is read and
    // the members keep their starting values.
    if (file->is_version_less(102, 2)) {
        player_t::rdwr(file);
        return;
    }
    file->start_tag("ai_goods_t");
    ai_t::rdwr(file);
    sint32 s = (sint32)plan_state;
    file->rdwr_long(s);
    if (file->is_loading()) {
        // The number comes from the file, so it is checked before it becomes a state; an unknown
        // one starts planning anew.
        if (s < NR_INIT || s > CHECK_CONVOI) {
            dbg->warning("ai_goods_t::rdwr()", "state %i unknown, planning starts over", (int)s);
            s = NR_INIT;
        }
        plan_state = (state)s;
    }
    platz1.rdwr(file);
    size1.rdwr(file);
    platz2.rdwr(file);
    size2.rdwr(file);
    file->rdwr_long(count_rail);
    file->rdwr_long(count_road);
    file->rdwr_long(count);
    // These older records keep three switches at this place and none for air, which is therefore
    // turned off.
    if (file->is_version_less(111, 1)) {
        file->rdwr_bool(road_transport);
        file->rdwr_bool(rail_transport);
        file->rdwr_bool(ship_transport);
        air_transport = false;
    }
    if (file->is_saving()) {
        // Stores the steps left, not the step itself: a plan due at step 1200 and saved at step
        // 1000 writes 200. An overdue plan writes a negative number.
        sint32 delay = next_construction_steps - (welt ? welt->get_steps() : 0);
        file->rdwr_long(delay);
    } else {
        // Kept as written, also when overdue: a game saved again writes the same record.
        file->rdwr_long(next_construction_steps);
    }
    // Factories are stored by position and looked up on loading, so they have to be loaded before
    // the companies. A factory that cannot be found becomes null, which the states test for.
    for (fabrik_t** f : {&root, &start, &ziel}) {
        koord3d k = fab_pos(*f);
        k.rdwr(file);
        if (file->is_loading()) *f = fab_at(k);
    }
    plainstring name;
    rdwr_desc_name(file, freight ? freight->get_name() : nullptr, name);
    if (file->is_loading()) freight = goods_by_name(name);
    // The order of this list, and of the one for the ways below, is the order in the record;
    // changing it would make existing savegames load the wrong vehicles.
    for (const vehicle_desc_t** v : {&rail_engine, &rail_vehicle, &road_vehicle, &ship_vehicle}) {
        rdwr_desc_name(file, *v ? (*v)->get_name() : nullptr, name);
        if (file->is_loading()) *v = name ? vehicle_builder_t::get_info(name) : nullptr;
    }
    for (const way_desc_t** w : {&rail_weg, &road_weg}) {
        rdwr_desc_name(file, *w ? (*w)->get_name() : nullptr, name);
        if (file->is_loading()) *w = name ? way_builder_t::get_desc(name) : nullptr;
    }
    sint32 n = (sint32)forbidden_connections.get_count();
    file->rdwr_long(n);
    if (file->is_saving()) {
        for (fabconnection_t* c : forbidden_connections) {
            koord3d a = fab_pos(c->fab1), b = fab_pos(c->fab2);
            a.rdwr(file);
            b.rdwr(file);
            const char* g = c->ware ? c->ware->get_name() : nullptr;
            file->rdwr_str(g);
        }
    } else {
        while (!forbidden_connections.empty()) delete forbidden_connections.remove_first();
        // The count is checked against the bytes left before the loop trusts it: 1000 entries need
        // at least 1000 * 12 = 12000 bytes. A negative count is refused first, as the conversion
        // to unsigned would make it huge.
        if (n < 0 || !file->holds_at_least((uint64)n * FORBIDDEN_ENTRY_BYTES)) {
            dbg->error("ai_goods_t::rdwr()", "%i forbidden connections cannot be read", (int)n);
            if (!file->is_error())
                file->set_error("ai_goods_t::rdwr()", "bad forbidden connection count %i", (int)n);
            file->end_tag("ai_goods_t");
            return;
        }
        for (sint32 i = 0; i < n && !file->is_error(); i++) {
            koord3d a, b;
            a.rdwr(file);
            b.rdwr(file);
            file->rdwr_str(name);
            // All three parts of the entry are read before any is judged, so the file position
            // stays right even when the entry is dropped because a factory or the goods no longer
            // exist.
            const fabrik_t* fa = fab_at(a);
            const fabrik_t* fb = fab_at(b);
            const goods_desc_t* g = goods_by_name(name);
            if (fa && fb && g) add_forbidden(fa, fb, g);
        }
    }
    // Older records end before this field, and harbour then keeps the value it had.
    if (file->is_version_atleast(110, 1)) harbour.rdwr(file);
    file->end_tag("ai_goods_t");
}
