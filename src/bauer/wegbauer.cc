#include "bauer/wegbauer.h"

#include <queue>
#include <vector>

#include "boden/grund.h"
#include "boden/wege/kanal.h"
#include "boden/wege/maglev.h"
#include "boden/wege/monorail.h"
#include "boden/wege/narrowgauge.h"
#include "boden/wege/runway.h"
#include "boden/wege/schiene.h"
#include "boden/wege/strasse.h"
#include "descriptor/skin_desc.h"
#include "jordebug.h"
#include "jortool_build_way.h"
#include "jorworld.h"
#include "tpl/stringhashtable_tpl.h"

const way_desc_t* way_builder_t::leitung_desc = nullptr;

stringhashtable_tpl<way_desc_t*>& way_desc_table() {
    static stringhashtable_tpl<way_desc_t*> table;
    return table;
}

namespace {

// Takes the way's tool out of the general tools and deletes it.
void delete_builder(way_desc_t* desc) {
    tool_t* tool = desc->get_builder();
    if (!tool) return;
    tool_t::general_tool.remove(tool);
    desc->set_builder(nullptr);
    delete tool;
}

const way_desc_t* set_default(waytype_t wtyp, sint32 speed, systemtype_t styp) {
    const way_desc_t* desc = way_builder_t::weg_search(wtyp, speed, 0, styp);
    return desc ? desc : way_builder_t::weg_search(wtyp, 1, 0, type_all);
}
} // namespace

bool way_builder_t::register_desc(way_desc_t* desc) {
    if (way_desc_t* old = way_desc_table().remove(desc->get_name())) {
        dbg->doubled("way", desc->get_name());
        delete_builder(old);
        // The replaced descriptor is only forgotten: a parent node (a tunnel's own way, say)
        // may still point at it; it is freed with the pak set.
    }
    desc->set_builder(nullptr);
    if (is_usable(desc)) {
        const skin_desc_t* cursor = desc->get_cursor();
        tool_build_way_t* tool = new tool_build_way_t();
        tool->icon = cursor->get_image_id(1);
        tool->cursor = cursor->get_image_id(0);
        tool->set_default_param(desc->get_name());
        tool_t::general_tool.append(tool);
        desc->set_builder(tool);
    }
    way_desc_table().put(desc->get_name(), desc);
    return true;
}

bool way_builder_t::successfully_loaded() {
    strasse_t::default_strasse = set_default(road_wt, 50, type_flat);
    if (!strasse_t::default_strasse)
        dbg->fatal("way_builder_t::successfully_loaded()", "No road found at all!");
    schiene_t::default_schiene = set_default(track_wt, 80, type_flat);
    monorail_t::default_monorail = set_default(monorail_wt, 1, type_elevated);
    maglev_t::default_maglev = set_default(maglev_wt, 1, type_elevated);
    narrowgauge_t::default_narrowgauge = set_default(narrowgauge_wt, 1, type_flat);
    kanal_t::default_kanal = set_default(water_wt, 1, type_all);
    runway_t::default_runway = set_default(air_wt, 1, type_runway);
    leitung_desc = set_default(powerline_wt, 1, type_flat);
    return true;
}

const way_desc_t* way_builder_t::get_desc(const char* name, uint16 time) {
    if (!name) return nullptr;
    const way_desc_t* desc = way_desc_table().get(name);
    if (desc && time != 0 && !desc->is_available(time)) return nullptr;
    return desc;
}

bool way_builder_t::is_usable(const way_desc_t* desc) {
    const skin_desc_t* cursor = desc->get_cursor();
    return cursor && cursor->get_count() > 1 && cursor->get_image_id(1) != IMG_EMPTY;
}

const way_desc_t* way_builder_t::weg_search(waytype_t wtyp, sint32 speed_limit, uint16 time,
                                            systemtype_t system_type) {
    const way_desc_t* best = nullptr;
    bool best_available = false;
    for (const auto& entry : way_desc_table()) {
        const way_desc_t* desc = entry.value;
        const bool type_fits =
            desc->get_wtyp() == wtyp && (desc->get_styp() == system_type || system_type == type_all);
        const bool tram_fits =
            wtyp == tram_wt && desc->get_wtyp() == track_wt && desc->get_styp() == type_tram;
        if (!(type_fits || tram_fits) || !is_usable(desc)) continue;
        // Taken literally: with month 0 only ways introduced in month 0 count as available.
        const bool available = desc->get_intro_year_month() <= time && time < desc->get_retire_year_month();
        if (time != 0 && best_available && !available) continue;
        const sint32 speed = desc->get_topspeed();
        if (!best || (speed <= speed_limit && speed > best->get_topspeed()) ||
            (best->get_topspeed() > speed_limit && best->get_topspeed() > speed)) {
            best = desc;
            best_available = available;
        } else if (time != 0 && !best_available && available) {
            best = desc;
            best_available = true;
        }
    }
    return best;
}

