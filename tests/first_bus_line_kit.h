// Test kit of the first bus line: a generated world of two towns with the demo set, and a
// stand-in for the towns' passengers that sends a packet from one town to the other the way a
// town does (route from the stops covering its origin, stored at the start stop).
#pragma once

#include "bauer/goods_manager.h"
#include "dataobj/koord.h"
#include "jorhalt.h"
#include "jorplan.h"
#include "jorware.h"
#include "jorworld.h"

// Sends passengers between two squares at a fixed period of world time.
class town_passenger_source_t {
public:
    town_passenger_source_t(koord a, koord b, uint32 period_ms, uint32 amount)
        : a(a), b(b), period(period_ms), amount(amount) {}

    // One packet each way whenever period ms of world time have gone by.
    void step(karte_t& world) {
        const uint32 now = world.get_ticks();
        if (now - last < period) return;
        last = now;
        send(world, a, b);
        send(world, b, a);
    }
    // Passengers the stops took in, and those no route was found for.
    uint32 get_sent() const { return sent; }
    uint32 get_unrouted() const { return unrouted; }

private:
    void send(karte_t& world, koord from, koord to) {
        const planquadrat_t* plan = world.access(from);
        if (!plan || plan->get_haltlist_count() == 0) {
            unrouted += amount;
            return;
        }
        ware_t w(goods_manager_t::passengers);
        w.set_amount(amount);
        w.set_zielpos(to);
        const auto r =
            haltestelle_t::search_route(plan->get_haltlist(), plan->get_haltlist_count(), false, w);
        if (r != haltestelle_t::ROUTE_OK) {
            unrouted += amount;
            return;
        }
        // The start stop is the nearest covering one; the towns here have one each.
        sent += plan->get_haltlist()[0]->starte_mit_route(w);
    }

    koord a, b;
    uint32 period, amount;
    uint32 last = 0;
    uint32 sent = 0, unrouted = 0;
};
