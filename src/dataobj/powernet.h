// One connected network of power lines: plants add supply, consumers demand, and each step
// computes both ratios in 16.16 fixed point. Creating and deleting a net locks the net list.
// The net counts the line pieces on it, so that the last piece leaving can free it.
#pragma once

#include "tpl/slist_tpl.h"
#include "jortypes.h"

class powernet_t {
public:
    // Power counts in units of 2^-12 MW; sums count at most this much (4000000 MW).
    static const uint64 max_capacity;
    static constexpr uint8 FRACTION_PRECISION = 16;

    // Deletes every net (a new world starts); no other thread may work on nets meanwhile.
    static void new_world();
    // Recomputes the ratios of every net; a zero delta changes nothing.
    static void step_all(uint32 delta_t);
    // The number of existing nets.
    static uint32 get_net_count();

    powernet_t();
    ~powernet_t();
    powernet_t(const powernet_t&) = delete;
    powernet_t& operator=(const powernet_t&) = delete;

    void add_supply(uint32 p) { power_supply += p; }
    void sub_supply(uint32 p) { power_supply -= p; }
    void add_demand(uint32 p) { power_demand += p; }
    void sub_demand(uint32 p) { power_demand -= p; }
    // The sums, at most max_capacity.
    uint64 get_supply() const;
    uint64 get_demand() const;
    uint64 get_max_capacity() const { return max_capacity; }
    // Demand over supply and supply over demand, each at most 1.0 (0x10000).
    sint32 get_normal_demand() const { return norm_demand; }
    sint32 get_normal_supply() const { return norm_supply; }

    // Recomputes the ratios of this net; a zero delta changes nothing.
    void step(uint32 delta_t);

    // A line piece joins; the net is not freed while pieces are on it.
    void add_piece() { pieces++; }
    // A line piece leaves; true when it was the last one (the caller then deletes the net).
    bool remove_piece() { return pieces > 0 && --pieces == 0; }
    uint32 get_piece_count() const { return pieces; }

private:
    static slist_tpl<powernet_t*> powernet_list;

    uint64 power_supply = 0;
    uint64 power_demand = 0;
    sint32 norm_demand = 1 << FRACTION_PRECISION;
    sint32 norm_supply = 1 << FRACTION_PRECISION;
    uint32 pieces = 0;
};
