// Test kit for coupling trains: rail stops and signals on the convoy test world, trains of rail
// vehicles with coupling points in their schedules, and a frame driver that runs the whole world.
#pragma once

#include <string>
#include <vector>

#include "convoy_kit.h"
#include "descriptor/reader/roadsign_reader.h"
#include "descriptor/roadsign_desc.h"
#include "obj/signal.h"
#include "vehicle/rail_vehicle.h"

class coupling_world : public convoy_world {
protected:
    // draw(), after dropping the rail stops of the last world.
    void layout(const std::vector<std::string>& rows) {
        drop_rail_stops();
        draw(rows);
    }
    void drop_rail_stops() {
        for (convoihandle_t c : made)
            if (c.is_bound()) c->destroy();
        made.clear();
        for (halthandle_t h : rail_stops)
            if (h.is_bound()) haltestelle_t::destroy(h);
        rail_stops.clear();
    }
    // Makes the tiles x0..x1 of row y one rail stop.
    halthandle_t rail_stop(sint16 x0, sint16 x1, sint16 y = 0) {
        halthandle_t h = haltestelle_t::create(koord(x0, y), owner);
        for (sint16 x = x0; x <= x1; x++) h->add_grund(ground(x, y));
        rail_stops.push_back(h);
        return h;
    }
    // A train of n vehicles of length len at pos with a rail schedule over entries, each with
    // its coupling point; with on_map its vehicles stand on pos with the front at steps, loading
    // (a convoy still INITIAL counts as in its depot, off the map).
    convoihandle_t train(koord3d pos, int n, const std::vector<std::pair<koord3d, uint8>>& entries,
                         uint8 len = 8, bool on_map = false, uint8 steps = 128) {
        convoi_t* cnv = new convoi_t(owner);
        const vehicle_desc_t* d = desc({.wt = track_wt, .len = len});
        for (int i = 0; i < n; i++) {
            vehicle_t* v = new rail_vehicle_t(pos, d, owner, nullptr);
            cnv->add_vehikel(v);
            if (on_map) {
                v->steps = steps;
                v->direction = ribi_t::east;
                world->lookup(pos)->obj_add(v);
            } else {
                v->set_flag(obj_t::not_on_map);
            }
        }
        cnv->set_erstes_letztes();
        if (on_map) cnv->set_state(convoi_t::LOADING);
        schedule_t* s = new train_schedule_t();
        for (const auto& e : entries) s->append(world->lookup(e.first), 0, 0, e.second);
        s->finish_editing();
        cnv->set_schedule(s);
        made.push_back(cnv->get_handle());
        return cnv->get_handle();
    }
    // Puts a plain signal facing both ways on the track at x (row y).
    void signal_at(sint16 x, sint16 y = 0) {
        if (!signal_type) {
            pak_bytes_t b;
            b.version(5)
                .u16(0)
                .s32(500)
                .u16(roadsign_desc_t::SIGN_SIGNAL)
                .s8(0)
                .u8((uint8)track_wt)
                .u16(0)
                .u16(65535);
            signal_type = infra_test::read_bytes<roadsign_desc_t>(roadsign_reader_t::the_instance, b.take());
            infra_test::set_children(signal_type,
                                     {infra_test::text("S"), nullptr,
                                      infra_test::image_list(std::vector<image_id>(16, IMG_EMPTY))});
            roadsign_t::register_desc(signal_type);
        }
        grund_t* gr = ground(x, y);
        signal_t* sig =
            new signal_t(owner, gr->get_pos(), gr->get_weg(track_wt)->get_ribi_unmasked(), signal_type);
        gr->obj_add(sig);
        sig->finish_rd();
    }
    // Frames of dt ms, each followed by a world step.
    void run_world(int frames, uint32 dt = 50) {
        for (int i = 0; i < frames; i++) {
            world->sync_step(dt, true, false);
            world->step();
        }
    }
    schiene_t* track(sint16 x, sint16 y = 0) {
        return static_cast<schiene_t*>(ground(x, y)->get_weg(track_wt));
    }
    void TearDown() override {
        drop_rail_stops();
        clear_world();
        roadsign_t::clear_descs();
        if (signal_type) infra_test::free_tree(signal_type);
        signal_type = nullptr;
        convoy_world::TearDown();
    }
    std::vector<halthandle_t> rail_stops;
    roadsign_desc_t* signal_type = nullptr;
};
