// A power plant's transformer: a power line piece that feeds its factory's supply into its net.
// All feeders are kept in one list, stepped once per world step for their images.
#pragma once

#include "obj/leitung2.h"
#include "tpl/slist_tpl.h"

class pumpe_t : public leitung_t {
public:
    static void register_loader();
    // Empties the feeder list (a new game is loaded).
    static void new_world();
    // Updates the image of every feeder.
    static void step_all(uint32 delta_t);
    static const slist_tpl<pumpe_t*>& get_list() { return pumpe_list; }

    // Books the transformer's price on player.
    pumpe_t(koord3d pos, player_t* player);
    explicit pumpe_t(loadsave_t* file);
    ~pumpe_t() override;

    const char* get_name() const override { return "Aufspanntransformator"; }
    typ get_typ() const override { return pumpe; }
    void rdwr(loadsave_t* file) override;
    // Joins the net, books the transformer's maintenance, links the factory and enters the list.
    void finish_rd() override;
    void info(cbuffer_t& buf) const override;
    // The step sets the image.
    void calc_image() override {}
    // Takes the supply from the old net to the new one.
    void set_net(powernet_t* n) override;

    // The supply this feeder puts into its net; the net's sum follows.
    void set_power_supply(uint32 p);
    uint32 get_power_supply() const { return power_supply; }
    // The share of the net's supply that its consumers use (16.16).
    sint32 get_power_consumption() const;

    fabrik_t* get_factory() const { return fab; }
    // Links a factory without touching its transformer link; unlinking drops the supply.
    void set_factory(fabrik_t* f);

    // Shows the working or idle image (winter forms in snow when the skin has them).
    void step(uint32 delta_t);

private:
    static slist_tpl<pumpe_t*> pumpe_list;

    fabrik_t* fab = nullptr;
    uint32 power_supply = 0;
};