const way_desc_t* way_builder_t::get_earliest_way(waytype_t wtyp) {
    const way_desc_t* best = nullptr;
    for (const auto& entry : way_desc_table()) {
        const way_desc_t* desc = entry.value;
        if (desc->get_wtyp() != wtyp) continue;
        if (!best || desc->get_intro_year_month() < best->get_intro_year_month()) best = desc;
    }
    return best;
}

const way_desc_t* way_builder_t::get_latest_way(waytype_t wtyp) {
    const way_desc_t* best = nullptr;
    for (const auto& entry : way_desc_table()) {
        const way_desc_t* desc = entry.value;
        if (desc->get_wtyp() != wtyp) continue;
        if (!best || desc->get_retire_year_month() > best->get_retire_year_month()) best = desc;
    }
    return best;
}

bool way_builder_t::waytype_available(waytype_t wtyp, uint16 time) {
    if (time == 0) return true;
    for (const auto& entry : way_desc_table()) {
        if (entry.value->get_wtyp() == wtyp && entry.value->is_available(time)) return true;
    }
    return false;
}

void way_builder_t::clear_descs() {
    for (auto& entry : way_desc_table()) delete_builder(entry.value);
    way_desc_table().clear();
    strasse_t::default_strasse = nullptr;
    schiene_t::default_schiene = nullptr;
    monorail_t::default_monorail = nullptr;
    maglev_t::default_maglev = nullptr;
    narrowgauge_t::default_narrowgauge = nullptr;
    kanal_t::default_kanal = nullptr;
    runway_t::default_runway = nullptr;
    leitung_desc = nullptr;
}

// ---------------------------------------------------------------- route search and building

void way_builder_t::init_builder(uint32 bt, const way_desc_t* d, const tunnel_desc_t*, const bridge_desc_t*) {
    // Tunnels and bridges are not laid by this builder yet: the route stays on the surface.
    bautyp = bt;
    desc = d;
    route.clear();
}

bool way_builder_t::is_allowed_step(const grund_t* from, const grund_t* to, ribi_t::ribi dir,
                                    uint32& cost) const {
    const bool is_river = (bautyp & bautyp_mask) == river;
    if (is_river && to->is_water()) {
        // Rivers may cross the sea and lakes at their level; nothing is built there.
        const slope_t::type s = from->get_grund_hang();
        if (!from->is_water() && s != slope_t::flat && ribi_type(s) != dir) return false;
        if (from->get_vmove(dir) != to->get_vmove(ribi_t::backward(dir))) return false;
        cost = 7;
        return true;
    }
    if (to->get_typ() != grund_t::boden) return false;
    const waytype_t wt = (waytype_t)desc->get_wtyp();
    bool own_way = false;
    if (to->hat_wege()) {
        // Only the kind being built may be met; crossings and bridges are not made here.
        if (!keep_existing_ways || to->has_two_ways() || !to->get_weg(wt)) return false;
        own_way = true;
    } else if (to->kann_alle_obj_entfernen(player)) {
        return false;
    }
    const slope_t::type from_slope = from->get_grund_hang(), to_slope = to->get_grund_hang();
    const ribi_t::ribi axis = ribi_t::doubles(dir);
    // Ways run straight over slopes only along their rise.
    if (to_slope != slope_t::flat && (ribi_type(to_slope) & axis) == 0) return false;
    if (from_slope != slope_t::flat && !from->is_water() && (ribi_type(from_slope) & axis) == 0) return false;
    if (from->get_vmove(dir) != to->get_vmove(ribi_t::backward(dir))) return false;
    if (is_river) {
        // Never downhill from the mouth towards the source.
        if (to_slope != slope_t::flat && ribi_type(to_slope) != dir) return false;
        if (from_slope != slope_t::flat && !from->is_water() && ribi_type(from_slope) != dir) return false;
    }
    cost = own_way ? 7 : 10;
    if (to_slope != slope_t::flat) cost += 6;
    if (!own_way && to->obj_count() > 0) cost += 2;
    return true;
}

