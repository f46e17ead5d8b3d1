// Test kit of loading at stops: the stops kit's goods and bus stops with a company that owns
// them, and road vehicle descriptors carrying a given goods, with convoys of road vehicles
// standing on stop tiles. Everything made here is freed in the teardown.
#pragma once

#include <vector>

#include "descriptor/desc_fixture.h"
#include "descriptor/vehicle_desc.h"
#include "jorconvoi.h"
#include "jordepot_kinds.h"
#include "pakwriter/pak_bytes.h"
#include "player/jorplay.h"
#include "boden/wege/strasse.h"
#include "descriptor/reader/infra_node_util.h"
#include "stops_kit.h"
#include "vehicle/road_vehicle.h"

// A road depot without owner or building.
class road_depot_marker_t : public strassendepot_t {
public:
    explicit road_depot_marker_t(koord3d pos) : strassendepot_t(pos, nullptr, nullptr) {}
};

struct cargo_spec_t {
    uint16 capacity = 60;
    uint16 loading_time = 2000;
    uint8 len = 8;
    uint16 running_cost = 10;
    uint32 price = 10000;
    uint16 speed_kmh = 100;
};

class loading_test : public stops_test {
protected:
    // The stops kit's layout; the new map drops the companies, so company 0 is made anew and
    // every stop is built again as its.
    void layout(std::initializer_list<const char*> rows) {
        owner = nullptr;
        stops_test::layout(rows);
        world.init_new_player(0, player_t::HUMAN);
        owner = world.get_player(0);
        for (auto& s : stops) {
            std::vector<grund_t*> grounds;
            for (const haltestelle_t::tile_t& t : s.second->get_tiles()) grounds.push_back(t.grund);
            const koord k = s.second->get_init_pos();
            for (grund_t* gr : grounds) s.second->rem_grund(gr);
            haltestelle_t::destroy(s.second);
            s.second = haltestelle_t::create(k, owner);
            for (grund_t* gr : grounds) s.second->add_grund(gr);
        }
    }
    void TearDown() override {
        for (convoihandle_t c : buses)
            if (c.is_bound()) c->destroy();
        buses.clear();
        stops_test::TearDown();
        strasse_t::default_strasse = nullptr;
        if (real_road) infra_test::free_tree(real_road);
        real_road = nullptr;
        for (vehicle_desc_t* d : vdescs) {
            // The goods belong to the goods registry.
            d->children[2] = nullptr;
            delete_tree(d);
        }
        vdescs.clear();
    }

    const vehicle_desc_t* vdesc(const goods_desc_t* goods, const cargo_spec_t& s = {}) {
        const std::vector<uint8> data = pak_bytes_t()
                                            .version(11)
                                            .u32(s.price)
                                            .u16(s.capacity)
                                            .u16(s.loading_time)
                                            .u16(s.speed_kmh)
                                            .u32(10000)
                                            .u16(0)
                                            .u32(100)
                                            .u16(s.running_cost)
                                            .u32(0)
                                            .u16(0)
                                            .u16(0)
                                            .u16(64)
                                            .u8((uint8)road_wt)
                                            .s8(-1)
                                            .u8(vehicle_desc_t::diesel)
                                            .u8(s.len)
                                            .u8(0)
                                            .u8(0)
                                            .u8(0)
                                            .take();
        vehicle_desc_t* v = node_bytes_t(obj_vehicle, data, 6).read<vehicle_desc_t>();
        set_name(v, "test bus", 6);
        v->children[2] = const_cast<goods_desc_t*>(goods);
        vdescs.push_back(v);
        return v;
    }

    // A convoy of n road vehicles standing on the tiles from front towards tail (one tile per
    // two 8-unit vehicles is not modelled: every vehicle stands on front), heading dir, in the
    // state LOADING at the first entry of a schedule over the given stops.
    convoihandle_t bus(koord3d front, const vehicle_desc_t* d, int n, const char* schedule_stops,
                       ribi_t::ribi dir = ribi_t::west) {
        convoi_t* cnv = new convoi_t(owner);
        for (int i = 0; i < n; i++) {
            road_vehicle_t* v = new road_vehicle_t(front, d, owner, nullptr);
            v->set_flag(obj_t::not_on_map);
            v->direction = dir;
            v->last_stop_pos = front;
            cnv->add_vehikel(v);
        }
        schedule_t* s = new truck_schedule_t();
        for (const char* p = schedule_stops; *p; p++) s->append(world.lookup(stop(*p)->get_basis_pos3d()));
        s->finish_editing();
        cnv->set_schedule(s);
        // As a start from the depot would: the bonus speed is unlimited until computed.
        cnv->calc_speedbonus_kmh();
        cnv->set_state(convoi_t::LOADING);
        buses.push_back(cnv->get_handle());
        return cnv->get_handle();
    }
    // Moves every vehicle of cnv to pos, booking one tile driven for each tile of the way.
    void drive_to(convoihandle_t cnv, koord3d pos) {
        const koord from = cnv->front()->get_pos().get_2d();
        const sint32 tiles = std::abs(pos.x - from.x) + std::abs(pos.y - from.y);
        for (sint32 i = 0; i < tiles; i++) cnv->add_running_cost(world.lookup(pos)->get_weg(road_wt));
        for (uint8 i = 0; i < cnv->get_vehicle_count(); i++) cnv->get_vehikel(i)->set_pos(pos);
        cnv->set_state(convoi_t::LOADING);
    }
    // Swaps every road of the layout for a real 100 km/h road, so that road vehicles drive.
    void drivable_roads() {
        if (!real_road) real_road = infra_test::make_way({.name = "road", .wtyp = road_wt, .topspeed = 100});
        strasse_t::default_strasse = real_road;
        const koord size = world.get_size();
        for (sint16 y = 0; y < size.y; y++)
            for (sint16 x = 0; x < size.x; x++) {
                grund_t* gr = ground(x, y);
                if (!gr->get_weg(road_wt)) continue;
                gr->weg_entfernen(road_wt, false);
                gr->neuen_weg_bauen(new strasse_t(), ribi_t::all, nullptr);
            }
    }
    // Puts the bus's vehicles on the map and the bus on the frame clock.
    void put_on_road(convoihandle_t cnv) {
        for (uint8 i = 0; i < cnv->get_vehicle_count(); i++) {
            vehicle_t* v = cnv->get_vehikel(i);
            v->clear_flag(obj_t::not_on_map);
            world.lookup(v->get_pos())->obj_add(v);
        }
        world.sync_add(cnv.get_rep());
    }
    // Frames of dt ms, each followed by the bus's state machine, until done() or max frames.
    template <class F>
    int run_frames(convoihandle_t cnv, F done, int max = 4000, uint32 dt = 50) {
        int i = 0;
        for (; i < max && cnv.is_bound() && !done(); i++) {
            world.sync_step(dt, true, false);
            cnv->step();
        }
        return i;
    }
    // n passengers waiting at stop from for the stop to.
    void passengers(char from, char to, uint32 n, const goods_desc_t* g = nullptr) {
        ware_t w = packet(g ? g : pas, n, stop(to)->get_basis_pos());
        w.set_ziel(stop(to));
        w.set_zwischenziel(stop(to));
        stop(from)->add_ware_to_halt(w);
    }

    std::vector<vehicle_desc_t*> vdescs;
    std::vector<convoihandle_t> buses;
    way_desc_t* real_road = nullptr;
};
