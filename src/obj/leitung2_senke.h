// A consumer factory's transformer: a power line piece that draws its factory's demand from its
// net, blinks with the share the net serves and earns its owner revenue for the energy delivered.
// All consumers are kept in one list; revenue is paid for all together every 10240 ms.
#pragma once

#include "obj/leitung2.h"
#include "sync_steppable.h"
#include "tpl/slist_tpl.h"

class senke_t : public leitung_t, public sync_steppable {
public:
    // Length of one payment period in ms.
    static constexpr uint32 PAYMENT_PERIOD = 10240;

    static void register_loader();
    // Empties the consumer list and restarts the payment period (a new game is loaded).
    static void new_world();
    // Accumulates every consumer's energy; at the end of a payment period pays them all.
    static void step_all(uint32 delta_t);
    // The consumers' shared record in the world header: the payment timer.
    static void static_rdwr(loadsave_t* file);
    static uint32 get_payment_timer() { return payment_timer; }
    static const slist_tpl<senke_t*>& get_list() { return senke_list; }

    // Books the transformer's price on player and enters the world's sync list.
    senke_t(koord3d pos, player_t* player);
    explicit senke_t(loadsave_t* file);
    // Pays what has accumulated before it goes.
    ~senke_t() override;

    const char* get_name() const override { return "Abspanntransformator"; }
    typ get_typ() const override { return senke; }
    void rdwr(loadsave_t* file) override;
    // Joins the net, books the transformer's maintenance, links the factory and enters the list.
    void finish_rd() override;
    void info(cbuffer_t& buf) const override;
    // The blinking sets the image.
    void calc_image() override {}
    // Takes the demand from the old net to the new one.
    void set_net(powernet_t* n) override;

    // The demand this consumer draws from its net; the net's sum follows.
    void set_power_demand(uint32 p);
    uint32 get_power_demand() const { return power_demand; }
    // The share of the net's demand that its supply serves (16.16).
    sint32 get_power_satisfaction() const;
    uint64 get_energy_acc() const { return energy_acc; }

    fabrik_t* get_factory() const { return fab; }
    // Links a factory without touching its transformer link.
    void set_factory(fabrik_t* f) { fab = f; }

    // Adds the energy delivered in delta_t ms.
    void step(uint32 delta_t);
    // Books the whole hundredths of the accumulated energy as revenue to the owner.
    void pay_revenue();
    // Blinks with the net's supply share; deletes a consumer that lost its factory.
    sync_result sync_step(uint32 delta_t) override;

    // The milliseconds of each 1024 ms cycle that the working image shows at supply share s.
    static uint32 working_time(sint32 s);

private:
    static slist_tpl<senke_t*> senke_list;
    static uint32 payment_timer;

    fabrik_t* fab = nullptr;
    uint32 delta_sum = 0;
    uint32 next_t = 0;
    uint32 power_demand = 0;
    uint64 energy_acc = 0;
};