sint32 way_builder_t::calc_route(koord3d start, koord3d end) {
    route.clear();
    karte_t* welt = karte_t::world;
    if (!welt || !desc) return 0;
    const grund_t* from = welt->lookup(start);
    const grund_t* to = welt->lookup(end);
    if (!from || !to || !from->ist_karten_boden() || !to->ist_karten_boden()) return 0;
    const bool is_river = (bautyp & bautyp_mask) == river;
    if (is_river ? !from->is_water() : from->get_typ() != grund_t::boden) return 0;

    struct node_t {
        koord3d pos;
        uint32 parent;
        uint32 g;
        sint32 depth;
    };
    struct open_t {
        uint32 f, seq, node;
        bool operator<(const open_t& o) const { return f != o.f ? f > o.f : seq > o.seq; }
    };
    // Square -> node with the lowest cost so far, valid where its stamp is this search's.
    // The table lives across searches (main thread only) so that it is not cleared each time.
    static std::vector<uint32> best_node, best_stamp;
    static uint32 generation = 0;
    const koord size = welt->get_size();
    const size_t squares = (size_t)size.x * (size_t)size.y;
    if (best_stamp.size() != squares || ++generation == 0) {
        best_node.assign(squares, 0);
        best_stamp.assign(squares, 0);
        generation = 1;
    }
    auto key = [&](koord k) { return (size_t)k.x + (size_t)k.y * (size_t)size.x; };
    auto h = [&](koord k) { return (uint32)(7 * koord_distance(k, end.get_2d())); };
    std::vector<node_t> nodes;
    std::priority_queue<open_t> open;
    uint32 seq = 0;
    nodes.push_back({start, 0xFFFFFFFFu, 0, 1});
    best_node[key(start.get_2d())] = 0;
    best_stamp[key(start.get_2d())] = generation;
    open.push({h(start.get_2d()), seq++, 0});
    // The search is bounded by the squares a route of maximum length can reach.
    const uint64 budget = 4096 + 16 * (uint64)(maximum > 0 ? maximum : 0);
    uint64 expanded = 0;
    uint32 found = 0xFFFFFFFFu;
    while (!open.empty() && expanded < budget) {
        const open_t top = open.top();
        open.pop();
        const node_t cur = nodes[top.node];
        if (best_node[key(cur.pos.get_2d())] != top.node) continue; // superseded
        if (cur.pos.get_2d() == end.get_2d()) {
            found = top.node;
            break;
        }
        expanded++;
        if (cur.depth >= maximum) continue;
        const grund_t* gr = welt->lookup(cur.pos);
        for (const koord& d : koord::nsew) {
            const grund_t* next = welt->lookup_kartenboden(cur.pos.get_2d() + d);
            uint32 cost = 0;
            if (!next || !is_allowed_step(gr, next, ribi_type(d), cost)) continue;
            const uint32 g = cur.g + cost;
            const size_t k = key(next->get_pos().get_2d());
            if (best_stamp[k] == generation && nodes[best_node[k]].g <= g) continue;
            const uint32 index = (uint32)nodes.size();
            nodes.push_back({next->get_pos(), top.node, g, cur.depth + 1});
            best_node[k] = index;
            best_stamp[k] = generation;
            open.push({g + h(next->get_pos().get_2d()), seq++, index});
        }
    }
    if (found == 0xFFFFFFFFu) return 0;
    std::vector<koord3d> back;
    for (uint32 n = found; n != 0xFFFFFFFFu; n = nodes[n].parent) back.push_back(nodes[n].pos);
    for (auto it = back.rbegin(); it != back.rend(); ++it) route.append(*it);
    return (sint32)route.get_count();
}

void way_builder_t::build() {
    karte_t* welt = karte_t::world;
    if (!welt || !desc || route.get_count() < 2) return;
    const waytype_t wt = (waytype_t)desc->get_wtyp();
    for (uint32 i = 0; i < route.get_count(); i++) {
        grund_t* gr = welt->lookup(route[i]);
        if (!gr || gr->is_water()) continue;
        ribi_t::ribi ribi = ribi_t::none;
        if (i > 0) ribi |= ribi_type(route[i - 1].get_2d() - route[i].get_2d());
        if (i + 1 < route.get_count()) ribi |= ribi_type(route[i + 1].get_2d() - route[i].get_2d());
        if (!gr->weg_erweitern(wt, ribi)) {
            weg_t* weg = weg_t::alloc(wt);
            if (!weg) return;
            weg->set_desc(desc);
            gr->neuen_weg_bauen(weg, ribi, player);
        }
        gr->calc_image();
    }
}
