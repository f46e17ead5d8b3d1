// Test kit: a power net of two transformers on neighbouring squares, a consumer beside a factory
// (linked to it as its transformer) and a feeder whose supply the test sets; step() moves the
// net's ratios on. The transformers go with the kit.
#pragma once

#include "boden/grund.h"
#include "dataobj/powernet.h"
#include "jorworld.h"
#include "obj/leitung2_pumpe.h"
#include "obj/leitung2_senke.h"

class power_net_kit_t {
public:
    // The consumer at consumer_at, beside the factory it serves, the feeder at feeder_at beside
    // the consumer and beside no factory; both owned by owner.
    power_net_kit_t(karte_t& world, koord consumer_at, koord feeder_at, player_t* owner) {
        consumer = place<senke_t>(world, consumer_at, owner);
        feeder = place<pumpe_t>(world, feeder_at, owner);
    }
    ~power_net_kit_t() {
        delete feeder;
        delete consumer;
    }
    power_net_kit_t(const power_net_kit_t&) = delete;
    power_net_kit_t& operator=(const power_net_kit_t&) = delete;

    // The feeder's offer, in power-net units.
    void supply(uint32 p) { feeder->set_power_supply(p); }
    // The nets recompute their ratios for delta_t ms.
    static void step(uint32 delta_t) { powernet_t::step_all(delta_t); }
    bool joined() const { return consumer->get_net() && consumer->get_net() == feeder->get_net(); }

    senke_t* consumer = nullptr;
    pumpe_t* feeder = nullptr;

private:
    template <class T>
    static T* place(karte_t& world, koord k, player_t* owner) {
        grund_t* gr = world.lookup_kartenboden(k);
        T* t = new T(gr->get_pos(), owner);
        gr->obj_add(t);
        t->finish_rd();
        return t;
    }
};
